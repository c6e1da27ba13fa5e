// The review ("Tételesen") of each program: its first opening never counts
// the whole item table, and its walk keeps the count beside the position in
// step with what another program deleted or added meanwhile.
#include "tests/app/shell/shellfixture.h"

#include "app/common/episodestore.h"
#include "platform/db/dataconnection.h"
#include "platform/db/dialect.h"
#include "platform/db/keybatch.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/sys/files.h"
#include "tests/support/otherprogram.h"
#include "tests/support/statementlog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <sqlite3.h>

namespace {

// Episodes 1..n, each with one item, and two items of episode 1.
void storeEpisodes(platform::db::Database& entered, int n)
{
    entered.exec(QStringLiteral("delete from alap"));
    entered.exec(QStringLiteral("delete from Ráfkódok"));
    for (int i = 1; i <= n; ++i) {
        entered.exec(QStringLiteral("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Fdat, Tdat)"
                                    " values (?, '0101', 'E', ?, '2005.08.01.', '2005.08.05.')"),
                     {i, QString::number(100000000 + i)});
        entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values (?, '10001', '1', 'G')"),
                     {QString::number(i)});
    }
    entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values ('1', '10002', '2', 'G')"));
}

// Another program on the same file, such as the sqlite3 tool: a connection
// of its own, whose writes this program's record sets hear nothing about.
void changeFromAnotherProgram(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation_v2(
        db, platform::db::dialect::kCollation, SQLITE_UTF8, nullptr,
        [](void*, int na, const void* a, int nb, const void* b) {
            return platform::db::dialect::compareNoCase(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
        },
        nullptr);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The month's export as the clerk starts it from the window: August 2005
// into c:\\export, no printed list, no diskette.
void exportAugust(kezdo& w, const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("c/export"));
    platform::setDriveFolder(u'c', QDir(folder).filePath(QStringLiteral("c")));
    w.talviron->trigger();
    w.Text17->setText(QStringLiteral("c:\\export"));
    w.Check1->click();
    const int august = w.Combo1->findText(QStringLiteral("08"));
    w.Combo1->setCurrentIndex(august);
    emit w.Combo1->activated(august);
    w.Text16->setText(QStringLiteral("2005"));
    w.Text28->setText(QStringLiteral("0"));
    w.SSCommand17->click();
    QApplication::processEvents();
    platform::resetDrives();
}

// Two steps of the review's walk from its first episode: episode 3 on show.
void stepOnToTheThird(kezdo& w)
{
    w.SSCommand16->click();
    w.SSCommand16->click();
    QApplication::processEvents();
    ASSERT_EQ(w.Label1->text().toStdString(), "3");
    ASSERT_EQ(w.Label7->text().toStdString(), "3");
}

struct SmallBatches {
    SmallBatches() { platform::db::setFirstKeyBatch(4); }
    ~SmallBatches() { platform::db::setFirstKeyBatch(256); }
};

} // namespace

TEST_F(ShellTest, the_first_review_points_the_items_grid_at_the_first_episode_before_showing_it)
{
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        SCOPED_TRACE(info->name.toStdString());
        window.reset();
        kezdo& w = open(*info);
        auto entered = w.Data8->database();
        storeEpisodes(*entered, 5);
        w.Data3->refresh();

        QString sourceAtFirstShow;
        QVariantList paramsAtFirstShow;
        platform::DBGrid* grid = w.DBGrid1;
        struct Watch : QObject {
            std::function<void()> onShow;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show && onShow) {
                    onShow();
                    onShow = nullptr;
                }
                return false;
            }
        } watch;
        watch.onShow = [&] {
            sourceAtFirstShow = grid->dataSource()->recordSource();
            paramsAtFirstShow = grid->dataSource()->recordSourceParams();
        };
        grid->installEventFilter(&watch);
        {
            testsupport::StatementLog log(entered->handle());
            w.tete->trigger();
            QApplication::processEvents();
            for (const QString& plan : log.countingPlans(QStringLiteral("Ráfkódok")))
                EXPECT_TRUE(plan.contains(QLatin1String("-> SEARCH "))) << plan.toStdString();
        }
        grid->removeEventFilter(&watch);
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(sourceAtFirstShow.toStdString(), episode::kItemsOfEpisode.toStdString());
        EXPECT_EQ(paramsAtFirstShow, QVariantList{QStringLiteral("1")});
        EXPECT_EQ(w.Label1->text().toStdString(), "1");
        EXPECT_EQ(w.Label7->text().toStdString(), "1");
        EXPECT_EQ(w.Label8->text().toStdString(), "5");
        EXPECT_EQ(w.DBGrid1->recordsetModel().rowCount(), 2);
    }
}

// Another program deletes episodes the walk has not reached, or adds some
// past its end: every stored episode is met once, and the count beside the
// position is put right once the walk meets its end.
TEST_F(ShellTest, the_review_walk_meets_every_stored_episode_and_corrects_its_count)
{
    struct Case {
        const char* name;
        const char* change; // run by another connection after the first screen
        int expectedCount;
    };
    const Case cases[] = {
        {"episodes deleted ahead of the walk", "delete from alap where Azonosito between 6 and 8", 17},
        {"episodes added past the end", "insert into alap (Azonosito, T_szam) values (21, '100000021'), (22, '100000022')",
         22},
    };
    SmallBatches small;
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(info->name.toStdString() + " / " + c.name);
            window.reset();
            kezdo& w = open(*info);
            storeEpisodes(*w.Data8->database(), 20);
            w.Data3->refresh();
            w.tete->trigger();
            QApplication::processEvents();
            ASSERT_EQ(w.Label8->text().toStdString(), "20");

            changeFromAnotherProgram(w.Data8->database()->path(), c.change);
            boxes->clear();

            QStringList met{w.Label1->text()};
            for (int step = 0; step < 25 && boxes->texts().isEmpty(); ++step) {
                w.SSCommand16->click();
                QApplication::processEvents();
                if (boxes->texts().isEmpty())
                    met << w.Label1->text();
            }
            EXPECT_EQ(boxes->texts().value(0).toStdString(), "Adatbázis vége!");
            EXPECT_EQ(met.size(), c.expectedCount) << met.join(u',').toStdString();
            EXPECT_EQ(met.removeDuplicates(), 0);
            EXPECT_EQ(w.Label8->text().toStdString(), std::to_string(c.expectedCount));
            EXPECT_EQ(w.Label7->text().toStdString(), std::to_string(c.expectedCount));
        }
    }
}

// An export started while the review is on show leaves the review walking
// what it walked: the next and previous episodes are those beside the one on
// show, each with its own position.
TEST_F(ShellTest, an_export_leaves_the_review_walk_where_it_stood)
{
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        SCOPED_TRACE(info->name.toStdString());
        kezdo& w = reviewStored(*info, [](platform::db::Database& entered) {
            storeEpisodes(entered, 8);
            entered.exec(QStringLiteral("insert into intadatok (int_kod, Int_neve) values ('0101', 'Városi Kórház')"));
        });
        w.SSCommand16->click();
        w.SSCommand16->click();
        ASSERT_EQ(w.Label1->text().toStdString(), "3");
        ASSERT_EQ(w.Label7->text().toStdString(), "3");
        const QString walk = w.Data3->recordSource();

        boxes->clear();
        boxes->answer(platform::MsgResult::No); // no printed list
        boxes->answer(platform::MsgResult::No); // not to the diskette
        exportAugust(w, folder());
        ASSERT_TRUE(boxes->texts().contains(QStringLiteral("Kész!"))) << boxes->texts().join(u'|').toStdString();
        ASSERT_TRUE(w.SSFrame1->isVisible());
        EXPECT_EQ(w.Label1->text().toStdString(), "3");
        EXPECT_EQ(w.Data3->recordSource(), walk);

        struct Step {
            bool next;
            const char* episode;
        };
        const Step steps[] = {{true, "4"}, {false, "3"}, {false, "2"}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.next ? "next" : "previous");
            boxes->clear();
            if (step.next)
                w.SSCommand16->click();
            else
                w.SSCommand15->click();
            QApplication::processEvents();
            EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
            EXPECT_EQ(w.Label1->text().toStdString(), step.episode);
            EXPECT_EQ(w.Label7->text().toStdString(), step.episode);
            EXPECT_EQ(w.Text3->text().toStdString(), "10000000" + std::string(step.episode));
        }
        EXPECT_EQ(w.Label8->text().toStdString(), "8");
    }
}

// A step of the walk that a held file refuses leaves the walk where it
// stood: the position beside the episode on show is that episode's, and the
// next step once the file is free goes to the episode beside it.
TEST_F(ShellTest, a_refused_step_of_the_review_walk_keeps_the_position_of_the_episode_on_show)
{
    using platform::db::Database;
    struct Step {
        const char* name;
        bool next;
        const char* after; // the episode the same step shows once the file is free
    };
    const Step steps[] = {{"next", true, "4"}, {"previous", false, "2"}};
    const int timeout = Database::busyTimeout();
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(info->name.toStdString() + " / " + step.name);
            kezdo& w = reviewStored(*info, [](platform::db::Database& entered) { storeEpisodes(entered, 6); });
            ASSERT_NO_FATAL_FAILURE(stepOnToTheThird(w));
            auto entered = w.Data8->database();
            boxes->clear();
            {
                Database::setBusyTimeout(200);
                testsupport::OtherProgram other(entered->path());
                // Another program writes first, so that nothing read before
                // may stand in for the file.
                other.run(QStringLiteral("insert into alap (Azonosito, T_szam) values (7, '100000007')"));
                ASSERT_TRUE(other.lockExclusive());
                // A refusal the handler does not tell itself is told by the
                // program's own catch of its input.
                try {
                    (step.next ? w.SSCommand16 : w.SSCommand15)->click();
                    QApplication::processEvents();
                } catch (const platform::db::DbError& e) {
                    platform::msgBox(e.clerkText(), platform::Critical, QStringLiteral("Hiba"));
                }
                other.release();
                Database::setBusyTimeout(timeout);
            }
            ASSERT_EQ(boxes->texts().size(), 1) << boxes->texts().join(u'|').toStdString();
            EXPECT_TRUE(boxes->texts()[0].contains(info->enteredDataFile)) << boxes->texts()[0].toStdString();
            EXPECT_EQ(w.Label1->text().toStdString(), "3");
            EXPECT_EQ(w.Label7->text().toStdString(), "3");
            EXPECT_EQ(w.Text3->text().toStdString(), "100000003");

            boxes->clear();
            (step.next ? w.SSCommand16 : w.SSCommand15)->click();
            QApplication::processEvents();
            EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
            EXPECT_EQ(w.Label1->text().toStdString(), step.after);
            EXPECT_EQ(w.Label7->text().toStdString(), step.after);
            EXPECT_EQ(w.Text3->text().toStdString(), "10000000" + std::string(step.after));
        }
    }
}

// The walk reads the entered data alone: another program holding the
// converted records or the code tables keeps no step of it out.
TEST_F(ShellTest, a_file_the_review_walk_does_not_read_held_refuses_no_step)
{
    using platform::db::Database;
    const int timeout = Database::busyTimeout();
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const QString& file : {info->convertedFile, info->codeTableFile}) {
            SCOPED_TRACE(info->name.toStdString() + " / " + file.toStdString());
            kezdo& w = reviewStored(*info, [](platform::db::Database& entered) { storeEpisodes(entered, 6); });
            w.SSCommand16->click();
            QApplication::processEvents();
            ASSERT_EQ(w.Label1->text().toStdString(), "2");
            boxes->clear();
            const quint64 waits = Database::waitsRunOut();
            {
                Database::setBusyTimeout(200);
                testsupport::OtherProgram other(QDir::current().filePath(file));
                ASSERT_TRUE(other.lockExclusive());
                try {
                    w.SSCommand16->click();
                    QApplication::processEvents();
                } catch (const platform::db::DbError& e) {
                    platform::msgBox(e.clerkText(), platform::Critical, QStringLiteral("Hiba"));
                }
                other.release();
                Database::setBusyTimeout(timeout);
            }
            EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
            EXPECT_EQ(Database::waitsRunOut(), waits);
            EXPECT_EQ(w.Label1->text().toStdString(), "3");
            EXPECT_EQ(w.Text3->text().toStdString(), "100000003");
        }
    }
}

// A step of the walk onto an episode another program deleted since the walk
// read its key: the clerk is told there is nothing there, the episode on show
// stays, the position and count beside it are those of the walk as stored
// now, and the next step in the same direction reaches the episode beyond.
TEST_F(ShellTest, a_step_onto_an_episode_another_program_deleted_tells_the_clerk_and_keeps_the_walk_usable)
{
    struct Step {
        const char* name;
        bool next;
        const char* deleted;
        const char* positionAfterTheBox; // of episode 3, with the deleted one gone
        const char* beyond;              // the episode the same step then reaches
        const char* beyondPosition;
    };
    const Step steps[] = {{"next", true, "4", "3", "5", "4"}, {"previous", false, "2", "2", "1", "1"}};
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(info->name.toStdString() + " / " + step.name);
            kezdo& w = reviewStored(*info, [](platform::db::Database& entered) { storeEpisodes(entered, 5); });
            ASSERT_NO_FATAL_FAILURE(stepOnToTheThird(w));
            ASSERT_EQ(w.Label8->text().toStdString(), "5");
            changeFromAnotherProgram(w.Data8->database()->path(),
                                     (std::string("delete from alap where Azonosito = ") + step.deleted).c_str());
            const auto click = [&] {
                (step.next ? w.SSCommand16 : w.SSCommand15)->click();
                QApplication::processEvents();
            };

            boxes->clear();
            click();
            ASSERT_EQ(boxes->texts(), QStringList{QStringLiteral("Nincs adat!")});
            EXPECT_EQ(boxes->shown()[0].icon, platform::MsgIcon::Critical);
            EXPECT_EQ(w.Label1->text().toStdString(), "3");
            EXPECT_EQ(w.Text3->text().toStdString(), "100000003");
            EXPECT_EQ(w.Label7->text().toStdString(), step.positionAfterTheBox);
            EXPECT_EQ(w.Label8->text().toStdString(), "4");

            boxes->clear();
            click();
            EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
            EXPECT_EQ(w.Label1->text().toStdString(), step.beyond);
            EXPECT_EQ(w.Text3->text().toStdString(), "10000000" + std::string(step.beyond));
            EXPECT_EQ(w.Label7->text().toStdString(), step.beyondPosition);
            EXPECT_EQ(w.Label8->text().toStdString(), "4");
        }
    }
}
