// The ward-code window: adding, correcting and deleting codes, its refusals,
// the view of the table, and how it holds and gives back the main window.
#include "tests/app/secondary/secondaryfixture.h"
#include "tests/support/otherprogram.h"

#include "app/windows/okodkarbform.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using platform::MsgIcon;

namespace {

// One row of the code table as three texts, compared field by field so that a whole table can be
// checked with a single list equality.
struct WardRow {
    QString okod, name, ojelleg;
    bool operator==(const WardRow&) const = default;
};

// Lets GoogleTest print a row as its three texts joined by bars when an expectation on rows fails.
void PrintTo(const WardRow& r, std::ostream* os)
{
    *os << r.okod.toStdString() << "|" << r.name.toStdString() << "|" << r.ojelleg.toStdString();
}

// Reads the combo's items in display order, so a test can compare the main window's list against
// an exact list. An empty combo gives an empty list.
QStringList comboEntries(const platform::DBCombo* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// Adds helpers that open the windows on an emptied table and read or write the table through the
// entered-data connection rather than through the windows under test.
class WardCodesTest : public SecondaryTest {
protected:
    // The main window, in a data folder without the sample ward codes.
    kezdo& openWithoutWards()
    {
        // The rows are deleted only after the window has opened, so the main window's second data
        // control is refreshed to read the emptied table again.
        kezdo& w = open();
        entered()->exec(QStringLiteral("delete from Osztálykódok"));
        w.Data2->refresh();
        return w;
    }

    // Opens the code window from the menu action on an empty table and makes it active. It then
    // clears the message boxes recorded so far, so each test sees only the boxes its own steps
    // raise.
    okodkarbform& openWardCodes()
    {
        kezdo& w = openWithoutWards();
        w.okodkarb->trigger();
        EXPECT_TRUE(w.okodkarbWindow);
        activate(w.okodkarbWindow);
        boxes->clear();
        return *w.okodkarbWindow;
    }

    void addWard(const QString& okod, const QString& name, const QString& ojelleg)
    {
        // Writes with bound parameters straight to the table, so a window sees the row only when
        // it reads the table again.
        entered()->exec(QStringLiteral("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values (?, ?, ?)"),
                        {okod, name, ojelleg});
    }

    // Walks the recordset by absolute position from zero to recordCount minus one and returns the
    // rows in that order. The expected lists below depend on it: for example, the corrected AB01
    // row is still listed first.
    QList<WardRow> rows()
    {
        QList<WardRow> out;
        auto rs = platform::db::Recordset::open(entered(), QStringLiteral("Osztálykódok"));
        for (int i = 0; i < rs->recordCount(); ++i) {
            rs->setAbsolutePosition(i);
            out.append({rs->text(QStringLiteral("Okod")), rs->text(QStringLiteral("Megnevezés")),
                        rs->text(QStringLiteral("Ojelleg"))});
        }
        return out;
    }

    // The window is expected to clear its option after each action, so the tests check that none
    // of the four buttons stays checked.
    static bool anyOptionSelected(const okodkarbform& f)
    {
        return f.SSOption1->isChecked() || f.SSOption2->isChecked() || f.SSOption3->isChecked()
            || f.SSOption4->isChecked();
    }
};

// Checks the rules without a window. Each care-type entry, in list order, is stored as its first
// character, and a hand-typed entry keeps only its first character too.
TEST(WardCodeRules, care_types_store_their_first_character_and_codes_need_four_characters)
{
    QStringList stored;
    for (const QString& entry : wardcodes::careTypeEntries())
        stored << wardcodes::storedCareType(entry);
    EXPECT_EQ(stored, (QStringList{"1", "2", "3", "4", "5", "A", "C", "E", "G", "K", "R", "M"}));
    EXPECT_EQ(wardcodes::storedCareType(QStringLiteral("x kézzel írt")), QStringLiteral("x"));

    // Each pair is an input and whether the length rule refuses it. Blank codes pass here and are
    // caught by the missing-data check instead. " 01 " passes because its four characters are
    // counted with their spaces, while " 01" has three and is refused.
    const std::pair<const char*, bool> lengths[] = {
        {"", false}, {"   ", false}, {"0", true}, {"01", true}, {" 01", true}, {"0101", false}, {" 01 ", false},
    };
    // The code is printed in quotes so that blanks are visible when an expectation fails.
    for (const auto& [code, refused] : lengths)
        EXPECT_EQ(wardcodes::codeLengthRefused(QString::fromUtf8(code)), refused) << '"' << code << '"';
}

TEST_F(WardCodesTest, adding_stores_the_row_and_the_main_window_lists_it_at_once)
{
    okodkarbform& f = openWardCodes();
    typeInto(f.Text1, QStringLiteral("0101"));
    typeInto(f.Text2, QStringLiteral("Belgyógyászat"));
    // Index 5 is the sixth care-type entry, whose stored character is A, as the row check below
    // confirms.
    f.Combo1->setCurrentIndex(5); // "A = ápolási otthon"
    clickOn(f.SSOption1);

    // single() requires exactly one box, so a second message, such as one from the code box's
    // leave check, would fail here.
    const platform::MsgBoxRequest& box = boxes.single();
    EXPECT_EQ(box.text, QStringLiteral("Az adatok felvitele sikeres!"));
    EXPECT_EQ(box.title, QStringLiteral("Sebrix"));
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(rows(), (QList<WardRow>{{"0101", "Belgyógyászat", "A"}}));
    // After a successful add, all three boxes are emptied and no option stays checked.
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_EQ(f.Combo1->currentText(), QString());
    EXPECT_FALSE(anyOptionSelected(f));
    // The main window's combo lists the new code without a refresh by the test.
    EXPECT_EQ(comboEntries(window->DBCombo1), QStringList{"0101"});

    // The same code again is a second row: the window enforces no uniqueness.
    typeInto(f.Text1, QStringLiteral("0101"));
    // Typing a stored code fills the name and care type from its row. The combo shows only the
    // stored character, not a full list entry.
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Belgyógyászat"));
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("A")) << "the stored character alone";
    // A plain click() does not move the focus, so it adds again without going through the code
    // box's leave check.
    f.SSOption1->click();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(comboEntries(window->DBCombo1), (QStringList{"0101", "0101"}));
}

TEST_F(WardCodesTest, a_fresh_data_folder_has_two_sample_ward_codes_to_choose_from)
{
    // Each of the two program profiles is opened on a fresh data folder. Both must come with the
    // same two rows.
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        SCOPED_TRACE(info->name.toStdString());
        kezdo& w = open(*info);
        EXPECT_EQ(comboEntries(w.DBCombo1), (QStringList{"0111", "0211"}));
        EXPECT_EQ(rows(), (QList<WardRow>{{"0111", "Belgyógyászat", "1"}, {"0211", "Sebészet", "1"}}));
        // The main window is dropped before the next profile opens its own.
        window.reset();
    }
}

TEST_F(WardCodesTest, correcting_and_deleting_find_the_code_in_any_letter_case)
{
    kezdo& w = openWithoutWards();
    addWard(QStringLiteral("AB01"), QStringLiteral("Sebészet"), QStringLiteral("1"));
    addWard(QStringLiteral("0202"), QStringLiteral("Szemészet"), QStringLiteral("1"));
    w.Data2->refresh();
    w.okodkarb->trigger();
    okodkarbform& f = *w.okodkarbWindow;
    activate(&f);

    // The lower-case lookup finds the stored upper-case AB01.
    typeInto(f.Text1, QStringLiteral("ab01"));
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Sebészet"));
    f.Text2->setText(QStringLiteral("Általános sebészet"));
    // A hand-typed care type is stored as its first character, R.
    f.Combo1->setEditText(QStringLiteral("R kézzel"));
    clickOn(f.SSOption2);
    EXPECT_EQ(boxes.texts(), QStringList{"A javítás sikeres volt!"});
    // The correction rewrites the stored code in the typed case and keeps the boxes.
    EXPECT_EQ(rows(), (QList<WardRow>{{"ab01", "Általános sebészet", "R"}, {"0202", "Szemészet", "1"}}));
    // Unlike adding and deleting, a correction leaves the code and name boxes filled.
    EXPECT_EQ(f.Text1->text(), QStringLiteral("ab01"));
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Általános sebészet"));
    EXPECT_FALSE(anyOptionSelected(f));
    EXPECT_EQ(comboEntries(w.DBCombo1), (QStringList{"ab01", "0202"}));

    boxes->clear();
    // Deleting uses the upper-case form, and the stored lower-case row is still found.
    f.Text1->setText(QStringLiteral("AB01"));
    clickOn(f.SSOption3);
    // The message repeats the code as it was typed.
    EXPECT_EQ(boxes.texts(), QStringList{"Az AB01 osztálykód törölve a regisztrációból!"});
    EXPECT_EQ(rows(), (QList<WardRow>{{"0202", "Szemészet", "1"}}));
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_EQ(f.Combo1->currentText(), QString());
    EXPECT_EQ(comboEntries(w.DBCombo1), QStringList{"0202"});
}

// A code shown in the boxes that another program changed since is neither
// corrected nor deleted: the clerk is told, and the boxes show the code as
// stored now.
TEST_F(WardCodesTest, a_code_another_program_changed_since_it_was_shown_is_neither_corrected_nor_deleted)
{
    // Pairs a trace name with a pointer to an option member, so one loop drives both correction
    // and deletion through f.*c.option.
    const struct {
        const char* name;
        QRadioButton* okodkarbform::*option;
    } cases[] = {{"Javítás", &okodkarbform::SSOption2}, {"Törlés", &okodkarbform::SSOption3}};
    kezdo& w = openWithoutWards();
    addWard(QStringLiteral("0101"), QStringLiteral("Sebészet"), QStringLiteral("1"));
    w.Data2->refresh();
    w.okodkarb->trigger();
    okodkarbform& f = *w.okodkarbWindow;
    activate(&f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from the same stored name, because the previous pass leaves the other
        // program's text in the table.
        entered()->exec(QStringLiteral("update Osztálykódok set Megnevezés = 'Sebészet'"));
        // The code box is emptied and focused before typing, so the code is looked up afresh and
        // the name box shows the stored text.
        f.Text1->clear();
        focusOn(f.Text1);
        typeInto(f.Text1, QStringLiteral("0101"));
        ASSERT_EQ(f.Text2->text(), QStringLiteral("Sebészet"));
        {
            // The other program is scoped so that it has finished with the file before the window
            // acts.
            testsupport::OtherProgram other(entered()->path());
            other.run(QStringLiteral("update Osztálykódok set Megnevezés = 'Idegsebészet' where Okod = '0101'"));
        }
        // The name box is changed so that a correction, if one went through, would show up in the
        // table.
        f.Text2->setText(QStringLiteral("Általános sebészet"));
        boxes->clear();
        clickOn(f.*c.option);
        // Exactly one box is required. On failure all the texts, joined by bars, are printed.
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("A kijelölt sort közben egy másik program törölte vagy "
                                                             "átírta")))
            << boxes.texts()[0].toStdString();
        // The table keeps the other program's text, and the window reloads it into the name box.
        EXPECT_EQ(rows(), (QList<WardRow>{{"0101", "Idegsebészet", "1"}}));
        EXPECT_EQ(f.Text1->text(), QStringLiteral("0101"));
        EXPECT_EQ(f.Text2->text(), QStringLiteral("Idegsebészet"));
        EXPECT_FALSE(anyOptionSelected(f));
    }
}

TEST_F(WardCodesTest, refusals_store_nothing_and_say_why)
{
    struct Case {
        const char* what;
        QString code, name, careType;
        // Any value other than 1 or 2 selects the delete option.
        int option; // 1 add, 2 correct, 3 delete
        QString message;
        MsgIcon icon;
        QString title;
        // Only the two correction refusals, for a missing name and a short code, leave their
        // option checked. Every other refusal clears it.
        bool optionStaysSelected;
    };
    const QString missing = QStringLiteral("Hiányzó adatok");
    const QString unknown = QStringLiteral("Ilyen osztálykód nincs regisztrálva!");
    // The expected text comes from the same constant the rule code uses.
    const QString shortCode = wardcodes::kCodeLengthMessage;
    const Case cases[] = {
        {"add without a name", "0303", "", "1", 1, missing, MsgIcon::Critical, "Hiba!", false},
        {"add without a care type", "0303", "Fül-orr-gégészet", " ", 1, missing, MsgIcon::Critical, "Hiba!", false},
        {"add without a code", "  ", "Fül-orr-gégészet", "1", 1, missing, MsgIcon::Critical, "Hiba!", false},
        {"add with a short code", "03", "Fül-orr-gégészet", "1", 1, shortCode, MsgIcon::None, "Sebrix", false},
        {"correct without a name", "0101", "", "1", 2, missing, MsgIcon::Critical, "Hiba!", true},
        {"correct with a short code", "01", "Fül-orr-gégészet", "1", 2, shortCode, MsgIcon::None, "Sebrix", true},
        {"correct an unknown code", "0909", "Fül-orr-gégészet", "1", 2, unknown, MsgIcon::None, "Sebrix", false},
        {"delete an unknown code", "0909", "", "", 3, unknown, MsgIcon::None, "Sebrix", false},
        {"delete without a code", "", "", "", 3, "Adjon meg osztálykódot!", MsgIcon::None, "Sebrix", false},
    };
    okodkarbform& f = openWardCodes();
    // One stored code lets "correct without a name" and "correct with a short code" be tested
    // apart from the unknown-code refusal.
    addWard(QStringLiteral("0101"), QStringLiteral("Belgyógyászat"), QStringLiteral("1"));
    // Every case must leave the table exactly as it was in this snapshot.
    const QList<WardRow> before = rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.Text1->setText(c.code);
        f.Text2->setText(c.name);
        f.Combo1->setEditText(c.careType);
        boxes->clear();
        QRadioButton* option = c.option == 1 ? f.SSOption1 : c.option == 2 ? f.SSOption2 : f.SSOption3;
        // click() does not move the focus, so short codes reach the action's own length check
        // rather than the code box's leave check.
        option->click();
        const platform::MsgBoxRequest& box = boxes.single();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(option->isChecked(), c.optionStaysSelected);
        // Run after each case, before the next case fills the boxes.
        f.ssoptiontrl();
    }
}

TEST_F(WardCodesTest, leaving_the_code_box_with_a_short_code_sends_the_focus_back)
{
    okodkarbform& f = openWardCodes();
    // A blank code, four characters including spaces, and a full code all leave the code box
    // silently, as the length rule allows.
    for (const char* code : {"", " 01 ", "0101"}) {
        SCOPED_TRACE(code);
        boxes->clear();
        typeInto(f.Text1, QString::fromUtf8(code));
        focusOn(f.Text2);
        EXPECT_TRUE(boxes.shown().isEmpty());
        f.Text1->clear();
    }
    // Two characters are refused when the box is left, and the focus is sent back to the code box.
    typeInto(f.Text1, QStringLiteral("01"));
    focusOn(f.Text2);
    const platform::MsgBoxRequest& box = boxes.single();
    EXPECT_EQ(box.text, wardcodes::kCodeLengthMessage);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(QApplication::focusWidget(), f.Text1);
}

TEST_F(WardCodesTest, a_quote_in_a_code_is_stored_found_and_deleted_like_any_character)
{
    okodkarbform& f = openWardCodes();
    // The quote in both code and name must be stored as typed, with nothing escaped or dropped.
    f.Text1->setText(QStringLiteral("0'1A"));
    f.Text2->setText(QStringLiteral("Idé'zőjel"));
    f.Combo1->setEditText(QStringLiteral("1"));
    f.SSOption1->click();
    EXPECT_EQ(rows(), (QList<WardRow>{{"0'1A", "Idé'zőjel", "1"}}));

    // A lower-case lookup that contains the quote still finds the row and fills the name.
    f.Text1->setText(QStringLiteral("0'1a"));
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Idé'zőjel"));
    boxes->clear();
    f.SSOption3->click();
    // The deletion message shows the code as typed, quote included.
    EXPECT_EQ(boxes.texts(), QStringList{"Az 0'1a osztálykód törölve a regisztrációból!"});
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(WardCodesTest, viewing_sorts_the_table_and_a_double_click_hides_it)
{
    okodkarbform& f = openWardCodes();
    // The rows are inserted out of order. Names A, B and C make the sorted order easy to read.
    addWard(QStringLiteral("0303"), QStringLiteral("C"), QStringLiteral("1"));
    addWard(QStringLiteral("0101"), QStringLiteral("A"), QStringLiteral("1"));
    addWard(QStringLiteral("0202"), QStringLiteral("B"), QStringLiteral("1"));
    // The grid stays hidden until the view option is chosen.
    EXPECT_FALSE(f.DBGrid1->isVisible());

    // Choosing to view shows the grid and clears the option.
    f.SSOption4->click();
    EXPECT_TRUE(f.DBGrid1->isVisible());
    EXPECT_FALSE(anyOptionSelected(f));
    auto& model = f.DBGrid1->recordsetModel();
    QStringList shown, headings;
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.index(r, 0).data().toString();
    for (int c = 0; c < model.columnCount(); ++c)
        headings << model.headerData(c, Qt::Horizontal).toString();
    // Rows are sorted by code in ascending order, whatever the insertion order.
    EXPECT_EQ(shown, (QStringList{"0101", "0202", "0303"}));
    EXPECT_EQ(headings, (QStringList{"Osztálykód", "Megnevezés", "Osztályjelleg"}));

    // A cell of the grid is corrected in place and stored with no check.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("B2")));
    EXPECT_EQ(scalar(QStringLiteral("select Megnevezés from Osztálykódok where Okod = '0202'")).toString(),
              QStringLiteral("B2"));

    // The grid's double-click signal is emitted directly, without a mouse event.
    emit f.DBGrid1->DblClick();
    EXPECT_FALSE(f.DBGrid1->isVisible());
    // After hiding, the data control reads the whole table unsorted again. Its current record is
    // 0303, the first row inserted, not the first in sorted order.
    EXPECT_EQ(f.Data1->recordSource(), QStringLiteral("select * from Osztálykódok"));
    EXPECT_EQ(f.Data1->recordset().text(QStringLiteral("Okod")), QStringLiteral("0303"));
}

TEST_F(WardCodesTest, the_menu_disables_the_main_window_the_toolbar_does_not_and_closing_gives_it_back)
{
    kezdo& w = open();
    w.okodkarb->trigger();
    ASSERT_TRUE(w.okodkarbWindow);
    EXPECT_TRUE(w.okodkarbWindow->isVisible());
    EXPECT_TRUE(w.okodkarbWindow->isEnabled());
    // Opening from the menu disables the main window while the code window is shown.
    EXPECT_FALSE(w.isEnabled());
    // Activations are counted before closing, so the return can be checked as exactly one more.
    const int activations = w.activationCount();
    activate(w.okodkarbWindow);
    w.okodkarbWindow->close();
    // settle() processes pending events, so that the close, the re-enabling and the activation
    // have run before the checks.
    settle();
    EXPECT_TRUE(w.isEnabled());
    // The guarded pointer is null once the window has closed.
    EXPECT_FALSE(w.okodkarbWindow) << "closing unloads the window";
    EXPECT_EQ(w.activationCount(), activations + 1) << "coming back replays the activation";

    // Toolbar button 2 opens the same window but leaves the main window enabled.
    w.toolbarButtons[2]->trigger();
    ASSERT_TRUE(w.okodkarbWindow);
    EXPECT_TRUE(w.okodkarbWindow->isVisible());
    EXPECT_TRUE(w.isEnabled());
    // A second click shows the same window.
    okodkarbform* first = w.okodkarbWindow;
    w.toolbarButtons[2]->trigger();
    EXPECT_EQ(w.okodkarbWindow.data(), first);
    // The main window is disabled by hand to show that closing re-enables it whichever way the
    // window was opened.
    w.setEnabled(false);
    w.okodkarbWindow->close();
    settle();
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(WardCodesTest, the_window_centres_itself_on_the_screen)
{
    okodkarbform& f = openWardCodes();
    const QRect screen = f.screen()->geometry();
    const QRect frame = f.frameGeometry();
    // A one-pixel tolerance allows for rounding when an odd size is halved.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

TEST_F(WardCodesTest, a_short_code_clicked_straight_into_storing_is_refused_once)
{
    okodkarbform& f = openWardCodes();
    typeInto(f.Text1, QStringLiteral("03"));
    f.Text2->setText(QStringLiteral("Fül-orr-gégészet"));
    f.Combo1->setEditText(QStringLiteral("1"));
    // The click takes the focus from the code box and stores at once.
    clickOn(f.SSOption1);
    // settle() lets the focus change run. The single expected message shows that the leave check
    // and the store check do not both report.
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{wardcodes::kCodeLengthMessage});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.Text1);
}

// Another program takes the entered data whole while the success box of a
// stored change is up: after OK the window neither waits for the file nor
// says that nothing changed; the change stays stored, the boxes are emptied
// as after any such change, and the main window lists the codes as stored
// once the file is free.
TEST_F(WardCodesTest, a_stored_change_is_never_followed_by_a_message_that_nothing_changed)
{
    // Each case gives an action, its option, the code typed, the one message expected, the table
    // afterwards and the main window's list once the file is free.
    struct Case {
        const char* name;
        QRadioButton* okodkarbform::*option;
        const char* code;
        const char* told;
        QList<WardRow> stored;
        QStringList listed;
    };
    // Adding 0101 keeps 0211. Correcting 0211 rewrites its name and care type to A. Deleting 0211
    // empties the table.
    const Case cases[] = {
        {"Felvitel", &okodkarbform::SSOption1, "0101", "Az adatok felvitele sikeres!",
         {{"0211", "Sebészet", "1"}, {"0101", "Belgyógyászat", "A"}}, {"0211", "0101"}},
        {"Javítás", &okodkarbform::SSOption2, "0211", "A javítás sikeres volt!", {{"0211", "Belgyógyászat", "A"}},
         {"0211"}},
        {"Törlés", &okodkarbform::SSOption3, "0211", "Az 0211 osztálykód törölve a regisztrációból!", {}, {}},
    };
    // Shortens the database busy timeout to 200 for the test and restores the previous value when
    // the scope ends, so any wait on the locked file runs out quickly and is counted.
    struct ShortTimeout {
        const int before = platform::db::Database::busyTimeout();
        ShortTimeout() { platform::db::Database::setBusyTimeout(200); }
        ~ShortTimeout() { platform::db::Database::setBusyTimeout(before); }
    } shortTimeout;
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(info->name.toStdString() + ", " + c.name);
            // Each case starts from a fresh main window.
            window.reset();
            kezdo& w = open(*info);
            entered()->exec(QStringLiteral("delete from Osztálykódok"));
            addWard(QStringLiteral("0211"), QStringLiteral("Sebészet"), QStringLiteral("1"));
            w.Data2->refresh();
            w.okodkarb->trigger();
            ASSERT_TRUE(w.okodkarbWindow);
            okodkarbform& f = *w.okodkarbWindow;
            activate(&f);
            typeInto(f.Text1, QString::fromUtf8(c.code));
            f.Text2->setText(QStringLiteral("Belgyógyászat"));
            f.Combo1->setCurrentIndex(5); // "A = ápolási otthon"
            boxes->clear();
            testsupport::OtherProgram other(entered()->path());
            // The exclusive lock is taken while the success box is up, after the change was stored
            // and before the window carries on.
            boxes.whileNextShown([&other] { ASSERT_TRUE(other.lockExclusive()); });
            // The count of waits that ran out must not grow: the window must not wait on the
            // locked file after OK.
            const quint64 waitsBefore = platform::db::Database::waitsRunOut();
            clickOn(f.*c.option);
            settle();
            EXPECT_EQ(platform::db::Database::waitsRunOut() - waitsBefore, 0u);
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.told)});
            // A correction keeps its boxes filled, so only adding and deleting are checked for
            // empty boxes.
            if (c.option != &okodkarbform::SSOption2) {
                EXPECT_EQ(f.Text1->text(), QString());
                EXPECT_EQ(f.Text2->text(), QString());
                EXPECT_EQ(f.Combo1->currentText(), QString());
            }
            EXPECT_FALSE(anyOptionSelected(f));
            // Releasing the lock lets the table be read and the main window reload its list.
            other.release();
            EXPECT_EQ(rows(), c.stored);
            // The main window lists the codes only once the file is free, so the combo is polled
            // until it matches. On failure its entries are printed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return comboEntries(w.DBCombo1) == c.listed; }))
                << comboEntries(w.DBCombo1).join(u',').toStdString();
            // Still only the one success box, even after the list was reloaded.
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.told)});
        }
    }
}
