// Leaving the record on show for another one, in both programs: by the
// walk, the jump, the find and "Új" while converted records are processed,
// and by the review's walk. Whatever the road, the items of an episode never
// reach another one, the converted record whose data are stored is the one
// marked, and the stored mark on the form, the identifier on show and the
// certificate agree.
#include "tests/app/episode/episodewindow.h"
#include "tests/support/otherprogram.h"

#include "app/common/episodestore.h"
#include "app/common/programinfo.h"
#include "app/ward/wardmain.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using platform::MsgResult;

const QString kSaved = QStringLiteral("Az adatfelvitel sikeresen lezajlott!");
const QString kAnotherWard = QStringLiteral("Kívánja más osztályhoz is rögzíteni?");
const QString kNoCertificate = QStringLiteral("Még nem került az adatlap felvételre!Nem lehet nyomtatni!");
const QString kNewEpisode = QStringLiteral("Biztos újat akar kezdeni?");
const QString kNotStored = QStringLiteral("Az adatfelvitel nem sikerült, semmi nem került tárolásra!\n");

class RecordRoads : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        addWard("0101", "E");
        addWard("0202", "K");
        recordA = addKonv("111111111", QVariant(), false, "1234E0101");
        recordB = addKonv("222222222", QVariant(), false, "1234K0202");
        recordC = addKonv("333333333", QVariant(), false, "1234E0101");
        open();
        window->printCertificate = [this] { printedFor << window->Label1->text(); };
    }

    // Back to the files as the fixture made them, for the next case: no
    // episode, no item, no identifier issued, every record open.
    void startOver()
    {
        entered()->exec("delete from alap");
        entered()->exec("delete from Ráfkódok");
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 0");
        converted()->exec("update konv set Feldolgozva = 0");
    }

    // "Hozzáad" on the drug tab with drug 12, as the clerk adds an item.
    void addDrug() { addDrug(*window, "12"); }
    void addDrug(kezdo& w, const char* code)
    {
        w.Text1->setText(code);
        w.Text2->setText("1,00");
        if (w.ward)
            w.ward->addItem(0);
        else
            w.addItem(0);
    }
    // Picks the ward sign and saves, answering the question of another ward
    // when it comes.
    void save(MsgResult anotherWard = MsgResult::No) { save(*window, anotherWard); }
    void save(kezdo& w, MsgResult anotherWard = MsgResult::No)
    {
        w.Combo2->setEditText("0 - Saját osztály");
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        boxes->answer(anotherWard);
        w.SSCommand1->click();
    }
    // A second copy of the program on the same data folder.
    std::unique_ptr<kezdo> openSecondCopy()
    {
        auto w = std::make_unique<kezdo>(program());
        w->anotherInstanceRunning = [] { return false; };
        w->show();
        QApplication::processEvents();
        return w;
    }
    // The items a window's grid lists, as "identifier:code" in grid order.
    static QStringList listedItems(kezdo& w)
    {
        QStringList listed;
        auto& rs = w.Data8->recordset();
        for (int row = 0; row < rs.recordCount(); ++row)
            listed << rs.valueAt(row, rs.fieldIndex("Azonosito")).toString() + ":"
                          + rs.valueAt(row, rs.fieldIndex("Rkod")).toString();
        return listed;
    }
    QString itemsUnder(const char* azonosito)
    {
        return entered()
            ->scalar("select group_concat(Rkod) from Ráfkódok where Azonosito = ?", {azonosito})
            .toString();
    }
    int itemsOf(const char* azonosito)
    {
        return entered()->scalar("select count(*) from Ráfkódok where Azonosito = ?", {azonosito}).toInt();
    }
    bool processed(const QVariant& key)
    {
        return converted()->scalar("select Feldolgozva from konv where rowid = ?", {key}).toBool();
    }
    void find(const QString& registerNumber)
    {
        window->SSCommand25->click();
        window->Text19->setText(registerNumber);
        int enter = 13;
        window->Text19_KeyPress(enter);
    }
    void startProcessing()
    {
        window->feldolg->trigger();
        ASSERT_EQ(window->SSFrame1->caption(), "Adatleválogatás a TALVIRON floppyról");
        boxes->clear();
    }
    void printCertificate()
    {
        boxes->clear();
        window->certificateButton()->click();
    }

    QVariant recordA, recordB, recordC;
    QStringList printedFor;
};

TEST_P(RecordRoads, everyRoadAwayFromAnUnsavedRecordTakesItsItemsAlong)
{
    kezdo& w = *window;
    struct Road {
        const char* name;
        std::function<void()> go;
        const char* shownAfter; // register number on show afterwards; empty: none taken
    };
    const Road roads[] = {
        {"next", [&] { w.SSCommand9->click(); }, "222222222"},
        {"jump", [&] { w.Text12->setText("2"); w.SSCommand10->click(); }, "333333333"},
        {"Enter in the jump box", [&] { w.Text12->setText("1"); int enter = 13; w.Text12_KeyPress(enter); },
         "222222222"},
        {"find", [&] { find("333333333"); }, "333333333"},
        {"Új", [&] { w.SSCommand14->click(); }, "111111111"},
        {"Új with nothing left to take",
         [&] {
             testsupport::OtherProgram other(converted()->path());
             other.run("update konv set Feldolgozva = 1");
             w.SSCommand14->click();
         },
         ""},
    };
    for (const Road& road : roads) {
        converted()->exec("update konv set Feldolgozva = 0");
        startProcessing();
        ASSERT_EQ(w.Label1->text(), "1") << road.name;
        addDrug();
        ASSERT_EQ(itemsOf("1"), 1) << road.name << ": " << boxes.texts().join(" | ").toStdString();

        // Every road asks first, as "Új" does; Yes lets the items go.
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        road.go();
        ASSERT_FALSE(boxes.texts().isEmpty()) << road.name;
        EXPECT_EQ(boxes.texts().first(), kNewEpisode) << road.name;
        EXPECT_EQ(itemsOf("1"), 0) << road.name;
        EXPECT_EQ(w.Data8->recordset().recordCount(), 0) << road.name;
        EXPECT_EQ(w.Label1->text(), "1") << road.name;
        if (*road.shownAfter) {
            EXPECT_EQ(w.Text3->text(), road.shownAfter) << road.name;
            // The record reached is stored without the item of the one left.
            save();
            EXPECT_TRUE(boxes.texts().contains(kSaved)) << road.name << ": " << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(stored(1, "T_szam").toString(), road.shownAfter) << road.name;
            EXPECT_EQ(itemsOf("1"), 0) << road.name;
        }
        w.SSCommand2->click();
        entered()->exec("delete from alap");
        entered()->exec("delete from Ráfkódok");
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 0");
    }

    // "Új" in manual entry starts the next episode without the last one's items.
    w.fel->trigger();
    fillManualHeader("444444444");
    addDrug();
    ASSERT_EQ(itemsOf("1"), 1) << boxes.texts().join(" | ").toStdString();
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand14->click();
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_EQ(itemsOf("1"), 0);
    w.SSCommand2->click();

    // A stored record keeps its items when the clerk walks on.
    converted()->exec("update konv set Feldolgozva = 0");
    startProcessing();
    addDrug();
    save(MsgResult::Yes);
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    w.SSCommand9->click();
    EXPECT_EQ(itemsOf("1"), 1);
    EXPECT_EQ(w.Label1->text(), "2");
}

TEST_P(RecordRoads, closingTheWindowTakesTheItemsOfAnUnsavedRecordAlong)
{
    struct Case {
        const char* name;
        std::function<void()> enter; // an item under identifier 1, then the window is closed
        int itemsLeft;
    };
    const Case cases[] = {
        {"typed by hand", [&] { window->fel->trigger(); fillManualHeader("444444444"); addDrug(); }, 0},
        {"converted", [&] { startProcessing(); addDrug(); }, 0},
        // Stored, and kept open for another ward: the item is the stored episode's.
        {"converted and stored", [&] { startProcessing(); addDrug(); save(MsgResult::Yes); }, 1},
    };
    for (const Case& c : cases) {
        c.enter();
        ASSERT_EQ(itemsOf("1"), 1) << c.name << ": " << boxes.texts().join(" | ").toStdString();
        window->close();
        EXPECT_EQ(itemsOf("1"), c.itemsLeft) << c.name;

        // The next start's first episode begins without another one's items.
        open();
        window->fel->trigger();
        EXPECT_EQ(window->Data8->recordset().recordCount(), 0) << c.name << " under " << window->Label1->text().toStdString();
        window->SSCommand2->click();
        startOver();
    }
}

TEST_P(RecordRoads, theRecordWhoseDataAreStoredIsTheOneMarkedAndNeverTwice)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        std::function<void()> before; // after processing starts on record A
        QVariant* expectedMarked;
    };
    const Case cases[] = {
        // The find selects nothing: record A stays on show, linked as it was.
        {"find that finds nothing", [&] { find("999999999"); }, &recordA},
        {"blank find", [&] { find(" "); w.SSCommand9->click(); }, &recordB},
        // "Új" answered No leaves the record on show, wherever the walk stands.
        {"Új answered No", [&] { w.SSCommand9->click(); boxes->answer(MsgResult::No); w.SSCommand14->click(); },
         &recordB},
    };
    for (const Case& c : cases) {
        converted()->exec("update konv set Feldolgozva = 0");
        startProcessing();
        c.before();
        const QString shown = w.Text3->text();
        save();
        EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kAnotherWard, kSaved})) << c.name;
        EXPECT_EQ(stored(1, "T_szam").toString(), shown) << c.name;
        EXPECT_EQ(stored(1, "Betegseg").toString(), "I2100") << c.name;
        EXPECT_FALSE(stored(1, "Manuális").toBool()) << c.name;
        for (QVariant* key : {&recordA, &recordB, &recordC})
            EXPECT_EQ(processed(*key), key == c.expectedMarked) << c.name << " record " << key->toString().toStdString();

        // "Új" offers the records still open, never the one just stored.
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        w.SSCommand14->click();
        EXPECT_NE(w.Text3->text(), shown) << c.name;
        w.SSCommand2->click();
        entered()->exec("delete from alap");
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 0");
    }

    // Another program marks the record on show processed: it is not stored again.
    converted()->exec("update konv set Feldolgozva = 0");
    startProcessing();
    {
        testsupport::OtherProgram other(converted()->path());
        other.run("update konv set Feldolgozva = 1 where rowid = ?", {recordA});
    }
    save();
    EXPECT_EQ(boxes.texts().last(),
              GetParam() ? "Feldolgozott rekordot nem lehet újra felvinni!" : "Már feldolgozott rekord!");
    EXPECT_EQ(count("select count(*) from alap"), 0);
}

TEST_P(RecordRoads, anEpisodeTypedAfterTheLastRecordIsStoredAsTypedByHand)
{
    kezdo& w = *window;
    converted()->exec("update konv set Feldolgozva = 1 where rowid <> ?", {recordB});
    startProcessing();
    ASSERT_EQ(w.Label6->text(), "K");
    save();
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand14->click();
    ASSERT_EQ(boxes.texts(), (QStringList{"Biztos újat akar kezdeni?", "Nincs konvertált adat!"}));
    // The ward is picked from the list, as in manual entry.
    EXPECT_TRUE(w.DBCombo1->isVisible());
    EXPECT_FALSE(w.Text11->isVisible());
    EXPECT_EQ(w.Label6->text(), "");

    fillManualHeader("444444444");
    w.DBCombo1->setText("0101");
    EXPECT_EQ(w.Label4->text(), "E = egynapos ellátás");
    addDrug();
    save();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kSaved}));
    EXPECT_TRUE(stored(2, "Manuális").toBool());
    EXPECT_EQ(stored(2, "Int_tipus").toString(), "E");
    EXPECT_EQ(stored(2, "Okod").toString(), "0101");
    EXPECT_TRUE(stored(2, "Betegseg").isNull());
    EXPECT_EQ(entered()->scalar("select Manuális from Ráfkódok where Azonosito = '2'").toInt(), 1);
    for (QVariant* key : {&recordA, &recordB, &recordC})
        EXPECT_TRUE(processed(*key));
}

TEST_P(RecordRoads, theStoredMarkAndTheCertificateFollowTheIdentifierOnShow)
{
    kezdo& w = *window;
    // A record stored with an item: its certificate prints.
    startProcessing();
    addDrug();
    save();
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    printCertificate();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(printedFor, QStringList{"1"});

    struct Road {
        const char* name;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"walk back", [&] { w.SSCommand9->click(); w.SSCommand8->click(); }},
        {"jump back", [&] { w.Text12->setText("0"); w.SSCommand10->click(); }},
        {"blank find", [&] { find(""); }},
    };
    for (const Road& road : roads) {
        road.go();
        EXPECT_EQ(w.Text3->text(), "111111111") << road.name;
        EXPECT_EQ(w.Label1->text(), "2") << road.name;
        // The record is stored, so its box is ticked; the identifier on show
        // is not, so no certificate is printed for it.
        EXPECT_TRUE(w.SSCheck1->isChecked()) << road.name;
        EXPECT_TRUE(w.SSCheck1->isVisible()) << road.name;
        printedFor.clear();
        printCertificate();
        EXPECT_EQ(boxes.texts(), QStringList{kNoCertificate}) << road.name;
        EXPECT_TRUE(printedFor.isEmpty()) << road.name;
    }
    w.SSCommand2->click();

    // An episode typed and left with "Vissza": a review that finds nothing
    // does not show it as stored.
    entered()->exec("delete from alap");
    entered()->exec("delete from Ráfkódok");
    entered()->exec("update \"Utolso azonosito\" set UTOLSO = 0");
    w.fel->trigger();
    fillManualHeader("555555555");
    w.SSCommand2->click();
    boxes->clear();
    w.tete->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs adat!"});
    EXPECT_FALSE(w.SSCheck1->isChecked());
    printCertificate();
    EXPECT_EQ(boxes.texts(), QStringList{kNoCertificate});
    EXPECT_TRUE(printedFor.isEmpty());
    w.SSCommand2->click();
}

TEST_P(RecordRoads, anEpisodeDeletedByAnotherProgramTakesNoItemAndPrintsNoCertificate)
{
    kezdo& w = *window;
    entered()->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Okod, Ojele, Fdat, Fido, Tdat, Tido) "
                    "values (1, '1234', 'E', '111', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', '10:00:00'), "
                    "(2, '1234', 'E', '222', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', '10:00:00')");
    entered()->exec("update \"Utolso azonosito\" set UTOLSO = 2");
    w.Data3->refresh();
    w.tete->trigger();
    ASSERT_EQ(w.Label1->text(), "1");
    EXPECT_TRUE(w.SSCheck1->isChecked());
    // Episode 2 on show, deleted by another program.
    w.SSCommand16->click();
    ASSERT_EQ(w.Label1->text(), "2");
    {
        testsupport::OtherProgram other(entered()->path());
        other.run("delete from alap where Azonosito = 2");
    }

    boxes->clear();
    addDrug();
    EXPECT_EQ(boxes.texts(), QStringList{"Az adatlap nincs felvéve! Tételt nem lehet hozzáadni!"});
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 0);
    printCertificate();
    EXPECT_EQ(boxes.texts(), QStringList{kNoCertificate});
    EXPECT_TRUE(printedFor.isEmpty());

    // The stored episode before it still takes items.
    w.SSCommand15->click();
    ASSERT_EQ(w.Label1->text(), "1");
    boxes->clear();
    addDrug();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(itemsOf("1"), 1);
}

TEST_P(RecordRoads, theSaveStoresAndMarksOnlyTheRecordOnShow)
{
    kezdo& w = *window;
    // What another program does to record A, on show, before "Felvitel".
    struct Case {
        const char* name;
        std::function<void(testsupport::OtherProgram&)> meanwhile;
        const char* refusal; // empty: record A is stored and marked
    };
    const Case cases[] = {
        {"untouched", [](testsupport::OtherProgram&) {}, ""},
        {"its key given to another record",
         [&](testsupport::OtherProgram& other) {
             other.run("delete from konv where rowid = ?", {recordA});
             other.run("insert into konv (rowid, Munkahely_azon, Torzsszam, Szemelyaz, Sorszám, Felv_dat, Felv_tim, "
                       "Tav_dat, Tav_tim, Tov_sors, Betegseg, Beavatkoz, Feldolgozva) values (?, '1234E0101', "
                       "'999999999', '987654321', '02', '2005.08.24', '08:05:00', '2005.08.30', '12:40:00', '3', "
                       "'Z9999', 'other', 0)",
                       {recordA});
         },
         "A látható konvertált rekordot időközben egy másik program megváltoztatta vagy lecserélte."},
        {"changed in place",
         [&](testsupport::OtherProgram& other) {
             other.run("update konv set Betegseg = 'Z9999' where rowid = ?", {recordA});
         },
         "A látható konvertált rekordot időközben egy másik program megváltoztatta vagy lecserélte."},
        {"deleted", [&](testsupport::OtherProgram& other) { other.run("delete from konv where rowid = ?", {recordA}); },
         "A konvertált rekord nem található."},
    };
    for (const Case& c : cases) {
        startProcessing();
        ASSERT_EQ(w.Text3->text(), "111111111") << c.name;
        {
            testsupport::OtherProgram other(converted()->path());
            c.meanwhile(other);
        }
        save();
        if (!*c.refusal) {
            EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kAnotherWard, kSaved})) << c.name;
            EXPECT_EQ(stored(1, "T_szam").toString(), "111111111") << c.name;
            EXPECT_EQ(stored(1, "Betegseg").toString(), "I2100") << c.name;
            EXPECT_TRUE(processed(recordA)) << c.name;
        } else {
            EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kNotStored + c.refusal})) << c.name;
            EXPECT_EQ(count("select count(*) from alap"), 0) << c.name;
            EXPECT_EQ(converted()->scalar("select count(*) from konv where Feldolgozva").toInt(), 0) << c.name;
            EXPECT_EQ(w.Label1->text(), "1") << c.name;
        }
        w.SSCommand2->click();
        entered()->exec("delete from alap");
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 0");
        converted()->exec("delete from konv");
        recordA = addKonv("111111111", QVariant(), false, "1234E0101");
        recordB = addKonv("222222222", QVariant(), false, "1234K0202");
        recordC = addKonv("333333333", QVariant(), false, "1234E0101");
    }

    // The store marks the record only while its key holds the record given:
    // a record put under the key after the form's check is not marked.
    episode::EpisodeStore store(entered(), converted(), program());
    const std::optional<episode::KonvRecord> shown = store.convertedRecord(recordB);
    ASSERT_TRUE(shown.has_value());
    {
        testsupport::OtherProgram other(converted()->path());
        other.run("update konv set Beavatkoz = 'other' where rowid = ?", {recordB});
    }
    episode::EpisodeRow row;
    row.azonosito = 1;
    row.tSzam = QStringLiteral("222222222");
    try {
        store.saveNew(row, {}, episode::KonvMark{recordB, true, *shown});
        ADD_FAILURE() << "stored";
    } catch (const episode::SaveError& e) {
        EXPECT_EQ(e.message(), episode::kKonvChanged);
    }
    EXPECT_EQ(count("select count(*) from alap"), 0);
    EXPECT_FALSE(processed(recordB));
}

// A road that lands on the record on show keeps it as the clerk left it:
// what was typed and the items booked.
// Also when another program's entry has meanwhile stored its episode under
// the identifier on show: the clerk's entry is still unsaved, and the road
// neither asks nor removes its items.
TEST_P(RecordRoads, aRoadThatLandsOnTheRecordOnShowChangesNothing)
{
    kezdo& w = *window;
    struct Road {
        const char* name;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"jump to its own position", [&] { w.Text12->setText("0"); w.SSCommand10->click(); }},
        {"Enter in the jump box", [&] { w.Text12->setText("0"); int enter = 13; w.Text12_KeyPress(enter); }},
        {"find of its own register number", [&] { find("111111111"); }},
        {"blank find", [&] { find(""); }},
    };
    for (const bool taken : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (taken ? ", identifier taken by another entry" : ""));
            startProcessing();
            w.Text14->setText("7");
            addDrug();
            ASSERT_EQ(itemsOf("1"), 1);
            if (taken) {
                entered()->exec("insert into alap (Azonosito, T_szam) values (1, '999999999')");
                testsupport::OtherProgram(entered()->path()).run("update \"Utolso azonosito\" set UTOLSO = 1");
            }
            boxes->clear();
            road.go();
            EXPECT_EQ(itemsOf("1"), 1);
            EXPECT_EQ(w.Text3->text(), "111111111");
            EXPECT_EQ(w.Text14->text(), "7");
            EXPECT_EQ(w.Label1->text(), "1");
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

            // The record is still the one the save stores and marks, with
            // the entry's item.
            const qint64 given = taken ? 2 : 1;
            save();
            EXPECT_TRUE(!boxes.texts().isEmpty() && boxes.texts().last().startsWith(kSaved))
                << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(stored(given, "T_szam").toString(), "111111111");
            EXPECT_EQ(stored(given, "Tsor").toString(), "7");
            EXPECT_EQ(itemsOf(taken ? "2" : "1"), 1);
            EXPECT_TRUE(processed(recordA));
            w.SSCommand2->click();
            startOver();
        }
    }
}

// "Felvitel" of a converted record while another program holds the entered
// data: the save waits for the file once and is refused before anything is
// asked (the window painting behind the box waits for nothing); nothing is
// stored or marked.
TEST_P(RecordRoads, aSaveUnderAHeldFileWaitsOnceAndRefuses)
{
    kezdo& w = *window;
    startProcessing();
    addDrug();
    ASSERT_EQ(itemsOf("1"), 1);
    QApplication::processEvents();
    const int timeout = platform::db::Database::busyTimeout();
    platform::db::Database::setBusyTimeout(200);
    testsupport::OtherProgram other(entered()->path());
    ASSERT_TRUE(other.lockExclusive());
    boxes.paintWhileShown(&w);
    // The window behind the box reads the file as it paints (its
    // grid reads what another program wrote): a paint waits for nothing.
    boxes.whileNextShown([&w] {
        try {
            const platform::db::Database::NoWait painting;
            w.Data8->database()->scalar("select count(*) from Ráfkódok");
            ADD_FAILURE() << "the held file was read";
        } catch (const platform::db::DbError&) {
        }
    });
    const quint64 waitsBefore = platform::db::Database::waitsRunOut();
    save();
    QApplication::processEvents();
    const quint64 waits = platform::db::Database::waitsRunOut() - waitsBefore;
    boxes.paintWhileShown(nullptr);
    other.release();
    platform::db::Database::setBusyTimeout(timeout);
    EXPECT_EQ(waits, 1u);
    QStringList critical;
    for (const platform::MsgBoxRequest& box : boxes.shown())
        if (box.icon == platform::MsgIcon::Critical)
            critical << box.text;
    ASSERT_EQ(critical.size(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(critical[0].contains("adatbázisfájlt egy másik program használja")) << critical[0].toStdString();
    // The refusal is certain once the file was waited for: nothing is asked
    // before it.
    EXPECT_FALSE(boxes.texts().contains("Biztos fel akarja venni?")) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(boxes.texts().contains("Kívánja más osztályhoz is rögzíteni?")) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(entered()->scalar("select count(*) from alap").toInt(), 0);
    EXPECT_FALSE(processed(recordA));
}

// What another program holding the file leaves of an entry's items: a
// "Vissza" it refuses keeps the entry up as it was and says why; a close it
// refuses says so before the window goes. Items left behind that way (or by
// a kill between an add and the save) are given to no later episode.
TEST_P(RecordRoads, itemsTheLockKeptAreNeverGivenToTheNextEpisode)
{
    const QString busy = "adatbázisfájlt egy másik program használja";
    const QString visszaRefused = "A tárolatlan adatlap tételeit nem sikerült törölni, az adatlap nyitva marad!\n";
    const QString closeRefused = "A tárolatlan adatlap tételeit nem sikerült törölni! A tételek megmaradnak, de új "
                                 "adatlap nem kapja meg őket.\n";
    struct Mode {
        const char* name;
        std::function<void()> start;
    };
    const Mode modes[] = {
        {"typed by hand", [&] { window->fel->trigger(); fillManualHeader("444444444"); }},
        {"converted", [&] { startProcessing(); }},
    };
    const auto underLock = [&](const std::function<void()>& step) {
        const int timeout = platform::db::Database::busyTimeout();
        platform::db::Database::setBusyTimeout(200);
        testsupport::OtherProgram other(entered()->path());
        other.run("begin exclusive");
        step();
        other.release();
        platform::db::Database::setBusyTimeout(timeout);
    };
    const auto startsWith = [&](const QString& first) {
        const QStringList texts = boxes.texts();
        return texts.size() == 1 && texts[0].startsWith(first) && texts[0].contains(busy);
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        m.start();
        addDrug();
        ASSERT_EQ(itemsOf("1"), 1) << boxes.texts().join(" | ").toStdString();
        const QStringList header = headerState();

        boxes->clear();
        underLock([&] { window->SSCommand2->click(); });
        EXPECT_TRUE(startsWith(visszaRefused)) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(window->SSFrame1->isVisible());
        EXPECT_FALSE(window->adAction->isEnabled());
        EXPECT_FALSE(window->Toolbar1->isEnabled());
        EXPECT_EQ(headerState(), header);
        EXPECT_EQ(window->Data8->recordset().recordCount(), 1);
        EXPECT_EQ(itemsOf("1"), 1);

        // With the file free "Vissza" goes through.
        boxes->clear();
        window->SSCommand2->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_FALSE(window->SSFrame1->isVisible());
        EXPECT_TRUE(window->adAction->isEnabled());
        EXPECT_TRUE(window->Toolbar1->isEnabled());
        EXPECT_EQ(itemsOf("1"), 0);

        struct Left {
            const char* name;
            std::function<void()> leave; // leaves the entry's item under 1 and the window closed
        };
        const Left ways[] = {
            {"a close under the lock",
             [&] {
                 m.start();
                 addDrug();
                 boxes->clear();
                 underLock([&] { window->close(); });
                 EXPECT_TRUE(startsWith(closeRefused)) << boxes.texts().join(" | ").toStdString();
                 EXPECT_FALSE(window->isVisible());
             }},
            // Killed between the add and the save: the item is stored, the
            // episode is not.
            {"a kill",
             [&] { entered()->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values ('1', '12', '1', 'G')"); }},
        };
        for (const Left& way : ways) {
            SCOPED_TRACE(way.name);
            way.leave();
            ASSERT_EQ(itemsOf("1"), 1);
            open();
            m.start();
            EXPECT_EQ(window->Label1->text(), "2");
            EXPECT_EQ(window->Data8->recordset().recordCount(), 0);
            addDrug();
            save();
            EXPECT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(itemsOf("2"), 1);
            EXPECT_EQ(itemsOf("1"), 1) << "left as it was, and no episode's";
            EXPECT_EQ(count("select count(*) from alap where Azonosito = 1"), 0);

            window->SSCommand2->click();
            startOver();
        }
    }
}

// Another program stores its own episode under the identifier on show (or
// its own open entry books an item there) while the clerk enters one: the
// clerk's items stay the clerk's, whatever the clerk does next.
TEST_P(RecordRoads, anIdentifierTakenMeanwhileLeavesEachEpisodeItsOwnItems)
{
    kezdo& w = *window;
    const auto anotherEpisode = [&] {
        entered()->exec("insert into alap (Azonosito, T_szam) values (1, '999999999')");
        entered()->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values ('1', 'X9', '1', 'G')");
        testsupport::OtherProgram(entered()->path()).run("update \"Utolso azonosito\" set UTOLSO = 1");
    };
    const auto anotherEntrysItem = [&] {
        entered()->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values ('1', 'X9', '1', 'G')");
    };
    struct Case {
        const char* name;
        std::function<void()> start;
        bool addsItem;
        std::function<void()> meanwhile;
        bool saves; // "Felvitel", or else "Vissza"
        int otherEpisodes;
    };
    const auto byHand = [&] { w.fel->trigger(); fillManualHeader("444444444"); };
    const auto fromKonv = [&] { startProcessing(); };
    const Case cases[] = {
        {"typed by hand, another episode", byHand, true, anotherEpisode, true, 1},
        {"converted, another episode", fromKonv, true, anotherEpisode, true, 1},
        {"typed by hand, taken before any item", byHand, false, anotherEpisode, true, 1},
        {"converted, taken before any item", fromKonv, false, anotherEpisode, true, 1},
        {"converted, another entry's item", fromKonv, true, anotherEntrysItem, true, 0},
        {"typed by hand, another episode, then Vissza", byHand, true, anotherEpisode, false, 1},
        {"converted, another episode, then Vissza", fromKonv, true, anotherEpisode, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        ASSERT_EQ(w.Label1->text(), "1");
        const QString shown = w.Text3->text();
        if (c.addsItem) {
            addDrug();
            ASSERT_EQ(itemsOf("1"), 1) << boxes.texts().join(" | ").toStdString();
        }
        c.meanwhile();

        if (c.saves) {
            save();
            const QStringList texts = boxes.texts();
            EXPECT_TRUE(!texts.isEmpty() && texts.last().startsWith(kSaved) && texts.last().contains("2"))
                << texts.join(" | ").toStdString();
            for (const QString& t : texts)
                EXPECT_FALSE(t.contains("semmi nem került tárolásra")) << t.toStdString();
            EXPECT_EQ(w.Label1->text(), "2");
            EXPECT_TRUE(w.SSCheck1->isChecked());
            EXPECT_EQ(stored(2, "T_szam").toString(), shown);
            EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toInt(), 2);
            EXPECT_EQ(itemsOf("2"), c.addsItem ? 1 : 0);
            EXPECT_EQ(w.Data8->recordset().recordCount(), c.addsItem ? 1 : 0);
            // A second "Felvitel" stores nothing more.
            save();
            EXPECT_EQ(count("select count(*) from alap"), 1 + c.otherEpisodes);
        } else {
            boxes->clear();
            w.SSCommand2->click();
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_FALSE(w.SSFrame1->isVisible());
            EXPECT_EQ(count("select count(*) from alap"), c.otherEpisodes);
        }
        // The other program's episode, or entry, keeps exactly its own item.
        EXPECT_EQ(entered()->scalar("select group_concat(Rkod) from Ráfkódok where Azonosito = '1'").toString(), "X9");
        EXPECT_EQ(count("select count(*) from alap where Azonosito = 1 and T_szam = '999999999'"), c.otherEpisodes);
        EXPECT_EQ(count("select count(*) from Ráfkódok"), 1 + (c.saves && c.addsItem ? 1 : 0));

        if (w.SSFrame1->isVisible())
            w.SSCommand2->click();
        startOver();
    }
}

TEST_P(RecordRoads, leavingAnUnsavedRecordWithItemsAsksAndNoKeepsIt)
{
    kezdo& w = *window;
    struct Road {
        const char* name;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"next", [&] { w.SSCommand9->click(); }},
        {"previous", [&] { w.SSCommand8->click(); }},
        {"jump", [&] { w.Text12->setText("2"); w.SSCommand10->click(); }},
        {"Enter in the jump box", [&] { w.Text12->setText("0"); int enter = 13; w.Text12_KeyPress(enter); }},
        {"find", [&] { find("333333333"); }},
        {"Új", [&] { w.SSCommand14->click(); }},
    };
    for (const Road& road : roads) {
        startProcessing();
        w.SSCommand9->click(); // on record B, no items yet: nothing asked
        ASSERT_TRUE(boxes.texts().isEmpty()) << road.name << ": " << boxes.texts().join(" | ").toStdString();
        ASSERT_EQ(w.Text3->text(), "222222222") << road.name;
        addDrug();
        const QString position = w.Label7->text();
        boxes->clear();
        boxes->answer(MsgResult::No);
        road.go();
        ASSERT_EQ(boxes.shown().size(), 1) << road.name << ": " << boxes.texts().join(" | ").toStdString();
        const platform::MsgBoxRequest& asked = boxes.shown().first();
        EXPECT_EQ(asked.text, kNewEpisode) << road.name;
        EXPECT_EQ(asked.title, "Kérdés") << road.name;
        const platform::MsgBoxRequest asUj = platform::MsgBoxRequest::fromStyle(
            kNewEpisode, platform::Question | platform::YesNo | platform::DefaultButton2, "Kérdés");
        EXPECT_EQ(asked.icon, asUj.icon) << road.name;
        EXPECT_EQ(asked.buttons, asUj.buttons) << road.name;
        EXPECT_EQ(asked.defaultButton, 2) << road.name;
        EXPECT_EQ(itemsOf("1"), 1) << road.name;
        EXPECT_EQ(w.Data8->recordset().recordCount(), 1) << road.name;
        EXPECT_EQ(w.Text3->text(), "222222222") << road.name;
        EXPECT_EQ(w.Label7->text(), position) << road.name;

        // The walk stands where it stood: the next step goes on from there.
        // (The ward program's "Új" selects the open records afresh before
        // it asks, so its walk stands on the first.)
        if (QByteArray(road.name) != "Új") {
            boxes->clear();
            boxes->answer(MsgResult::Yes);
            w.SSCommand9->click();
            EXPECT_EQ(boxes.texts(), QStringList{kNewEpisode}) << road.name;
            EXPECT_EQ(w.Text3->text(), "333333333") << road.name;
            EXPECT_EQ(itemsOf("1"), 0) << road.name;
        }
        w.SSCommand2->click();
        entered()->exec("delete from Ráfkódok");
    }
}

// A step onto a record another program deleted takes nothing: the record
// on show stays with its items, and the walk where it stood.
TEST_P(RecordRoads, aStepOntoADeletedRecordKeepsTheRecordOnShow)
{
    kezdo& w = *window;
    startProcessing();
    addDrug();
    {
        testsupport::OtherProgram other(converted()->path());
        other.run("delete from konv where rowid = ?", {recordB});
    }
    struct Road {
        const char* name;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"next", [&] { w.SSCommand9->click(); }},
        {"jump", [&] { w.Text12->setText("1"); w.SSCommand10->click(); }},
    };
    for (const Road& road : roads) {
        boxes->clear();
        road.go();
        EXPECT_EQ(boxes.texts(), QStringList{"A konvertált rekord nem található."}) << road.name;
        EXPECT_EQ(w.Text3->text(), "111111111") << road.name;
        EXPECT_EQ(w.Label7->text(), "0") << road.name;
        EXPECT_EQ(itemsOf("1"), 1) << road.name;
    }
    // A jump past it goes on.
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.Text12->setText("2");
    w.SSCommand10->click();
    EXPECT_EQ(w.Text3->text(), "333333333");
    EXPECT_EQ(itemsOf("1"), 0);
}

// A step away from a record without unsaved items writes nothing: it goes
// through while another program holds the entered-data file for writing, and
// the review's walk left behind reads none of its keys.
TEST_P(RecordRoads, leavingARecordWithoutUnsavedItemsWritesNothing)
{
    kezdo& w = *window;
    entered()->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Okod, Ojele, Fdat, Fido, Tdat, Tido) "
                    "values (1, '1234', 'E', '111', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', '10:00:00'), "
                    "(2, '1234', 'E', '222', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', '10:00:00')");
    entered()->exec("update \"Utolso azonosito\" set UTOLSO = 2");
    w.Data3->refresh();
    w.tete->trigger();
    w.SSCommand16->click();
    w.SSCommand2->click();
    startProcessing();
    ASSERT_EQ(w.Label1->text(), "3");

    const int timeout = platform::db::Database::busyTimeout();
    platform::db::Database::setBusyTimeout(200);
    testsupport::OtherProgram other(entered()->path());
    ASSERT_TRUE(other.lock());
    const quint64 keyReads = w.enteredData()->keyReads();
    struct Road {
        const char* name;
        std::function<void()> go;
        const char* shownAfter;
    };
    const Road roads[] = {
        {"next", [&] { w.SSCommand9->click(); }, "222222222"},
        {"previous", [&] { w.SSCommand8->click(); }, "111111111"},
        {"jump", [&] { w.Text12->setText("2"); w.SSCommand10->click(); }, "333333333"},
        {"find", [&] { find("222222222"); }, "222222222"},
        {"Új", [&] { boxes->answer(MsgResult::Yes); w.SSCommand14->click(); }, "111111111"},
    };
    for (const Road& road : roads) {
        boxes->clear();
        road.go();
        EXPECT_EQ(w.Text3->text(), road.shownAfter) << road.name;
        if (QByteArray(road.name) == "Új")
            EXPECT_EQ(boxes.texts(), QStringList{kNewEpisode}) << road.name;
        else
            EXPECT_TRUE(boxes.texts().isEmpty()) << road.name << ": " << boxes.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(w.enteredData()->keyReads(), keyReads);
    other.release();
    platform::db::Database::setBusyTimeout(timeout);
}

// After a find that finds nothing the review keeps its walk and the episode
// on show, which is modified as any other.
TEST_P(RecordRoads, aFindThatFindsNothingLeavesTheReviewAsItWas)
{
    kezdo& w = *window;
    entered()->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Okod, Ojele, Fdat, Fido, Tdat, Tido, "
                    "Tsor) values "
                    "(1, '1234', 'E', '111111111', '123456788', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', "
                    "'10:00:00', '1'), "
                    "(2, '1234', 'E', '222222222', '123456788', '0101', '0', '2005.08.01.', '08:00:00', '2005.08.03.', "
                    "'10:00:00', '1')");
    entered()->exec("update \"Utolso azonosito\" set UTOLSO = 2");
    w.Data3->refresh();
    w.tete->trigger();
    w.SSCommand16->click();
    ASSERT_EQ(w.Label1->text(), "2");
    boxes->clear();
    find("999999999");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w.Label1->text(), "2");
    EXPECT_EQ(w.Label7->text(), "2");
    EXPECT_EQ(w.Label8->text(), "2");
    EXPECT_TRUE(w.SSCheck1->isChecked());

    w.Combo2->setEditText("0 - Saját osztály");
    w.Text14->setText("5");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    if (wardProgram())
        w.SSCommand1->click();
    else
        w.SSCommand30->click();
    EXPECT_FALSE(boxes.texts().join(" ").contains("nincs felvéve")) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(2, "Tsor").toString(), "5") << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(1, "Tsor").toString(), "1");

    // The walk goes on from the episode on show.
    boxes->clear();
    w.SSCommand15->click();
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// "fel lett - e vive": a converted record stored shows the box ticked, on
// every road back to it; one still open shows it neither ticked nor at all.
TEST_P(RecordRoads, aStoredRecordShowsItsBoxTicked)
{
    kezdo& w = *window;
    startProcessing();
    EXPECT_FALSE(w.SSCheck1->isChecked());
    EXPECT_FALSE(w.SSCheck1->isVisible());
    save();
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    EXPECT_TRUE(w.SSCheck1->isChecked());
    EXPECT_TRUE(w.SSCheck1->isVisible());

    struct Road {
        const char* name;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"next", [&] { w.SSCommand9->click(); }},
        {"back", [&] { w.SSCommand8->click(); }},
        {"jump to record B", [&] { w.Text12->setText("1"); w.SSCommand10->click(); }},
        {"jump back", [&] { w.Text12->setText("0"); w.SSCommand10->click(); }},
        {"find of record B", [&] { find("222222222"); }},
        {"blank find", [&] { find(""); }},
    };
    for (const Road& road : roads) {
        boxes->clear();
        road.go();
        const bool onA = w.Text3->text() == "111111111";
        EXPECT_EQ(w.SSCheck1->isChecked(), onA) << road.name;
        EXPECT_EQ(w.SSCheck1->isVisible(), onA) << road.name;
        EXPECT_EQ(w.Label1->text(), "2") << road.name;
    }
}

// Two copies of the program on one data folder, each with an entry open
// under the same identifier: each entry shows, deletes and stores only the
// items it added. The first item reserves the identifier; the copy that
// comes second is given the next one before its item is written.
TEST_P(RecordRoads, twoEntriesOpenOnOneFolderNeverShareItems)
{
    struct Mode {
        const char* name;
        std::function<void(kezdo&, const char*)> start;
    };
    const Mode modes[] = {
        {"typed by hand",
         [&](kezdo& w, const char* registerNumber) {
             w.fel->trigger();
             fillManualHeader(w, registerNumber);
         }},
        // The second copy steps on to the next record, so that each stores its own.
        {"converted", [&](kezdo& w, const char*) {
             w.feldolg->trigger();
             if (&w != window.get())
                 w.SSCommand9->click();
         }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<kezdo> second = openSecondCopy();
        kezdo& a = *window;
        kezdo& b = *second;
        m.start(a, "444444444");
        m.start(b, "555555555");
        ASSERT_EQ(a.Label1->text(), "1");
        ASSERT_EQ(b.Label1->text(), "1");
        const QString shownA = a.Text3->text();
        const QString shownB = b.Text3->text();
        ASSERT_NE(shownA, shownB);

        boxes->clear();
        addDrug(a, "124");
        addDrug(b, "1");
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(a.Label1->text(), "1");
        EXPECT_EQ(b.Label1->text(), "2");
        EXPECT_EQ(listedItems(a), QStringList{"1:124"});
        EXPECT_EQ(listedItems(b), QStringList{"2:1"});

        // What B's grid lists, and so deletes, is B's own.
        b.Data8->recordset().moveFirst();
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        b.SSCommand24->click();
        EXPECT_EQ(itemsUnder("1"), "124");
        EXPECT_EQ(itemsUnder("2"), "");
        addDrug(b, "13");
        EXPECT_EQ(b.Label1->text(), "2");
        EXPECT_EQ(listedItems(b), QStringList{"2:13"});

        // Each save stores its own episode with exactly its own items, and
        // neither says that another one took its identifier.
        save(a);
        EXPECT_EQ(boxes.texts().last(), kSaved) << boxes.texts().join(" | ").toStdString();
        save(b);
        EXPECT_EQ(boxes.texts().last(), kSaved) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(1, "T_szam").toString(), shownA);
        EXPECT_EQ(stored(2, "T_szam").toString(), shownB);
        EXPECT_EQ(itemsUnder("1"), "124");
        EXPECT_EQ(itemsUnder("2"), "13");
        EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toInt(), 2);

        a.SSCommand2->click();
        b.SSCommand2->click();
        second.reset();
        startOver();
    }
}

// A copy killed after adding an item leaves the item and the identifier it
// reserved; no episode stored later, by a copy already open or one started
// afterwards, is given either.
TEST_P(RecordRoads, theItemOfAKilledEntryBelongsToNoLaterEpisode)
{
    std::unique_ptr<kezdo> second = openSecondCopy();
    window->fel->trigger();
    fillManualHeader("444444444");
    second->fel->trigger();
    fillManualHeader(*second, "555555555");
    ASSERT_EQ(second->Label1->text(), "1");
    addDrug(*window, "124");
    ASSERT_EQ(itemsUnder("1"), "124");
    // Killed: the window goes without a word and without removing anything.
    window->session.forgetEntryItems();
    window->close();
    window.reset();

    // The copy already open: its first item goes under the next identifier.
    boxes->clear();
    addDrug(*second, "1");
    EXPECT_EQ(second->Label1->text(), "2");
    EXPECT_EQ(listedItems(*second), QStringList{"2:1"});
    save(*second);
    EXPECT_EQ(boxes.texts().last(), kSaved) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(itemsUnder("2"), "1");
    second->SSCommand2->click();
    second.reset();

    // A copy started afterwards, saving without items of its own.
    open();
    window->fel->trigger();
    fillManualHeader("666666666");
    EXPECT_EQ(window->Label1->text(), "3");
    EXPECT_TRUE(listedItems(*window).isEmpty());
    save();
    EXPECT_EQ(boxes.texts().last(), kSaved) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(itemsUnder("3"), "");

    EXPECT_EQ(itemsUnder("1"), "124");
    EXPECT_EQ(count("select count(*) from alap where Azonosito = 1"), 0);
}

// Each mode's set-up shows "fel lett - e vive" and the save button of its
// own mode, whatever the mode before left on the form.
TEST_P(RecordRoads, everyModeSetsUpItsOwnStoredBoxAndSaveButton)
{
    kezdo& w = *window;
    w.fel->trigger();
    fillManualHeader("444444444");
    save();
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    w.SSCommand2->click();
    converted()->exec("update konv set Feldolgozva = 1 where rowid = ?", {recordA});

    struct Before {
        const char* name;
        std::function<void()> go;
    };
    const Before befores[] = {
        {"a processed record on show",
         [&] {
             startProcessing();
             find("");
             ASSERT_TRUE(w.SSCheck1->isChecked() && w.SSCheck1->isVisible());
         }},
        {"a review", [&] { w.tete->trigger(); }},
        {"manual entry", [&] { w.fel->trigger(); }},
    };
    struct SetUp {
        const char* name;
        QAction* action;
        bool review;
    };
    const SetUp setUps[] = {
        {"Adatfelvitel", w.fel, false},
        {"2. Feldolgozás", w.feldolg, false},
        {"Tételesen", w.tete, true},
    };
    for (const Before& before : befores)
        for (const SetUp& setUp : setUps) {
            SCOPED_TRACE(std::string(before.name) + ", then " + setUp.name);
            before.go();
            w.SSCommand2->click();
            boxes->clear();
            setUp.action->trigger();
            // Ticked only for the stored episode a review shows, and shown by
            // none of these set-ups: only a processed record shows it.
            EXPECT_EQ(w.SSCheck1->isChecked(), setUp.review);
            EXPECT_FALSE(w.SSCheck1->isVisible());
            EXPECT_EQ(w.SSCheck5->isChecked(), setUp.review);
            EXPECT_EQ(w.SSCommand1->caption(), setUp.review ? "Módosítás" : "Felvitel");
            EXPECT_EQ(w.SSCommand1->isVisible(), !setUp.review || wardProgram());
            if (!wardProgram())
                EXPECT_EQ(w.SSCommand30->isVisible(), setUp.review);
            w.SSCommand2->click();
        }
}

// An entry the window stored is the stored episode from then on: a further
// "Felvitel" stores nothing and says so, whatever the box shows, and an
// item added goes to the stored episode.
TEST_P(RecordRoads, anEntryStoredIsNeverStoredAgainWhateverTheBoxShows)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        std::function<void()> start;
        MsgResult anotherWard;
    };
    const Case cases[] = {
        {"typed by hand", [&] { w.fel->trigger(); fillManualHeader("444444444"); }, MsgResult::No},
        {"converted, kept open for another ward", [&] { startProcessing(); }, MsgResult::Yes},
        {"converted, after processing left the box on show",
         [&] {
             converted()->exec("update konv set Feldolgozva = 1 where rowid = ?", {recordA});
             startProcessing();
             find("");
             ASSERT_TRUE(w.SSCheck1->isChecked() && w.SSCheck1->isVisible());
             w.SSCommand2->click();
             converted()->exec("update konv set Feldolgozva = 0");
             w.fel->trigger();
             fillManualHeader("444444444");
         },
         MsgResult::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        addDrug();
        save(c.anotherWard);
        ASSERT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
        ASSERT_EQ(count("select count(*) from alap"), 1);
        ASSERT_TRUE(w.SSCheck1->isChecked());
        // The clerk unticks the box where it is shown; otherwise it is
        // unticked all the same.
        if (w.SSCheck1->isVisible())
            w.SSCheck1->click();
        else
            w.SSCheck1->setChecked(false);
        ASSERT_FALSE(w.SSCheck1->isChecked());

        save();
        EXPECT_TRUE(boxes.texts().contains("Feldolgozott rekordot nem lehet újra felvinni!"))
            << boxes.texts().join(" | ").toStdString();
        for (const QString& t : boxes.texts())
            EXPECT_FALSE(t.startsWith(kSaved)) << t.toStdString();
        EXPECT_EQ(count("select count(*) from alap"), 1);
        EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toInt(), 1);
        EXPECT_EQ(w.Label1->text(), "1");

        addDrug();
        EXPECT_EQ(itemsOf("1"), 2);
        EXPECT_EQ(w.Label1->text(), "1");
        w.SSCommand2->click();
        EXPECT_EQ(itemsOf("1"), 2);
        startOver();
    }
}

// An open entry's grid lists, and its item delete, "Vissza" and "Felvitel"
// act on, only the item rows the entry stored: whatever another program
// books under the identifier the entry reserved (an episode with its item,
// or an item alone) is never listed, deleted or moved, whatever re-reads
// the grid.
TEST_P(RecordRoads, anOpenEntryListsAndActsOnOnlyTheItemRowsItStored)
{
    struct Move {
        const char* name;
        bool episode;
    };
    const Move moves[] = {{"an episode stored under the identifier with its item", true},
                          {"an item booked under the identifier", false}};
    struct Road {
        const char* name;
        bool surgicalOnly;
        std::function<void(kezdo&)> take;
        bool adds;
    };
    const Road roads[] = {
        {"slot 0's code box", true, [](kezdo& w) { w.slotCode_GotFocus(0); }, false},
        {"another item added", false, [this](kezdo& w) { addDrug(w, "13"); }, true},
    };
    enum class End { Delete, Vissza, Felvitel };
    const std::pair<End, const char*> ends[] = {
        {End::Delete, "Törlés a tételekből of every listed row"}, {End::Vissza, "Vissza"}, {End::Felvitel, "Felvitel"}};
    const QString theirs = "select count(*) from Ráfkódok where Rkod = '123' and Azonosito = '1'";

    for (const Move& move : moves)
        for (const Road& road : roads)
            for (const auto& [end, endName] : ends) {
                if (road.surgicalOnly && wardProgram())
                    continue;
                SCOPED_TRACE(std::string(move.name) + ", " + road.name + ", " + endName);
                kezdo& w = *window;
                w.fel->trigger();
                fillManualHeader("444444444");
                if (!wardProgram()) {
                    // Slot 0: surgery 12 of 01:30, the slot the items go to.
                    w.slotCode(0)->setText("12");
                    w.slotDuration(0)->setText("01:30");
                    w.slotCode_GotFocus(0);
                }
                addDrug(w, "124");
                ASSERT_EQ(w.Label1->text(), "1");

                testsupport::OtherProgram other(entered()->path());
                if (move.episode) {
                    other.run("insert into alap (Azonosito, T_szam) values (1, '555555555')");
                    if (!wardProgram())
                        other.run("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('1', '12', '01:30:00', '1')");
                }
                other.run("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values ('1', '123', '1,00', 'G')");
                if (!wardProgram()) // booked to its surgery 12, as the entry's item is
                    other.run("update Ráfkódok set Mkod = '12', AzonB = '0' where Rkod = '123'");

                boxes->clear();
                road.take(w);
                QStringList own{"1:124"};
                if (road.adds && !move.episode)
                    own << "1:13";
                EXPECT_EQ(listedItems(w), own);

                switch (end) {
                case End::Delete:
                    while (w.Data8->recordset().recordCount() > 0) {
                        const int before = w.Data8->recordset().recordCount();
                        w.Data8->recordset().moveFirst();
                        boxes->answer(MsgResult::Yes);
                        w.SSCommand24->click();
                        ASSERT_LT(w.Data8->recordset().recordCount(), before) << boxes.texts().join(" | ").toStdString();
                    }
                    EXPECT_EQ(entered()->scalar("select count(*) from Ráfkódok where Rkod <> '123'").toInt(), 0);
                    break;
                case End::Vissza:
                    w.SSCommand2->click();
                    EXPECT_EQ(entered()->scalar("select count(*) from Ráfkódok where Rkod <> '123'").toInt(), 0);
                    break;
                case End::Felvitel: {
                    save();
                    ASSERT_TRUE(boxes.texts().join(" | ").contains(kSaved)) << boxes.texts().join(" | ").toStdString();
                    const QString given = w.Label1->text();
                    EXPECT_EQ(given, "2");
                    own.replaceInStrings("1:", given + ":");
                    EXPECT_EQ(listedItems(w), own);
                    EXPECT_EQ(itemsOf(given.toUtf8().constData()), own.size());
                    break;
                }
                }
                EXPECT_EQ(entered()->scalar(theirs).toInt(), 1) << "the other program's item stays where it was";
                w.SSCommand2->click();
                startOver();
                if (!wardProgram())
                    entered()->exec("delete from műtétek");
            }
}

// The duplicate question of a new entry is about the entry's own rows: an
// item another program booked under the identifier the entry goes under is
// none of them, however like one of the entry's it is booked.
TEST_P(RecordRoads, aNewEntryAsksAboutDuplicatesOfItsOwnItemsOnly)
{
    const QString duplicate = QStringLiteral("Ebből a kódból már lett felvive!Akarja újra felvinni?");
    const QString underOne = "select count(*) from Ráfkódok where Rkod = '12' and Azonosito = '1'";
    for (const bool processing : {false, true}) {
        SCOPED_TRACE(processing ? "processing" : "manual entry");
        kezdo& w = *window;
        if (processing) {
            startProcessing();
        } else {
            w.fel->trigger();
            fillManualHeader("444444444");
        }
        addDrug(w, "124");
        ASSERT_EQ(w.Label1->text(), "1");
        {
            testsupport::OtherProgram other(entered()->path());
            // Booked as the entry's item is (to its surgery, where the
            // program books items to one).
            const QString booked = wardProgram() ? "Azonosito, Rmen, Tipus" : "Azonosito, Rmen, Tipus, Mkod, AzonB";
            other.run("insert into Ráfkódok (Rkod, " + booked + ") select '12', " + booked
                      + " from Ráfkódok where Rkod = '124'");
        }

        boxes->clear();
        addDrug(w, "12");
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(entered()->scalar(underOne).toInt(), 2);
        EXPECT_EQ(listedItems(w), (QStringList{"1:124", "1:12"}));

        // The entry's own item of the code is asked about.
        boxes->clear();
        boxes->answer(MsgResult::No);
        addDrug(w, "12");
        EXPECT_EQ(boxes.texts(), QStringList{duplicate});
        EXPECT_EQ(entered()->scalar(underOne).toInt(), 2);

        w.SSCommand2->click();
        startOver();
    }
}

// A step of the walk through the converted records that a held file
// refuses leaves the walk on the record on show: the same step once the file
// is free takes the record beside it, none skipped.
TEST_P(RecordRoads, aRefusedStepOfTheWalkKeepsTheRecordOnShow)
{
    using platform::db::Database;
    kezdo& w = *window;
    struct Step {
        const char* name;
        platform::SSCommand* button;
        bool fromSecond;     // the step starts on record B
        const char* after;   // register number the step takes once the file is free
        const char* position;
    };
    const Step steps[] = {
        {"next", w.SSCommand9.get(), false, "222222222", "1"},
        {"previous", w.SSCommand8.get(), true, "111111111", "0"},
    };
    const int timeout = Database::busyTimeout();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        startProcessing();
        if (step.fromSecond)
            w.SSCommand9->click();
        const QString shown = w.Text3->text();
        const QString position = w.Label7->text();
        boxes->clear();
        {
            Database::setBusyTimeout(200);
            testsupport::OtherProgram other(converted()->path());
            ASSERT_TRUE(other.lockExclusive());
            // A refusal the handler does not tell itself is told by the
            // program's own catch of its input.
            try {
                step.button->click();
                QApplication::processEvents();
            } catch (const platform::db::DbError& e) {
                platform::msgBox(e.clerkText(), platform::Critical, QStringLiteral("Hiba"));
            }
            other.release();
            Database::setBusyTimeout(timeout);
        }
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(program().convertedFile)) << boxes.texts()[0].toStdString();
        EXPECT_EQ(w.Text3->text().toStdString(), shown.toStdString());
        EXPECT_EQ(w.Label7->text().toStdString(), position.toStdString());

        boxes->clear();
        step.button->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(w.Text3->text().toStdString(), step.after);
        EXPECT_EQ(w.Label7->text().toStdString(), step.position);
        w.SSCommand2->click();
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RecordRoads, ::testing::Bool(), programName);

} // namespace
