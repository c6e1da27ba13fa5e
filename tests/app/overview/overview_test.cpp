// The overview of the entered data: its grids and counts, narrowing, sort
// orders, the search by register number, deleting an episode with all of
// its rows, and the item list's effect on the window.
#include "tests/app/overview/overviewfixture.h"

#include "app/common/kezdo.h"
#include "app/windows/attekintform.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "printlib/clsPrint.h"
#include "tests/support/otherprogram.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

using platform::MsgIcon;
using platform::db::Database;
using platform::MsgResult;

namespace {

// Returns the caption that the grid's model gives for a horizontal header section, so the tests
// check what the clerk reads above a column rather than the data in it.
QString heading(platform::DBGrid* g, int column)
{
    return g->model()->headerData(column, Qt::Horizontal).toString();
}

} // namespace

// The same window is opened twice: once over empty tables, where every count reads "0" and the
// search frame is hidden, and once over the rows added below.
TEST_F(OverviewTest, activation_counts_each_list_and_empty_tables_read_zero)
{
    {
        attekintform& w = open();
        EXPECT_EQ(w.windowTitle(), "Áttekintés");
        EXPECT_EQ(w.Label4->text(), "0");
        EXPECT_EQ(w.Label5->text(), "0");
        EXPECT_EQ(w.Label7->text(), "0");
        EXPECT_EQ(w.Label1->text(), "[ Fizikailag rendezve ]");
        EXPECT_EQ(w.Label2->text(), "[]");
        EXPECT_FALSE(w.SSFrame1->isVisible());
        // Resetting the fixture's window destroys the first window, so the next open() builds a
        // fresh one that counts the rows added after this block.
        window.reset();
    }
    // Two episodes, one surgery and three items, spread over both episodes, give the expected
    // counts: Label4 "2", Label5 "3" and Label7 "1".
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addSurgery(2, "11111");
    addItem(1, "A1");
    addItem(2, "B1", "11111");
    addItem(2, "B2", "11111");
    attekintform& w = open();
    EXPECT_EQ(w.Label4->text(), "2");
    EXPECT_EQ(w.Label5->text(), "3");
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Data1->recordset().absolutePosition(), 0) << "a counted list stands on its first row";

    // The column counts pin the three grid layouts at 23, 9 and 5 columns. The caption checks at
    // fixed indices catch any column that moves or is renamed.
    ASSERT_EQ(w.DBGrid1->model()->columnCount(), 23);
    EXPECT_EQ(heading(w.DBGrid1, 3), "Törzsszam");
    EXPECT_EQ(heading(w.DBGrid1, 22), "Mut4");
    ASSERT_EQ(w.DBGrid2->model()->columnCount(), 9);
    EXPECT_EQ(heading(w.DBGrid2, 1), "Zorivozure kód");
    EXPECT_EQ(heading(w.DBGrid2, 7), "Érték");
    ASSERT_EQ(w.DBGrid3->model()->columnCount(), 5);
    EXPECT_EQ(heading(w.DBGrid3, 3), "Műtétidőtartam");
    // The episodes grid takes no edit triggers, so no cell can be edited in place.
    EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(OverviewTest, double_clicks_narrow_to_an_episode_and_to_a_surgery)
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addSurgery(2, "11111");
    addSurgery(2, "22222");
    addItem(1, "A1");
    addItem(2, "B1", "11111");
    addItem(2, "B2", "22222");
    addItem(2, "B3", "22222");
    attekintform& w = open();

    // In physical order the last row is episode 2, the one added last. Its double-click narrows
    // the items to B1..B3 and the surgeries to both of its codes, and Label5 and Label7 are
    // recounted as 3 and 2.
    w.Data1->recordset().moveLast();
    w.DBGrid1_DblClick();
    EXPECT_EQ(column(*w.Data2, "Rkod"), (QStringList{"B1", "B2", "B3"}));
    EXPECT_EQ(column(*w.Data3, "Mkod"), (QStringList{"11111", "22222"}));
    EXPECT_EQ(w.Label2->text(), "[ Lebontva: 2 törzsszámra ]");
    EXPECT_EQ(w.Label5->text(), "3");
    EXPECT_EQ(w.Label7->text(), "2");

    // The last surgery row is 22222. Narrowing to it leaves only that surgery's items, B2 and B3.
    // Label5 still reads 3, because this narrowing does not recount the items, and the episode
    // narrowing label is kept.
    w.Data3->recordset().moveLast();
    w.DBGrid3_DblClick();
    EXPECT_EQ(column(*w.Data2, "Rkod"), (QStringList{"B2", "B3"}));
    EXPECT_EQ(w.Label5->text(), "3") << "the item count is not taken again";
    EXPECT_EQ(w.Label2->text(), "[ Lebontva: 2 törzsszámra ]");
}

// With empty tables there is no current row. Both double-clicks must leave the items source
// untouched, keep the narrowing label at "[]" and show no box.
TEST_F(OverviewTest, double_clicks_without_a_current_row_change_nothing)
{
    attekintform& w = open();
    const QString items = w.Data2->recordSource();
    w.DBGrid1_DblClick();
    w.DBGrid3_DblClick();
    EXPECT_EQ(w.Data2->recordSource(), items);
    EXPECT_EQ(w.Label2->text(), "[]");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(OverviewTest, sort_orders_set_their_lists_and_name_the_order)
{
    // The insert order 3, 1, 2 differs from both sorted orders. Register order (111.., 222..,
    // 333..) gives ids 3, 2, 1, id order gives 1, 2, 3, and physical order keeps 3, 1, 2.
    addEpisode(3, "111111111");
    addEpisode(1, "333333333");
    addEpisode(2, "222222222");
    struct Case {
        void (attekintform::*handler)();
        QStringList ids;
        QString label;
        // The cases run in order on one window, so torzsrend runs while Data2 still carries the
        // narrowing's bound parameters and keeps them. After azrend, and then fizrend, Data2 must
        // have no parameters. The narrowing label stays in every case.
        bool lowerListsReordered;
    };
    const QList<Case> cases = {
        {&attekintform::torzsrend_Click, {"3", "2", "1"}, "[ Törzsszám szerint rendezve ]", false},
        {&attekintform::azrend_Click, {"1", "2", "3"}, "[ Azonosító szerint rendezve ]", true},
        {&attekintform::fizrend_Click, {"3", "1", "2"}, "[ Fizikailag rendezve ]", true},
    };
    attekintform& w = open();
    w.Data1->recordset().moveLast();
    w.DBGrid1_DblClick(); // narrowed to episode 2
    for (const Case& c : cases) {
        (w.*c.handler)();
        EXPECT_EQ(column(*w.Data1, "Azonosito"), c.ids) << c.label.toStdString();
        EXPECT_EQ(w.Label1->text(), c.label);
        EXPECT_EQ(w.Data2->recordSourceParams().isEmpty(), c.lowerListsReordered) << c.label.toStdString();
        EXPECT_EQ(w.Label2->text(), "[ Lebontva: 2 törzsszámra ]") << "the narrowing label stays";
    }
}

// Episodes 1 and 3 share register number 111111111, so the search must return both of them, not
// just the first match.
TEST_F(OverviewTest, search_finds_every_episode_of_a_register_number_and_positions_the_lower_lists)
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addEpisode(3, "111111111");
    addSurgery(1, "11111");
    addSurgery(3, "33333");
    addItem(1, "A1");
    addItem(3, "C1");
    addItem(3, "C2");
    attekintform& w = open();

    // Triggering the ker action opens the search frame, and SSCommand2 runs the search on Text1's
    // content.
    w.ker->trigger();
    EXPECT_TRUE(w.SSFrame1->isVisible());
    w.Text1->setText("111111111");
    w.SSCommand2->click();
    EXPECT_EQ(column(*w.Data1, "Azonosito"), (QStringList{"1", "3"}));
    EXPECT_EQ(w.Label4->text(), "2");
    // A search hit lists the found episodes in id order and says so in Label1. Data2 and Data3
    // stand on episode 1's rows, A1 and 11111. Label5 still counts all three items, so the lower
    // lists are positioned, not narrowed.
    EXPECT_EQ(w.Label1->text(), "[ Azonosítóra rendezve ]");
    EXPECT_EQ(w.Data2->recordset().text("Rkod"), "A1") << "items stand on the first found episode's first row";
    EXPECT_EQ(w.Data3->recordset().text("Mkod"), "11111");
    EXPECT_EQ(w.Label5->text(), "3");
    EXPECT_FALSE(w.SSFrame1->isVisible());
    EXPECT_EQ(w.Text1->text(), "111111111") << "the text stays for the next search";
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(OverviewTest, search_binds_the_text_as_typed_and_reports_an_unknown_number)
{
    addEpisode(1, "111111111");
    addEpisode(2, "222'2222");
    // None of these strings equals a stored number exactly. Two differ only by a leading or
    // trailing space, and the quoted ones would only match rows if the text were spliced into the
    // query instead of bound, so every one must miss.
    const QStringList missing = {" 111111111", "111111111 ", "x' or '1'='1", "9'"};
    attekintform& w = open();
    for (const QString& typed : missing) {
        boxes->clear();
        w.ker_Click();
        w.Text1->setText(typed);
        // Key code 13 is Enter. Passing it to Text1_KeyPress runs the same search that the button
        // runs.
        int enter = 13;
        w.Text1_KeyPress(enter);
        // single() requires exactly one box per miss. Its text, Critical icon and "Sebrix" title
        // are checked in turn.
        const auto& box = boxes.single();
        EXPECT_EQ(box.text, "Nincs ilyen törzsszám!") << typed.toStdString();
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.title, "Sebrix");
        // After a miss the full list of 2 episodes comes back and the frame stays open, so the
        // clerk can correct the number and search again.
        EXPECT_EQ(w.Data1->recordset().recordCount(), 2) << "the whole list comes back";
        EXPECT_TRUE(w.SSFrame1->isVisible()) << "the frame stays open";
    }
    boxes->clear();
    // A stored number that itself contains an apostrophe is found as typed, with no box.
    w.Text1->setText("222'2222");
    w.SSCommand2_Click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(column(*w.Data1, "Azonosito"), QStringList{"2"});
}

// On an empty list the search only hides the frame. No box is shown and Data1 keeps reading the
// whole "alap" table.
TEST_F(OverviewTest, search_on_an_empty_list_only_hides_the_frame)
{
    attekintform& w = open();
    w.ker_Click();
    w.Text1->setText("111111111");
    w.SSCommand2_Click();
    EXPECT_FALSE(w.SSFrame1->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(w.Data1->recordSource(), "alap");
    // The frame is opened again, and SSCommand3 must close it as well.
    w.ker_Click();
    w.SSCommand3->click();
    EXPECT_FALSE(w.SSFrame1->isVisible());
}

TEST_F(OverviewTest, show_everything_resets_sources_and_narrowing_but_not_the_order_label)
{
    addEpisode(2, "222222222");
    addEpisode(1, "111111111");
    addItem(2, "B1");
    addItem(1, "A1");
    attekintform& w = open();
    // Register order puts episode 1 first, so the double-click narrows to episode 1 before
    // SSCommand1 shows everything again.
    w.torzsrend_Click();
    w.DBGrid1_DblClick();
    w.SSCommand1->click();
    // Showing everything restores both episodes and both items, clears the narrowing label and
    // recounts Label5 as 2. Label1 keeps the register-order caption.
    EXPECT_EQ(column(*w.Data1, "Azonosito"), (QStringList{"1", "2"}));
    EXPECT_EQ(column(*w.Data2, "Rkod"), (QStringList{"A1", "B1"}));
    EXPECT_EQ(w.Label2->text(), "[]");
    EXPECT_EQ(w.Label1->text(), "[ Törzsszám szerint rendezve ]");
    EXPECT_EQ(w.Label5->text(), "2");
}

TEST_F(OverviewTest, delete_removes_the_episode_with_its_items_and_surgeries_whatever_the_lists_show)
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addSurgery(1, "11111");
    addSurgery(2, "22222");
    addSurgery(2, "22223");
    addItem(1, "A1", "11111");
    addItem(2, "B1", "22222");
    addItem(2, "B2", "22223");
    attekintform& w = open();
    // The lower lists narrowed to episode 1, the episode list on episode 2.
    w.DBGrid1_DblClick();
    w.Data1->recordset().moveLast();

    // With a No answer, triggering trl must leave both episodes stored.
    boxes->answer(MsgResult::No);
    w.trl->trigger();
    EXPECT_EQ(count("select count(*) from alap"), 2) << "No deletes nothing";

    boxes->clear();
    // With a Yes answer the current episode, 2, goes together with its items B1 and B2 and its
    // surgeries 22222 and 22223, even though the lower lists show episode 1. Its rows are matched
    // by numeric Azonosito in alap and by the text '2' in the two child tables.
    boxes->answer(MsgResult::Yes);
    w.trl->trigger();
    const auto& box = boxes.single();
    EXPECT_EQ(box.text, "Biztos törölni akarja?Törlődni fog az összes felvett ráfordítás-, és műtétkód!");
    EXPECT_EQ(box.title, "Kérdés");
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(count("select count(*) from alap where Azonosito = 2"), 0);
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '2'"), 0);
    EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '2'"), 0);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 1) << "other episodes keep their rows";
    EXPECT_EQ(count("select count(*) from műtétek"), 1);
    // After the delete both lower lists read their whole tables again, and the counts read 1, 1,
    // 1. The narrowing label still names one register number.
    EXPECT_EQ(w.Data2->recordSource(), "select * from Ráfkódok") << "lower lists back to all rows";
    EXPECT_EQ(w.Data3->recordSource(), "select * from műtétek");
    EXPECT_EQ(w.Label4->text(), "1");
    EXPECT_EQ(w.Label5->text(), "1");
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Label2->text(), "[ Lebontva: 1 törzsszámra ]");
}

TEST_F(OverviewTest, delete_is_all_or_nothing_and_without_a_current_row_asks_nothing)
{
    addEpisode(1, "111111111");
    addSurgery(1, "11111");
    addItem(1, "A1", "11111");
    // A surgery that cannot be deleted makes the last step fail.
    entered()->execScript(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON \"műtétek\" BEGIN SELECT RAISE(ABORT, 'védett'); END;"));
    attekintform& w = open();
    boxes->answer(MsgResult::Yes);
    w.trl_Click();
    // Two boxes are shown: the question, then an error titled "Hiba".
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, "Hiba");
    // All three tables still hold their row, so the rows removed before the failing surgeries step
    // were rolled back along with it.
    EXPECT_EQ(count("select count(*) from alap"), 1);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 1);
    EXPECT_EQ(count("select count(*) from műtétek"), 1);
    EXPECT_EQ(w.Label4->text(), "1") << "the episode is still listed";

    // No current row: neither a question nor a deletion.
    boxes->clear();
    w.Text1->setText("nincs");
    w.SSCommand2_Click(); // not found: the list comes back...
    boxes->clear();
    w.Data1->setRecordSource("select * from alap where T_szam= ?", {"nincs"});
    w.Data1->refresh(); // ...and is emptied here to leave no current row
    // With Data1 emptied there is no current row. trl_Click must neither ask nor delete, and the
    // one stored episode stays.
    w.trl_Click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(count("select count(*) from alap"), 1);
}

// Another program holding the file, and a disk that fills up during the
// delete: the box says so in Hungarian, naming the file, and nothing goes.
TEST_F(OverviewTest, delete_under_a_lock_or_on_a_full_disk_is_told_in_hungarian)
{
    addEpisode(1, "111111111");
    addSurgery(1, "11111");
    addItem(1, "A1", "11111");
    const QString notDeleted = "Nem sikerült a törlés, semmi sem törlődött!\n";
    attekintform& w = open();
    {
        // A 200 ms busy timeout lets the lock refuse the delete quickly. The usual 5000 ms is set
        // again before the checks.
        Database::setBusyTimeout(200);
        // OtherProgram opens the same database file, and lock() must succeed for the refusal to be
        // tested.
        testsupport::OtherProgram other(entered()->path());
        ASSERT_TRUE(other.lock());
        boxes->answer(MsgResult::Yes);
        w.trl_Click();
        Database::setBusyTimeout(5000);
        ASSERT_EQ(boxes.shown().size(), 2);
        // The refusal box is the second one, after the question. It begins with the shared
        // "nothing deleted" line and names the file madatok.mdb.
        EXPECT_EQ(boxes.shown()[1].text, notDeleted + "A(z) madatok.mdb adatbázisfájlt egy másik program használja, "
                                                      "a művelet nem hajtható végre. Próbálja meg újra később!");
        EXPECT_EQ(boxes.shown()[1].title, "Hiba");
        EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
    }
    // The refused delete leaves the episode stored.
    EXPECT_EQ(count("select count(*) from alap"), 1);

    // The delete has to write a large row that the file, kept at its size,
    // cannot take.
    entered()->execScript(QStringLiteral("CREATE TABLE naplo (x); CREATE TRIGGER naplo BEFORE DELETE ON alap "
                                         "BEGIN INSERT INTO naplo VALUES (zeroblob(100000)); END;"));
    // max_page_count is set to the file's current page_count, so the file cannot grow, the blob
    // cannot be written and SQLite reports the database as full.
    entered()->scalar(QStringLiteral("pragma max_page_count = %1")
                          .arg(entered()->scalar(QStringLiteral("pragma page_count")).toInt()));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.trl_Click();
    ASSERT_EQ(boxes.shown().size(), 2);
    // The full-database failure is reported as a full disk naming the file, and all three tables
    // keep their row.
    EXPECT_EQ(boxes.shown()[1].text, notDeleted + "Betelt a lemez, a(z) madatok.mdb adatbázisfájlba nem lehet írni.");
    EXPECT_EQ(count("select count(*) from alap"), 1);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 1);
    EXPECT_EQ(count("select count(*) from műtétek"), 1);
    EXPECT_EQ(w.Label4->text(), "1");
}

// Shared by the fixtures of several program variants: when program().isWard() is true, no
// surgeries are added or counted.
void OverviewTest::expectRefusedDeletesLeaveTheWindowAsItWas()
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addEpisode(3, "333333333");
    for (int id = 1; id <= 3; ++id) {
        if (!program().isWard())
            addSurgery(id, QStringLiteral("1111%1").arg(id));
        addItem(id, QStringLiteral("A%1").arg(id), QStringLiteral("1111%1").arg(id));
        addItem(id, QStringLiteral("B%1").arg(id), QStringLiteral("1111%1").arg(id));
    }
    attekintform& w = open();
    // The lower lists narrowed to episode 2, the episode list on episode 3.
    w.Data1->recordset().setAbsolutePosition(1);
    w.DBGrid1_DblClick();
    w.Data1->recordset().setAbsolutePosition(2);
    QApplication::processEvents();

    // What the clerk sees: each grid's rows and selected row, the labels.
    const auto shown = [&w] {
        QStringList seen;
        for (platform::DBGrid* grid : {w.DBGrid1, w.DBGrid2, w.DBGrid3}) {
            if (!grid)
                continue;
            QStringList rows;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                rows << grid->model()->index(row, 0).data().toString() + u'/'
                        + grid->model()->index(row, 1).data().toString();
            seen << grid->objectName() + u':' + rows.join(u',') + QStringLiteral(" @%1").arg(grid->row());
        }
        for (QLabel* label : {w.Label1, w.Label2, w.Label4, w.Label5, w.Label7})
            if (label)
                seen << label->objectName() + u':' + label->text();
        return seen;
    };
    const QStringList before = shown();
    // Guards the comparison below: if the narrowing did not take effect, the before and after
    // snapshots would prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("Label2:[ Lebontva: 2 törzsszámra ]"))) << before.join(u'|').toStdString();
    // Counts of episodes, items and surgeries as one string. The surgery count is 0 for the ward
    // variant.
    const auto stored = [this] {
        return QStringLiteral("%1/%2/%3")
            .arg(count("select count(*) from alap"))
            .arg(count("select count(*) from Ráfkódok"))
            .arg(program().isWard() ? 0 : count("select count(*) from műtétek"));
    };
    const QString storedBefore = stored();

    // Each hold is a different way for another program to keep alap in use, and each one is taken
    // in turn around one delete attempt.
    const std::vector<testsupport::Hold> holds = testsupport::holdsOn(QStringLiteral("alap"));
    for (const testsupport::Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        {
            Database::setBusyTimeout(200);
            testsupport::OtherProgram other(entered()->path());
            hold.take(other);
            w.trl->trigger();
            // The hold is released and the timeout restored inside the block, so the other program
            // is gone before the rows and the window are compared.
            other.release();
            Database::setBusyTimeout(5000);
        }
        // Two boxes are expected: the question, then the refusal naming the program's data file.
        ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.shown()[1].text, "Nem sikerült a törlés, semmi sem törlődött!\nA(z) " + program().enteredDataFile
                                             + " adatbázisfájlt egy másik program használja, a művelet nem hajtható "
                                               "végre. Próbálja meg újra később!");
        EXPECT_EQ(stored(), storedBefore);
        // Pending events are processed first, so any repaint or reload the refusal queued would
        // show up in the snapshot.
        QApplication::processEvents();
        EXPECT_EQ(shown(), before);
    }

    // Once the file is free the same choice deletes episode 3.
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    // With no hold left the same Yes deletes episode 3, and only the question box appears.
    w.trl->trigger();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(count("select count(*) from alap where Azonosito = 3"), 0);
}

TEST_F(OverviewTest, a_refused_delete_leaves_the_rows_and_the_window_as_they_were)
{
    expectRefusedDeletesLeaveTheWindowAsItWas();
}

namespace {

// Answers as scripted, after running what happens while the first box is
// open (another program writing, the grid painting behind the box).
class BoxesWithWhileOpen : public platform::ScriptedMsgBoxService {
public:
    std::function<void()> whileOpen;
    MsgResult show(const platform::MsgBoxRequest& request) override
    {
        // std::exchange empties whileOpen before calling it, so the scenario runs on the first box
        // only and not again on the refusal that follows.
        if (whileOpen)
            std::exchange(whileOpen, {})();
        return ScriptedMsgBoxService::show(request);
    }
};

} // namespace

void OverviewTest::expectDeleteGoesOnlyForTheEpisodeShown()
{
    struct Case {
        const char* name;
        // Case flags. The first decides whether the other program reuses the deleted row's storage
        // key for episode 11. The second decides whether the writes happen while the question box
        // is open instead of before the click.
        bool anotherEpisodeUnderTheKey; // episode 11 stored where 9 was
        bool whileAsked;                // written while the question is open, the grid painting meanwhile
    };
    const Case cases[] = {
        {"another program stored episode 11 under the key of episode 9", true, false},
        {"the same while the question was open", true, true},
        {"another program deleted episode 9", false, false},
    };
    const bool surgical = !program().isWard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from emptied tables holding episodes 1 and 9, with one item for
        // episode 9 and one surgery unless the variant is ward.
        entered()->exec(QStringLiteral("delete from alap"));
        entered()->exec(QStringLiteral("delete from Ráfkódok"));
        if (surgical)
            entered()->exec(QStringLiteral("delete from műtétek"));
        addEpisode(1, "111111111");
        addEpisode(9, "999999999");
        addItem(9, QStringLiteral("A9"), QStringLiteral("99999"));
        if (surgical)
            addSurgery(9, QStringLiteral("99999"));
        // The rowid of episode 9 is the storage key that the delete must not trust on its own.
        const qlonglong key = entered()->scalar(QStringLiteral("select rowid from alap where Azonosito = 9")).toLongLong();
        attekintform& w = open();
        // Row 1 of the episodes grid is selected and must show episode 9 before anything changes.
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
        QApplication::processEvents();
        ASSERT_EQ(w.DBGrid1->model()->index(1, 0).data().toString(), "9");

        const auto otherProgramWrites = [&] {
            testsupport::OtherProgram other(entered()->path());
            other.run(QStringLiteral("delete from alap where Azonosito = 9"));
            other.run(QStringLiteral("delete from Ráfkódok where Azonosito = '9'"));
            if (surgical)
                other.run(QStringLiteral("delete from műtétek where Azonosito = '9'"));
            if (!c.anotherEpisodeUnderTheKey)
                return;
            other.run(QStringLiteral("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Okod) "
                                     "values (11, '1234', '1', '111111111', '0101')"));
            other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('11', 'B11', 'G')"));
            if (surgical)
                other.run(QStringLiteral("insert into műtétek (Azonosito, Mkod, AzonB) values ('11', '11111', '0')"));
            // Since episode 9 held the highest rowid, SQLite gives the next insert that same
            // rowid. The assertion confirms that episode 11 now sits under the remembered key.
            ASSERT_EQ(entered()->scalar(QStringLiteral("select rowid from alap where Azonosito = 11")).toLongLong(),
                      key);
        };
        // A local box service replaces the fixture's one for this single trigger, and the
        // fixture's service is restored right after it.
        BoxesWithWhileOpen service;
        platform::setMsgBoxService(&service);
        service.answer(MsgResult::Yes);
        if (c.whileAsked) {
            // Here the writes happen after the question is already showing, and the grid behind it
            // must repaint row 1 as episode 11.
            service.whileOpen = [&] {
                otherProgramWrites();
                // The grid behind the box paints the row as stored now.
                QApplication::processEvents();
                w.DBGrid1->viewport()->repaint();
                EXPECT_EQ(w.DBGrid1->model()->index(1, 0).data().toString(), "11");
            };
        } else {
            otherProgramWrites();
        }
        w.trl->trigger();
        platform::setMsgBoxService(&boxes.service());
        QApplication::processEvents();

        // A row already gone before the click is refused without a question.
        ASSERT_EQ(service.shown().size(), c.whileAsked ? 2 : 1) << service.texts().join(u'|').toStdString();
        EXPECT_EQ(service.shown().last().text,
                  "Nem sikerült a törlés, semmi sem törlődött!\nA kijelölt sort közben egy másik program törölte "
                  "vagy átírta a(z) " + program().enteredDataFile + " adatbázisfájlban, már nem az, amit a lista mutat.");
        EXPECT_EQ(service.shown().last().icon, MsgIcon::Critical);
        // kept is 1 when episode 11 took over the key, and it must survive with its item and
        // surgery. It is 0 when episode 9 was only deleted, leaving episode 1 alone.
        const int kept = c.anotherEpisodeUnderTheKey ? 1 : 0;
        EXPECT_EQ(count("select count(*) from alap"), 1 + kept);
        EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '11'"), kept);
        if (surgical)
            EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '11'"), kept);
        // The list shows what is stored.
        const QStringList stored = c.anotherEpisodeUnderTheKey ? QStringList{"1", "11"} : QStringList{"1"};
        QStringList listed;
        for (int row = 0; row < w.DBGrid1->model()->rowCount(); ++row)
            listed << w.DBGrid1->model()->index(row, 0).data().toString();
        // The grid is read again from storage, and Label4 matches the number of stored episodes.
        EXPECT_EQ(listed, stored);
        EXPECT_EQ(w.Label4->text(), QString::number(stored.size()));
    }
}

TEST_F(OverviewTest, delete_goes_only_for_the_episode_the_row_showed)
{
    expectDeleteGoesOnlyForTheEpisodeShown();
}

void OverviewTest::expectOpeningUnderALockWaitsForNothingAndShowsTheListsOnceFree()
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addItem(1, "A1", "11111");
    if (!program().isWard())
        addSurgery(1, "11111");
    kezdo main(program());
    // The stub reports no other running instance, so the main window opens normally.
    main.anotherInstanceRunning = [] { return false; };
    main.show();
    platform::ActivationTracker::instance().windowActivated(&main);
    QApplication::processEvents();
    boxes->clear();

    Database::setBusyTimeout(200);
    testsupport::OtherProgram other(entered()->path());
    // lockExclusive keeps the file held during the whole opening of the overview.
    ASSERT_TRUE(other.lockExclusive());
    // Database::waitsRunOut counts busy waits that ran out. The difference across the opening must
    // be zero.
    const quint64 waitsBefore = Database::waitsRunOut();
    main.mind->trigger();
    QPointer<attekintform> o;
    // mind opens the overview as a top-level window, found here by type among all top-level
    // widgets.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<attekintform*>(t))
            o = a;
    ASSERT_TRUE(o);
    platform::ActivationTracker::instance().windowActivated(o);
    const quint64 waits = Database::waitsRunOut() - waitsBefore;
    other.release();
    Database::setBusyTimeout(5000);
    // The grids read again a second after their refusal at the latest.
    for (int turn = 0; turn < 40 && o->Label5->text().isEmpty(); ++turn) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    QApplication::processEvents();

    // The lists and their counts are read for showing: they wait for
    // nothing, tell nothing, and come once the file is free.
    EXPECT_EQ(waits, 0u);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(o->Label4->text(), "2");
    EXPECT_EQ(o->Label5->text(), "1");
    // Label7 is checked only where the variant's window has it.
    if (o->Label7)
        EXPECT_EQ(o->Label7->text(), "1");
    EXPECT_EQ(o->DBGrid1->model()->rowCount(), 2);
    o->close();
}

TEST_F(OverviewTest, opening_while_the_file_is_held_waits_for_nothing_and_shows_the_lists_once_free)
{
    expectOpeningUnderALockWaitsForNothingAndShowsTheListsOnceFree();
}

void OverviewTest::expectDeleteUnderAHeldFileWaitsOnceAndRefuses()
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addItem(1, "A1", "11111");
    addItem(2, "B2", "22222");
    attekintform& w = open();
    w.Data1->recordset().moveFirst();
    QApplication::processEvents();
    // Painting while a box is shown is on only for this delete and is switched off with nullptr
    // afterwards.
    boxes.paintWhileShown(&w);
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    quint64 waits = 0;
    {
        Database::setBusyTimeout(200);
        testsupport::OtherProgram other(entered()->path());
        ASSERT_TRUE(other.lockExclusive());
        const quint64 before = Database::waitsRunOut();
        w.trl->trigger();
        waits = Database::waitsRunOut() - before;
        other.release();
        Database::setBusyTimeout(5000);
    }
    boxes.paintWhileShown(nullptr);
    QApplication::processEvents();
    // Exactly one busy wait runs out, after which the delete is refused.
    EXPECT_EQ(waits, 1u);
    // Nothing is asked about a row that cannot be read.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text.toStdString(),
              ("Nem sikerült a törlés, semmi sem törlődött!\nA(z) " + program().enteredDataFile
               + " adatbázisfájlt egy másik program használja, a művelet nem hajtható végre. Próbálja meg újra "
                 "később!")
                  .toStdString());
    // Both episodes and both items stay stored.
    EXPECT_EQ(count("select count(*) from alap"), 2);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 2);
}

TEST_F(OverviewTest, delete_while_the_file_is_held_waits_once_and_refuses)
{
    expectDeleteUnderAHeldFileWaitsOnceAndRefuses();
}

TEST_F(OverviewTest, closing_hands_control_back_to_the_main_window)
{
    attekintform& w = open();
    // comeBacks counts hand-backs to the main window: none while the overview is open, exactly one
    // after it closes.
    EXPECT_EQ(comeBacks, 0);
    w.close();
    EXPECT_EQ(comeBacks, 1);
}

TEST_F(OverviewTest, item_list_of_an_empty_selection_is_refused_without_a_preview)
{
    attekintform& w = open();
    // With no items, the list action shows only the "Hiba" box and opens no preview.
    w.listmenu->trigger();
    const auto& box = boxes.single();
    EXPECT_EQ(box.text, "Nincs nyomtatandó tétel!");
    EXPECT_EQ(box.title, "Hiba");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(previews, 0);
}

// After the item list the episodes grid stands on its first row, as after
// every recount, and the lower lists show that row's items and surgeries,
// whichever row was chosen or narrowed to before the list.
void OverviewTest::expectTheListLeavesTheClerksRowAndLowerLists()
{
    // Episode 1 has items A1 and A2, episode 2 has B1, and episode 3 has none. Surgeries go on
    // episodes 1 and 2 unless the variant is ward.
    const bool surgeries = !program().isWard();
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addEpisode(3, "333333333");
    if (surgeries) {
        addSurgery(1, "11111");
        addSurgery(2, "22222");
    }
    addItem(1, "A1");
    addItem(1, "A2");
    addItem(2, "B1");
    const struct {
        const char* before;
        std::function<void(attekintform&)> choose;
        // row is the episodes grid's expected current row after the list, and items is the item
        // list it must show.
        int row;
        QStringList items; // what the lower list shows, as the clerk left it
    } cases[] = {
        {"the first row on show", [](attekintform&) {}, 0, {"A1", "A2", "B1"}},
        {"the second row chosen", [](attekintform& w) { w.Data1->recordset().setAbsolutePosition(1); }, 1,
         {"A1", "A2", "B1"}},
        {"narrowed to the second episode",
         [](attekintform& w) {
             w.Data1->recordset().setAbsolutePosition(1);
             w.DBGrid1_DblClick();
         },
         1, {"B1"}},
        {"narrowed to the second episode, then the last row chosen",
         [](attekintform& w) {
             w.Data1->recordset().setAbsolutePosition(1);
             w.DBGrid1_DblClick();
             w.Data1->recordset().moveLast();
         },
         2, {"B1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        attekintform& w = open();
        // Id order makes rows 0, 1, 2 correspond to episodes 1, 2, 3.
        w.azrend_Click();
        c.choose(w);
        QApplication::processEvents();
        // The narrowing label and the shown surgeries are taken before the list, since the list
        // must leave both as they were.
        const QString narrowing = w.Label2->text();
        const QStringList surgeriesShown = surgeries ? column(*w.Data3, "Mkod") : QStringList();
        previews = 0;
        w.listmenu->trigger();
        // Back from the preview, as the window system reports it.
        platform::ActivationTracker::instance().windowActivated(&w);
        QApplication::processEvents();
        EXPECT_EQ(previews, 1);
        // printlib::Job must be empty once the preview has closed.
        EXPECT_FALSE(printlib::Job) << "the list's document is released once its preview closes";
        // Both the recordset and the grid stand on the row chosen before the list: 2 in the last
        // case, where the last row was chosen after narrowing. The items stay B1 there.
        EXPECT_EQ(w.Data1->recordset().absolutePosition(), c.row);
        EXPECT_EQ(w.DBGrid1->row(), c.row);
        EXPECT_EQ(w.Label4->text(), "3");
        EXPECT_EQ(column(*w.Data2, "Rkod"), c.items);
        EXPECT_EQ(w.Label5->text(), QString::number(c.items.size()));
        EXPECT_EQ(w.Label2->text(), narrowing);
        if (surgeries) {
            EXPECT_EQ(column(*w.Data3, "Mkod"), surgeriesShown);
            EXPECT_EQ(w.Label7->text(), QString::number(surgeriesShown.size()));
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
}

TEST_F(OverviewTest, after_the_item_list_the_selection_and_the_lower_lists_are_as_the_clerk_left_them)
{
    expectTheListLeavesTheClerksRowAndLowerLists();
}

TEST_F(OverviewTest, minden_hides_the_main_window_until_the_overview_closes)
{
    addEpisode(1, "111111111");
    kezdo main(program());
    main.anotherInstanceRunning = [] { return false; };
    main.show();
    platform::ActivationTracker::instance().windowActivated(&main);
    // Activations are counted from here, so that the replay after closing shows as exactly one
    // more.
    const int activations = main.activationCount();

    main.mind->trigger();
    QPointer<attekintform> o;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<attekintform*>(t))
            o = a;
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isVisible());
    // While the overview is open the main window is hidden.
    EXPECT_FALSE(main.isVisible());
    platform::ActivationTracker::instance().windowActivated(o);
    EXPECT_EQ(o->Label4->text(), "1");

    o->close();
    // Closing the overview shows the main window again and leaves it enabled.
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());
    platform::ActivationTracker::instance().windowActivated(&main);
    EXPECT_EQ(main.activationCount(), activations + 1) << "the main window's activation replays";
    // Delivering the deferred deletes empties the QPointer, so the closed overview was deleted,
    // not just hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(o) << "a later Minden loads the window anew";

    // The overview is a window of its own: a preview closing over it, with
    // the main window hidden, leaves the program running.
    main.mind->trigger();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<attekintform*>(t))
            o = a;
    ASSERT_TRUE(o);
    // The new overview has no parent widget, so it is a top-level window of its own.
    EXPECT_EQ(o->parentWidget(), nullptr);
}
