/*
 * Exercises the item store on a real data folder. It covers narrowing and exact lookups on the
 * code connections, adding item rows through addItem with its refusals, duplicate question and
 * surgery data, and deleting items and surgeries with the renumbering of the items' surgery
 * places. Each fixture fills the code tables through EntryDataFolder in SetUp, then drives the
 * store as the window does. Message boxes are answered in advance through boxes, outcomes are told
 * through gate::tell, and rows are read back from Ráfkódok. Within a test, the fixture's slotView,
 * aktmutet, hibajel and form carry state from one add to the next.
 */
#include "app/entry/itemquestions.h"
#include "app/entry/itemstore.h"

#include "platform/db/dataconnection.h"
#include "tests/app/entry/entryfixture.h"

using namespace entry;
using platform::MsgResult;

namespace {

// The question's exact text, with no blank after the first sentence's mark.
const QString kDuplicate = QStringLiteral("Ebből a kódból már lett felvive!Akarja újra felvinni?");

class CodeTabs : public EntryDataFolder {
protected:
    void SetUp() override
    {
        EntryDataFolder::SetUp();
        // Stored out of code order on purpose: a longer code before its prefix.
        setDrugs({{"123", "Betaloc", "amp", "210"},
                  {"12", "Amoxil", "db", "48"},
                  {"1", "Algopyrin", "db", "12,5"},
                  {"1%2", "Százalék", "db", "1"},
                  {"1_2", "Aláhúzás", "db", "1"},
                  {"1x2", "Iksz", "db", "1"},
                  {"AB3", "Ringer", "üveg", "230"},
                  {"A1", "Pantoprazol", "üveg", "720"},
                  {"2", "Gentamicin", "amp", "120"}});
    }
    // Narrows Data7 by the drug tab's rule, then lists SKOD in the order Data7 holds afterwards.
    QStringList narrowed(const QString& typed)
    {
        narrowCodes(*Data7, itemTab(ItemTab::Drug), typed);
        return codesOf(*Data7, QStringLiteral("SKOD"));
    }
};

} // namespace

// The expected lists follow code order by character value: '%' before '2', '2' before '_', '_'
// before 'x', and a code before any longer code it starts, so "1" leads. Prefix matching ignores
// letter case and takes % and _ literally, while * inside the text matches any run, even an empty
// one. So "1*2" takes "12" but not "1".
TEST_F(CodeTabs, narrowing_follows_the_typed_text)
{
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"1", {"1", "1%2", "12", "123", "1_2", "1x2"}}, // code order
        {"12", {"12", "123"}},
        {"", {"1", "1%2", "12", "123", "1_2", "1x2", "2", "A1", "AB3"}},
        {"a", {"A1", "AB3"}},          // lower-case typing finds upper-case codes
        {"1%", {"1%2"}},               // % and _ are plain characters
        {"1_", {"1_2"}},
        {"1*2", {"1%2", "12", "123", "1_2", "1x2"}}, // * is the engine's wildcard
        {"1'", {}},                    // a quote finds nothing and breaks nothing
        {"' or '1'='1", {}},
        {" 1", {}},                    // a leading blank narrows to nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrowed(QString::fromUtf8(c.typed)), c.codes) << c.typed;
    }
}

// Data7 holds the whole table with "123" first, so a prefix match would stop there; landing on
// Amoxil shows that lookUpCode matches the whole code. Letter case is ignored, so "ab3" finds AB3.
// * is taken literally, and only the rows Data7 currently holds are searched.
TEST_F(CodeTabs, look_up_takes_the_exact_code_in_any_letter_case)
{
    // Whole table in stored order: "123" stands before "12".
    setQuery(*Data7, {QStringLiteral("select * from SGYOGY"), {}});
    ASSERT_TRUE(lookUpCode(*Data7, itemTab(ItemTab::Drug), QStringLiteral("12")));
    EXPECT_EQ(Data7->recordset().text("SNEV"), "Amoxil");
    ASSERT_TRUE(lookUpCode(*Data7, itemTab(ItemTab::Drug), QStringLiteral("ab3")));
    EXPECT_EQ(Data7->recordset().text("SKOD"), "AB3");
    EXPECT_FALSE(lookUpCode(*Data7, itemTab(ItemTab::Drug), QStringLiteral("12'")));
    EXPECT_FALSE(lookUpCode(*Data7, itemTab(ItemTab::Drug), QStringLiteral("1*")));

    // Only the rows the connection holds count: after narrowing to "2",
    // an existing "12" is not found.
    narrowCodes(*Data7, itemTab(ItemTab::Drug), QStringLiteral("2"));
    EXPECT_FALSE(lookUpCode(*Data7, itemTab(ItemTab::Drug), QStringLiteral("12")));
}

// findCodeRow searches codes() whatever row Data7 is on. Matching ignores letter case, but not
// length or blanks, so "A" and " A1" find nothing.
TEST_F(CodeTabs, exact_code_row_regardless_of_the_current_row)
{
    narrowCodes(*Data7, itemTab(ItemTab::Drug), QStringLiteral("12")); // current row: "12"
    Data7->recordset().moveLast();
    const auto row = findCodeRow(codes(), itemTab(ItemTab::Drug), QStringLiteral("a1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->code, "A1");
    EXPECT_EQ(row->name, "Pantoprazol");
    EXPECT_EQ(row->unit.toString(), "üveg");
    EXPECT_DOUBLE_EQ(row->price.toDouble(), 720.0);
    EXPECT_FALSE(findCodeRow(codes(), itemTab(ItemTab::Drug), QStringLiteral("A")));
    EXPECT_FALSE(findCodeRow(codes(), itemTab(ItemTab::Drug), QStringLiteral(" A1")));
}

// By name the text is matched anywhere in the name and in any letter case, so "PYRIN" finds
// Algopyrin. An empty text searches with the wildcard alone and gets all nine rows. A search that
// finds nothing returns false and leaves Data7 with no rows.
TEST_F(CodeTabs, search_by_code_and_by_name)
{
    const SearchKind& g = *searchKind(QStringLiteral("G"));
    ASSERT_TRUE(runSearch(*Data7, g, true, QStringLiteral("12")));
    EXPECT_EQ(codesOf(*Data7, "SKOD"), QStringList({"12", "123"}));
    ASSERT_TRUE(runSearch(*Data7, g, false, QStringLiteral("PYRIN")));
    EXPECT_EQ(codesOf(*Data7, "SKOD"), QStringList({"1"}));
    ASSERT_TRUE(runSearch(*Data7, g, true, QString())); // a lone wildcard: every row
    EXPECT_EQ(Data7->recordset().recordCount(), 9);
    EXPECT_FALSE(runSearch(*Data7, g, true, QStringLiteral("9")));
    EXPECT_EQ(Data7->recordset().recordCount(), 0);
    EXPECT_FALSE(runSearch(*Data7, g, false, QStringLiteral("'")));
}

// Blanks after the code are ignored, as in a converted record's padded field, but blanks before it
// are not. After runSearch narrows Data12 to codes starting with 51, 62000 is no longer held and
// is not found.
TEST_F(CodeTabs, surgery_code_look_up_searches_the_rows_data12_holds)
{
    setSurgeryCodes({"51000", "51010", "62000"});
    EXPECT_TRUE(lookUpSurgeryCode(*Data12, QStringLiteral("62000")));
    EXPECT_EQ(Data12->recordset().text("KOD"), "62000");
    EXPECT_FALSE(lookUpSurgeryCode(*Data12, QStringLiteral("99999")));
    // A code from a converted record, filled with blanks to its field width.
    EXPECT_TRUE(lookUpSurgeryCode(*Data12, QStringLiteral("51010   ")));
    EXPECT_EQ(Data12->recordset().text("KOD"), "51010");
    EXPECT_FALSE(lookUpSurgeryCode(*Data12, QStringLiteral("   51010")));
    ASSERT_TRUE(runSearch(*Data12, *searchKind(QStringLiteral("MAP")), true, QStringLiteral("51")));
    EXPECT_FALSE(lookUpSurgeryCode(*Data12, QStringLiteral("62000")));
}

// ---- adding ---------------------------------------------------------------

namespace {

class Adding : public EntryDataFolder {
protected:
    // Slot 0 carries code 51000 and duration 01:30 and is made current with sotet. So each stored
    // row gets AzonB "0", Mkod 51000 and Mido 01:30:00 unless a test changes the slots. The form
    // stands for episode 124, with a fixed admission date and a fixed today.
    void SetUp() override
    {
        EntryDataFolder::SetUp();
        setDrugs({{"12", "Amoxil", "db", "48"}, {"123", "Betaloc", "amp", "210"}});
        setMaterials({{"M1", "Varrófonal", "csomag", "300"}});
        setDiagnostics({{"D1", "Mellkas röntgen", "felvételenként", "1000"}});
        slotView.code[0] = "51000";
        slotView.duration[0] = "01:30";
        sotet(slotView, 0);
        form.azonosito = "124";
        form.admissionDate = "2005.08.24.";
        form.today = QDate(2006, 1, 2);
    }
    // Plays the window's part around addItem. It fills the form, loads the stored episode on show
    // unless a new one is being entered, and tells any refusal addItem hands back. For a new
    // episode it keeps the stored row in form.entryItems.
    AddOutcome add(ItemTab tab, const QString& code, const QString& quantity)
    {
        form.codeText = code;
        form.quantityText = quantity;
        // A stored episode is on show as the window's load puts it there.
        form.onShow = form.newEpisode ? std::nullopt
                                      : episode::storedEpisode(*entered(), form.azonosito.toLongLong());
        // The window asks the duplicate question, tells what the store gives
        // back, and keeps a new entry's rows as its own.
        episode::EntryItem added;
        const AddResult result = addItem(itemTab(tab), slotView, aktmutet, hibajel, *Data8, codes(), form,
                                         duplicateConfirmed, &added);
        if (result.told)
            gate::tell(gate::Outcome::refused(*result.told));
        if (result.outcome == AddOutcome::Stored && form.newEpisode)
            form.entryItems.append(added);
        return result.outcome;
    }
    // Reads through its own connection, so the value is what Ráfkódok stores rather than what
    // Data8 holds. row counts rows in stored order.
    QVariant stored(const QString& field, int row = 0)
    {
        platform::db::DataConnection c(QStringLiteral("check"));
        c.setDatabase(entered());
        c.setRecordSource(QStringLiteral("select * from Ráfkódok"));
        c.refresh();
        return c.recordset().valueAt(row, c.recordset().fieldIndex(field));
    }

    // aktmutet and hibajel are passed to addItem, which can change them.
    // drug_add_refuses_a_slot_with_a_code_and_no_duration finds hibajel set after a slot refusal.
    FakeSlots slotView;
    QString aktmutet;
    bool hibajel = false;
    AddForm form;
};

} // namespace

// Worked values: 1,50 × 48 = 72, 2,00 × 300 = 600 and 3,00 × 1000 = 3000. The lower-case "m1" is
// stored as the table's "M1", and the diagnostics unit "felvételenként" is cut to its first ten
// characters. Rows accumulate, so row indexes follow the order of adding.
TEST_F(Adding, each_tab_stores_its_row)
{
    const struct {
        ItemTab tab;
        const char* code;
        const char* quantity;
        const char* name;
        const char* unit;
        double value;
        const char* type;
    } cases[] = {
        {ItemTab::Drug, "12", "1,50", "Amoxil", "db", 72.0, "G"},
        {ItemTab::Material, "m1", "2,00", "Varrófonal", "csomag", 600.0, "M"},
        {ItemTab::Diagnostics, "D1", "3,00", "Mellkas röntgen", "felvételen", 3000.0, "D"},
    };
    int row = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(add(c.tab, c.code, c.quantity), AddOutcome::Stored) << c.type << boxes.texts().join("|").toStdString();
        EXPECT_EQ(stored("Azonosito", row).toString(), "124");
        EXPECT_EQ(stored("Rkod", row).toString(), c.code == QString("m1") ? "M1" : c.code);
        EXPECT_EQ(stored("Rmen", row).toString(), c.quantity);
        EXPECT_EQ(stored("Rmegnevezés", row).toString(), c.name);
        EXPECT_EQ(stored("Me", row).toString(), c.unit);
        EXPECT_DOUBLE_EQ(stored("Pont", row).toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(stored("Érték", row).toDouble(), c.value) << c.type;
        EXPECT_EQ(stored("Tipus", row).toString(), c.type);
        EXPECT_EQ(stored("Manuális", row), QVariant(true));
        EXPECT_EQ(stored("Fdat", row).toString(), "2005.08.24.");
        EXPECT_EQ(stored("AzonB", row).toString(), "0");
        EXPECT_EQ(stored("Mkod", row).toString(), "51000");
        EXPECT_EQ(stored("Mido", row).toString(), "01:30:00");
        ++row;
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The items connection ends on all items of the episode.
    EXPECT_EQ(Data8->recordset().recordCount(), 3);
}

// Items may go under a stored episode on show, or under a new episode whose identifier no stored
// episode has. Identifier 8 without the new-episode flag and the blank form's 0 are both gone. 7
// with the flag is taken by the row inserted below. Each case starts from an empty Ráfkódok and no
// boxes.
TEST_F(Adding, items_go_only_under_a_stored_episode_or_the_new_one_being_entered)
{
    const QString gone = QStringLiteral("Az adatlap nincs felvéve! Tételt nem lehet hozzáadni!");
    const QString taken = QStringLiteral("Ezt az azonosítót már egy felvett adatlap kapta meg! Tételt nem lehet hozzáadni!");
    entered()->exec("insert into alap (Azonosito, T_szam) values (7, '777')");
    const struct {
        const char* name;
        const char* azonosito;
        bool newEpisode;
        QString refusal; // empty: stored
    } cases[] = {
        {"stored episode on show", "7", false, {}},
        {"new episode being entered", "8", true, {}},
        {"episode deleted by another program", "8", false, gone},
        {"blank form after a deleted row", "0", false, gone},
        {"identifier taken by another episode meanwhile", "7", true, taken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        entered()->exec("delete from Ráfkódok");
        form.azonosito = c.azonosito;
        form.newEpisode = c.newEpisode;
        const AddOutcome outcome = add(ItemTab::Material, "M1", "1,00");
        EXPECT_EQ(outcome, c.refusal.isEmpty() ? AddOutcome::Stored : AddOutcome::Refused);
        EXPECT_EQ(entered()->scalar("select count(*) from Ráfkódok").toInt(), c.refusal.isEmpty() ? 1 : 0);
        EXPECT_EQ(boxes.texts(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(boxes.shown().at(0).title, "Hiba!");
            EXPECT_EQ(boxes.shown().at(0).icon, platform::MsgIcon::Critical);
        }
    }
}

// An item keeps its surgery's duration as stored: a stored surgery lends its
// stored one whatever the box shows before "Módosít"; a surgery not yet
// stored lends the box's, which its save writes over. Of two surgeries of
// one code, the one at the item's slot.
TEST_F(Adding, item_takes_its_stored_surgerys_duration)
{
    entered()->exec("insert into alap (Azonosito, T_szam) values (7, '777')");
    // In stored order, episode 7's surgeries fill places 0, 1 and 2, with 51000 at 0 and 2. Slot 3
    // has no stored surgery, so it falls back to the first 51000, and slot 1 holds 620, not 999,
    // so the box's duration is used. Episode 8's 51000 must be ignored by the new episode that
    // reuses number 8.
    entered()->execScript("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('7', '51000', '02:00:00', '1');"
                          "insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('7', '620', '00:45:00', '1');"
                          "insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('7', '51000', '03:15:00', '1');"
                          "insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('8', '51000', '04:00:00', '1');");
    const struct {
        const char* name;
        const char* azonosito;
        bool newEpisode;
        int slot;
        const char* code;
        const char* box;
        const char* stored;
    } cases[] = {
        {"stored surgery, box changed before Módosít", "7", false, 0, "51000", "01:30", "02:00:00"},
        {"second surgery of the code, at its slot", "7", false, 2, "51000", "01:30", "03:15:00"},
        {"a slot whose code is stored elsewhere", "7", false, 3, "51000", "01:30", "02:00:00"},
        {"surgery not yet stored", "7", false, 1, "999", "00:20", "00:20:00"},
        {"new episode: the box's", "9", true, 0, "51000", "01:10", "01:10:00"},
        {"new episode, another episode's surgery under its number", "8", true, 0, "51000", "01:10", "01:10:00"},
    };
    // slotView is not reset between cases, so earlier slots keep their codes; each case makes its
    // own slot current with sotet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entered()->exec("delete from Ráfkódok");
        form.azonosito = c.azonosito;
        form.newEpisode = c.newEpisode;
        slotView.code[c.slot] = c.code;
        slotView.duration[c.slot] = c.box;
        sotet(slotView, c.slot);
        ASSERT_EQ(add(ItemTab::Material, "M1", "1,00"), AddOutcome::Stored);
        EXPECT_EQ(stored("Mkod").toString(), c.code);
        EXPECT_EQ(stored("Mido").toString(), c.stored);
    }
}

TEST_F(Adding, processing_mode_and_missing_admission_date)
{
    // A converted record stores Manuális false, and the empty admission date makes Fdat the form's
    // today.
    form.convertedRecord = true;
    form.admissionDate = kEmptyDate;
    ASSERT_EQ(add(ItemTab::Material, "M1", "1,00"), AddOutcome::Stored);
    EXPECT_EQ(stored("Manuális"), QVariant(false));
    EXPECT_EQ(stored("Fdat").toString(), "2006.01.02.");
}

TEST_F(Adding, duplicate_question_only_under_the_same_slot)
{
    // The question comes only when the same code is already booked under the current slot, and a
    // different quantity does not avoid it. No leaves the items as they were, and Yes stores a
    // second identical row. itemsOf lists each item as code/place.
    ASSERT_EQ(add(ItemTab::Drug, "12", "1,00"), AddOutcome::Stored);

    boxes->answer(MsgResult::No);
    EXPECT_EQ(add(ItemTab::Drug, "12", "2,00"), AddOutcome::DuplicateDeclined);
    const auto& q = boxes.single();
    EXPECT_EQ(q.text, kDuplicate);
    EXPECT_EQ(q.title, "Figyelmeztetés!");
    EXPECT_EQ(q.icon, platform::MsgIcon::Question);
    EXPECT_EQ(q.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(itemsOf("124"), QStringList({"12/0"}));

    boxes->clear();
    boxes->answer(MsgResult::Yes);
    EXPECT_EQ(add(ItemTab::Drug, "12", "2,00"), AddOutcome::Stored);
    EXPECT_EQ(itemsOf("124"), QStringList({"12/0", "12/0"}));

    // Same code under slot 1: no question.
    boxes->clear();
    slotView.code[1] = "51010";
    slotView.duration[1] = "00:45";
    sotet(slotView, 1);
    EXPECT_EQ(add(ItemTab::Drug, "12", "1,00"), AddOutcome::Stored);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(itemsOf("124"), QStringList({"12/0", "12/0", "12/1"}));
}

TEST_F(Adding, drug_add_refuses_a_slot_with_a_code_and_no_duration)
{
    // Only the drug tab checks every slot's duration. So the drug add is refused with nothing
    // stored, while the material add below still goes through. addItem itself shows nothing; add()
    // tells the refusal, and hibajel is left set.
    slotView.code[4] = "62000"; // slot 4: code, empty duration; slot 0 current
    // The add gives the refusal back and shows nothing: the window tells it.
    form.codeText = "12";
    form.quantityText = "1,00";
    form.onShow = form.newEpisode ? std::nullopt : episode::storedEpisode(*entered(), form.azonosito.toLongLong());
    const AddResult refused =
        addItem(itemTab(ItemTab::Drug), slotView, aktmutet, hibajel, *Data8, codes(), form, duplicateConfirmed);
    EXPECT_EQ(refused.outcome, AddOutcome::SlotRefused);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    ASSERT_TRUE(refused.told);
    EXPECT_EQ(refused.told->text, "Hiányos műtétdátum!");
    EXPECT_EQ(refused.told->title, "Hiba");
    EXPECT_EQ(refused.told->style, platform::Critical);

    EXPECT_EQ(add(ItemTab::Drug, "12", "1,00"), AddOutcome::SlotRefused);
    EXPECT_TRUE(hibajel);
    EXPECT_EQ(boxes.single().text, "Hiányos műtétdátum!");
    EXPECT_EQ(itemsOf("124"), QStringList());

    boxes->clear();
    EXPECT_EQ(add(ItemTab::Material, "M1", "1,00"), AddOutcome::Stored);
    EXPECT_EQ(itemsOf("124"), QStringList({"M1/0"}));
}

TEST_F(Adding, refusals_store_nothing)
{
    // Refusals come in this order: quantity format, code, quantity presence, then whether the code
    // is in the current tab's own table. So a drug code typed on the material tab is unknown. None
    // of them stores a row.
    const struct {
        ItemTab tab;
        const char* code;
        const char* quantity;
        const char* message;
    } cases[] = {
        {ItemTab::Drug, "", "1,5,0", "Nem jó a mennyiség formátuma!"},
        {ItemTab::Drug, "12", "-1", "Nem jó a mennyiség formátuma!"},
        {ItemTab::Material, "M1", "kettő", "Nem jó a mennyiség formátuma!"},
        {ItemTab::Drug, " ", "1,00", "Nincs kiválasztott kód!"},
        {ItemTab::Drug, "12", "", "Meg kell adnia a mennyiséget is!"},
        {ItemTab::Drug, "99", "1,00", "Nincs ilyen kód!"},       // not in the code table
        {ItemTab::Diagnostics, "D9", "1,00", "Nincs ilyen kód!"}, // diagnostics too
        {ItemTab::Material, "12", "1,00", "Nincs ilyen kód!"},    // a drug code on the material tab
    };
    for (const auto& c : cases) {
        boxes->clear();
        EXPECT_EQ(add(c.tab, QString::fromUtf8(c.code), QString::fromUtf8(c.quantity)), AddOutcome::Refused)
            << c.code << "|" << c.quantity;
        const auto& box = boxes.single();
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.title, "Hiba!");
        EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    }
    EXPECT_EQ(itemsOf("124"), QStringList());
}

TEST_F(Adding, no_current_slot_yet_stores_no_surgery)
{
    // feherit leaves no slot current, so aktmutet stays empty and the row gets an empty AzonB and
    // null Mkod and Mido.
    feherit(slotView);
    ASSERT_EQ(add(ItemTab::Material, "M1", "1,00"), AddOutcome::Stored);
    EXPECT_EQ(aktmutet, "");
    EXPECT_EQ(stored("AzonB").toString(), "");
    EXPECT_FALSE(stored("Mkod").isValid());
    EXPECT_FALSE(stored("Mido").isValid());
}

// ---- deleting -------------------------------------------------------------

namespace {

class Deleting : public EntryDataFolder {
protected:
    void SetUp() override
    {
        EntryDataFolder::SetUp();
        // Episode 124 holds A and B at place 0 under 51000, and C at place 1 under 62000. Data8
        // shows them in that order.
        addItemRow("124", "A", "0", "51000");
        addItemRow("124", "B", "0", "51000");
        addItemRow("124", "C", "1", "62000");
        showEpisodeItems(*Data8, "124");
    }
    QString current() { return currentText(Data8->recordset(), "Rkod"); }
    // The window's question, then its telling of the outcome.
    static bool ask()
    {
        // The window's confirmation; only Yes lets a deletion go on.
        return platform::msgBox("Biztos törli?", platform::Question | platform::YesNo, "Kérdés") == MsgResult::Yes;
    }
    gate::Outcome::Kind deleteItem()
    {
        // The outcome is told here the way the window tells it, so boxes holds its message.
        const gate::Outcome outcome = deleteSelectedItem(*Data8, nullptr, ask);
        gate::tell(outcome);
        return outcome.kind;
    }
    bool deleteSurgery(const QString& azonosito)
    {
        const gate::Outcome outcome = deleteSelectedSurgery(*Data6, *Data8, azonosito, nullptr, ask);
        gate::tell(outcome);
        return outcome.done();
    }
};

} // namespace

TEST_F(Deleting, selection_moves_to_the_follower_or_the_new_last_row)
{
    // Positions count from zero, so position 1 is B. Deleting it moves the selection to its
    // follower C. Deleting C, now last, falls back to the new last row A, and deleting A empties
    // the list. A delete on an empty list is then refused with "Nincs törlendő tétel!".
    Data8->recordset().setAbsolutePosition(1);
    boxes->answer(MsgResult::Yes);
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Done);
    EXPECT_EQ(boxes.single().text, "Biztos törli?");
    EXPECT_EQ(boxes.single().title, "Kérdés");
    EXPECT_EQ(current(), "C");
    EXPECT_EQ(itemsOf("124"), QStringList({"A/0", "C/1"}));

    boxes->answer(MsgResult::Yes);
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Done); // the last row
    EXPECT_EQ(current(), "A");

    boxes->answer(MsgResult::Yes);
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Done); // the only row
    EXPECT_EQ(Data8->recordset().recordCount(), 0);

    boxes->clear();
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Refused);
    EXPECT_EQ(boxes.single().text, "Nincs törlendő tétel!");
    EXPECT_EQ(boxes.single().title, "Figyelmeztetés");
    EXPECT_EQ(boxes.single().icon, platform::MsgIcon::Critical);
}

TEST_F(Deleting, no_and_no_selection_delete_nothing)
{
    // No keeps B current and stored. Once the recordset is moved past its last row nothing is
    // selected, and that is refused with its own text, distinct from the empty-list one.
    Data8->recordset().setAbsolutePosition(1);
    boxes->answer(MsgResult::No);
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Declined);
    EXPECT_EQ(current(), "B");

    boxes->clear();
    Data8->recordset().moveLast();
    Data8->recordset().moveNext(); // past the last row
    EXPECT_EQ(deleteItem(), gate::Outcome::Kind::Refused);
    EXPECT_EQ(boxes.single().text, "Nincs kijelölt tétel!");
    EXPECT_EQ(itemsOf("124"), QStringList({"A/0", "B/0", "C/1"}));
}

TEST_F(Deleting, surgery_goes_with_every_item_of_its_code_in_any_slot)
{
    // The surgery deleted is 51000, the first stored. Declining keeps all four items. Confirming
    // removes the surgery and every item of episode 124 booked to 51000 at any place (A, B and D).
    // It moves C from place 1 to 0 as 62000 becomes first, and leaves episode 125 untouched.
    addItemRow("124", "D", "3", "51000"); // the same surgery code in another slot
    addItemRow("125", "E", "0", "51000"); // another episode
    addSurgery("124", "51000");
    addSurgery("124", "62000");
    setQuery(*Data6, {QStringLiteral("select * from műtétek where Azonosito = ?"), {"124"}});

    boxes->answer(MsgResult::No);
    EXPECT_FALSE(deleteSurgery("124"));
    EXPECT_EQ(itemsOf("124").size(), 4);

    boxes->answer(MsgResult::Yes);
    ASSERT_TRUE(deleteSurgery("124"));
    // 62000 moved up to the first place, its item with it.
    EXPECT_EQ(itemsOf("124"), QStringList({"C/0"}));
    EXPECT_EQ(itemsOf("125"), QStringList({"E/0"}));
    Data6->refresh();
    EXPECT_EQ(codesOf(*Data6, "Mkod"), QStringList({"62000"}));
}

TEST_F(Deleting, surgery_deletion_without_a_selected_surgery_does_nothing)
{
    // With no surgery to delete, no question is asked and nothing changes.
    setQuery(*Data6, {QStringLiteral("select * from műtétek where Azonosito = ?"), {"999"}});
    EXPECT_FALSE(deleteSurgery("999"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(itemsOf("124").size(), 3);
}

// The items of the surgeries stored after the one deleted move up a place
// with them; every other item stays with the surgery it was booked to.
TEST_F(Deleting, surgery_deletion_leaves_every_other_item_with_its_surgery)
{
    // Worked: in the first case, deleting A at place 0 moves b1 from 1 to 0 and b2 from 2 to 1. In
    // the third, x was booked at place 1 under A although B stood there. After B goes, the
    // surgeries are A and A, and x lands on 0, the first A. An item whose code no surgery has, or
    // that is booked to none, keeps its place.
    const struct {
        const char* name;
        QStringList surgeries; // codes in stored order
        QList<QStringList> items; // code, place, surgery code
        int deleted;
        QStringList after;
    } cases[] = {
        {"two rows of one code move up", {"A", "B", "B"}, {{"b1", "1", "B"}, {"b2", "2", "B"}}, 0, {"b1/0", "b2/1"}},
        {"a row before it keeps its place", {"A", "B", "C"}, {{"a", "0", "A"}, {"c", "2", "C"}}, 1, {"a/0", "c/1"}},
        {"a place that held another code: still the first of its code", {"A", "B", "A"}, {{"x", "1", "A"}}, 1,
         {"x/0"}},
        {"a code no surgery has keeps its place", {"A", "B"}, {{"z", "1", "Z"}}, 0, {"z/1"}},
        {"booked to no surgery", {"A", "B"}, {{"n", "", ""}}, 0, {"n/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rebuilds episode 200 from nothing, because the cases share one database.
        entered()->exec("delete from Ráfkódok where Azonosito = '200'");
        entered()->exec("delete from műtétek where Azonosito = '200'");
        for (const QString& code : c.surgeries)
            addSurgery("200", code);
        for (const QStringList& item : c.items)
            addItemRow("200", item[0], item[1], item[2].isEmpty() ? QString() : item[2]);
        setQuery(*Data6, {QStringLiteral("select * from műtétek where Azonosito = ?"), {"200"}});
        // Selects the surgery to delete by its zero-based position in stored order.
        Data6->recordset().setAbsolutePosition(c.deleted);
        boxes->answer(MsgResult::Yes);
        ASSERT_TRUE(deleteSurgery("200"));
        EXPECT_EQ(itemsOf("200"), c.after) << itemsOf("200").join(" ").toStdString();
    }
}
