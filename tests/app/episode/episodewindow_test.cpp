// The episode record driven through the real main window, headless.
#include "tests/app/episode/episodewindow.h"
#include "tests/support/otherprogram.h"
#include "tests/support/qtprinters.h"
#include "tests/support/quickinput.h"
#include "tests/support/wheelinput.h"

#include "app/common/episoderules.h"
#include "app/common/episodestore.h"
#include "app/common/programinfo.h"
#include "app/windows/attekintform.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QTest>
#include <QToolBar>

#include <functional>

using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The message every successful save ends with. Several tests only check that it is among the shown
// boxes, because the questions before it differ by mode and by program.
const QString kSaved = QStringLiteral("Az adatfelvitel sikeresen lezajlott!");

// ---- manual entry -------------------------------------------------------------

class ManualEntry : public EpisodeWindowTest {
protected:
    // Institution 1234 and two wards, 0101 of care type E and 0202 of care type K, are written
    // before open(), so the window starts with these rows already in the file.
    void SetUp() override
    {
        EpisodeWindowTest::SetUp();
        setInstitution("1234", "Próba Kórház");
        addWard("0101", "E");
        addWard("0202", "K");
        open();
    }
};

// Takes the "Adatfelvitel" path with no institution row: one critical warning, the entry frame
// stays hidden and the menu action stays enabled, so the clerk can go and fill in the institution
// data.
TEST_F(ManualEntry, refusedWithoutInstitutionData)
{
    // The rows go after the window has opened, so the refusal has to come from the check made when
    // entry starts, not from anything read at opening.
    entered()->exec("delete from intadatok");
    window->fel->trigger();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "Ki kell töltenie az intézeti adatokat");
    EXPECT_EQ(boxes.shown()[0].title, "Figyelmeztetés!");
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(window->SSFrame1->isVisible());
    EXPECT_TRUE(window->adAction->isEnabled());
}

TEST_F(ManualEntry, typedEpisodeIsCheckedSavedAndReadBack)
{
    kezdo& w = *window;
    w.fel->trigger();
    // A fresh entry form: identifier 1 (nothing stored yet), the institution code copied from the
    // institution row, outcome code "3", and the admission date and time from the fixture's fixed
    // clock.
    EXPECT_EQ(w.SSFrame1->caption(), "Adatfelvitel");
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_EQ(w.Text6->text(), "1234");
    EXPECT_EQ(w.Text25->text(), "3");
    EXPECT_EQ(w.MaskEdBox1->text(), "2005.08.24.");
    EXPECT_EQ(w.MaskEdBox2->text(), "09:59");
    // Both the menu action and the toolbar are disabled while entry is open, so no other mode can
    // be started over the half-filled form.
    EXPECT_FALSE(w.adAction->isEnabled());
    EXPECT_FALSE(w.Toolbar1->isEnabled());

    // A wrong TAJ is reported when the box is left; the focus moves on.
    typeInto(w.Text4, "123456787");
    EXPECT_EQ(w.Text4->text(), "123456787");
    focusOn(w.Text14);
    // The error comes when the box is left, yet the focus still lands on the next box, Text14,
    // rather than going back to the TAJ box.
    ASSERT_EQ(boxes.texts(), QStringList{"Hibás a TAJ szám, kérem javítsa!"});
    EXPECT_TRUE(w.Text14->hasFocus());
    // ScriptedBoxes keeps every box shown since the last clear; clearing here lets the next
    // assertion compare only the messages of the next step.
    boxes->clear();

    // An earlier discharge date sends the focus back into its box.
    w.MaskEdBox3->setText("2005.08.23.");
    focusOn(w.MaskEdBox3);
    focusOn(w.MaskEdBox4);
    ASSERT_EQ(boxes.texts(), QStringList{"A távozási dátum nem lehet kisebb a felvételi dátumnál!"});
    EXPECT_TRUE(w.MaskEdBox3->hasFocus());
    boxes->clear();
    // Valid discharge values for the save below: two days after admission, and a time after the
    // admission time 09:59.
    w.MaskEdBox3->setText("2005.08.26.");
    w.MaskEdBox4->setText("10:15");

    typeInto(w.Text3, "987654321");
    w.Text4->setText("123456788");
    // The ward code and the ward sign are only picked, never typed.
    typeInto(w.DBCombo1, "77");
    typeInto(w.Combo2, "9");
    EXPECT_EQ(w.DBCombo1->text(), "");
    EXPECT_EQ(w.Combo2->currentText(), "");
    // Setting the ward code fills the care type label from the ward table (0101 is type E) and
    // builds the identifier panel as institution code, care type and ward code: "1234" + "E" +
    // "0101" gives "1234E0101".
    w.DBCombo1->setText("0101");
    EXPECT_EQ(w.Label4->text(), "E = egynapos ellátás");
    EXPECT_EQ(w.SSPanel22->caption(), "1234E0101");
    // The list text "2 - Másik intézet" ends up stored as "2" in Ojele, as the assertion further
    // down shows.
    w.Combo2->setEditText("2 - Másik intézet");
    // Both boxes are emptied on purpose; the save writes "0" back into them and stores "0" in Tsor
    // and tovsors.
    w.Text14->clear();
    w.Text25->clear();
    w.SSCheck2->setChecked(true);
    // Three surgery slots: code 11111 for 01:30, a blank code, and 33333 for 00:45. Only the two
    // slots with a code produce rows in műtétek.
    w.Text23->setText("11111");
    w.MaskEdBox7->setText("01:30");
    w.Text9->setText("     ");   // blank code: nothing stored for slot 1
    w.Text29->setText("33333");
    w.MaskEdBox14->setText("00:45");

    // One Yes is queued for the confirmation question; the success box that follows needs no
    // answer.
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    // The success box has no icon, unlike the errors, which the tests check as critical.
    ASSERT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kSaved}));
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::None);
    // After a save the stored mark is ticked and the emptied boxes show "0", the value that was
    // stored.
    EXPECT_TRUE(w.SSCheck1->isChecked());
    EXPECT_EQ(w.Text14->text(), "0");
    EXPECT_EQ(w.Text25->text(), "0");

    EXPECT_EQ(count("select count(*) from alap"), 1);
    EXPECT_EQ(stored(1, "Int_kod").toString(), "1234");
    EXPECT_EQ(stored(1, "Int_tipus").toString(), "E");
    EXPECT_EQ(stored(1, "T_szam").toString(), "987654321");
    EXPECT_EQ(stored(1, "Fdat").toString(), "2005.08.24.");
    // Times typed as hh:mm are stored with seconds: "09:59" becomes "09:59:00", "10:15" becomes
    // "10:15:00".
    EXPECT_EQ(stored(1, "Fido").toString(), "09:59:00");
    EXPECT_EQ(stored(1, "Tido").toString(), "10:15:00");
    EXPECT_EQ(stored(1, "Okod").toString(), "0101");
    EXPECT_EQ(stored(1, "Ojele").toString(), "2");
    EXPECT_EQ(stored(1, "Tsor").toString(), "0");
    EXPECT_EQ(stored(1, "tovsors").toString(), "0");
    EXPECT_TRUE(stored(1, "Vjel").toBool());
    // A typed-in episode is stored with Manuális set; episodes taken from converted records are
    // stored with it cleared.
    EXPECT_TRUE(stored(1, "Manuális").toBool());
    EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '1'"), 2);
    EXPECT_EQ(entered()->scalar("select Mido from műtétek where Mkod = '33333'").toString(), "00:45:00");
    // The counter of the last identifier given out moves to 1 together with the stored row.
    EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toString(), "1");

    // A second "Felvitel" runs the checks again and is refused at the end.
    boxes->clear();
    // The question is asked again, and only after it does the save refuse a record already stored;
    // the row count stays 1.
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Biztos fel akarja venni?", "Feldolgozott rekordot nem lehet újra felvinni!"}));
    EXPECT_EQ(count("select count(*) from alap"), 1);

    // "Új" starts the next episode under the next identifier.
    boxes->clear();
    // "Új" asks first, with the second button as the default, and on Yes gives the next
    // identifier, 2, clears the stored mark and disables the item tabs.
    boxes->answer(MsgResult::Yes);
    w.SSCommand14->click();
    EXPECT_EQ(boxes.shown()[0].text, "Biztos újat akar kezdeni?");
    EXPECT_EQ(boxes.shown()[0].defaultButton, 2);
    EXPECT_EQ(w.Label1->text(), "2");
    EXPECT_EQ(w.Label19->text(), "0");
    EXPECT_FALSE(w.SSTab1->isEnabled());
    EXPECT_FALSE(w.SSCheck1->isChecked());
}

TEST_F(ManualEntry, refusalsWriteNothingAndSendTheFocus)
{
    kezdo& w = *window;
    w.fel->trigger();
    fillManualHeader("987654321");
    // fillManualHeader fills every required header field; the register number is then emptied so
    // that only its check fails.
    w.Text3->clear();
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", "Hiányzik a törzsszám!"}));
    // The message box title is the program's name; the default fixture program shows "Sebrix".
    EXPECT_EQ(boxes.shown()[1].title, "Sebrix");
    // The focus is only seen in its new box after the pending events have run, so the event loop
    // is turned before the check.
    QApplication::processEvents();
    EXPECT_TRUE(w.Text3->hasFocus());

    // No at the confirmation: nothing more is said and nothing is written.
    boxes->clear();
    // A No to the confirmation stops the save with no further message.
    boxes->answer(MsgResult::No);
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Biztos fel akarja venni?"});

    // A surgery without its duration is refused before the question.
    boxes->clear();
    w.Text3->setText("987654321");
    // A code in the last surgery slot with no duration: this check comes before the confirmation,
    // so only one box shows, and neither table gets a row.
    w.Text26->setText("99999");
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Hiányzó műtéti időtartam!"});
    EXPECT_EQ(count("select count(*) from alap"), 0);
    EXPECT_EQ(count("select count(*) from műtétek"), 0);
}

// A quick click on "Felvitel" straight from an emptied admission date: the
// date box objects first, and the click that its box interrupted is gone.
TEST_F(ManualEntry, quickClickAfterAnEmptiedDateOnlyShowsTheDateError)
{
    kezdo& w = *window;
    w.fel->trigger();
    fillManualHeader("987654321");
    // The date box must hold the focus when it is emptied, so that the click on the button is the
    // thing that takes the focus away from it.
    focusOn(w.MaskEdBox1);
    w.MaskEdBox1->setText(QString());
    // quickClick presses and releases at once; the date box's check runs on losing the focus and
    // opens its own box, and the click it interrupted must not go on to start the save.
    testsupport::quickClick(w.SSCommand1);
    QApplication::processEvents();
    // Flushes the platform's queued handlers too, so any deferred save would have shown its boxes
    // before the assertion.
    platform::Events::flush();
    ASSERT_EQ(boxes.texts(), QStringList{"Hibás a felviteli dátum, kérem javítsa!"});
    EXPECT_EQ(boxes.shown()[0].title, "Hiba!");
    EXPECT_TRUE(w.MaskEdBox1->hasFocus());
    EXPECT_EQ(count("select count(*) from alap"), 0);
}

TEST_F(ManualEntry, clearingKeepsWhatTheKeepBoxesSay)
{
    // One case for each combination of the two keep boxes; SSCheck4 keeps the ward fields,
    // SSCheck6 keeps the patient fields.
    struct Case {
        bool keepInstitution;
        bool keepPatient;
    };
    kezdo& w = *window;
    w.fel->trigger();
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // The form is filled afresh in every pass because the previous pass's uresit may have
        // emptied some of it.
        fillManualHeader("987654321");
        w.Text11->setText("0707");
        w.MaskEdBox1->setText("2004.01.02.");
        w.MaskEdBox2->setText("07:07");
        w.Text14->setText("2");
        w.SSCheck2->setChecked(true);
        w.Text23->setText("11111");
        w.MaskEdBox7->setText("01:00");
        w.SSCheck4->setChecked(c.keepInstitution);
        w.SSCheck6->setChecked(c.keepPatient);

        w.uresit();

        // A readable label for the failure output, so a failing pass tells which combination it
        // was.
        const std::string name = std::string(c.keepInstitution ? "keep ward" : "clear ward") + " / "
                                 + (c.keepPatient ? "keep patient" : "clear patient");
        EXPECT_EQ(w.DBCombo1->text(), c.keepInstitution ? "0101" : "") << name;
        EXPECT_EQ(w.Text11->text(), c.keepInstitution ? "0707" : "") << name;
        EXPECT_EQ(w.Combo2->currentText(), c.keepInstitution ? "0 - Saját osztály" : "") << name;
        EXPECT_EQ(w.Text3->text(), c.keepPatient ? "987654321" : "") << name;
        EXPECT_EQ(w.Text4->text(), c.keepPatient ? "123456788" : "") << name;
        // Without the patient keep box the admission date and time go back to the fixed clock's
        // 2005.08.24. and 09:59, not to an empty mask.
        EXPECT_EQ(w.MaskEdBox1->text(), c.keepPatient ? "2004.01.02." : "2005.08.24.") << name;
        EXPECT_EQ(w.MaskEdBox2->text(), c.keepPatient ? "07:07" : "09:59") << name;
        // Kept patient fields are painted with this colour; only the register number box is
        // checked for it here.
        const QColor kept = platform::legacyColor(0xC0);
        EXPECT_EQ(w.Text3->palette().color(QPalette::Text) == kept, c.keepPatient) << name;
        EXPECT_EQ(w.SSCheck6->isChecked(), c.keepPatient) << name;
        // Never kept: the institution code stays, the rest of the episode goes.
        EXPECT_EQ(w.Text6->text(), "1234") << name;
        EXPECT_EQ(w.Text14->text(), "") << name;
        EXPECT_FALSE(w.SSCheck2->isChecked()) << name;
        EXPECT_EQ(w.Text23->text(), "") << name;
        // An emptied duration mask shows its literal colon with blanks in place of the digits.
        EXPECT_EQ(w.MaskEdBox7->text(), "  :  ") << name;
        // The identifier does not move, because nothing was stored in any pass.
        EXPECT_EQ(w.Label1->text(), "1") << name;
    }
    // Typing the register number ends the keeping of patient data.
    w.SSCheck6->setChecked(true);
    w.Text3->setText("1");
    EXPECT_FALSE(w.SSCheck6->isChecked());
}

TEST_F(ManualEntry, leavingDeletesOnlyTheItemsOfAnUnstoredEpisode)
{
    kezdo& w = *window;
    // Adds one drug item to the first item tab under the episode on show: code 12, amount "1,00",
    // written with the decimal comma of the regional formats.
    const auto addDrug = [&] {
        w.Text1->setText("12");
        w.Text2->setText("1,00");
        w.addItem(0);
    };
    // An item no episode holds, left by another entry: not this entry's.
    addItem("2", "G100");
    w.fel->trigger();
    fillManualHeader("987654321");
    ASSERT_EQ(w.Label1->text(), "1");
    addDrug();
    ASSERT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 1);
    // "Vissza" from an unstored typed-in episode deletes the items entered under its identifier,
    // 1, and no other items.
    w.SSCommand2->click();
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 0);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 1);
    EXPECT_TRUE(w.adAction->isEnabled());
    EXPECT_FALSE(w.SSFrame1->isVisible());

    // A stored episode keeps its items, whatever the flag on the form says.
    w.fel->trigger();
    fillManualHeader("987654321");
    w.SSCommand1->click();
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    addDrug();
    ASSERT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 1);
    // The mark is unticked by hand after a real save; the items still stay, so the choice depends
    // on the stored episode, not on the box.
    w.SSCheck1->setChecked(false);
    w.SSCommand2->click();
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 1);
}

TEST_F(ManualEntry, institutionDataAreStoredInOneRow)
{
    kezdo& w = *window;
    // Opens the institution data frame, filled from the single row of intadatok.
    w.alapad_Click();
    EXPECT_TRUE(w.SSFrame2->isVisible());
    EXPECT_EQ(w.Text10->text(), "1234");
    EXPECT_EQ(w.Text15->text(), "Próba Kórház");
    w.Text15->setText("Új név");
    // Saving rewrites that row in place: still exactly one row, now with the new name.
    w.SSCommand6->click();
    EXPECT_EQ(count("select count(*) from intadatok"), 1);
    EXPECT_EQ(entered()->scalar("select Int_neve from intadatok").toString(), "Új név");
    EXPECT_FALSE(w.SSFrame2->isVisible());

    w.alapad_Click();
    w.Text10->setText("9999");
    // The other button leaves without writing the typed code and empties the code box.
    w.SSCommand7->click();
    EXPECT_EQ(entered()->scalar("select int_kod from intadatok").toString(), "1234");
    EXPECT_EQ(w.Text10->text(), "");
}

TEST_F(ManualEntry, tabLeavesTheComboBoxesThatRefuseTyping)
{
    kezdo& w = *window;
    w.fel->trigger();
    // Tab is sent to whatever holds the focus, which may be a combo's inner edit box, so leaving
    // is judged by the focus ending up outside the combo and all of its children.
    for (QWidget* combo : {static_cast<QWidget*>(w.DBCombo1), static_cast<QWidget*>(w.Combo2)}) {
        focusOn(combo);
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
        platform::Events::flush();
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(now && now != combo && !combo->isAncestorOf(now)) << combo->objectName().toStdString();
    }
}

TEST_F(ManualEntry, wardBoxLooksTheCareTypeUpByItsOwnCode)
{
    kezdo& w = *window;
    w.fel->trigger();
    w.DBCombo1->setText("0101");
    ASSERT_EQ(w.Label4->text(), "E = egynapos ellátás");
    // The ward code box Text11 does its own look-up: typing 0202 shows care type K and panel
    // "1234" + "K" + "0202".
    w.Text11->setText("0202");
    EXPECT_EQ(w.Label4->text(), "K = kúraszerű ellátás");
    EXPECT_EQ(w.SSPanel22->caption(), "1234K0202");
    // A code that is no ward leaves the care type; the panel still follows.
    w.Text11->setText("9999");
    EXPECT_EQ(w.Label4->text(), "K = kúraszerű ellátás");
    EXPECT_EQ(w.SSPanel22->caption(), "1234K9999");

    // Choosing entry 4 of the outcome list writes "4" into its code box; entry 0 leaves the code
    // box empty.
    w.Combo3->setCurrentIndex(4);
    EXPECT_EQ(w.Text25->text(), "4");
    w.Combo3->setCurrentIndex(0);
    EXPECT_EQ(w.Text25->text(), "");
}

// ---- review, modify, find -----------------------------------------------------

class Review : public ManualEntry {
protected:
    // Stores episodes 1..n through the window, register numbers as given.
    void storeEpisodes(const QStringList& registerNumbers)
    {
        kezdo& w = *window;
        w.fel->trigger();
        for (const QString& t : registerNumbers) {
            // One Yes is queued before each "Új" click so its question is answered.
            boxes->answer(MsgResult::Yes);
            w.SSCommand14->click();
            fillManualHeader(t);
            // Every episode gets one surgery, coded by the last digit of its identifier: episode 1
            // gets 10001, episode 2 gets 10002.
            w.Text23->setText("1000" + QString::number(w.Label1->text().toInt() % 10));
            w.MaskEdBox7->setText("01:00");
            w.SSCommand1->click();
        }
        // Each register number must have produced exactly one success box.
        ASSERT_EQ(boxes.texts().count(kSaved), registerNumbers.size());
        // Leaves entry mode so each test starts its review from the main window with no boxes
        // recorded.
        w.SSCommand2->click();
        boxes->clear();
    }
};

TEST_F(Review, walksToBothEnds)
{
    storeEpisodes({"111111111", "222222222", "333333333"});
    kezdo& w = *window;
    w.tete->trigger();
    EXPECT_EQ(w.SSFrame1->caption(), "Felvett adatok áttekintése");
    // Label7 is the position in the walk (1-based in review) and Label8 the number of episodes in
    // it.
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Label8->text(), "3");
    EXPECT_EQ(w.Text3->text(), "111111111");
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_EQ(w.Text23->text(), "10001");
    EXPECT_EQ(w.MaskEdBox7->text(), "01:00");
    // In review the ward sign box shows the stored code, "0", not the list text used in entry.
    EXPECT_EQ(w.Combo2->currentText(), "0");
    EXPECT_TRUE(w.SSCheck5->isChecked());
    // Review shows the modify button SSCommand30 in place of the save button SSCommand1, and ticks
    // SSCheck5.
    EXPECT_TRUE(w.SSCommand30->isVisible());
    EXPECT_FALSE(w.SSCommand1->isVisible());

    // Stepping back from the first episode only reports the start and leaves the episode on show.
    w.SSCommand15->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis eleje!"});
    EXPECT_EQ(w.Text3->text(), "111111111");
    boxes->clear();
    w.SSCommand16->click();
    w.SSCommand16->click();
    EXPECT_EQ(w.Text3->text(), "333333333");
    EXPECT_EQ(w.Label7->text(), "3");
    // Stepping on from the last episode only reports the end and leaves it on show.
    w.SSCommand16->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis vége!"});
    EXPECT_EQ(w.Text3->text(), "333333333");
    w.SSCommand15->click();
    EXPECT_EQ(w.Text3->text(), "222222222");
    EXPECT_EQ(w.Label1->text(), "2");
}

TEST_F(Review, findShowsEveryEpisodeOfARegisterNumber)
{
    // Episodes 1 and 3 share a register number, so a find for it must give a walk of two.
    storeEpisodes({"111111111", "222222222", "111111111"});
    kezdo& w = *window;
    w.tete->trigger();
    w.SSCommand25->click();
    EXPECT_TRUE(w.SSFrame7->isVisible());
    w.Text19->setText("111111111");
    int enter = 13;
    // Enter arrives as the character code 13 through the key handler; it runs the find and closes
    // the find frame.
    w.Text19_KeyPress(enter);
    EXPECT_FALSE(w.SSFrame7->isVisible());
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Label8->text(), "2");
    EXPECT_EQ(w.Label1->text(), "1");
    // The next step jumps from episode 1 to episode 3, skipping 2, which is outside the found set.
    w.SSCommand16->click();
    EXPECT_EQ(w.Label1->text(), "3");
    w.SSCommand16->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis vége!"});

    // A number nobody has: silent, the episode stays on screen.
    boxes->clear();
    w.Text19->setText("000000000");
    // A find that matches nothing shows no box and leaves both the walk and the episode on show as
    // they were.
    w.SSCommand26->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(w.Label1->text(), "3");
    // A quote in the number is just a character.
    w.Text19->setText("1' or '1'='1");
    w.SSCommand26->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Blank: every episode again.
    w.Text19->setText("  ");
    w.SSCommand26->click();
    EXPECT_EQ(w.Label8->text(), "3");
    EXPECT_EQ(w.Label1->text(), "1");
}

TEST_F(Review, modifyInAWalkFoundByRegisterNumberKeepsTheWalk)
{
    storeEpisodes({"111111111", "222222222", "111111111"});
    kezdo& w = *window;
    w.tete->trigger();
    w.Text19->setText("111111111");
    w.SSCommand26->click();
    ASSERT_EQ(w.Label1->text(), "1");

    // The shown episode gets another register number: it leaves the found
    // set in the file, but the walk goes on from it to the next one found.
    w.Text3->setText("444444444");
    boxes->answer(MsgResult::Yes);
    w.SSCommand30->click();
    EXPECT_EQ(stored(1, "T_szam").toString(), "444444444");
    boxes->clear();
    w.SSCommand16->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w.Label1->text(), "3");
    EXPECT_EQ(w.Text3->text(), "111111111");
    // Back to the changed one: it shows what was stored.
    w.SSCommand15->click();
    // Going back reaches episode 1 again and shows what was stored, 444444444, rather than the old
    // number.
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_EQ(w.Text3->text(), "444444444");
}

TEST_F(Review, modifyRewritesTheShownEpisodeAndItsSurgeries)
{
    storeEpisodes({"111111111", "222222222", "333333333"});
    kezdo& w = *window;
    w.tete->trigger();
    w.SSCommand16->click();
    ASSERT_EQ(w.Label1->text(), "2");
    // Something else moves the episode connection (a grid click, a list).
    w.Data3->recordset().moveFirst();

    w.Text4->setText("000000000");
    w.Text23->setText("55555");
    w.MaskEdBox7->setText("02:30");
    w.Text9->setText("66666");
    w.MaskEdBox11->setText("00:15");
    boxes->answer(MsgResult::Yes);
    w.SSCommand30->click();
    // In review the modify asks the question and shows nothing after a save.
    EXPECT_EQ(boxes.texts(), QStringList{"Biztos fe akarja venni?"});
    EXPECT_EQ(stored(2, "Taj").toString(), "000000000");
    EXPECT_EQ(stored(1, "Taj").toString(), "123456788");
    // The code typed over 10002 adds its own row; 10002 stays with its items.
    EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '2'"), 3);
    EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '2' and Mkod = '10002'"), 1);
    EXPECT_EQ(entered()->scalar("select Mido from műtétek where Mkod = '55555'").toString(), "02:30:00");
    EXPECT_EQ(count("select count(*) from alap"), 3);

    // The shown episode was deleted meanwhile: refused before anything is
    // asked, nothing written.
    boxes->clear();
    // The shown episode vanishes from the file while it is on the form; the modify must notice
    // before asking and write nothing.
    entered()->exec("delete from alap where Azonosito = 2");
    boxes->answer(MsgResult::Yes);
    w.SSCommand30->click();
    ASSERT_EQ(boxes.texts(), QStringList{"A módosítandó adatlap nincs felvéve! Nem lehet módosítani!"});
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(count("select count(*) from alap"), 2);
    EXPECT_EQ(stored(1, "Taj").toString(), "123456788");
}

TEST_F(Review, aRefusedModifyLeavesTheStoredMarkAndTheForm)
{
    storeEpisodes({"111111111"});
    kezdo& w = *window;
    int printed = 0;
    // Replaces the printing with a counter, so the test can see whether the certificate would have
    // printed.
    w.printCertificate = [&] { ++printed; };
    struct Case {
        const char* spoiled;
        std::function<void()> spoil;
        QStringList boxes;
    };
    // Each case spoils one field and lists the boxes it expects. Four fail a check; the last
    // passes the checks and stops at a No.
    const Case cases[] = {
        {"register number", [&] { w.Text3->setText("  "); }, {"Biztos fe akarja venni?", "Hiányzik a törzsszám!"}},
        {"ward sign", [&] { w.Combo2->setEditText(""); },
         {"Biztos fe akarja venni?", "Hiányzik az ellátást végző osztály jele!"}},
        {"discharge time", [&] { w.MaskEdBox4->setText(""); }, {"Biztos fe akarja venni?", "Üres távozási idő!"}},
        {"surgery duration", [&] { w.MaskEdBox7->setText(""); }, {"Hiányzó műtéti időtartam!"}},
        {"nothing, but the clerk says No", [] {}, {"Biztos fe akarja venni?"}},
    };
    for (const Case& c : cases) {
        w.tete->trigger();
        ASSERT_TRUE(w.SSCheck1->isChecked());
        boxes->clear();
        c.spoil();
        // Text14 is emptied as a marker: a save would write "0" into it, so an empty box
        // afterwards shows that no save took place.
        w.Text14->clear(); // a save would put "0" here
        const QString registerNumber = w.Text3->text();
        // A second box is expected only after the question, so Yes is queued for those cases; the
        // others get No, which the duration case never uses because it is refused before the
        // question.
        boxes->answer(c.boxes.size() > 1 ? MsgResult::Yes : MsgResult::No);
        w.SSCommand30->click();
        EXPECT_EQ(boxes.texts(), c.boxes) << c.spoiled;
        EXPECT_TRUE(w.SSCheck1->isChecked()) << c.spoiled;
        EXPECT_EQ(w.Text14->text(), "") << c.spoiled;
        EXPECT_EQ(w.Text3->text(), registerNumber) << c.spoiled;
        EXPECT_EQ(stored(1, "T_szam").toString(), "111111111") << c.spoiled;

        // The certificate still sees a stored episode.
        boxes->clear();
        const int before = printed;
        // With the stored mark still ticked, the certificate prints without a box, once per case.
        w.certificateButton()->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.spoiled << ": " << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(printed, before + 1) << c.spoiled;
        // Leaves review so the next case starts a fresh walk from episode 1.
        w.SSCommand2->click();
    }
}

TEST_F(Review, manualEntryAfterReviewAddsANewEpisode)
{
    storeEpisodes({"111111111"});
    kezdo& w = *window;
    w.tete->trigger();
    ASSERT_TRUE(w.SSCheck5->isChecked());
    // Starting entry from review clears the review flag, brings back the "Felvitel" button and
    // hides the modify button.
    w.fel->trigger();
    EXPECT_FALSE(w.SSCheck5->isChecked());
    EXPECT_EQ(w.SSCommand1->caption(), "Felvitel");
    EXPECT_TRUE(w.SSCommand1->isVisible());
    EXPECT_FALSE(w.SSCommand30->isVisible());
    // The new episode gets the next free identifier, 2, not the one on show in review.
    EXPECT_EQ(w.Label1->text(), "2");
    fillManualHeader("999999999");
    w.SSCommand1->click();
    EXPECT_TRUE(boxes.texts().contains(kSaved));
    EXPECT_EQ(count("select count(*) from alap"), 2);
    EXPECT_EQ(stored(1, "T_szam").toString(), "111111111");
    EXPECT_EQ(stored(2, "T_szam").toString(), "999999999");

    // Leaving review deletes nothing.
    w.tete->trigger();
    addItem("1", "G1");
    w.SSCheck1->setChecked(false);
    w.SSCommand2->click();
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 1);
}

TEST_F(Review, anEpisodeWithMoreThanTenSurgeriesLoads)
{
    storeEpisodes({"111111111"});
    // Twelve more surgeries for episode 1 on top of 10001. The format pads the number to four
    // digits with zeros: i = 0 gives S0000, i = 8 gives S0008.
    for (int i = 0; i < 12; ++i)
        entered()->exec("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('1', ?, '00:10:00', '1')",
                        {QString("S%1").arg(i, 4, 10, QChar('0'))});
    kezdo& w = *window;
    w.tete->trigger();
    EXPECT_EQ(w.Text23->text(), "10001");
    // Text26 shows S0008, the tenth surgery in rowid order (10001, then S0000 to S0008), so the
    // slots are filled in that order and the rest are left out of them without an error.
    EXPECT_EQ(w.Text26->text(), "S0008");
    EXPECT_EQ(w.MaskEdBox15->text(), "00:10");
    EXPECT_TRUE(w.Text26->isEnabled());
}

TEST_F(Review, noStoredEpisode)
{
    kezdo& w = *window;
    w.tete->trigger();
    // With no stored episode, review shows one warning and a walk of zero, and both steps only
    // report the ends.
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs adat!"});
    EXPECT_EQ(boxes.shown()[0].title, "Figyelmeztetés!");
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Label8->text(), "0");
    boxes->clear();
    w.SSCommand15->click();
    w.SSCommand16->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Adatbázis eleje!", "Adatbázis vége!"}));
}

// ---- converted records ------------------------------------------------------------

class Processing : public EpisodeWindowTest {
protected:
    void SetUp() override
    {
        EpisodeWindowTest::SetUp();
        setInstitution("1234", "Próba Kórház");
        addWard("0101", "E");
        // Converted surgery field of 320 characters: each slot appears to be 32 characters wide,
        // with its code at offset 24. Slot 0 is 24..28 with 11111, slot 1 is 56..60 with 22222.
        QString beav(320, ' ');
        beav.replace(24, 5, "11111");
        beav.replace(32 + 24, 5, "22222");
        // Three unprocessed records: the first with two surgeries and ward text "1234E0101", the
        // second with no surgery field at all, the third with only blanks. The returned keys are
        // their rowids.
        first = addKonv("111111111", beav, false, "1234E0101");
        second = addKonv("222222222", QVariant(), false, "1234K0202");
        third = addKonv("333333333", QString(320, ' '), false, "1234A0303");
        open();
    }

    // Completes the shown converted record and saves it, answering the
    // question about another ward.
    void completeAndSave(MsgResult anotherWard)
    {
        kezdo& w = *window;
        w.Combo2->setEditText("0 - Saját osztály");
        for (int k = 0; k < 10; ++k)
            if (!w.slotCode(k)->text().trimmed().isEmpty())
                w.slotDuration(k)->setText("01:00");
        boxes->answer(MsgResult::Yes);
        boxes->answer(anotherWard);
        w.SSCommand1->click();
    }

    // Reads the processed flag straight from the converted file, by the rowid kept at set-up.
    bool processed(const QVariant& key)
    {
        return converted()->scalar("select Feldolgozva from konv where rowid = ?", {key}).toBool();
    }

    QVariant first, second, third;
};

TEST_F(Processing, setUpTakesTheFirstRecordWithItsSurgeries)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    EXPECT_EQ(w.SSFrame1->caption(), "Adatleválogatás a TALVIRON floppyról");
    EXPECT_EQ(w.Label1->text(), "1");
    // In processing Label7 counts from 0 while Label8 is the number of records waiting, three
    // here.
    EXPECT_EQ(w.Label7->text(), "0");
    EXPECT_EQ(w.Label8->text(), "3");
    EXPECT_EQ(w.Text3->text(), "111111111");
    // The ward text "1234E0101" splits into institution 1234, care type E (shown in Label6) and
    // ward 0101 (shown in Text11).
    EXPECT_EQ(w.Text11->text(), "0101");
    EXPECT_EQ(w.Label6->text(), "E");
    EXPECT_EQ(w.MaskEdBox1->text(), "2005.08.24.");
    EXPECT_EQ(w.MaskEdBox2->text(), "08:05");
    EXPECT_EQ(w.Text23->text(), "11111");
    EXPECT_EQ(w.Text9->text(), "22222");
    EXPECT_EQ(w.Text29->text(), "     ");
    // Slots with a code from the record are enabled; the blank third slot is shown but disabled.
    EXPECT_TRUE(w.Text9->isEnabled());
    EXPECT_FALSE(w.Text29->isEnabled());
    // Processing swaps the ward list for the plain ward code box Text11 and keeps the "Új" button.
    EXPECT_FALSE(w.DBCombo1->isVisible());
    EXPECT_TRUE(w.Text11->isVisible());
    EXPECT_TRUE(w.SSCommand1->isVisible());
    EXPECT_TRUE(w.SSCommand14->isVisible());
    EXPECT_FALSE(w.adAction->isEnabled());
}

TEST_F(Processing, theRecordsCareTypeShowsOnlyWhileProcessing)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    EXPECT_TRUE(w.Label6->isVisible());
    // It stands clear of the institution-identifier panel.
    EXPECT_LE(w.Label6->geometry().right(), w.SSPanel21->geometry().left());
    // Each mode is left through "Vissza" before the next one starts; the label must follow the
    // mode each time, whatever came before.
    w.SSCommand2->click();
    boxes->clear();
    w.tete->trigger();
    EXPECT_FALSE(w.Label6->isVisible());
    w.SSCommand2->click();
    boxes->clear();
    w.feldolg->trigger();
    EXPECT_TRUE(w.Label6->isVisible());
    w.SSCommand2->click();
    boxes->clear();
    w.fel->trigger();
    EXPECT_FALSE(w.Label6->isVisible());
}

TEST_F(Processing, processingAfterReviewSavesNewEpisodes)
{
    kezdo& w = *window;
    w.tete->trigger();
    w.SSCommand2->click();
    boxes->clear();
    w.feldolg->trigger();
    // Processing after review clears the review flag and shows the save button, not the modify
    // one.
    EXPECT_FALSE(w.SSCheck5->isChecked());
    EXPECT_EQ(w.SSCommand1->caption(), "Felvitel");
    EXPECT_TRUE(w.SSCommand1->isVisible());
    EXPECT_FALSE(w.SSCommand30->isVisible());
    EXPECT_TRUE(w.SSCommand14->isVisible());
    completeAndSave(MsgResult::No);
    EXPECT_TRUE(boxes.texts().contains(kSaved));
    EXPECT_EQ(count("select count(*) from alap"), 1);
}

TEST_F(Processing, savingMarksTheRecordByTheAnswer)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    completeAndSave(MsgResult::No);
    // Processing adds the question about another ward between the confirmation and the success
    // box.
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Biztos fel akarja venni?", "Kívánja más osztályhoz is rögzíteni?", kSaved}));
    // No to that question marks the converted record processed.
    EXPECT_TRUE(processed(first));
    EXPECT_FALSE(stored(1, "Manuális").toBool());
    EXPECT_EQ(stored(1, "Int_tipus").toString(), "E");
    EXPECT_EQ(stored(1, "Okod").toString(), "0101");
    // The diagnosis and the surgery field are copied from the converted record; the code at offset
    // 24 is still 11111.
    EXPECT_EQ(stored(1, "Betegseg").toString(), "I2100");
    EXPECT_EQ(stored(1, "Beavatkoz").toString().mid(24, 5), "11111");
    EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '1'"), 2);
    EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toString(), "1");
    EXPECT_TRUE(w.SSCheck1->isChecked());

    // "Új" takes the next unprocessed record under the next identifier.
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand14->click();
    EXPECT_EQ(w.Text3->text(), "222222222");
    EXPECT_EQ(w.Label1->text(), "2");
    // After the first record is processed only two records are left waiting.
    EXPECT_EQ(w.Label8->text(), "2");
    // The second record has no surgery field, so every slot is empty; Text23 shows "" rather than
    // blanks.
    EXPECT_EQ(w.Text23->text(), "");   // no Beavatkoz value: every slot empty

    // Yes: the record stays open for another ward and comes back next.
    completeAndSave(MsgResult::Yes);
    // Yes keeps the record unprocessed, so the next "Új" brings it back under identifier 3, and
    // the second save with No then marks it.
    EXPECT_FALSE(processed(second));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand14->click();
    EXPECT_EQ(w.Text3->text(), "222222222");
    EXPECT_EQ(w.Label1->text(), "3");
    completeAndSave(MsgResult::No);
    EXPECT_TRUE(processed(second));
    // The record produced two stored episodes, one per save.
    EXPECT_EQ(count("select count(*) from alap where T_szam = '222222222'"), 2);
}

TEST_F(Processing, aRecordShownAfterASaveStartsAFreshEpisode)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    completeAndSave(MsgResult::Yes);
    ASSERT_TRUE(boxes.texts().contains(kSaved));
    // An item under the stored episode 1; it must survive leaving later.
    addItem("1", "G1");

    // The jump takes the whole record, surgery codes included.
    w.Text12->setText("0");
    // Jumps to position 0, the first record, the one just stored; the jump box is emptied after
    // the jump.
    w.SSCommand10->click();
    EXPECT_EQ(w.Label1->text(), "2");
    EXPECT_EQ(w.Label7->text(), "1");
    // Shown again after a save, the record counts as a new episode: identifier 2, stored mark
    // unticked, and no items listed.
    EXPECT_FALSE(w.SSCheck1->isChecked());
    EXPECT_EQ(w.Text23->text(), "11111");
    EXPECT_EQ(w.Text12->text(), "");
    EXPECT_EQ(w.Data8->recordset().recordCount(), 0);

    // Storing it again gives a new identifier, never a second row under 1.
    boxes->clear();
    // Stored again, it gets identifier 2; episode 1 still has exactly one row.
    completeAndSave(MsgResult::No);
    EXPECT_TRUE(boxes.texts().contains(kSaved));
    EXPECT_EQ(count("select count(*) from alap where Azonosito = 1"), 1);
    EXPECT_EQ(count("select count(*) from alap where Azonosito = 2"), 1);

    // The walk and the find take records the same way.
    w.SSCommand9->click();
    EXPECT_EQ(w.Label1->text(), "3");
    EXPECT_EQ(w.Text3->text(), "222222222");
    w.Text19->setText("333333333");
    w.SSCommand26->click();
    EXPECT_EQ(w.Text3->text(), "333333333");
    EXPECT_EQ(w.Label1->text(), "3");
    // The third record's blank surgery field shows as five blanks in the first slot.
    EXPECT_EQ(w.Text23->text(), "     ");

    // Leaving after the save keeps the stored episode's items.
    w.SSCommand2->click();
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '1'"), 1);
}

TEST_F(Processing, aRecordMarkedProcessedCannotBeStoredAgain)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    completeAndSave(MsgResult::No);
    ASSERT_TRUE(processed(first));

    // The walk still holds the record; going back to it shows it processed,
    // its box ticked, under the next free identifier, which is not stored.
    w.Text12->setText("0");
    w.SSCommand10->click();
    EXPECT_TRUE(w.SSCheck1->isVisible());
    EXPECT_TRUE(w.SSCheck1->isChecked());
    EXPECT_EQ(w.Label1->text(), "2");
    boxes->clear();
    w.SSCommand1->click();
    // The save stops at the processed check, with no confirmation question before it.
    EXPECT_EQ(boxes.texts(), QStringList{"Már feldolgozott rekord!"});
    EXPECT_EQ(count("select count(*) from alap"), 1);
}

TEST_F(Processing, aJumpOutsideTheRecordsChangesNothing)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    // Position 3 is past the last of three records (0 to 2), and -1 and 99 are outside as well:
    // the form stays on the first record and the jump box is emptied each time.
    for (const char* position : {"3", "-1", "99"}) {
        w.Text12->setText(position);
        w.SSCommand10->click();
        EXPECT_EQ(w.Text3->text(), "111111111") << position;
        EXPECT_EQ(w.Text12->text(), "") << position;
    }
    // Enter in the jump box takes the record like the button.
    w.Text12->setText("2");
    // Character code 13 through the key handler acts as Enter; position 2 is the third record.
    int enter = 13;
    w.Text12_KeyPress(enter);
    EXPECT_EQ(w.Text3->text(), "333333333");
    EXPECT_EQ(w.Text23->text(), "     ");
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(Processing, aFailedSaveSaysSoAndLeavesNothing)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    // The converted record disappears behind the form's back: the save
    // says so before it asks about another ward.
    converted()->exec("delete from konv where rowid = ?", {first});
    completeAndSave(MsgResult::No);
    // Exactly two boxes: the confirmation, then the failure. The question about another ward is
    // never reached.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.texts()[1],
              "Az adatfelvitel nem sikerült, semmi nem került tárolásra!\nA konvertált rekord nem található.");
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
    EXPECT_EQ(count("select count(*) from alap"), 0);
    EXPECT_EQ(count("select count(*) from műtétek"), 0);
    // Nothing stored, and the identifier counter is still 0: the failed save leaves no part
    // behind.
    EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toString(), "0");
    EXPECT_FALSE(w.SSCheck1->isChecked());
}

TEST_F(Processing, anAlreadyProcessedRecordIsRefusedFirst)
{
    kezdo& w = *window;
    // Every record processed: processing refuses to start and leaves the main window as it was.
    converted()->exec("update konv set Feldolgozva = 1");
    w.feldolg->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs konvertált feldolgozandó adat!"});
    EXPECT_FALSE(w.SSFrame1->isVisible());
    EXPECT_TRUE(w.adAction->isEnabled());

    // A blank find in processing mode shows processed records too; saving
    // one is refused before anything else.
    w.feldolg->trigger();
    boxes->clear();
    // The frame is shown by hand so that a blank find can run in processing mode; that find also
    // lists processed records.
    w.SSFrame1->show();
    w.Text19->clear();
    w.SSCommand26->click();
    EXPECT_TRUE(w.SSCheck1->isVisible());
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Már feldolgozott rekord!"});
}

class ProcessedElsewhere : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        addWard("0101", "E");
        // One unprocessed record with no surgery field, in whichever program the parameter picks.
        key = addKonv("111111111", QVariant(), false);
        open();
    }
    QVariant key;
};

// Another program stores the converted record on show (its record is marked
// processed, and so no longer one of the records waiting): "Felvitel" here
// stores nothing and says so, and the record is not stored a second time.
TEST_P(ProcessedElsewhere, felvitel_stores_nothing_when_another_program_stored_the_record_meanwhile)
{
    kezdo& w = *window;
    w.feldolg->trigger();
    ASSERT_EQ(w.Text3->text(), "111111111");
    // OtherProgram works on the converted file by its path and marks the record processed while it
    // is on this form.
    testsupport::OtherProgram other(convertedPath());
    other.run("update konv set Feldolgozva = 1 where rowid = ?", {key});

    w.Combo2->setEditText("0 - Saját osztály");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    // Yes to the confirmation and No to the question about another ward, in case the save gets
    // that far.
    boxes->answer(MsgResult::No);
    w.SSCommand1->click();
    EXPECT_FALSE(boxes.texts().contains(kSaved)) << boxes.texts().join("|").toStdString();
    ASSERT_FALSE(boxes.shown().isEmpty());
    // Whatever comes before, the last box is critical, there is no success box, and no episode row
    // is written.
    EXPECT_EQ(boxes.shown().last().icon, MsgIcon::Critical);
    EXPECT_EQ(count("select count(*) from alap"), 0);
}

// No name generator, so the instances carry gtest's default parameter names.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ProcessedElsewhere, ::testing::Bool());

// ---- the header shows the episode on show, in both programs ------------------

class EpisodeHeader : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        // Ward 0101 has care type 2 in the ward table; episode 1 uses it.
        addWard("0101", "2");
        // Episode 2's ward code is not (or no longer) in the ward table.
        entered()->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Okod) values "
                        "(1, '1234', '2', '111111111', '0101'), (2, '1234', 'M', '222222222', '0026')");
        // The counter is set to the highest stored identifier, 2, to match the rows just inserted.
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 2");
        open();
    }
    void expectHeader(const QString& careType, const QString& identifier, const char* where)
    {
        // The care type label and the identifier panel are checked together; the where text names
        // the step in the failure output.
        EXPECT_EQ(window->Label4->text(), careType) << where;
        EXPECT_EQ(window->SSPanel22->caption(), identifier) << where;
    }
};

const QString kType2 = QStringLiteral("2 = járóbeteg-szakellátás, központi diagnosztika, terápia");
const QString kTypeM = QStringLiteral("M = mátrix");

TEST_P(EpisodeHeader, reviewShowsEachEpisodesOwnCareTypeAndIdentifier)
{
    kezdo& w = *window;
    w.tete->trigger();
    // Episode 1: care type "2" and ward 0101 give "1234" + "2" + "0101" = "123420101".
    expectHeader(kType2, "123420101", "first");
    w.SSCommand16->click();
    // Episode 2's ward 0026 is not in the table, yet its stored care type M is shown, so the
    // header uses the episode's own care type.
    expectHeader(kTypeM, "1234M0026", "next, ward not in the table");
    w.SSCommand15->click();
    expectHeader(kType2, "123420101", "back");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_P(EpisodeHeader, processingShowsEachRecordsOwnCareTypeAndIdentifier)
{
    addKonv("1", QVariant(), false, "123420101");
    addKonv("2", QVariant(), false, "1234M0026");
    // The ward table gives this ward care type 2; the record says E.
    addKonv("3", QVariant(), false, "1234E0101");
    kezdo& w = *window;
    w.feldolg->trigger();
    expectHeader(kType2, "123420101", "first");
    // SSCommand9 steps to the next converted record and SSCommand8 back to the previous one.
    w.SSCommand9->click();
    expectHeader(kTypeM, "1234M0026", "next, ward not in the table");
    w.SSCommand9->click();
    expectHeader("E = egynapos ellátás", "1234E0101", "the record's own care type");
    w.SSCommand8->click();
    expectHeader(kTypeM, "1234M0026", "back");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// Named by programName, so each instance carries its program's name.
INSTANTIATE_TEST_SUITE_P(BothPrograms, EpisodeHeader, ::testing::Bool(), programName);

// ---- a date typed as the box shows it, both programs ---------------------------

class TypedDate : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        addWard("0101", "E");
        open();
    }
};

TEST_P(TypedDate, admissionDateTypedWithItsPointsOverTodaysIsStoredAsTyped)
{
    kezdo& w = *window;
    w.fel->trigger();
    fillManualHeader("987654321");
    ASSERT_EQ(w.MaskEdBox1->text(), "2005.08.24.");
    focusOn(w.MaskEdBox1);
    // Home puts the cursor at the start of the mask, and the typed text, points included, replaces
    // today's date character by character.
    QTest::keyClick(w.MaskEdBox1, Qt::Key_Home);
    QTest::keyClicks(w.MaskEdBox1, "2005.08.10.");
    focusOn(w.MaskEdBox2);
    // The points typed over the mask's own points must not shift the digits: the box shows exactly
    // what was typed, and no error box appears.
    EXPECT_EQ(w.MaskEdBox1->text(), "2005.08.10.");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    ASSERT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
    // The stored admission date is the typed one, not the fixed clock's.
    EXPECT_EQ(stored(1, "Fdat").toString(), "2005.08.10.");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TypedDate, ::testing::Bool(), programName);

// ---- stored episodes shown and stored back, both programs -----------------------

class StoredEpisode : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        addWard("0211", "E");
        addWard("0101", "2");
        addWard("0303", "A");
        // 1: typed in while ward 0211 was of care type E, two surgeries.
        // 2: of ward 0101, which later goes from the ward table.
        // 3: taken from a converted record, items of several types.
        // 4: twelve surgeries, more than the slots show.
        insertEpisode(1, "0211", "E", "111111111", true);
        insertEpisode(2, "0101", "2", "222222222", true);
        insertEpisode(3, "0303", "A", "333333333", false);
        insertEpisode(4, "0211", "E", "444444444", true);
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = 4");
        // Surgeries and outcomes belong to the surgical program only; the ward program's file gets
        // neither.
        if (!wardProgram()) {
            addSurgery(1, "12", "01:30:00");
            addSurgery(1, "1", "00:45:00");
            addSurgery(3, "12", "02:00:00");
            for (int i = 0; i < 12; ++i)
                addSurgery(4, QString("S%1").arg(i, 4, 10, QChar('0')), "00:10:00");
        }
        // Three item types per program, one item per type for each of the four episodes.
        const QStringList types = wardProgram() ? QStringList{"G", "L", "E"} : QStringList{"G", "A", "D"};
        for (int id = 1; id <= 4; ++id)
            for (int t = 0; t < types.size(); ++t) {
                // Item values for type number t: amount "t+1,50" (t = 0 gives "1,50") and 10·t
                // points. The surgical program adds surgery 12 and t as AzonB.
                QVariantList values = {QString::number(id), "R" + types[t], QString("%1,50").arg(t + 1), types[t],
                                       10 * t};
                QString surgery, marks;
                if (!wardProgram()) {
                    surgery = ", Mkod, AzonB";
                    marks = ", ?, ?";
                    values << "12" << QString::number(t);
                }
                // %1 adds the surgery columns and %2 their placeholders, so one statement serves
                // both programs.
                entered()->exec(QString("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus, Pont, Me, Fdat%1) "
                                        "values (?, ?, ?, ?, ?, 'db', '2005.08.24.'%2)")
                                    .arg(surgery, marks),
                                values);
            }
        // The items keep their surgery's duration, as the saves leave them.
        if (!wardProgram())
            entered()->exec("update Ráfkódok set Mido = (select Mido from műtétek m where m.Azonosito = "
                            "Ráfkódok.Azonosito and m.Mkod = Ráfkódok.Mkod order by m.rowid limit 1)");
        open();
    }

    void insertEpisode(int id, const char* okod, const char* careType, const char* registerNumber, bool manual)
    {
        const QString columns = "Azonosito, Int_kod, Int_tipus, T_szam, Taj, Fdat, Fido, Tdat, Tido, Okod, "
                                "Ojele, Tsor, Vjel, \"Manuális\", Betegseg, Beavatkoz";
        // Converted episodes get diagnosis I2100 and a blank 320-character surgery field; typed-in
        // ones leave both null.
        QVariantList values = {id,           "1234",         careType,   registerNumber, "123456788",
                               "2005.08.24.", "08:05:00",   "2005.08.30.", "12:40:00",  okod,
                               "1",           "02",          id == 2,     manual,
                               manual ? QVariant() : QVariant("I2100"),
                               manual ? QVariant() : QVariant(QString(320, ' '))};
        // One "?, " per value; sixteen values give sixteen placeholders. The surgical program adds
        // a seventeenth for tovsors, and the last ", " is then chopped off.
        QString marks = QString("?, ").repeated(values.size());
        QString outcome;
        if (!wardProgram()) {
            outcome = ", tovsors";
            values << "4";
            marks += "?, ";
        }
        marks.chop(2);
        entered()->exec(QString("insert into alap (%1%2) values (%3)").arg(columns, outcome, marks), values);
    }
    void addSurgery(int id, const QString& code, const char* duration)
    {
        entered()->exec("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values (?, ?, ?, '1')",
                        {QString::number(id), code, duration});
    }
    QString everyRow()
    {
        // All three tables of entered data as one text, so a whole-file comparison shows any
        // changed, added or lost row.
        return (tableRows("alap") + tableRows("műtétek") + tableRows("Ráfkódok")).join('\n');
    }
    // Reviews from the start and walks to the episode.
    void reviewEpisode(int id)
    {
        kezdo& w = *window;
        w.tete->trigger();
        // At most four steps, one per stored episode, so a walk that never reaches the identifier
        // stops and fails the assertion.
        for (int i = 0; i < 4 && w.Label1->text() != QString::number(id); ++i)
            w.SSCommand16->click();
        ASSERT_EQ(w.Label1->text(), QString::number(id));
    }
    // "Módosít" in the surgical program, "Módosítás" in the ward program;
    // Yes to the question.
    void modify()
    {
        kezdo& w = *window;
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        (wardProgram() ? w.SSCommand1 : w.SSCommand30)->click();
        const QStringList expected = wardProgram() ? QStringList{"Biztos fel akarja venni?", kSaved}
                                                   : QStringList{"Biztos fe akarja venni?"};
        EXPECT_EQ(boxes.texts(), expected);
    }
};

// Rows are '|'-separated fields of the form name=value; fields whose name is in the list are
// dropped so the rest can be compared.
QStringList withoutFields(QStringList rows, const QStringList& fields)
{
    for (QString& row : rows) {
        QStringList kept;
        for (const QString& field : row.split('|'))
            if (!fields.contains(field.section('=', 0, 0)))
                kept << field;
        row = kept.join('|');
    }
    return rows;
}

TEST_P(StoredEpisode, aModificationThatChangesNothingLeavesEveryStoredColumnAsItWas)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        int id;
        std::function<void()> before;
        QString careType;
        QString identifier;
    };
    // Each case sets up a reason the ward table could disagree with the stored episode, and gives
    // the header the episode's own data must produce.
    const Case cases[] = {
        {"care type of the ward changed to C", 1,
         [&] { entered()->exec("update Osztálykódok set Ojelleg = 'C' where Okod = '0211'"); },
         "E = egynapos ellátás", "1234E0211"},
        {"ward removed from the ward table", 2,
         [&] { entered()->exec("delete from Osztálykódok where Okod = '0101'"); },
         "2 = járóbeteg-szakellátás, központi diagnosztika, terápia", "123420101"},
        {"taken from a converted record, items of several types", 3, [] {}, "A = ápolási otthon", "1234A0303"},
        {"twelve surgeries", 4, [] {}, "E = egynapos ellátás", "1234E0211"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // The ward list is re-read so the change made by before() is visible to any look-up.
        w.Data2->refresh(); // as the ward code window has the window do
        reviewEpisode(c.id);
        EXPECT_EQ(w.Label4->text(), c.careType);
        EXPECT_EQ(w.SSPanel22->caption(), c.identifier);
        const QString episode = QString("Azonosito = %1").arg(c.id);
        const QString others = QString("Azonosito <> %1").arg(c.id);
        const QString surgeriesOfEpisode = QString("Azonosito = '%1'").arg(c.id);
        const QString otherSurgeries = QString("Azonosito <> '%1'").arg(c.id);
        // This local hides the fixture's stored(), which is why the method is called by its full
        // name further down.
        const QString stored = everyRow();
        const QStringList storedEpisode = tableRows("alap", episode);
        const QStringList storedSurgeries = tableRows("műtétek", surgeriesOfEpisode);

        modify();
        // A modify with nothing edited must leave every row of all three tables unchanged, in both
        // programs.
        EXPECT_EQ(everyRow(), stored);
        EXPECT_EQ(w.Label4->text(), c.careType);
        EXPECT_EQ(w.SSPanel22->caption(), c.identifier);
        // Walking away and back shows the same.
        w.SSCommand15->click();
        w.SSCommand16->click();
        // From episode 1, the step back only reports the start, so the step forward lands on 2 and
        // one more step back is needed.
        if (c.id == 1)
            w.SSCommand15->click(); // the first has none before it
        EXPECT_EQ(w.Label1->text(), QString::number(c.id));
        EXPECT_EQ(w.Label4->text(), c.careType);
        EXPECT_EQ(w.SSPanel22->caption(), c.identifier);

        // A real change writes that change and keeps every other column: the
        // care type, the ward code and the surgeries the slots do not show
        // included. A modified converted episode counts as typed in.
        const QStringList otherEpisodes = tableRows("alap", others);
        const QStringList otherSurgeryRows = tableRows("műtétek", otherSurgeries);
        const QStringList items = tableRows("Ráfkódok");
        w.Text4->setText("000000000");
        modify();
        // Only Taj was edited, and Manuális may turn on for the converted episode 3; every other
        // column of the row must stay.
        const QStringList changing = {"Taj", "Manuális"};
        EXPECT_EQ(withoutFields(tableRows("alap", episode), changing).join('\n'),
                  withoutFields(storedEpisode, changing).join('\n'));
        EXPECT_EQ(EpisodeWindowTest::stored(c.id, "Taj").toString(), "000000000");
        EXPECT_EQ(tableRows("alap", others).join('\n'),
                  otherEpisodes.join('\n'));
        EXPECT_EQ(tableRows("műtétek", surgeriesOfEpisode).join('\n'), storedSurgeries.join('\n'));
        EXPECT_EQ(tableRows("műtétek", otherSurgeries).join('\n'),
                  otherSurgeryRows.join('\n'));
        EXPECT_EQ(tableRows("Ráfkódok").join('\n'),
                  items.join('\n'));
        w.SSCommand2->click();
    }
}

// The ward box is touched in every way a clerk touches it without picking an
// entry: the header keeps the episode's own care type and an untouched save
// stores nothing. The ward table says C for ward 0211 meanwhile, so any
// look-up would show it.
TEST_P(StoredEpisode, touchingTheWardBoxWithoutAPickChangesNothingShownOrStored)
{
    kezdo& w = *window;
    // Ward 0211 goes to the end of the list, so its entry is not the one a
    // fresh list stands on.
    entered()->exec("delete from Osztálykódok where Okod = '0211'");
    addWard("0211", "C");
    w.Data2->refresh();
    // Sends one key and lets both Qt's events and the platform's queued handlers run, twice around
    // the flush, so handlers queued by handlers also run.
    auto keyTo = [](QWidget* target, int key) {
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        QApplication::processEvents();
        platform::Events::flush();
        QApplication::processEvents();
    };
    auto list = [&] { return w.DBCombo1->view(); };
    struct Case {
        const char* name;
        std::function<void()> touch;
    };
    const Case cases[] = {
        {"enter the box and leave it", [&] { focusOn(w.DBCombo1); focusOn(w.Text3); }},
        {"tab through the box", [&] {
             focusOn(w.DBCombo1);
             keyTo(QApplication::focusWidget(), Qt::Key_Tab);
         }},
        {"open the list and close it with Esc", [&] {
             focusOn(w.DBCombo1);
             w.DBCombo1->showPopup();
             QApplication::processEvents();
             // The opened list stands on the ward on show.
             EXPECT_EQ(list()->currentIndex().data().toString(), "0211");
             keyTo(list(), Qt::Key_Escape);
             EXPECT_FALSE(list()->isVisible());
             focusOn(w.Text3);
         }},
        {"Alt+Up and Alt+Down in the closed box open the list and step nowhere", [&] {
             focusOn(w.DBCombo1);
             for (Qt::Key arrow : {Qt::Key_Up, Qt::Key_Down}) {
                 QTest::keyClick(QApplication::focusWidget(), arrow, Qt::AltModifier);
                 QApplication::processEvents();
                 EXPECT_TRUE(list()->isVisible());
                 EXPECT_EQ(w.DBCombo1->text(), "0211");
                 keyTo(list(), Qt::Key_Escape);
                 EXPECT_FALSE(list()->isVisible());
             }
             focusOn(w.Text3);
         }},
        {"open the list and close it without a choice", [&] {
             w.DBCombo1->showPopup();
             QApplication::processEvents();
             w.DBCombo1->hidePopup();
             focusOn(w.Text4);
         }},
        {"click into the box and out", [&] {
             testsupport::quickClick(w.DBCombo1->lineEdit());
             testsupport::quickClick(w.Text4);
             platform::Events::flush();
             QApplication::processEvents();
         }},
        {"a register-number find leaves the focus in the box", [&] {
             w.SSCommand25->click();
             w.Text19->setText("111111111");
             keyTo(w.Text19, Qt::Key_Return);
             ASSERT_EQ(w.Label1->text(), "1");
             // After a find by Enter the focus may already be in the box; it is put there only if
             // it is not.
             if (QApplication::focusWidget() != w.DBCombo1->lineEdit())
                 focusOn(w.DBCombo1);
             focusOn(w.Text3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh review of episode 1 and takes its snapshot after loading.
        reviewEpisode(1);
        const QString stored = everyRow();
        c.touch();
        // Whatever the touch, the ward code, the care type E and the panel stay those of the
        // stored episode, even though the table now says C for 0211.
        EXPECT_EQ(w.DBCombo1->text(), "0211");
        EXPECT_EQ(w.Label4->text(), "E = egynapos ellátás");
        EXPECT_EQ(w.SSPanel22->caption(), "1234E0211");
        modify();
        EXPECT_EQ(everyRow(), stored);
        w.SSCommand2->click();
    }

    // A real pick, by keys in the opened list, shows and stores the picked
    // ward's care type.
    reviewEpisode(1);
    focusOn(w.DBCombo1);
    w.DBCombo1->showPopup();
    QApplication::processEvents();
    ASSERT_EQ(list()->currentIndex().data().toString(), "0211");
    // With 0211 at the end, Up moves the list to 0303, the entry before it; Return picks it.
    keyTo(list(), Qt::Key_Up);
    ASSERT_EQ(list()->currentIndex().data().toString(), "0303");
    keyTo(list(), Qt::Key_Return);
    EXPECT_EQ(w.DBCombo1->text(), "0303");
    EXPECT_EQ(w.Label4->text(), "A = ápolási otthon");
    EXPECT_EQ(w.SSPanel22->caption(), "1234A0303");
    modify();
    EXPECT_EQ(stored(1, "Okod").toString(), "0303");
    // A real pick stores both the new ward code and that ward's care type from the table, A.
    EXPECT_EQ(stored(1, "Int_tipus").toString(), "A");
}

// The wheel over a list box the clerk never put the focus in turns nothing,
// and the ward box, which only a pick from its list changes, takes no edit
// of another kind: whatever the clerk did, the shown boxes and, after an
// untouched save, every stored row stay as they were.
TEST_P(StoredEpisode, theWheelAndEditsThatAreNoPickChangeNoListBox)
{
    kezdo& w = *window;
    struct Box {
        const char* name;
        QComboBox* box;
        // The tab is switched to before the wheel turns, so the box is on show when the wheel
        // reaches it.
        int tab; // the item tab it stands on; -1 for the header
    };
    std::vector<Box> listBoxes = {{"ward code", w.DBCombo1, -1}, {"ward sign", w.Combo2, -1},
                                  {"first item tab's code list", w.DBCombo2, 0},
                                  {"second item tab's code list", w.DBCombo3, 1},
                                  {"third item tab's code list", w.DBCombo4, 2}};
    // The outcome list exists only in the surgical program.
    if (!wardProgram())
        listBoxes.push_back({"outcome", w.Combo3, -1});
    auto shownTexts = [&] {
        QStringList texts;
        for (const Box& b : listBoxes)
            texts << QString("%1=%2").arg(b.name, b.box->currentText());
        return texts.join(" | ");
    };
    auto settle = [] {
        QApplication::processEvents();
        platform::Events::flush();
        QApplication::processEvents();
    };
    QLineEdit* wardText = w.DBCombo1->lineEdit();
    // Puts the focus in the ward box, sends the keys to whatever widget has it (the inner edit),
    // and then moves the focus away.
    auto keysInWardBox = [&](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
        focusOn(w.DBCombo1);
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
        focusOn(w.Text3);
    };
    // The clipboard text begins with the ward code on show.
    const QString pasted = "0211123456788";

    struct Case {
        std::string name;
        std::function<void()> touch;
    };
    std::vector<Case> cases;
    for (const Box& b : listBoxes)
        cases.push_back({std::string("the wheel over the ") + b.name + " box", [&, b] {
                             // Header boxes (tab -1) use tab 0, which is on show anyway.
                             w.SSTab1->setCurrentIndex(std::max(b.tab, 0));
                             focusOn(w.Text3);
                             for (int notches : {-1, -1, 1, 2})
                                 testsupport::turnWheel(b.box, notches);
                             settle();
                             // The wheel must also leave the focus where the clerk put it.
                             EXPECT_EQ(QApplication::focusWidget(), w.Text3.get())
                                 << "the wheel put the focus in "
                                 << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                           : QString("nothing"));
                         }});
    cases.push_back({"Ctrl+V in the ward box", [&] {
                         QApplication::clipboard()->setText(pasted);
                         keysInWardBox({{Qt::Key_End, Qt::NoModifier}, {Qt::Key_V, Qt::ControlModifier}});
                     }});
    cases.push_back({"Shift+Insert in the ward box", [&] {
                         QApplication::clipboard()->setText(pasted);
                         keysInWardBox({{Qt::Key_Insert, Qt::ShiftModifier}});
                     }});
    cases.push_back({"Home and Delete twice", [&] {
                         keysInWardBox({{Qt::Key_Home, Qt::NoModifier},
                                        {Qt::Key_Delete, Qt::NoModifier},
                                        {Qt::Key_Delete, Qt::NoModifier}});
                     }});
    cases.push_back({"Backspace at the end", [&] {
                         keysInWardBox({{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}});
                     }});
    cases.push_back({"Shift+Home and Shift+Delete (a cut)", [&] {
                         keysInWardBox({{Qt::Key_End, Qt::NoModifier},
                                        {Qt::Key_Home, Qt::ShiftModifier},
                                        {Qt::Key_Delete, Qt::ShiftModifier}});
                     }});
    cases.push_back({"Ctrl+A and Ctrl+X (a cut)", [&] {
                         keysInWardBox({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}});
                     }});
    cases.push_back({"every entry of the context menu", [&] {
                         QApplication::clipboard()->setText(pasted);
                         focusOn(w.DBCombo1);
                         wardText->selectAll();
                         const QPoint at = w.DBCombo1->rect().center();
                         // A mouse-kind context menu event at the box's centre; the menu that
                         // opens is taken as the active popup.
                         QContextMenuEvent menuKey(QContextMenuEvent::Mouse, at, w.DBCombo1->mapToGlobal(at));
                         QApplication::sendEvent(w.DBCombo1, &menuKey);
                         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         EXPECT_TRUE(menu) << "no context menu came";
                         if (menu) {
                             const QList<QAction*> entries = menu->actions();
                             menu->close();
                             // The menu is closed first, then every enabled entry is triggered in
                             // turn, so paste, cut, delete and the rest are each tried.
                             for (QAction* entry : entries)
                                 if (!entry->isSeparator() && entry->isEnabled())
                                     entry->trigger();
                         }
                         settle();
                         focusOn(w.Text3);
                     }});
    cases.push_back({"a text dropped on the ward box", [&] {
                         QMimeData text;
                         text.setText(pasted);
                         const QPoint at = wardText->rect().center();
                         // Drag-enter first so the edit can accept the drop that follows.
                         QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
                         QApplication::sendEvent(wardText, &enter);
                         QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
                         QApplication::sendEvent(wardText, &drop);
                         settle();
                     }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reviewEpisode(1);
        const QString stored = everyRow();
        const QString shown = shownTexts();
        ASSERT_EQ(w.DBCombo1->text(), "0211");
        c.touch();
        EXPECT_EQ(shownTexts(), shown);
        modify();
        EXPECT_EQ(everyRow(), stored);
        w.SSCommand2->click();
    }

    // The clerk who puts the focus in a box may turn it with the wheel.
    reviewEpisode(1);
    // The contrast case: once the clerk has put the focus in the ward sign box, one notch changes
    // it.
    focusOn(w.Combo2);
    const QString sign = w.Combo2->currentText();
    testsupport::turnWheel(w.Combo2, -1);
    EXPECT_NE(w.Combo2->currentText(), sign);
}

// Loading a stored episode over a filled form: the ward form is written over
// (with no row it keeps everything, colours and marks included); the surgical
// form is cleared first, as "Új" would, and then counts as stored.
TEST_P(StoredEpisode, loadingShowsExactlyTheStoredEpisodeOrSaysThereIsNone)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        // Register number of the walk that olvasdata3t loads from; "000000000" selects no row.
        const char* selection; // register number of the walk
        bool keepPatient;
        bool mark;
    };
    const Case cases[] = {
        {"no row, patient data kept", "000000000", true, true},
        {"no row, nothing kept", "000000000", false, false},
        {"a row over kept patient data", "222222222", true, false},
        {"a row over a plain form marked stored", "222222222", false, true},
    };
    auto fill = [&](const Case& c) {
        w.fel->trigger();
        fillManualHeader("999999999");
        w.MaskEdBox1->setText("2005.01.02.");
        w.SSCheck6->setChecked(c.keepPatient);
        // The click handler runs explicitly after setChecked, so the box's handler acts as it does
        // for a click.
        w.SSCheck6_Click();
        w.uresit(); // kept patient data turn dark red
        w.DBCombo1->setText("0303");
        w.Combo2->setEditText("2 - Másik intézet");
        w.Text14->setText("7");
        w.SSCheck2->setChecked(false);
        w.SSCheck1->setChecked(c.mark);
        w.SSCommand2->click();
        // The walk's source is set while the form still holds the filled values, so the load
        // replaces them.
        w.Data3->setRecordSource(episode::kEpisodesOfRegister, {QString(c.selection)});
        w.Data3->refresh();
    };
    auto colours = [&] {
        QStringList out;
        for (QWidget* c : std::initializer_list<QWidget*>{w.Text3, w.Text4, w.MaskEdBox1, w.MaskEdBox2, w.MaskEdBox3,
                                                          w.MaskEdBox4, w.SSCheck6})
            out << c->palette().color(QPalette::Text).name();
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled, cleared, and filled again: the cleared state is the surgical program's expected
        // result when no row is found.
        fill(c);
        w.uresit();
        const QStringList cleared = headerState();
        fill(c);
        const QStringList before = headerState();
        const QStringList coloursBefore = colours();
        boxes->clear();
        w.olvasdata3t();

        if (QString(c.selection) == "000000000") {
            ASSERT_EQ(boxes.texts(), QStringList{"Nincs adat!"});
            EXPECT_EQ(boxes.shown()[0].title, "Figyelmeztetés!");
            EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
            // With no row the ward program keeps the whole header as it was; the surgical one
            // shows the cleared form.
            EXPECT_EQ(headerState(), wardProgram() ? before : cleared);
            continue;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(w.Label1->text(), "2");
        EXPECT_EQ(w.Text6->text(), "1234");
        EXPECT_EQ(w.DBCombo1->text(), "0101");
        EXPECT_EQ(w.Label4->text(), "2 = járóbeteg-szakellátás, központi diagnosztika, terápia");
        EXPECT_EQ(w.SSPanel22->caption(), "123420101");
        // The stored codes are shown: ward sign "1", Tsor "02", and Vjel ticked for episode 2.
        EXPECT_EQ(w.Combo2->currentText(), "1");
        EXPECT_EQ(w.Text3->text(), "222222222");
        EXPECT_EQ(w.Text4->text(), "123456788");
        EXPECT_EQ(w.MaskEdBox1->text(), "2005.08.24.");
        EXPECT_EQ(w.MaskEdBox2->text(), "08:05");
        EXPECT_EQ(w.MaskEdBox3->text(), "2005.08.30.");
        EXPECT_EQ(w.MaskEdBox4->text(), "12:40");
        EXPECT_EQ(w.Text14->text(), "02");
        EXPECT_TRUE(w.SSCheck2->isChecked());
        // The item grid's source is set to the loaded identifier, as text.
        EXPECT_EQ(w.Data8->recordSourceParams(), QVariantList{"2"});
        if (wardProgram()) {
            EXPECT_EQ(w.Text11->text(), "0101");
            // In the ward program the load writes over the form but keeps the colours, the keep
            // box and the stored mark.
            EXPECT_EQ(colours(), coloursBefore);
            EXPECT_EQ(w.SSCheck6->isChecked(), c.keepPatient);
            EXPECT_EQ(w.SSCheck1->isChecked(), c.mark);
        } else {
            // The surgical program also loads the outcome "4" and always ticks the stored mark.
            EXPECT_EQ(w.Text25->text(), "4");
            EXPECT_TRUE(w.SSCheck1->isChecked());
        }
    }
}

// While the code search is open the entry frame is disabled, and its boxes
// look it: the patient fields painted as kept, and those given back the
// system's colour, show the system's disabled text; enabled again, the kept
// ones are dark red again.
TEST_P(StoredEpisode, theDisabledEntryFrameLooksDisabledWhateverItsBoxesArePaintedWhenEnabled)
{
    kezdo& w = *window;
    w.fel->trigger();
    fillManualHeader("987654321");
    w.SSCheck6->setChecked(true);
    w.uresit();
    const QColor kept = platform::legacyColor(0xC0);
    struct Box {
        QWidget* box;
        bool kept;
    };
    // This local array hides the fixture's ScriptedBoxes member inside the test.
    const Box boxes[] = {{w.Text3, true},      {w.Text4, true},   {w.MaskEdBox1, true},
                         {w.SSCheck6, true},   {w.SSCheck4, false}};
    // Ticked and unticked again, so SSCheck4 has been given back the system's colour rather than
    // never painted.
    w.SSCheck4->setChecked(true);
    w.SSCheck4->setChecked(false);
    auto text = [](QWidget* box, QPalette::ColorGroup group) {
        // Edit boxes are judged by their text colour, other boxes by their window text.
        return box->palette().color(group, qobject_cast<QLineEdit*>(box) ? QPalette::Text : QPalette::WindowText);
    };
    auto systemText = [&](QWidget* box, QPalette::ColorGroup group) {
        return QApplication::palette(box).color(group,
                                                qobject_cast<QLineEdit*>(box) ? QPalette::Text : QPalette::WindowText);
    };
    // The system palette must have a disabled text colour of its own, or the checks below would
    // prove nothing.
    ASSERT_NE(systemText(w.Text3, QPalette::Disabled), systemText(w.Text3, QPalette::Active));

    // Opening the code search disables the entry frame; SSCommand21 closes it and enables the
    // frame again.
    w.SSCommand19->click();
    ASSERT_TRUE(w.SSFrame6->isVisible());
    ASSERT_FALSE(w.SSFrame1->isEnabled());
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.box->objectName().toStdString());
        EXPECT_FALSE(b.box->isEnabled());
        EXPECT_EQ(text(b.box, QPalette::Disabled), systemText(b.box, QPalette::Disabled));
        // The active colour stays as painted: kept boxes keep theirs, the rest the system's.
        EXPECT_EQ(text(b.box, QPalette::Active), b.kept ? kept : systemText(b.box, QPalette::Active));
    }
    w.SSCommand21->click();
    ASSERT_TRUE(w.SSFrame1->isEnabled());
    EXPECT_EQ(w.Text3->palette().color(QPalette::Text), kept);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StoredEpisode, ::testing::Bool(), programName);

// ---- the outcome list and its code box (the surgical program's) ----------------

// Episodes 1 to 4 stored with the outcomes 4, "0" (a blank), B and X (no
// outcome at all).
class OutcomeBox : public StoredEpisode {
protected:
    void SetUp() override
    {
        StoredEpisode::SetUp();
        int id = 1;
        // Episodes 1 to 4 get the outcomes 4, 0, B and X in turn.
        for (const char* outcome : {"4", "0", "B", "X"})
            entered()->exec("update alap set tovsors = ? where Azonosito = ?", {outcome, id++});
    }
    void settle()
    {
        QApplication::processEvents();
        platform::Events::flush();
        QApplication::processEvents();
    }
    // Puts the focus on the control, sends the keys to whichever widget holds it, and lets every
    // queued handler run.
    void keysTo(QWidget* control, std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys)
    {
        focusOn(control);
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
    }
};

TEST_P(OutcomeBox, everyLoadShowsTheEntryOfTheStoredOutcomeOrNone)
{
    kezdo& w = *window;
    // "0" and "X" show no entry; "4" and "B" show their list texts.
    const QStringList entries = {"4. Meghalt", "", "B. Otthoni szakápolásra javasolt", ""};
    const QStringList codes = {"4", "0", "B", "X"};
    w.tete->trigger();
    // at runs 0, 1, 2, 3, 2, 1, 0: forward to episode 4 and back to episode 1, so loads in both
    // directions are checked.
    for (int step = 0; step < 7; ++step) {
        // Forward to episode 4, then back to episode 1.
        const int at = step < 4 ? step : 6 - step;
        SCOPED_TRACE(at + 1);
        ASSERT_EQ(w.Label1->text(), QString::number(at + 1));
        EXPECT_EQ(w.Text25->text(), codes[at]);
        EXPECT_EQ(w.Combo3->currentText(), entries[at]);
        // Loads never add to the list; it always holds its twelve entries.
        EXPECT_EQ(w.Combo3->count(), 12);
        (step < 3 ? w.SSCommand16 : w.SSCommand15)->click();
    }
    // Manual entry starts from "3" and shows its entry.
    w.SSCommand2->click();
    w.fel->trigger();
    // A new typed-in episode starts with outcome "3".
    EXPECT_EQ(w.Text25->text(), "3");
    EXPECT_EQ(w.Combo3->currentText(), "3. Otthonába bocsátva");
}

// Enter in the list is no pick, and adds nothing to the list; an outcome code
// that names no outcome is refused by the save, which sends the clerk to the
// code box; a blank code is stored as "0".
TEST_P(OutcomeBox, onlyAPickOrATypedValidCodeChangesTheStoredOutcome)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        std::function<void()> touch;
        // The code box shows the first character of what went into the list: "Valami" gives "V"
        // and "X-ray" gives "X".
        QString shownCode;   // Text25 after the touch
        QString storedAfter; // tovsors after "Módosít"; empty: refused
    };
    const std::vector<Case> cases = {
        {"Enter in the untouched list", [&] { keysTo(w.Combo3, {{Qt::Key_Return, Qt::NoModifier}}); }, "4", "4"},
        {"a code typed into the code box, then Enter in the list",
         [&] {
             focusOn(w.Text25);
             w.Text25->selectAll();
             QTest::keyClicks(w.Text25, "7");
             keysTo(w.Combo3, {{Qt::Key_Return, Qt::NoModifier}});
         },
         "7", "7"},
        {"a text typed into the list, then Enter",
         [&] {
             focusOn(w.Combo3);
             w.Combo3->lineEdit()->selectAll();
             QTest::keyClicks(QApplication::focusWidget(), "Valami");
             keysTo(w.Combo3, {{Qt::Key_Return, Qt::NoModifier}});
         },
         "V", ""},
        {"a text pasted into the list",
         [&] {
             QApplication::clipboard()->setText("X-ray");
             keysTo(w.Combo3, {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}});
         },
         "X", ""},
        {"a zero pasted into the list",
         [&] {
             QApplication::clipboard()->setText("0");
             keysTo(w.Combo3, {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}});
         },
         "0", "0"},
        {"the code in small letters",
         [&] {
             w.Text25->setText("b");
         },
         "b", ""},
        {"the code box emptied", [&] { w.Text25->clear(); }, "", "0"},
        {"a pick from the open list",
         [&] {
             focusOn(w.Combo3);
             w.Combo3->showPopup();
             settle();
             // Row 10 of the twelve entries, picked by Return in the open list, has code "A".
             w.Combo3->view()->setCurrentIndex(w.Combo3->model()->index(10, 0));
             QTest::keyClick(w.Combo3->view(), Qt::Key_Return);
             settle();
         },
         "A", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from outcome 4 stored in the file.
        entered()->exec("update alap set tovsors = '4' where Azonosito = 1");
        reviewEpisode(1);
        ASSERT_EQ(w.Combo3->currentText(), "4. Meghalt");
        c.touch();
        EXPECT_EQ(w.Text25->text(), c.shownCode);
        EXPECT_EQ(w.Combo3->count(), 12);
        EXPECT_EQ(w.Combo3->findText("Valami"), -1);
        focusOn(w.Text3);
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        w.SSCommand30->click();
        settle();
        if (c.storedAfter.isEmpty()) {
            ASSERT_EQ(boxes.texts(), (QStringList{"Biztos fe akarja venni?", "Nem helyes érték!"}));
            EXPECT_EQ(boxes.shown().last().title, "Hiba");
            // A refused outcome sends the focus to the code box and leaves the stored value at 4.
            EXPECT_EQ(QApplication::focusWidget(), w.Text25.get());
            EXPECT_EQ(stored(1, "tovsors").toString(), "4");
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Biztos fe akarja venni?"});
            EXPECT_EQ(stored(1, "tovsors").toString(), c.storedAfter);
        }
        boxes->clear();
        w.SSCommand2->click();
    }

    // "Felvitel" refuses a pasted outcome the same way and stores nothing.
    w.fel->trigger();
    fillManualHeader("555555555");
    QApplication::clipboard()->setText("Z");
    keysTo(w.Combo3, {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}});
    focusOn(w.Text3);
    // The count is taken first; the refusal must leave it unchanged.
    const int episodes = count("select count(*) from alap");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    settle();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", "Nem helyes érték!"}));
    EXPECT_EQ(QApplication::focusWidget(), w.Text25.get());
    EXPECT_EQ(count("select count(*) from alap"), episodes);
}

// Only the surgical program has outcomes, so only that instance runs.
INSTANTIATE_TEST_SUITE_P(SurgicalProgram, OutcomeBox, ::testing::Values(false), programName);

// ---- "Törlés a műtétekből!": review's own, for the episode on show --------------

class SurgeryDelete : public StoredEpisode {
protected:
    void SetUp() override
    {
        StoredEpisode::SetUp();
        // An item of episode 1 for surgery "1", besides the fixture's items for surgery 12.
        addItem("1", "R1", "1");
        // A converted record, so processing can start in the cases below.
        addKonv("555555555", QVariant(), false, "1234E0211");
    }
    void pressF8()
    {
        // Both press and release go to the surgery grid, as a key on it would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
        QApplication::sendEvent(window->DBGrid4, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
        QApplication::sendEvent(window->DBGrid4, &release);
    }
};

TEST_P(SurgeryDelete, theButtonAndItsGridAreGoneInEveryOtherMode)
{
    kezdo& w = *window;
    struct Case {
        const char* name;
        std::function<void()> go;
    };
    const Case cases[] = {
        {"Adatfelvitel", [&] { w.fel->trigger(); }},
        {"the toolbar's Adatfelvitel", [&] { w.toolbarButtons[0]->trigger(); }},
        {"2. Feldolgozás", [&] { w.feldolg->trigger(); }},
        {"Vissza", [&] { w.SSCommand2->click(); }},
        {"Vissza, then 2. Feldolgozás",
         [&] {
             w.SSCommand2->click();
             w.feldolg->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.tete->trigger();
        ASSERT_EQ(w.Label1->text(), "1");
        // Opens the surgery grid of the review.
        w.SSCommand23->click();
        ASSERT_FALSE(w.DBGrid4->isHidden());
        c.go();
        EXPECT_TRUE(w.SSCommand23->isHidden());
        EXPECT_TRUE(w.DBGrid4->isHidden());
        // Nor does a key that reaches the grid delete anything.
        const QString rows = everyRow();
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        // Puts the grid's connection on a surgery, and calls the key handler directly with 119,
        // the code it takes for F8, so the key counts even with the grid hidden.
        w.Data6->recordset().moveFirst();
        int f8 = 119;
        w.DBGrid4_KeyDown(f8, 0);
        EXPECT_FALSE(boxes.texts().contains("Biztos törli?"));
        EXPECT_EQ(everyRow(), rows);
        w.SSCommand2->click();
    }

    // A new review shows the button with its grid closed.
    w.tete->trigger();
    w.SSCommand23->click();
    w.tete->trigger();
    EXPECT_FALSE(w.SSCommand23->isHidden());
    EXPECT_TRUE(w.DBGrid4->isHidden());
}

TEST_P(SurgeryDelete, f8DeletesTheChosenSurgeryOfTheEpisodeOnShowWithItsItemsAndNothingElse)
{
    kezdo& w = *window;
    w.tete->trigger();
    ASSERT_EQ(w.Label1->text(), "1");
    w.SSCommand23->click();
    // Chooses surgery 12 of episode 1 in the grid.
    ASSERT_TRUE(w.Data6->recordset().findFirst("Mkod = ?", {"12"}));
    // Episode 3 has surgery 12 and items of it too; they stay.
    const QString gone = "Azonosito = '1' and Mkod = '12'";
    // Expected rows after the delete: everything but episode 1's surgery 12 and its items; episode
    // 3's surgery 12 and its items remain.
    const QStringList surgeries = tableRows("műtétek", "not (" + gone + ")");
    const QStringList items = tableRows("Ráfkódok", "not (" + gone + ")");
    const QStringList episodes = tableRows("alap");
    // The condition must actually exclude rows, or the comparisons would prove nothing.
    ASSERT_LT(surgeries.size(), tableRows("műtétek").size());
    ASSERT_LT(items.size(), tableRows("Ráfkódok").size());
    // The overview opened from the review and closed again leaves the review
    // on show, the delete with it.
    w.mind->trigger();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* overview = qobject_cast<attekintform*>(t))
            overview->close();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.SSCommand23->isHidden());
    // Something moved the walk off the episode meanwhile (a list, an export).
    w.Data3->recordset().moveLast();

    boxes->clear();
    boxes->answer(MsgResult::Yes);
    pressF8();
    EXPECT_EQ(boxes.texts(), QStringList{"Biztos törli?"});
    EXPECT_EQ(tableRows("műtétek").join('\n'),
              surgeries.join('\n'));
    EXPECT_EQ(tableRows("Ráfkódok").join('\n'),
              items.join('\n'));
    EXPECT_EQ(tableRows("alap").join('\n'),
              episodes.join('\n'));
    // The episode on show is reloaded without the surgery.
    EXPECT_EQ(w.Label1->text(), "1");
    // Reloaded: episode 1's remaining surgery "1" now sits in the first slot and the second slot
    // is empty; the grid closes.
    EXPECT_EQ(w.Text23->text(), "1");
    EXPECT_EQ(w.Text9->text(), "");
    EXPECT_TRUE(w.DBGrid4->isHidden());
    EXPECT_FALSE(w.SSCommand23->isHidden());
}

TEST_P(SurgeryDelete, f8NeverReachesTheSurgeriesOfAnEpisodeNoLongerOnShow)
{
    kezdo& w = *window;
    w.tete->trigger();
    // The walk's selection left empty, then a step: no episode on show,
    // while the grid still lists the surgeries of the one shown before. (A
    // find that matches nothing leaves the walk as it was.)
    w.Data3->setRecordSource(episode::kEpisodesOfRegister, {QStringLiteral("000000000")});
    w.Data3->refresh();
    w.SSCommand16->click();
    ASSERT_EQ(boxes.texts(), QStringList{"Nincs adat!"});
    w.SSCommand23->click();
    w.Data6->recordset().moveFirst();
    // The grid still has a current surgery, so a delete would have something to act on.
    ASSERT_TRUE(w.Data6->recordset().hasCurrent());
    const QString rows = everyRow();
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    pressF8();
    // With no episode on show F8 asks nothing and deletes nothing.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(everyRow(), rows);
}

// After the expenditure error list was looked at in its grid, the review
// walks the episodes it walked before, and F8 reloads the episode on show;
// when that episode is no longer stored, nothing is reloaded in its place.
TEST_P(SurgeryDelete, f8AfterTheErrorListReloadsTheEpisodeOnShowAndNeverAnother)
{
    kezdo& w = *window;
    const struct {
        const char* name;
        bool episodeDeletedElsewhere;
    } cases[] = {{"the episode is stored", false}, {"another program deleted the episode", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts episode 3 again with just surgery 12, since the first pass deletes it.
        entered()->exec("delete from műtétek where Azonosito = '3'");
        addSurgery(3, "12", "02:00:00");
        w.tete->trigger();
        w.SSCommand16->click();
        w.SSCommand16->click();
        ASSERT_EQ(w.Label1->text(), "3");
        ASSERT_EQ(w.Label7->text(), "3");
        // The walk's source is kept to compare after returning from the error list.
        const QString walk = w.Data3->recordSource();

        boxes->clear();
        // Two answers for the error list run: No to printing, Yes to viewing it.
        boxes->answer(MsgResult::No);  // "Nyomtatás indulhat?"
        boxes->answer(MsgResult::Yes); // "Meg akarja tekinteni?"
        w.mas->trigger();
        w.Text16->setText("2005");
        // The list is run for the year 2005 and month 08.
        w.Combo1->setCurrentIndex(w.Combo1->findText("08"));
        w.SSCommand17->click();
        ASSERT_EQ(boxes.texts(), (QStringList{"Nyomtatás indulhat?", "Meg akarja tekinteni?"}));
        ASSERT_TRUE(w.DBGrid5->isVisible());
        // Episodes 1, 2 and 4 were typed in; 3 was not.
        ASSERT_EQ(w.DBGrid5->model()->rowCount(), 3);
        // Double-clicking the list gives back the earlier walk, standing on episode 3.
        w.DBGrid5_DblClick();
        EXPECT_EQ(w.Data3->recordSource(), walk);
        EXPECT_EQ(w.Data3->recordset().text("Azonosito"), "3");

        w.SSCommand23->click();
        ASSERT_TRUE(w.Data6->recordset().findFirst("Mkod = ?", {"12"}));
        if (c.episodeDeletedElsewhere) {
            // The episode row is deleted through another connection to the entered file, after the
            // surgery has been chosen.
            testsupport::OtherProgram other(entered()->path());
            other.run("delete from alap where Azonosito = 3");
        }
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        pressF8();
        // In both cases the form still shows episode 3 at position 3 and nothing else is loaded in
        // its place.
        EXPECT_EQ(w.Label1->text(), "3");
        EXPECT_EQ(w.Label7->text(), "3");
        EXPECT_EQ(w.Text3->text(), "333333333");
        if (!c.episodeDeletedElsewhere) {
            EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '3'"), 0) << "the surgery chosen goes";
            EXPECT_EQ(boxes.texts(), QStringList{"Biztos törli?"});
            EXPECT_EQ(w.Text23->text(), "") << "reloaded without the surgery";
        } else {
            // A surgery of an episode no longer stored is not asked about.
            EXPECT_EQ(count("select count(*) from műtétek where Azonosito = '3'"), 1);
            // A surgery of an episode no longer stored is refused with a message, no question is
            // asked, and the form is not reloaded.
            EXPECT_EQ(boxes.texts(), QStringList{"Az adatlap nincs felvéve! Műtétet nem lehet törölni!"});
            EXPECT_EQ(w.Text23->text(), "12") << "the form stays as it was";
        }
        w.SSCommand2->click();
    }
}

// Only the surgical program has this delete, so there is one instance, named "Sebrix".
INSTANTIATE_TEST_SUITE_P(SurgicalProgram, SurgeryDelete, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return std::string("Sebrix"); });

// ---- the ward program --------------------------------------------------------

class WardProgram : public EpisodeWindowTest {
protected:
    // The ward program's info, so the window opens as that program.
    const ProgramInfo& program() const override { return ProgramInfo::zorivozure(); }
    void SetUp() override
    {
        EpisodeWindowTest::SetUp();
        setInstitution("1234", "Próba Kórház");
        addWard("0101", "E");
        open();
    }
};

TEST_F(WardProgram, storesAndShowsEpisodesWithoutSurgeriesOrOutcome)
{
    kezdo& w = *window;
    w.fel->trigger();
    EXPECT_EQ(w.SSFrame1->caption(), "Adatfelvitel");
    fillManualHeader("987654321");
    // The ward program saves the header with no surgery slots or outcome filled in.
    w.SSCommand1->click();
    ASSERT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(1, "T_szam").toString(), "987654321");
    EXPECT_EQ(stored(1, "Int_tipus").toString(), "E");
    w.SSCommand2->click();

    boxes->clear();
    // The stored episode is on show in review with no box.
    w.tete->trigger();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(w.Text3->text(), "987654321");
    w.Text4->setText("000000000");
    boxes->answer(MsgResult::Yes);
    // In the ward program the modify in review also goes through SSCommand1.
    w.SSCommand1->click();
    EXPECT_EQ(stored(1, "Taj").toString(), "000000000");
}

} // namespace
