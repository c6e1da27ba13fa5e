// The ward program's main window: its item tabs with point prices, its own
// save, review and processing, walking, finding and jumping.
#include "tests/app/episode/episodewindow.h"
#include "tests/support/otherprogram.h"
#include "tests/support/quantityboxcases.h"
#include "tests/support/quickinput.h"

#include "app/common/programinfo.h"
#include "app/ward/wardmain.h"
#include "app/windows/nevjform.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

namespace {

using platform::MsgIcon;
using platform::MsgResult;
using platform::db::Database;

// Text of the box every successful save shows. Tests compare whole box lists against it, so it
// must match character for character.
const QString kSaved = QStringLiteral("Az adatfelvitel sikeresen lezajlott!");

// Fixture for the ward program's window. It seeds the institution, one ward and three code tables
// with known rows before the window opens, so that tests can assert exact prices, row counts and
// hints.
class WardWindow : public EpisodeWindowTest {
protected:
    // Every test of this fixture runs against the program given by ProgramInfo::zorivozure(). Its
    // codeTableFile is the file SetUp opens and seeds.
    const ProgramInfo& program() const override { return ProgramInfo::zorivozure(); }

    // Order matters here. The base fixture is set up first, the rows are seeded next, and open()
    // comes last, so the window is built over exactly these rows.
    void SetUp() override
    {
        EpisodeWindowTest::SetUp();
        setInstitution("1234", "Próba Kórház");
        addWard("0101", "1");
        // A connection of the fixture's own on the code-table file in folder(). It is kept in the
        // `codes` member and dropped in TearDown.
        codes = Database::open(QDir(folder()).filePath(program().codeTableFile));
        // The three tables are emptied before seeding, so every count below comes from the seeded
        // rows alone. For example, the other-services table must hold exactly 4 rows.
        codes->exec("delete from SGYOGY");
        codes->exec("delete from ELELEM");
        codes->exec("delete from EGYEB");
        // Drug '12' costs 48 per 'db'. 'X1' uses the same code as rows in the food and
        // other-services tables, which the repeated-code test needs on every tab.
        codes->exec("insert into SGYOGY (SKOD, SNEV, SME, SAR) values ('12', 'Amoxil kapszula', 'db', 48), "
                    "('X1', 'Közös kódú gyógyszer', 'db', 10)");
        // Food rows cover three edge cases. F1 has a blank unit ('  '), F2 a NULL unit and F3 a
        // NULL price. The items test expects, in turn, "Nap" stored, no unit stored, and no
        // prices.
        codes->exec("insert into ELELEM (KOD, NEV, ME, AR) values ('F1', 'Normál étrend', '  ', 100), "
                    "('F2', 'Diéta', NULL, 50), ('F3', 'Ár nélkül', 'adag', NULL), ('X1', 'Közös', 'adag', 1)");
        // Other-services rows: E1 has an empty unit and its own hint, E12 an empty hint, and E2
        // the hint "2 irányú". Typing "E" matches three of the four rows; X1 is the fourth.
        codes->exec("insert into EGYEB (KOD, NEV, ME, AR, space20) values ('E1', 'Vérkép', '', 12.5, 'Kis vérkép'), "
                    "('E12', 'Ionogram', 'db', 620, ''), ('E2', 'Mellkas röntgen', 'db', 2100, '2 irányú'), "
                    "('X1', 'Közös', 'db', 1, '')");
        // The window opens last, over the seeded tables.
        open();
    }
    // The fixture lets go of its code-table connection before the base fixture tears down.
    void TearDown() override
    {
        codes.reset();
        EpisodeWindowTest::TearDown();
    }

    // A new episode, on its other-services tab a code and a quantity typed,
    // the quantity box still holding the focus.
    void startManualEntryTypingOtherService(const QString& code, const QString& quantity)
    {
        // Leaves the quantity typed but the box still focused, so a button clicked next meets a
        // quantity the box has not yet handed on.
        kezdo& w = *window;
        startManualEntry();
        // Tab index 2 is the other-services tab, whose boxes are Text8 and MaskEdBox9.
        w.SSTab1->setCurrentIndex(2);
        typeInto(w.Text8, code);
        // Focus moves into the quantity box before typing, as a clerk's Tab would. The box is then
        // left focused on purpose.
        focusOn(w.MaskEdBox9);
        typeInto(w.MaskEdBox9, quantity);
    }

    // Three rounds of Qt events and platform event flushes. Handlers run in one round may post
    // work that only a later round carries out.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            platform::Events::flush();
        }
    }
    // Press and release are delivered at once with sendEvent, not queued. The text is passed along
    // so the widget also sees the character, for example "\r" for Return.
    void key(QWidget* target, int qtKey, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    // Picks the tab, types the code, moves on to the quantity box, types the
    // quantity and presses Enter there, as a clerk does.
    void addByKeys(int page, const QString& code, const QString& quantity)
    {
        // The arrays below are indexed by tab: 0 is drugs, 1 is food, 2 is other services.
        kezdo& w = *window;
        w.SSTab1->setCurrentIndex(page);
        QLineEdit* codeBox[] = {w.Text1, w.Text5, w.Text8};
        platform::MaskEdBox* quantityBox[] = {w.MaskEdBox7, w.MaskEdBox8, w.MaskEdBox9};
        typeInto(codeBox[page], code);
        focusOn(quantityBox[page]);
        // Emptied first, so a quantity left by an earlier add or a refusal is not joined to the
        // new one.
        quantityBox[page]->setText(QString());
        typeInto(quantityBox[page], quantity);
        // Return in the quantity box is what performs the add here, so no button is clicked.
        key(quantityBox[page], Qt::Key_Return, QStringLiteral("\r"));
        // The add's follow-up events, such as clearing the boxes and moving the focus, have run by
        // the time the caller checks.
        settle();
    }
    // Reads one column of the Ráfkódok row with code `rkod`. The column name is quoted into the
    // SQL because several names carry accented letters. The code itself is bound as a parameter.
    QVariant item(const QString& rkod, const char* field)
    {
        return entered()->scalar(
            QStringLiteral("select \"%1\" from Ráfkódok where Rkod = ?").arg(QString::fromUtf8(field)), {rkod});
    }
    int itemCount() { return count("select count(*) from Ráfkódok"); }
    // Stores an episode row with a fixed header. It then moves UTOLSO to `id`, so that the next
    // identifier handed out follows it. For example, after id 7 a manual entry shows 8.
    void addEpisode(qint64 id, const QString& tSzam)
    {
        entered()->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Tdat, "
                        "Tido, Ojele, Vjel, Manuális) values (?, '1234', '1', ?, '123456788', '1', '2005.08.01.', "
                        "'08:00:00', '0101', '2005.08.03.', '10:00:00', '0', 0, 1)",
                        {id, tSzam});
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = ?", {id});
        // As if stored before the window opened.
        window->Data3->refresh();
    }
    // Every item stored this way has the quantity '1,00'.
    void addWardItem(const QString& azonosito, const QString& rkod, const QString& tipus)
    {
        entered()->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Tipus) values (?, ?, '1,00', ?)",
                        {azonosito, rkod, tipus});
    }
    // Starts manual entry and waits until the frame shows "Adatfelvitel". The box list is then
    // cleared, so later checks see only the test's own boxes.
    void startManualEntry()
    {
        window->fel->trigger();
        settle();
        ASSERT_EQ(window->SSFrame1->caption(), "Adatfelvitel");
        boxes->clear();
    }

    // Connection to the code-table file, seeded in SetUp.
    std::shared_ptr<Database> codes;
};

// ---- items ---------------------------------------------------------------------

TEST_F(WardWindow, each_tab_stores_its_item_row_priced_as_the_program_prices_it)
{
    // All five adds below go to the same new episode, whose identifier is 1.
    startManualEntry();
    // One expected row per add. A null QVariant means the column must be NULL.
    struct Case {
        int page;
        const char* code;
        const char* typed;
        QVariant rmen, pont, egysegar, ertek, me, tipus, manualis, fdat;
    };
    const QVariant null;
    // Worked prices: the drug costs 1.5 × 48 = 72. For F1, 100 points × 0.816 = 81.6 per unit, and
    // × 2 = 163.2. For F2, 50 × 0.816 = 40.8. For E1, 12.5 × 0.816 = 10.2, and × 2.5 = 25.5.
    const QList<Case> cases = {
        // Drugs: unit price from the drug table, no points, entry flags written.
        {0, "12", "1,5", "1,50", 0.0, 48.0, 72.0, "db", "G", 1, "2005.08.24."},
        // Food: points from AR, a blank unit stored as "Nap", no entry flags.
        {1, "F1", "2", "2,00", 100.0, 81.6, 163.2, "Nap", "L", 0, null},
        // Food without a unit stores none; without points, no prices.
        {1, "F2", "1", "1,00", 50.0, 40.8, 40.8, null, "L", 0, null},
        {1, "F3", "3", "3,00", null, null, null, "adag", "L", 0, null},
        // Other services: an empty unit stays empty.
        {2, "E1", "2,5", "2,50", 12.5, 10.2, 25.5, "", "E", 0, null},
    };
    // Each case adds one row under its own code, so `item` finds exactly that row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        boxes->clear();
        addByKeys(c.page, c.code, c.typed);
        // No box at all means no refusal and no repeated-code question.
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(item(c.code, "Azonosito").toString(), "1");
        EXPECT_EQ(item(c.code, "Rmen"), c.rmen);
        EXPECT_EQ(item(c.code, "Rmegnevezés").isNull(), false);
        if (c.pont.isNull())
            EXPECT_TRUE(item(c.code, "Pont").isNull());
        else
            EXPECT_DOUBLE_EQ(item(c.code, "Pont").toDouble(), c.pont.toDouble());
        // The prices are products of 0.816, which are not exact in binary, so they are compared
        // within a tolerance.
        for (auto [field, expected] : {std::pair{"Egységár", c.egysegar}, std::pair{"Érték", c.ertek}}) {
            if (expected.isNull())
                EXPECT_TRUE(item(c.code, field).isNull()) << field;
            else
                EXPECT_NEAR(item(c.code, field).toDouble(), expected.toDouble(), 1e-9) << field;
        }
        EXPECT_EQ(item(c.code, "Me"), c.me);
        EXPECT_EQ(item(c.code, "Tipus"), c.tipus);
        EXPECT_EQ(item(c.code, "Manuális").toInt(), c.manualis.toInt());
        // Only the drug row carries an admission date.
        EXPECT_EQ(item(c.code, "Fdat"), c.fdat);
    }
    // None of the three item tabs writes a row of type 'D'.
    EXPECT_EQ(count("select count(*) from Ráfkódok where Tipus = 'D'"), 0);
    // After each add the tab is empty again, its code box has the focus.
    EXPECT_EQ(window->Text8->text(), "");
    EXPECT_EQ(window->Text9->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), window->Text8);
}

TEST_F(WardWindow, other_services_add_button_takes_the_quantity_just_typed)
{
    kezdo& w = *window;
    // Focus is left in the quantity box, so the box has not yet been left when the button is
    // pressed.
    startManualEntryTypingOtherService("E2", "3");
    // The button is pressed at once, no event settled in between.
    w.SSCommand5->click();
    // The quantity stored is the one typed, not an empty one from before leaving the box.
    EXPECT_EQ(item("E2", "Rmen"), "3,00");
    // E2 costs 2100 × 0.816 = 1713.6 per unit, and × 3 = 5140.8.
    EXPECT_NEAR(item("E2", "Érték").toDouble(), 3 * 2100 * 0.816, 1e-9);
}

// Another program holds the entered-data file while the clerk adds an item:
// the add is refused in Hungarian, nothing is stored, the typed code and
// quantity stay, and the same click stores the item once the file is free.
TEST_F(WardWindow, an_add_refused_by_a_held_file_is_told_and_keeps_what_was_typed)
{
    kezdo& w = *window;
    startManualEntryTypingOtherService("E2", "3");
    // The program's own wait is kept so it can be restored before the block ends.
    const int timeout = Database::busyTimeout();
    {
        // A wait of 200 ms runs out quickly against the exclusive lock below.
        Database::setBusyTimeout(200);
        // The other program lives only inside this block. Leaving the block frees the file for the
        // second click.
        testsupport::OtherProgram other(entered()->path());
        ASSERT_TRUE(other.lockExclusive());
        boxes->clear();
        w.SSCommand5->click();
        // Restored while the lock is still held, so the second click waits the usual time.
        Database::setBusyTimeout(timeout);
    }
    // Exactly one box is shown: the refusal, with no question before it.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(
        "A(z) adatok.mdb adatbázisfájlt egy másik program használja, a művelet nem hajtható végre. Próbálja meg "
        "újra később!"))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    // Nothing reached the item table.
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 0);
    // The code and the handed-on quantity survive the refusal, so the clerk only clicks again.
    EXPECT_EQ(w.Text8->text(), "E2");
    EXPECT_EQ(w.Text9->text(), "3,00");

    boxes->clear();
    // The same button, now with the file free, stores what was kept.
    w.SSCommand5->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(item("E2", "Rmen"), "3,00");
}

// Each quantity box, once left, shows its quantity formatted ("$1 234,50")
// and hands that text less its "$" to the add, which stores it as before;
// back in the box the clerk edits what was typed. The add button is clicked
// straight from the box, with nothing settled in between.
TEST_F(WardWindow, quantity_boxes_show_their_format_when_left_and_store_the_shown_text_less_its_first_character)
{
    kezdo& w = *window;
    startManualEntry();
    QLineEdit* codeBox[] = {w.Text1, w.Text5, w.Text8};
    platform::MaskEdBox* quantityBox[] = {w.MaskEdBox7, w.MaskEdBox8, w.MaskEdBox9};
    QLineEdit* quantityText[] = {w.Text2, w.Text7, w.Text9};
    QWidget* addButton[] = {w.SSCommand3, w.SSCommand4, w.SSCommand5};
    const char* code[] = {"12", "F1", "E2"};
    // Drug prices carry no 0.816 factor. Food: 100 × 0.816 = 81.6. Other services: 2100 × 0.816 =
    // 1713.6.
    const double unitPrice[] = {48, 100 * 0.816, 2100 * 0.816};
    for (int page = 0; page < 3; ++page) {
        // Each shared case gives what is typed, what the box shows, what it hands on, what is
        // stored and the quantity. A null `stored` marks a refused case.
        for (const auto& c : testsupport::kQuantityBoxCases) {
            SCOPED_TRACE(std::to_string(page) + " " + c.typed);
            // Each case starts from an empty item table, so a refusal can be checked as zero rows.
            entered()->exec("delete from Ráfkódok");
            boxes->clear();
            w.SSTab1->setCurrentIndex(page);
            codeBox[page]->clear(); // a refusal keeps what was typed
            // The code is typed again for each case after the box was cleared above.
            typeInto(codeBox[page], code[page]);
            focusOn(quantityBox[page]);
            quantityBox[page]->setText(QString());
            typeInto(quantityBox[page], c.typed);
            // Leaving the box is what makes it show its format and hand its text on.
            focusOn(codeBox[page]);
            EXPECT_EQ(quantityBox[page]->shownText(), c.shown);
            EXPECT_EQ(quantityBox[page]->text(), c.typed);
            EXPECT_EQ(quantityText[page]->text(), c.handedOn);
            // Back in the box, the raw typed text returns for editing.
            focusOn(quantityBox[page]);
            EXPECT_EQ(quantityBox[page]->shownText(), c.typed);
            // The add is clicked without settling first, so it must take the text handed on when
            // the box was left.
            testsupport::quickClick(addButton[page]);
            settle();
            if (c.stored) {
                EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
                EXPECT_EQ(item(code[page], "Rmen"), c.stored);
                // Exact equality holds here because the expected value is worked out with the same
                // doubles.
                EXPECT_DOUBLE_EQ(item(code[page], "Érték").toDouble(), unitPrice[page] * c.quantity);
                EXPECT_EQ(quantityBox[page]->shownText(), "");
                EXPECT_EQ(quantityText[page]->text(), "");
            } else {
                EXPECT_EQ(boxes.texts(), QStringList{"Nem jó a mennyiség formátuma!"});
                EXPECT_EQ(itemCount(), 0);
                EXPECT_EQ(quantityBox[page]->text(), c.typed);
            }
        }
    }
}

// Whatever puts a drug quantity into the box or takes it out behind the
// clerk's back - the activation that starts it at 1 again, a refused code
// that empties it - the add stores the quantity on show, or refuses as for
// no quantity when none is on show; never the one typed before.
TEST_F(WardWindow, drug_add_stores_the_quantity_on_show_after_the_box_was_set_behind_the_clerks_back)
{
    kezdo& w = *window;
    startManualEntry();
    // Each case changes the quantity box behind the clerk's back, then says what the box should
    // show and what should be stored.
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char* shown;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"the about box opened and closed",
         [&] {
             // Opens the about window, reports it as the active window, then closes it.
             w.nevj->trigger();
             ASSERT_TRUE(w.nevjWindow);
             QWidget* about = w.nevjWindow;
             platform::ActivationTracker::instance().windowActivated(about);
             about->close();
             settle();
             // Reactivating the main window is expected to put the drug quantity back at 1, so
             // "$1,00" is on show and "1,00" is stored.
             platform::ActivationTracker::instance().windowActivated(&w);
             settle();
         },
         "$1,00", "1,00"},
        {"an unknown code refused",
         [&] {
             focusOn(w.Text1);
             // "ZZ" is not in the drug table. Moving to the grid and back makes the code box judge
             // it, which also empties the quantity.
             w.Text1->setText("ZZ");
             focusOn(w.DBGrid3);
             focusOn(w.Text1);
             // The valid code is typed again, but the quantity stays empty, so the add refuses for
             // want of a quantity.
             typeInto(w.Text1, "12");
         },
         "", nullptr},
    };
    // Each case begins from code 12 with 5 typed and handed on ("5,00"), so a stored 5 would show
    // the old quantity was used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entered()->exec("delete from Ráfkódok");
        w.SSTab1->setCurrentIndex(0);
        w.Text1->clear();
        typeInto(w.Text1, "12");
        focusOn(w.MaskEdBox7);
        w.MaskEdBox7->setText(QString());
        typeInto(w.MaskEdBox7, "5");
        focusOn(w.Text1);
        ASSERT_EQ(w.Text2->text(), "5,00");
        c.meanwhile();
        EXPECT_EQ(w.MaskEdBox7->shownText(), c.shown);
        boxes->clear();
        w.SSCommand3->click();
        settle();
        if (c.stored) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(item("12", "Rmen"), c.stored);
            // The stored text uses a decimal comma. "1,00" reads as 1, so the value expected is
            // 48.
            EXPECT_DOUBLE_EQ(item("12", "Érték").toDouble(), 48 * QString::fromUtf8(c.stored).replace(',', '.').toDouble());
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Meg kell adnia a mennyiséget is!"});
            EXPECT_EQ(itemCount(), 0);
        }
    }
}

TEST_F(WardWindow, repeated_code_is_asked_once_for_every_stored_item_of_any_type)
{
    kezdo& w = *window;
    startManualEntry();
    // The entry's first item reserves its identifier; the entry stores
    // another of the same code (Yes to the question).
    w.Text1->setText("X1");
    w.Text2->setText("1,00");
    w.ward->addItem(0);
    ASSERT_EQ(w.Label1->text(), "1");
    // The second X1 row has to get past the repeated-code question, so Yes is queued for it.
    boxes->answer(MsgResult::Yes);
    w.Text1->setText("X1");
    w.Text2->setText("1,00");
    w.ward->addItem(0);
    // Two X1 rows are stored before the loop. Each pass then adds one more.
    ASSERT_EQ(itemCount(), 2);
    struct Case {
        int page;
        const char* question;
    };
    // Each tab words its question slightly differently (a comma, "újra"), and the texts are
    // compared literally.
    const QList<Case> cases = {
        {0, "Ebből a kódból már lett felvive!Akarja újra felvinni?"},
        {1, "Ebből a kódból már lett felvive!,Akarja újra felvinni?"},
        {2, "Ebből a kódból már lett felvive!Akarja felvinni?"},
    };
    // Yes then No: the question comes once per stored X1 row and stops at the No. So two questions
    // are shown and nothing is stored, however many rows exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const int before = itemCount();
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        boxes->answer(MsgResult::No);
        addByKeys(c.page, "X1", "1");
        EXPECT_EQ(boxes.texts(), (QStringList{c.question, c.question}));
        EXPECT_EQ(boxes.shown().at(0).title, "Figyelmeztetés!");
        EXPECT_EQ(itemCount(), before);
        // Yes to every question stores one more.
        boxes->clear();
        // One Yes for each stored row: as many questions as rows are asked, then one row is added.
        for (int i = 0; i < before; ++i)
            boxes->answer(MsgResult::Yes);
        QLineEdit* codeBox[] = {w.Text1, w.Text5, w.Text8};
        QLineEdit* quantityText[] = {w.Text2, w.Text7, w.Text9};
        codeBox[c.page]->setText("X1");
        quantityText[c.page]->setText("1,00");
        w.ward->addItem(c.page);
        EXPECT_EQ(boxes.texts().size(), before);
        EXPECT_EQ(itemCount(), before + 1);
    }
}

TEST_F(WardWindow, quantities_that_do_not_read_as_numbers_are_refused_before_anything_is_stored)
{
    kezdo& w = *window;
    startManualEntry();
    // Each of these is refused as a format error, whatever else is filled in.
    for (const char* quantity : {"1,2,3", "abc", "-5", "(5,00)", "1.234,50", "2,5x"}) {
        SCOPED_TRACE(quantity);
        boxes->clear();
        w.Text5->setText("F1");
        w.Text7->setText(QString::fromUtf8(quantity));
        // The food add's handler is called directly with the quantity already handed on.
        w.ward->SSCommand4_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"Nem jó a mennyiség formátuma!"});
        EXPECT_EQ(itemCount(), 0);
    }
    // The format is judged before the code is missed.
    boxes->clear();
    w.Text1->clear();
    // A bad quantity with no code is refused for the format, not for the code.
    w.Text2->setText("1,2,3");
    w.ward->SSCommand3_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Nem jó a mennyiség formátuma!"});
    boxes->clear();
    w.Text2->clear();
    // An empty quantity with no code: this time the missing code is named.
    w.ward->SSCommand3_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs kiválasztott kód!"});
    boxes->clear();
    w.Text1->setText("12");
    w.ward->SSCommand3_Click();
    // With a code but no quantity, the missing quantity is named.
    EXPECT_EQ(boxes.texts(), QStringList{"Meg kell adnia a mennyiséget is!"});
    EXPECT_EQ(itemCount(), 0);
}

TEST_F(WardWindow, other_services_code_box_narrows_the_table_and_shows_the_only_codes_hint)
{
    kezdo& w = *window;
    startManualEntry();
    w.Text8->setText("E");
    // "E" matches E1, E12 and E2; several codes mean no hint.
    EXPECT_EQ(w.Data5->recordset().recordCount(), 3);
    EXPECT_EQ(w.SSPanel27->caption(), "");
    w.Text8->setText("E2");
    EXPECT_EQ(w.Data5->recordset().recordCount(), 1);
    // One match, and its hint is shown.
    EXPECT_EQ(w.SSPanel27->caption(), "2 irányú");
    // A single code without a hint of its own leaves the last one.
    w.Text8->setText("E12");
    EXPECT_EQ(w.SSPanel27->caption(), "2 irányú");
    // Emptying restores the whole table and keeps the hint.
    w.Text8->clear();
    // All four rows come back, X1 included.
    EXPECT_EQ(w.Data5->recordset().recordCount(), 4);
    EXPECT_EQ(w.SSPanel27->caption(), "2 irányú");
    // Typed pattern characters of the engine are plain characters.
    w.Text8->setText("%");
    // A "%" typed matches no code at all, and with no row the hint is emptied.
    EXPECT_EQ(w.Data5->recordset().recordCount(), 0);
    EXPECT_EQ(w.SSPanel27->caption(), "");
}

TEST_F(WardWindow, unknown_code_is_refused_and_every_box_of_the_tab_emptied)
{
    kezdo& w = *window;
    startManualEntry();
    w.SSTab1->setCurrentIndex(1);
    typeInto(w.Text5, "ZZ");
    // Yes answers the question offering to type another code.
    boxes->answer(MsgResult::Yes);
    // Leaving the code box is what makes the unknown code get judged.
    focusOn(w.MaskEdBox8);
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs ilyen kód!Beír másikat?"});
    EXPECT_EQ(w.Text5->text(), "");
    EXPECT_EQ(w.DBCombo3->text(), "");
    // The focus goes back to the emptied code box.
    EXPECT_EQ(QApplication::focusWidget(), w.Text5);
}

TEST_F(WardWindow, search_runs_on_the_tab_that_opened_it)
{
    kezdo& w = *window;
    startManualEntry();
    // Food: the entry frame stays usable; a name search closes the frame.
    w.SSCommand22->click();
    EXPECT_TRUE(w.SSFrame6->isVisible());
    EXPECT_TRUE(w.SSFrame1->isEnabled());
    EXPECT_EQ(w.Label18->text(), "L");
    // A name search for "étr" matches only "Normál étrend".
    w.SSOption2->click();
    w.Text18->setText("étr");
    w.SSCommand20->click();
    EXPECT_FALSE(w.SSFrame6->isVisible());
    EXPECT_EQ(w.Data6->recordset().recordCount(), 1);

    // Nothing found: a plain box, the whole table back, the frame open.
    w.Text5->setText("F1");
    w.SSCommand22->click();
    w.Text18->setText("nincs");
    w.SSCommand20->click();
    ASSERT_EQ(boxes.texts(), QStringList{"Nincs ilyen!"});
    EXPECT_EQ(boxes.shown().at(0).icon, MsgIcon::None);
    // The plain box carries the program's name as its title.
    EXPECT_EQ(boxes.shown().at(0).title, "Zorivozure");
    EXPECT_TRUE(w.SSFrame6->isVisible());
    EXPECT_EQ(w.Text5->text(), "F1");
    EXPECT_EQ(w.Data6->recordset().recordCount(), 4);
    // Closes the open search frame before the drug search.
    w.SSCommand21->click();

    // Drugs: the entry frame waits for the search; a failed one empties the code.
    boxes->clear();
    w.Text1->setText("12");
    // The drug search disables the entry frame until it ends.
    w.SSCommand19->click();
    EXPECT_FALSE(w.SSFrame1->isEnabled());
    w.Text18->setText("9");
    w.SSCommand20->click();
    // A search that finds nothing empties the drug code box.
    EXPECT_EQ(w.Text1->text(), "");
    w.Text18->setText("1");
    w.SSCommand20->click();
    // A search that finds a row gives the entry frame back.
    EXPECT_TRUE(w.SSFrame1->isEnabled());
    EXPECT_EQ(w.Data7->recordset().recordCount(), 1);
}

// ---- save -------------------------------------------------------------------------

TEST_F(WardWindow, manual_episode_is_stored_once_with_its_identifier)
{
    kezdo& w = *window;
    startManualEntry();
    // The header is filled by the base fixture. The test then empties Text14 and ticks SSCheck2 to
    // see what the save writes for them.
    fillManualHeader("987654321");
    w.Text14->clear();
    w.SSCheck2->setChecked(true);
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kSaved}));
    EXPECT_EQ(stored(1, "Manuális").toInt(), 1);
    EXPECT_EQ(stored(1, "Vjel").toInt(), 1);
    EXPECT_EQ(stored(1, "Tsor").toString(), "0");
    // The stored admission time is expected to be 09:59:00.
    EXPECT_EQ(stored(1, "Fido").toString(), "09:59:00");
    EXPECT_EQ(stored(1, "Int_tipus").toString(), "1");
    // The save puts "0" into the emptied Text14.
    EXPECT_EQ(w.Text14->text(), "0");
    // The first manual episode takes identifier 1 and records it as the last one given.
    EXPECT_EQ(count("select UTOLSO from \"Utolso azonosito\""), 1);
    // The ticked SSCheck1 marks the form as stored.
    EXPECT_TRUE(w.SSCheck1->isChecked());

    boxes->clear();
    boxes->answer(MsgResult::Yes);
    // Saving the same form again is refused after the confirmation, and no second row is written.
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", "Feldolgozott rekordot nem lehet újra felvinni!"}));
    EXPECT_EQ(count("select count(*) from alap"), 1);
}

// The institution code is the program's to fill: the clerk can neither type
// into it nor be sent to it by a refusal.
TEST_F(WardWindow, missing_institution_code_never_sends_the_focus_to_the_filled_in_box)
{
    kezdo& w = *window;
    startManualEntry();
    // The institution box is disabled in manual entry.
    EXPECT_FALSE(w.Text6->isEnabled());
    w.Text6->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    settle();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", "Hiányzik az intézetkód!"}));
    // The focus lands on the register-number box, not on the disabled one.
    EXPECT_EQ(QApplication::focusWidget(), w.Text3);
    EXPECT_EQ(count("select count(*) from alap"), 0);
}

TEST_F(WardWindow, review_modifies_in_place_and_manual_entry_after_it_adds_again)
{
    kezdo& w = *window;
    addEpisode(7, "111111111");
    // Review loads episode 7 and turns the save button into "Módosítás".
    w.tete->trigger();
    EXPECT_EQ(w.SSCommand1->caption(), "Módosítás");
    EXPECT_TRUE(w.SSCommand1->isVisible());
    w.Text4->setText("000000000");
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    EXPECT_EQ(stored(7, "Taj").toString(), "000000000");
    // A modification does not move UTOLSO.
    EXPECT_EQ(count("select UTOLSO from \"Utolso azonosito\""), 7);

    // Manual entry straight after review adds a new episode.
    startManualEntry();
    EXPECT_FALSE(w.SSCheck5->isChecked());
    EXPECT_EQ(w.SSCommand1->caption(), "Felvitel");
    // Identifier 8 follows the 7 that addEpisode recorded.
    EXPECT_EQ(w.Label1->text(), "8");
    fillManualHeader("222222222");
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    EXPECT_EQ(count("select count(*) from alap"), 2);
    EXPECT_EQ(stored(7, "T_szam").toString(), "111111111");
    EXPECT_EQ(stored(8, "T_szam").toString(), "222222222");
}

TEST_F(WardWindow, modification_writes_the_episode_on_show_wherever_the_walk_stands)
{
    kezdo& w = *window;
    addEpisode(7, "111111111");
    addEpisode(8, "222222222");
    w.tete->trigger();
    // The walk moves forward to episode 8.
    w.SSCommand16->click();
    ASSERT_EQ(w.Label1->text(), "8");
    // Something else moves the episode connection (a list, an export).
    w.Data3->recordset().moveFirst();
    w.Text4->setText("000000000");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kSaved}));
    EXPECT_EQ(stored(8, "Taj").toString(), "000000000");
    EXPECT_EQ(stored(8, "T_szam").toString(), "222222222");
    // Episode 7 stays as it was, so the write followed the form, not the connection.
    EXPECT_EQ(stored(7, "Taj").toString(), "123456788");
    EXPECT_EQ(stored(7, "T_szam").toString(), "111111111");

    // The episode on show was deleted meanwhile: refused, nothing written.
    entered()->exec("delete from alap where Azonosito = 8");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    // The refusal comes last, after the confirmation.
    EXPECT_EQ(boxes.texts().last(), "A módosítandó adatlap nincs felvéve! Nem lehet módosítani!");
    EXPECT_EQ(count("select count(*) from alap"), 1);
    EXPECT_EQ(stored(7, "Taj").toString(), "123456788");
}

TEST_F(WardWindow, a_refused_modification_leaves_the_stored_mark_and_the_form)
{
    kezdo& w = *window;
    addEpisode(7, "111111111");
    int printed = 0;
    // The certificate print is replaced by a counter, so the test can tell whether it ran.
    w.printCertificate = [&] { ++printed; };
    struct Case {
        const char* spoiled;
        std::function<void()> spoil;
        QString refusal;
    };
    // Each case spoils one required header field and names the refusal it should bring.
    const Case cases[] = {
        {"register number", [&] { w.Text3->setText(" "); }, "Hiányzik a törzsszám!"},
        {"institution code", [&] { w.Text6->clear(); }, "Hiányzik az intézetkód!"},
        {"ward sign", [&] { w.Combo2->setEditText(""); }, "Hiányzik az ellátást végző osztály jele!"},
        {"admission date", [&] { w.MaskEdBox1->setText(""); }, "Üres felvételi dátum!"},
    };
    for (const Case& c : cases) {
        // Each case reloads episode 7 in review, so every refusal starts from a stored form.
        w.tete->trigger();
        ASSERT_TRUE(w.SSCheck1->isChecked());
        boxes->clear();
        c.spoil();
        w.Text14->clear(); // a save would put "0" here
        boxes->answer(MsgResult::Yes);
        w.SSCommand1->click();
        EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", c.refusal})) << c.spoiled;
        // The stored mark, the button caption and the empty Text14 show that the refusal changed
        // nothing on the form.
        EXPECT_TRUE(w.SSCheck1->isChecked()) << c.spoiled;
        EXPECT_EQ(w.SSCommand1->caption(), "Módosítás") << c.spoiled;
        EXPECT_EQ(w.Text14->text(), "") << c.spoiled;
        EXPECT_EQ(stored(7, "T_szam").toString(), "111111111") << c.spoiled;

        // The certificate still sees a stored episode.
        boxes->clear();
        const int before = printed;
        // A refused modification does not stop the certificate, which prints without any box.
        w.certificateButton()->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.spoiled << ": " << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(printed, before + 1) << c.spoiled;
        // SSCommand2 is clicked before the next case triggers review again.
        w.SSCommand2->click();
    }

    // Once every check passes, the modification is stored and the mark stays.
    w.tete->trigger();
    w.Text4->setText("000000000");
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kSaved}));
    EXPECT_EQ(stored(7, "Taj").toString(), "000000000");
    EXPECT_TRUE(w.SSCheck1->isChecked());
}

TEST_F(WardWindow, review_of_an_empty_selection_refuses_the_save)
{
    kezdo& w = *window;
    w.tete->trigger();
    // An empty table gives "Nincs adat!" and a count of 0.
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs adat!"});
    EXPECT_EQ(w.Label8->text(), "0");
    boxes->clear();
    // The form was left as it was (empty), so the clerk types a whole header.
    fillManualHeader("333333333");
    w.Text6->setText("1234");
    w.MaskEdBox1->setText("2005.08.24.");
    w.MaskEdBox2->setText("08:00");
    w.MaskEdBox3->setText("2005.08.24.");
    w.MaskEdBox4->setText("10:00");
    boxes->answer(MsgResult::Yes);
    w.SSCommand1->click();
    // With no episode loaded, the save is still a modification and is refused.
    EXPECT_EQ(boxes.texts().last(), "A módosítandó adatlap nincs felvéve! Nem lehet módosítani!");
    EXPECT_EQ(count("select count(*) from alap"), 0);
}

TEST_F(WardWindow, review_loads_a_row_with_empty_fields)
{
    kezdo& w = *window;
    // A row holding only an identifier and a register number; every other column is NULL.
    entered()->exec("insert into alap (Azonosito, T_szam) values (3, '444')");
    w.Data3->refresh();
    w.tete->trigger();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w.Label1->text(), "3");
    EXPECT_EQ(w.Text3->text(), "444");
    // A NULL column loads as an empty box, with no box shown.
    EXPECT_EQ(w.Text4->text(), "");
}

// ---- processing, walking, finding, jumping -------------------------------------------

TEST_F(WardWindow, processing_save_writes_episode_identifier_and_mark_together_and_walks_on_to_a_new_one)
{
    kezdo& w = *window;
    // Two unprocessed records; the set-up starts on the first.
    addKonv("100000001", QVariant(), false);
    addKonv("100000002", QVariant(), false);
    w.feldolg->trigger();
    EXPECT_EQ(w.SSFrame1->caption(), "Adatleválogatás a TALVIRON floppyról");
    EXPECT_EQ(w.Label1->text(), "1");
    // Label1 is the identifier to be used (1); Label8 is the number of records (2).
    EXPECT_EQ(w.Label8->text(), "2");
    EXPECT_EQ(w.Text3->text(), "100000001");
    EXPECT_EQ(w.Text11->text(), "0101");
    w.Combo2->setEditText("0 - Saját osztály");
    // An item added while processing is not flagged as manual.
    addByKeys(0, "12", "1");
    EXPECT_EQ(item("12", "Manuális").toInt(), 0);

    boxes->clear();
    boxes->answer(MsgResult::Yes); // save
    // No to the offer of another ward marks the record as processed.
    boxes->answer(MsgResult::No);  // not for another ward: processed
    w.SSCommand1->click();
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Biztos fel akarja venni?", "Kívánja más osztályhoz is rögzíteni?", kSaved}));
    EXPECT_EQ(stored(1, "Manuális").toInt(), 0);
    // The disease code "I2100" is stored with the episode.
    EXPECT_EQ(stored(1, "Betegseg").toString(), "I2100");
    EXPECT_EQ(converted()->scalar("select Feldolgozva from konv where Torzsszam = '100000001'").toInt(), 1);
    EXPECT_EQ(count("select UTOLSO from \"Utolso azonosito\""), 1);

    // The next record is a new episode: its own identifier, no items yet.
    boxes->clear();
    // The next record gets a fresh identifier and an empty item grid.
    w.SSCommand9->click();
    EXPECT_EQ(w.Text3->text(), "100000002");
    EXPECT_EQ(w.Label1->text(), "2");
    EXPECT_EQ(w.Data8->recordset().recordCount(), 0);
    boxes->answer(MsgResult::Yes);
    // Yes to another ward stores the episode but leaves the record unprocessed.
    boxes->answer(MsgResult::Yes); // for another ward too: stays unprocessed
    w.SSCommand1->click();
    EXPECT_EQ(count("select count(*) from alap"), 2);
    EXPECT_EQ(converted()->scalar("select Feldolgozva from konv where Torzsszam = '100000002'").toInt(), 0);
}

TEST_F(WardWindow, converted_records_walk_to_both_ends)
{
    kezdo& w = *window;
    for (const char* t : {"1", "2", "3"})
        addKonv(t, QVariant(), false);
    w.feldolg->trigger();
    // The position label counts from 0 while processing.
    EXPECT_EQ(w.Label7->text(), "0");
    boxes->clear();
    w.SSCommand8->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis eleje!"});
    // The start-of-data notice is a plain box, not a warning.
    EXPECT_EQ(boxes.shown().at(0).icon, MsgIcon::None);
    w.SSCommand9->click();
    w.SSCommand9->click();
    EXPECT_EQ(w.Label7->text(), "2");
    EXPECT_EQ(w.Text3->text(), "3");
    boxes->clear();
    // A step past the last record shows the end notice and stays on that record.
    w.SSCommand9->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis vége!"});
    EXPECT_EQ(w.Text3->text(), "3");
    EXPECT_EQ(w.Label7->text(), "2");
}

TEST_F(WardWindow, stored_episodes_walk_to_both_ends)
{
    kezdo& w = *window;
    addEpisode(1, "111");
    addEpisode(2, "222");
    w.tete->trigger();
    // In review the position label starts at 1; Label8 counts the episodes.
    EXPECT_EQ(w.Label7->text(), "1");
    EXPECT_EQ(w.Label8->text(), "2");
    w.SSCommand16->click();
    EXPECT_EQ(w.Label7->text(), "2");
    EXPECT_EQ(w.Text3->text(), "222");
    boxes->clear();
    w.SSCommand16->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis vége!"});
    EXPECT_EQ(w.Label7->text(), "2");
    w.SSCommand15->click();
    EXPECT_EQ(w.Text3->text(), "111");
    boxes->clear();
    w.SSCommand15->click();
    // A step before the first episode shows the start notice.
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis eleje!"});
    EXPECT_EQ(w.Label7->text(), "1");
}

TEST_F(WardWindow, find_by_register_number_in_review_and_in_processing)
{
    kezdo& w = *window;
    addEpisode(1, "111");
    addEpisode(2, "222");
    addEpisode(3, "222");
    w.tete->trigger();
    // SSCommand25 opens the find and SSCommand26 runs it on the number in Text19.
    w.SSCommand25->click();
    w.Text19->setText("222");
    w.SSCommand26->click();
    EXPECT_EQ(w.Label8->text(), "2");
    EXPECT_EQ(w.Label7->text(), "1");
    // Two episodes share "222". The find selects both and shows the first, identifier 2.
    EXPECT_EQ(w.Label1->text(), "2");
    // Typed pattern characters are plain: nothing is found, nothing changes.
    w.Text19->setText("22%");
    w.SSCommand26->click();
    EXPECT_EQ(w.Label1->text(), "2");
    // The walk keeps the earlier find's selection; walking past its end is
    // no failure.
    boxes->clear();
    // Two steps forward inside a selection of two reach its end.
    w.SSCommand16->click();
    w.SSCommand16->click();
    EXPECT_TRUE(boxes.texts().contains("Adatbázis vége!"));
    w.SSCommand2->click();

    addKonv("555", QVariant(), false);
    // Of the two "555" records, one is processed. The find counts only the unprocessed one and
    // hides the processed box.
    addKonv("555", QVariant(), true);
    addKonv("666", QVariant(), true);
    w.feldolg->trigger();
    w.Text19->setText("555");
    w.SSCommand26->click();
    EXPECT_EQ(w.Label8->text(), "1");
    EXPECT_FALSE(w.SSCheck1->isVisible());
    // A blank register number selects every record, processed ones too.
    w.Text19->setText(" ");
    w.SSCommand26->click();
    // All three records are selected, the two processed ones included.
    EXPECT_EQ(w.Label8->text(), "3");
    w.SSCommand9->click();
    w.SSCommand9->click();
    // The third record is "666", a processed one.
    EXPECT_EQ(w.Text3->text(), "666");
    // Processed, its box ticked, shown under the next free identifier,
    // which is not stored.
    EXPECT_TRUE(w.SSCheck1->isVisible());
    EXPECT_TRUE(w.SSCheck1->isChecked());
    // An empty find keeps the record on show and the walk it belongs to.
    w.Text19->setText("nincs");
    w.SSCommand26->click();
    // The record on show and the selection of 3 stay.
    EXPECT_EQ(w.Text3->text(), "666");
    EXPECT_EQ(w.Label8->text(), "3");
    boxes->clear();
    w.SSCommand9->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Adatbázis vége!"});
    w.SSCommand8->click();
    // The first record of the three-record selection shows position 1.
    EXPECT_EQ(w.Label7->text(), "1");
}

TEST_F(WardWindow, a_review_after_a_find_that_met_nothing_keeps_the_episode_and_its_items_on_show)
{
    kezdo& w = *window;
    addEpisode(1, "111");
    addEpisode(2, "222");
    addWardItem("1", "E1", "E");
    addWardItem("2", "12", "G");
    addWardItem("2", "F1", "L");
    // Collects the item codes shown in the grid, read from the column headed "Ráfordításkód".
    auto shownItems = [&] {
        QStringList codes;
        const auto& m = w.DBGrid1->recordsetModel();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                if (m.headerData(c, Qt::Horizontal).toString() == "Ráfordításkód")
                    codes << m.data(m.index(r, c)).toString();
        return codes;
    };
    w.tete->trigger();
    w.SSCommand25->click();
    w.Text19->setText("222");
    w.SSCommand26->click();
    ASSERT_EQ(w.Label1->text(), "2");
    const QStringList items = shownItems();
    // Episode 2 shows its own two items, not episode 1's E1.
    ASSERT_EQ(items, (QStringList{"12", "F1"}));

    w.SSCommand25->click();
    w.Text19->setText("nincs");
    // This find meets nothing.
    w.SSCommand26->click();
    boxes->clear();
    // The find that met nothing left the walk on the earlier find's episodes.
    w.tete->trigger();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w.Label1->text(), "2");
    EXPECT_EQ(w.Text3->text(), "222");
    // The items grid still lists episode 2's items.
    EXPECT_EQ(shownItems(), items);
}

TEST_F(WardWindow, jump_takes_the_whole_record_and_a_position_outside_changes_nothing)
{
    kezdo& w = *window;
    for (const char* t : {"1", "2", "3", "4", "5"})
        addKonv(t, QVariant(), false, QStringLiteral("9876A0202"));
    w.feldolg->trigger();
    w.Text12->setText("2");
    // Jumping to 2 shows record "3", the third, with position label "3".
    w.SSCommand10->click();
    EXPECT_EQ(w.Label7->text(), "3");
    EXPECT_EQ(w.Text3->text(), "3");
    // From 9876A0202 the institution (9876), the care type (A) and the ward (0202) are filled in.
    EXPECT_EQ(w.Text6->text(), "9876");
    EXPECT_EQ(w.Label6->text(), "A");
    EXPECT_EQ(w.Text11->text(), "0202");
    EXPECT_EQ(w.MaskEdBox2->text(), "08:05");
    EXPECT_EQ(w.MaskEdBox3->text(), "2005.08.30.");
    // The jump empties its own box after use.
    EXPECT_EQ(w.Text12->text(), "");
    // With five records, "5" is already outside, as are -1 and 99. None of them moves the record
    // on show.
    for (const char* outside : {"5", "-1", "99"}) {
        w.Text12->setText(outside);
        w.SSCommand10->click();
        EXPECT_EQ(w.Text3->text(), "3") << outside;
        EXPECT_EQ(w.Label7->text(), "3") << outside;
    }
    w.Text12->clear();
    // An empty position jumps to the first record.
    w.SSCommand10->click();
    EXPECT_EQ(w.Text3->text(), "1");
    EXPECT_EQ(w.Label7->text(), "1");
}

TEST_F(WardWindow, new_episode_in_processing_takes_the_first_unprocessed_record)
{
    kezdo& w = *window;
    addKonv("1", QVariant(), false);
    addKonv("2", QVariant(), false);
    w.feldolg->trigger();
    w.SSCommand9->click();
    EXPECT_EQ(w.Text3->text(), "2");
    boxes->answer(MsgResult::Yes);
    // Yes confirms the new episode, which starts again at the first unprocessed record.
    w.SSCommand14->click();
    EXPECT_EQ(w.Text3->text(), "1");
    EXPECT_EQ(w.Label7->text(), "0");
    // The position label is back at 0 and the selection is still two records.
    EXPECT_EQ(w.Label8->text(), "2");
}

// ---- set-ups and controls without a row ---------------------------------------------

TEST_F(WardWindow, manual_entry_opens_the_diagnostics_table_on_the_code_tables)
{
    kezdo& w = *window;
    startManualEntry();
    ASSERT_NE(w.Data12->database(), nullptr);
    // The diagnostics table reads from the window's code-table connection.
    EXPECT_EQ(w.Data12->database(), w.codeTables());
    EXPECT_EQ(w.Data12->recordSource(), "select * from Diagnos order by kod");
    EXPECT_EQ(w.SSTab1->tabText(3), "Diagnosztika");
    // The diagnostics panel sits on tab 3 and is visible within it.
    EXPECT_TRUE(w.SSPanel29->isVisibleTo(w.SSTab1->widget(3)));
}

TEST_F(WardWindow, combo_click_or_grid_enter_without_a_row_does_nothing)
{
    kezdo& w = *window;
    startManualEntry();
    // No food code starts with "F9", so the grid has no row.
    w.Text5->setText("F9"); // narrows the food table to nothing
    ASSERT_EQ(w.Data6->recordset().recordCount(), 0);
    // 13 is the Enter key code given to the grid's key handler.
    int enter = 13;
    w.ward->grid_KeyDown(1, enter, 0);
    w.ward->grid_DblClick(1);
    w.ward->combo_Click(1);
    w.ward->combo_Click(2);
    // With no row to take, the code box keeps what was typed and no box is shown.
    EXPECT_EQ(w.Text5->text(), "F9");
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace

namespace {

TEST_F(WardWindow, processing_set_up_takes_the_first_unprocessed_record_and_sets_its_flags)
{
    kezdo& w = *window;
    // With the last identifier at 41, processing offers 42.
    entered()->exec("update \"Utolso azonosito\" set UTOLSO = 41");
    // The processed record "1" is skipped, so the first shown is "2" and the count is 2.
    addKonv("1", QVariant(), true);
    addKonv("2", QVariant(), false);
    addKonv("3", QVariant(), false);
    // Ticked beforehand, so the set-up can be seen clearing it.
    w.SSCheck4->setChecked(true);
    w.feldolg->trigger();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w.Label8->text(), "2");
    EXPECT_EQ(w.Label7->text(), "0");
    EXPECT_EQ(w.Label1->text(), "42");
    EXPECT_EQ(w.Text3->text(), "2");
    EXPECT_TRUE(w.SSCheck3->isChecked());
    EXPECT_FALSE(w.SSCheck4->isChecked());
    // The panel shows the record's own identifier, care type included,
    // whatever care type the ward table gives its ward.
    EXPECT_EQ(w.SSPanel22->caption(), "1234E0101");
    // Processing disables adAction and hides DBCombo1, while the walking, jumping and find
    // controls are shown.
    EXPECT_FALSE(w.adAction->isEnabled());
    for (QWidget* shown : std::initializer_list<QWidget*>{w.SSCommand8, w.SSCommand9, w.SSCommand10, w.Text12,
                                                          w.SSCommand25, w.Text11})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_FALSE(w.DBCombo1->isVisible());
}

TEST_F(WardWindow, processing_with_nothing_to_process_gives_the_window_back)
{
    kezdo& w = *window;
    // The only record is already processed, so there is nothing to process.
    addKonv("1", QVariant(), true);
    w.feldolg->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Nincs konvertált feldolgozandó adat!"});
    EXPECT_EQ(boxes.shown().at(0).title, "Figyelmeztetés");
    EXPECT_FALSE(w.SSFrame1->isVisible());
    // The action and the toolbar are enabled again after the warning.
    EXPECT_TRUE(w.adAction->isEnabled());
    EXPECT_TRUE(w.Toolbar1->isEnabled());
}

TEST_F(WardWindow, manual_entry_without_institution_data_is_refused)
{
    kezdo& w = *window;
    // With no institution row, manual entry refuses to start and the frame stays hidden.
    entered()->exec("delete from intadatok");
    w.fel->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Ki kell töltenie az intézeti adatokat"});
    EXPECT_FALSE(w.SSFrame1->isVisible());
    EXPECT_TRUE(w.adAction->isEnabled());
}

} // namespace
