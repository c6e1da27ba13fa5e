// Another program holds the entered data whole (BEGIN EXCLUSIVE) while the
// clerk modifies the episode on show or deletes one of its items or
// surgeries: each road waits for the file once, then refuses in Hungarian,
// and nothing it refused is written once the file is free.
#include "tests/app/shell/shellfixture.h"

#include "app/ward/wardmain.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "tests/support/otherprogram.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

using platform::db::Database;

namespace {

// Episodes 1 and 2; episode 1 with a surgery and two items.
void storeEpisodeWithSurgeryAndItems(Database& entered)
{
    // The shared helper stores the two episodes; the items table is then emptied so that episode 1
    // holds exactly the X1 and Y1 rows inserted next.
    storeTwoEpisodes(entered);
    entered.exec(QStringLiteral("delete from Ráfkódok"));
    for (const char* rkod : {"X1", "Y1"})
        entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmegnevezés, Rmen, Tipus, Manuális)"
                                    " values ('1', ?, 'Tétel', '1,00', 'G', 1)"),
                     {QString::fromLatin1(rkod)});
    // Only a program whose entered data has a surgeries table gets the surgery, and every item is
    // tied to its code 51000.
    if (entered.findTable(QStringLiteral("műtétek"))) {
        entered.exec(QStringLiteral("update Ráfkódok set Mkod = '51000'"));
        entered.exec(QStringLiteral("delete from műtétek"));
        entered.exec(QStringLiteral("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido) "
                                    "values ('1', '51000', 'Műtét', '01:30:00')"));
    }
}

// Builds a fingerprint of what any road could change: episode 1's Taj, the item codes, and the
// surgery count where that table exists, joined by '/'. With the helper's data the codes read
// "X1,Y1" and the count reads "1".
QString stored(Database& entered)
{
    QStringList rows;
    rows << entered.scalar(QStringLiteral("select Taj from alap where Azonosito = 1")).toString();
    // Sorting in the subquery lets two reads of unchanged rows give the same string, whatever
    // order the rows were stored in.
    rows << entered.scalar(QStringLiteral("select group_concat(Rkod) from (select Rkod from Ráfkódok order by Rkod)"))
                .toString();
    if (entered.findTable(QStringLiteral("műtétek")))
        rows << entered.scalar(QStringLiteral("select count(*) from műtétek")).toString();
    return rows.join(u'/');
}

// repaint() paints synchronously, so any read a visible grid makes while painting happens now,
// while the file is still held, and not in some later turn of the event loop.
void repaintWhole(QWidget& window)
{
    window.repaint();
    for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>())
        if (area->isVisible())
            area->viewport()->repaint();
}

// Sends both key events straight to the target, so F8 reaches the grid without depending on focus.
void pressF8(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

// For each road that applies to the program, the clerk's action runs while another program holds
// the file exclusively. Exactly one busy wait may run out, exactly one critical box may appear,
// and the stored fingerprint must not change.
TEST_F(ShellTest, every_road_of_the_review_waits_for_a_held_file_once_and_refuses)
{
    // A road runs when both is set; otherwise it runs only when ward equals the program's
    // isWard(). So the F8 road, with both flags false, runs only in the program that is not the
    // ward one.
    struct Road {
        const char* name;
        bool ward;  // the road of this program only
        bool both;  // the road of both programs
        std::function<void(kezdo&)> prepare; // before the file is held
        std::function<void(kezdo&)> take;
        // No road in the list sets asksFirst, so every road here expects the refusal to be the
        // only box shown.
        bool asksFirst = false; // a question may come before the file is read
    };
    const std::vector<Road> roads = {
        {"Módosít / Módosítás", false, true,
         [](kezdo& w) { w.Text4->setText(QStringLiteral("111111110")); },
         [](kezdo& w) { (w.ward ? w.SSCommand1.get() : w.SSCommand30.get())->click(); }},
        {"Törlés a tételekből", false, true, [](kezdo& w) { w.DBGrid1->selectRow(1); },
         [](kezdo& w) { w.SSCommand24->click(); }},
        // Between the press and the release of the click the grid reads the
        // file again as it repaints (another program had written to it), and
        // that read waits its time out: the click's step waits no more.
        {"Törlés a tételekből after a repaint", false, true, [](kezdo& w) { w.DBGrid1->selectRow(1); },
         [](kezdo& w) {
             // The press alone starts the click; the direct read must throw DbError because the
             // file is held, and that read is the one wait this road may use. The release then
             // completes the delete, which must refuse without waiting again.
             QTest::mousePress(w.SSCommand24.get(), Qt::LeftButton);
             try {
                 w.Data8->database()->scalar(QStringLiteral("select count(*) from Ráfkódok"));
                 ADD_FAILURE() << "the held file was read";
             } catch (const platform::db::DbError&) {
             }
             QTest::mouseRelease(w.SSCommand24.get(), Qt::LeftButton);
         }},
        {"Hozzáad", false, true,
         [](kezdo& w) {
             w.Text1->setText(QStringLiteral("12"));
             w.Text2->setText(QStringLiteral("1,00"));
         },
         [](kezdo& w) {
             // The ward program adds through its ward part, the other program through the window
             // itself.
             if (w.ward)
                 w.ward->addItem(0);
             else
                 w.addItem(0);
         }},
        {"Törlés a műtétekből! and F8", false, false,
         [](kezdo& w) {
             // This runs before the lock, so whatever it reads succeeds; the first surgeries row
             // is made current for F8 to act on.
             w.SSCommand23->click();
             w.Data6->recordset().moveFirst();
         },
         [](kezdo& w) { pressF8(w.DBGrid4); }},
    };
    // setBusyTimeout is process-wide, so the saved value is restored after each road; otherwise
    // 200 ms would carry into later roads and tests.
    const int timeout = Database::busyTimeout();
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const Road& road : roads) {
            if (!road.both && road.ward != info->isWard())
                continue;
            SCOPED_TRACE(info->name.toStdString() + ", " + road.name);
            // Each road gets a freshly opened review of episode 1, so no road sees another road's
            // edits.
            kezdo& w = reviewStored(*info, storeEpisodeWithSurgeryAndItems);
            auto entered = w.Data8->database();
            ASSERT_EQ(w.Label1->text().toStdString(), "1");
            road.prepare(w);
            QApplication::processEvents();
            // Taken after prepare and its events, so only what take does can change the
            // fingerprint.
            const QString before = stored(*entered);
            boxes->clear();
            // Two Yes answers accept any confirmation a road asks, which leaves the held file as
            // the only thing that can stop the write.
            boxes->answer(platform::MsgResult::Yes);
            boxes->answer(platform::MsgResult::Yes);
            boxes.paintWhileShown(&w);
            quint64 waits = 0;
            {
                // 200 ms keeps each wait short; the test counts waits, not their length.
                Database::setBusyTimeout(200);
                testsupport::OtherProgram other(entered->path());
                ASSERT_TRUE(other.lockExclusive());
                // waitsRunOut is a global counter, so only its growth from here on is charged to
                // the road.
                const quint64 waitsBefore = Database::waitsRunOut();
                road.take(w);
                // The window repaints where the refusal stood, in the turn
                // after the box's.
                QApplication::processEvents();
                repaintWhole(w);
                QApplication::processEvents();
                // The count is read before release, so no read made after the file is free is
                // counted.
                waits = Database::waitsRunOut() - waitsBefore;
                other.release();
                Database::setBusyTimeout(timeout);
            }
            boxes.paintWhileShown(nullptr);
            QApplication::processEvents();
            // More than one wait would mean the road retried the held file.
            EXPECT_EQ(waits, 1u);
            QStringList critical;
            for (const platform::MsgBoxRequest& box : boxes.shown())
                if (box.icon == platform::MsgIcon::Critical)
                    critical << box.text;
            ASSERT_EQ(critical.size(), 1) << boxes.texts().join(u'|').toStdString();
            // endsWith allows a lead-in before the refusal, which must name this program's entered
            // data file.
            EXPECT_TRUE(critical[0].endsWith(QStringLiteral("A(z) %1 adatbázisfájlt egy másik program használja, a "
                                                            "művelet nem hajtható végre. Próbálja meg újra később!")
                                                 .arg(info->enteredDataFile)))
                << critical[0].toStdString();
            EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Critical) << "nothing is asked after the refusal";
            if (!road.asksFirst)
                EXPECT_EQ(boxes.shown().size(), 1) << "a delete asks nothing about a row it cannot read: "
                                                   << boxes.texts().join(u'|').toStdString();
            // Comparing the fingerprint after release shows that no write was queued and done once
            // the file was free.
            EXPECT_EQ(stored(*entered).toStdString(), before.toStdString()) << boxes.texts().join(u'|').toStdString();
        }
    }
}


// Another program holds the entered data whole as the clerk clicks the code
// box of another surgery slot, in a new entry and in the review: the items
// grid only paints what the slot holds, so nothing waits and nothing is
// told, the grid keeps the rows it shows, and once the file is free it lists
// the items of the slot clicked.
TEST_F(ShellTest, a_slot_clicked_with_the_file_held_lists_its_items_once_the_file_is_free)
{
    // Stores one item under the given episode and surgery code and returns its rowid, read back as
    // the table's largest rowid.
    const auto item = [](Database& entered, const QString& azonosito, const char* rkod, const char* mkod) {
        entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmegnevezés, Rmen, Tipus, Manuális, Mkod)"
                                    " values (?, ?, 'Tétel', '1,00', 'G', 1, ?)"),
                     {azonosito, QString::fromLatin1(rkod), QString::fromLatin1(mkod)});
        return entered.scalar(QStringLiteral("select max(rowid) from Ráfkódok")).toLongLong();
    };
    // Reads column 1 of every grid row; the assertions compare these values with item codes.
    const auto shownItems = [](kezdo& w) {
        const auto& model = w.DBGrid1->recordsetModel();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.data(model.index(row, 1)).toString();
        return rows;
    };
    const int timeout = Database::busyTimeout();
    for (bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "new entry");
        kezdo* opened = nullptr;
        if (review) {
            // The review adds Z1 under surgery 62000 next to the helper's items, so the two slots
            // list different items.
            opened = &reviewStored(ProgramInfo::sebrix(), [&item](Database& entered) {
                storeEpisodeWithSurgeryAndItems(entered);
                item(entered, QStringLiteral("1"), "Z1", "62000");
            });
        } else {
            window.reset();
            opened = &open(ProgramInfo::sebrix());
            auto entered = opened->Data8->database();
            entered->exec(QStringLiteral("insert into intadatok (int_kod, Int_neve) values ('1234', 'Próba')"));
            QApplication::setActiveWindow(opened);
            opened->fel->trigger();
            ASSERT_TRUE(opened->SSFrame1->isVisible());
            const QString id = opened->session.identifierText();
            // In a new entry the items are stored and also kept in the session under the entry's
            // identifier, so the grid can list them as the entry's own.
            for (auto [rkod, mkod] : {std::pair{"X1", "51000"}, std::pair{"Z1", "62000"}})
                opened->session.keepEntryItem({item(*entered, id, rkod, mkod), id, QString::fromLatin1(rkod), "1,00"},
                                              false);
        }
        kezdo& w = *opened;
        // Both codes go into MUTET_AP and Data12 is refreshed, so each slot holds a known surgery
        // code.
        for (const char* code : {"51000", "62000"})
            w.Data12->database()->exec(QStringLiteral("insert into MUTET_AP (KOD, NEV) values (?, 'Műtét')"),
                                       {QString::fromLatin1(code)});
        w.Data12->refresh();
        w.Text23->setText(QStringLiteral("51000"));
        w.Text9->setEnabled(true);
        w.Text9->setText(QStringLiteral("62000"));
        // Clicking slot 1 first sets the baseline: it must list something and must not list Z1, so
        // a later list of only Z1 proves that the grid switched slots.
        QTest::mouseClick(w.Text23, Qt::LeftButton);
        platform::Events::flush();
        QApplication::processEvents();
        repaintWhole(w);
        const QStringList firstSlot = shownItems(w);
        ASSERT_FALSE(firstSlot.isEmpty());
        ASSERT_FALSE(firstSlot.contains(QStringLiteral("Z1"))) << firstSlot.join(u',').toStdString();
        boxes->clear();

        Database::setBusyTimeout(200);
        testsupport::OtherProgram other(w.Data8->database()->path());
        ASSERT_TRUE(other.lockExclusive());
        const quint64 waitsBefore = Database::waitsRunOut();
        // Clicking slot 2 while the file is held must not wait, show a box or refuse focus.
        QTest::mouseClick(w.Text9, Qt::LeftButton);
        platform::Events::flush();
        QApplication::processEvents();
        repaintWhole(w);
        QApplication::processEvents();
        EXPECT_EQ(Database::waitsRunOut(), waitsBefore) << "nothing waits";
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w.Text9);
        EXPECT_EQ(shownItems(w), firstSlot) << "the grid keeps what it shows";

        other.release();
        Database::setBusyTimeout(timeout);
        // Polls for up to 100 × 50 ms, about 5 s, because the relist happens in some later turn
        // after release; the loop stops as soon as only Z1 is shown.
        for (int i = 0; i < 100 && shownItems(w) != QStringList{QStringLiteral("Z1")}; ++i)
            QTest::qWait(50);
        EXPECT_EQ(shownItems(w), QStringList{QStringLiteral("Z1")}) << "the slot's items once the file is free";
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
}
