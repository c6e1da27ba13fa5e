// Record sets and data connections over the surgical program's files.
#include "platform/db/dataconnection.h"
#include "platform/db/dialect.h"
#include "platform/db/keybatch.h"
#include "platform/db/sqlitestatement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/otherprogram.h"
#include "tests/support/statementlog.h"

#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// Describes the surgical program's data folder to TempDataFolder by its file names; the fields
// given as empty strings are left unset.
ProgramInfo surgicalFiles()
{
    return ProgramInfo{ProgramInfo::Kind::Surgical, QStringLiteral("Sebrix"), QString(),
                       QStringLiteral("madatok.mdb"), QStringLiteral("mráfordkódok.mdb"),
                       QStringLiteral("mutkonv.mdb"), QString(), QString(), QString()};
}

// One item row of Ráfkódok, as UTF-8 text for its identifier, code and type columns.
struct Item {
    const char* azonosito;
    const char* rkod;
    const char* tipus;
};

// Each test gets a fresh temporary data folder built from surgicalFiles, so rows one test stores
// never reach another.
class RecordsetTest : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder{surgicalFiles()};

    // Items go in straight through the entered file's Database, one exec each and outside any
    // record set, all with Manuális true; a set opened afterwards sees them.
    void addItems(std::initializer_list<Item> items)
    {
        for (const Item& i : items)
            folder.entered()->exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus, Manuális) values (?, ?, ?, ?)"),
                                   {QString::fromUtf8(i.azonosito), QString::fromUtf8(i.rkod), QString::fromUtf8(i.tipus), true});
    }

    // A connection as a window holds one: database, source, refreshed.
    std::unique_ptr<DataConnection> connection(std::shared_ptr<Database> db, const QString& source,
                                               const QVariantList& params = {})
    {
        // Every connection is named "Data8"; only its database, source and parameters differ
        // between calls.
        auto c = std::make_unique<DataConnection>(QStringLiteral("Data8"));
        c->setDatabase(std::move(db));
        c->setRecordSource(source, params);
        // The query runs here, so a bad source throws DbError out of this helper, which the
        // letter-case test relies on.
        c->refresh();
        return c;
    }

    // Reads one field of every row by index with valueAt, from row 0 to recordCount, so the list
    // follows the set's order.
    static QStringList column(Recordset& rs, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < rs.recordCount(); ++row)
            values << rs.valueAt(row, rs.fieldIndex(field)).toString();
        return values;
    }
};

} // namespace

// An empty set stands on no row: position -1, both BOF and EOF, and moves are no-ops rather than
// errors. A known field reads as an invalid QVariant and as empty text, while an unknown field
// name and any absolute position throw.
TEST_F(RecordsetTest, empty_set_has_no_position_and_is_both_bof_and_eof)
{
    auto data3 = connection(folder.entered(), QStringLiteral("select * from alap"));
    Recordset& rs = data3->recordset();
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.hasCurrent());
    rs.moveNext();
    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_FALSE(rs.value(QStringLiteral("T_szam")).isValid());
    EXPECT_EQ(rs.text(QStringLiteral("T_szam")), QString());
    EXPECT_THROW(rs.value(QStringLiteral("nincs_ilyen")), DbError);
    EXPECT_THROW(rs.setAbsolutePosition(0), DbError);
}

// Walking past the last row leaves position -1 with no current row; movePrevious from there lands
// on the last row, and movePrevious from the first gives BOF without EOF, from where moveNext
// returns to the first.
TEST_F(RecordsetTest, walking_runs_off_both_ends_like_the_old_engine)
{
    addItems({{"1", "A", "G"}, {"1", "B", "G"}, {"1", "C", "D"}});
    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_FALSE(rs.bof());
    QStringList seen;
    while (!rs.eof()) {
        seen << rs.text(QStringLiteral("Rkod"));
        rs.moveNext();
    }
    EXPECT_EQ(seen, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_FALSE(rs.hasCurrent());
    rs.movePrevious();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("C"));
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("A"));
    rs.setAbsolutePosition(2);
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("C"));
}

// Identifiers compare as text, so "124" matches neither "1240" nor "0124", while an integer 124
// given as parameter still finds the text "124". findNext searches on after the current row, and a
// failed find sets noMatch and leaves the position where it was, here on "W".
TEST_F(RecordsetTest, identifiers_in_item_rows_compare_as_text)
{
    addItems({{"1240", "X", "G"}, {"0124", "Y", "G"}, {"124", "Z", "G"}, {"124", "W", "M"}});
    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();

    EXPECT_TRUE(rs.findFirst(QStringLiteral("Azonosito= ?"), {QStringLiteral("124")}));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("Z"));
    EXPECT_TRUE(rs.findNext(QStringLiteral("Azonosito= '124'")));
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("W"));
    // Only Z and W hold "124", so a third search from W finds nothing.
    EXPECT_FALSE(rs.findNext(QStringLiteral("Azonosito= '124'")));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("W")) << "no match leaves the position";

    // findFirst starts from the top whatever the position, and findLast from the bottom.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("Azonosito= ?"), {124}));
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("Z"));
    EXPECT_TRUE(rs.findLast(QStringLiteral("Azonosito= ?"), {QStringLiteral("0124")}));
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("Y"));
    EXPECT_FALSE(rs.findFirst(QStringLiteral("Azonosito= ?"), {QStringLiteral("99")}));
    EXPECT_TRUE(rs.noMatch());

    auto items = connection(folder.entered(), QStringLiteral("select * from ráfkódok where Azonosito= ?"),
                            {QStringLiteral("124")});
    EXPECT_EQ(column(items->recordset(), QStringLiteral("Rkod")), (QStringList{"Z", "W"}));
}

// Of items 1 to 5, types G are 1, 3 and 4. After each delete the set has no current row, and
// moveNext goes to the row that followed, so no row is skipped; the fresh connection shows the
// deletes were stored.
TEST_F(RecordsetTest, deleting_while_walking_removes_exactly_the_chosen_rows)
{
    addItems({{"7", "1", "G"}, {"7", "2", "M"}, {"7", "3", "G"}, {"7", "4", "G"}, {"7", "5", "D"}});
    auto data8 = connection(folder.entered(), QStringLiteral("select * from Ráfkódok where Azonosito= ?"),
                            {QStringLiteral("7")});
    Recordset& rs = data8->recordset();
    while (!rs.eof()) {
        if (rs.text(QStringLiteral("Tipus")) == QStringLiteral("G")) {
            rs.deleteCurrent();
            EXPECT_FALSE(rs.hasCurrent());
            EXPECT_EQ(rs.absolutePosition(), -1);
        }
        rs.moveNext();
    }
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), (QStringList{"2", "5"}));
    auto fresh = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    EXPECT_EQ(column(fresh->recordset(), QStringLiteral("Rkod")), (QStringList{"2", "5"}));
}

// Deleting at position 1 removes "2"; a second delete before any move throws, and movePrevious
// from the deleted row goes to "1".
TEST_F(RecordsetTest, deleting_the_selected_row_of_a_grid_leaves_the_others)
{
    addItems({{"7", "1", "G"}, {"7", "2", "G"}, {"7", "3", "G"}});
    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();
    rs.setAbsolutePosition(1);
    rs.deleteCurrent();
    EXPECT_THROW(rs.deleteCurrent(), DbError) << "no current row until a move";
    rs.movePrevious();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("1"));
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), (QStringList{"1", "3"}));
}

// An added row joins the end of the set, here position 1, though the source sorts by Rkod
// descending; only after refresh does the sort put "B" first. Pont is never set and reads 0, the
// table's default.
TEST_F(RecordsetTest, added_row_joins_the_end_and_becomes_current_edit_persists)
{
    addItems({{"5", "A", "G"}});
    auto data8 = connection(folder.entered(), QStringLiteral("select * from Ráfkódok order by Rkod desc"));
    Recordset& rs = data8->recordset();
    rs.addNew();
    EXPECT_TRUE(rs.editing());
    rs.setValue(QStringLiteral("Azonosito"), QStringLiteral("5"));
    rs.setValue(QStringLiteral("Rkod"), QStringLiteral("B"));
    rs.setValue(QStringLiteral("Rmen"), QStringLiteral("2,5"));
    rs.setValue(QStringLiteral("Egységár"), 120.5);
    rs.setValue(QStringLiteral("Manuális"), true);
    rs.update();
    EXPECT_FALSE(rs.editing());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("B"));
    EXPECT_EQ(rs.value(QStringLiteral("Pont")).toDouble(), 0.0) << "unset fields keep the table's default";

    // moveFirst stands on "A"; its first edit is stored and the second is dropped by cancelUpdate,
    // so the refreshed rows show "Öltés" and no "eldobva".
    rs.moveFirst();
    rs.edit();
    rs.setValue(QStringLiteral("Rmegnevezés"), QStringLiteral("Öltés"));
    rs.update();
    rs.edit();
    rs.setValue(QStringLiteral("Rkod"), QStringLiteral("eldobva"));
    rs.cancelUpdate();

    data8->refresh();
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), (QStringList{"B", "A"}));
    EXPECT_EQ(column(rs, QStringLiteral("Rmegnevezés")), (QStringList{"", "Öltés"}));
    // Row 0 after refresh is "B": its unit "2,5" stays text, its price a double and Manuális a
    // bool.
    EXPECT_EQ(rs.valueAt(0, rs.fieldIndex(QStringLiteral("Rmen"))).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(rs.valueAt(0, rs.fieldIndex(QStringLiteral("Egységár"))).toDouble(), 120.5);
    EXPECT_EQ(rs.valueAt(0, rs.fieldIndex(QStringLiteral("Manuális"))), QVariant(true));

    // With no edit or add under way, setValue and update both throw.
    EXPECT_THROW(rs.setValue(QStringLiteral("Rkod"), QStringLiteral("x")), DbError) << "no edit started";
    EXPECT_THROW(rs.update(), DbError);
}

// The bookmark taken on "B" brings the set back from the last row; once "B" is deleted, the same
// bookmark throws.
TEST_F(RecordsetTest, bookmark_returns_to_the_same_row)
{
    addItems({{"1", "A", "G"}, {"2", "B", "G"}, {"3", "C", "G"}});
    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();
    rs.moveNext();
    const QVariant mark = rs.bookmark();
    rs.moveLast();
    rs.setBookmark(mark);
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("B"));
    rs.deleteCurrent();
    EXPECT_THROW(rs.setBookmark(mark), DbError);
}

// Values with quotes, SQL wildcards and statement text are stored through setValue and sought as
// parameters, so each matches only itself: every one is found and selected exactly once among nine
// rows, "%" and "_" matching nothing else. The count on alap would throw had the drop text run.
TEST_F(RecordsetTest, hostile_values_are_stored_and_found_exactly)
{
    const QStringList hostile = {
        QStringLiteral("'"),           QStringLiteral("' or '1'='1"), QStringLiteral("%"),
        QStringLiteral("_"),           QStringLiteral("*"),           QStringLiteral("?"),
        QStringLiteral("\"; drop table alap; --"), QStringLiteral("O'Brien [1]"),
    };
    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();
    for (const QString& v : hostile) {
        rs.addNew();
        rs.setValue(QStringLiteral("Azonosito"), QStringLiteral("1"));
        rs.setValue(QStringLiteral("Rkod"), v);
        rs.update();
    }
    addItems({{"1", "plain", "G"}});
    for (const QString& v : hostile) {
        EXPECT_TRUE(rs.findFirst(QStringLiteral("Rkod= ?"), {v})) << v.toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("Rkod")), v);
        auto one = connection(folder.entered(), QStringLiteral("select * from Ráfkódok where Rkod= ?"), {v});
        EXPECT_EQ(one->recordset().recordCount(), 1) << v.toStdString();
    }
    // Bound as one value, a text shaped like a condition matches no stored code.
    auto none = connection(folder.entered(), QStringLiteral("select * from Ráfkódok where Rkod= ?"),
                           {QStringLiteral("x' or '1'='1")});
    EXPECT_EQ(none->recordset().recordCount(), 0);
    EXPECT_EQ(folder.entered()->scalar(QStringLiteral("select count(*) from alap")).toInt(), 0)
        << "table alap is still there";
}

// The expected list for each pattern comes from dialect::likeMatch over all codes in code order,
// and both a bound pattern and one written into the statement must give it. The literal form can
// take each pattern as it stands because none holds a quote.
TEST_F(RecordsetTest, like_prefix_narrowing_uses_old_wildcards_and_ignores_case)
{
    auto data7 = connection(folder.codes(), QStringLiteral("select * from sgyogy order by skod"));
    QStringList all = column(data7->recordset(), QStringLiteral("SKOD"));
    // Each narrowing must give exactly the codes the like itself accepts, in
    // code order, whether or not it is answered through the index.
    const char* patterns[] = {"1*", "12*", "123*", "a1*", "A1*", "ö*", "É*", "1?", "*4", "1#", "[AB]*", "1_", "%", "12%*", "*"};
    for (const char* p : patterns) {
        const QString pattern = QString::fromUtf8(p);
        QStringList expected;
        for (const QString& code : all) {
            if (dialect::likeMatch(pattern, code))
                expected << code;
        }
        auto narrowed = connection(folder.codes(), QStringLiteral("select * from sgyogy where skod like ? order by skod"),
                                   {pattern});
        EXPECT_EQ(column(narrowed->recordset(), QStringLiteral("skod")), expected) << p;
        auto literal = connection(folder.codes(),
                                  QStringLiteral("select * from SGYOGY where SKOD like '%1' order by SKOD").arg(pattern));
        EXPECT_EQ(column(literal->recordset(), QStringLiteral("SKOD")), expected) << p;
    }
    // A worked case: "12*" gives the codes beginning with 12 in text order, "12" before "123", and
    // "12345" before "124".
    auto twelve = connection(folder.codes(), QStringLiteral("select * from sgyogy where skod like ? order by skod"),
                             {QStringLiteral("12*")});
    EXPECT_EQ(column(twelve->recordset(), QStringLiteral("SKOD")),
              (QStringList{"12", "123", "1234", "12345", "124", "125"}));
    // The name search relies on the codes file holding more than five names containing INJEKCIÓ in
    // some letter case.
    auto names = connection(folder.codes(), QStringLiteral("select * from sgyogy where snev like ?"),
                            {QStringLiteral("*INJEKCIÓ*")});
    EXPECT_GT(names->recordset().recordCount(), 5);
}

// Case folds for accented letters too: "ab1é" is found by "AB1É" and the name by its capitals, but
// accents are not dropped, so "Egesi osztaly" matches nothing.
TEST_F(RecordsetTest, text_equality_ignores_case_of_accented_letters)
{
    auto db = folder.entered();
    db->exec(QStringLiteral("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values (?, ?, ?)"),
             {QStringLiteral("ab1é"), QStringLiteral("Égési osztály"), QStringLiteral("1")});
    auto data2 = connection(db, QStringLiteral("Osztálykódok"));
    EXPECT_TRUE(data2->recordset().findFirst(QStringLiteral("Okod= ?"), {QStringLiteral("AB1É")}));
    EXPECT_EQ(connection(db, QStringLiteral("select * from Osztálykódok where Megnevezés = ?"),
                         {QStringLiteral("ÉGÉSI OSZTÁLY")})->recordset().recordCount(), 1);
    EXPECT_EQ(connection(db, QStringLiteral("select * from Osztálykódok where Megnevezés like '*gési*'"))
                  ->recordset().recordCount(), 1);
    EXPECT_EQ(connection(db, QStringLiteral("select * from Osztálykódok where Megnevezés = ?"),
                         {QStringLiteral("Egesi osztaly")})->recordset().recordCount(), 0);
}

// Table names in any case, with or without brackets, with a space, or inside a query, must all
// open; the list covers the entered, codes and converted files. A table that does not exist
// throws.
TEST_F(RecordsetTest, table_and_field_names_work_in_any_letter_case)
{
    addItems({{"1", "A", "G"}});
    struct Source {
        std::shared_ptr<Database> db;
        const char* source;
    };
    const Source sources[] = {
        {folder.entered(), "Ráfkódok"},
        {folder.entered(), "ráfkódok"},
        {folder.entered(), "RÁFKÓDOK"},
        {folder.entered(), "select * from ráfkódok where azonosito= '1'"},
        {folder.entered(), "select * from RÁFKÓDOK where AZONOSITO= '1'"},
        {folder.entered(), "műtétek"},
        {folder.entered(), "select * from MŰTÉTEK"},
        {folder.entered(), "Utolso azonosito"},
        {folder.entered(), "[Utolso azonosito]"},
        {folder.entered(), "select * from [utolso azonosito]"},
        {folder.codes(), "Mutet_ap"},
        {folder.codes(), "Diagnos"},
        {folder.codes(), "select * from sgyogy order by skod"},
        {folder.codes(), "select * from gyogyszm order by kod"},
        {folder.converted(), "select * from KONV where not Feldolgozva"},
    };
    for (const Source& s : sources)
        EXPECT_NO_THROW(connection(s.db, QString::fromUtf8(s.source))) << s.source;
    EXPECT_THROW(connection(folder.entered(), QStringLiteral("nincsilyen")), DbError);

    auto data8 = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data8->recordset();
    // Field names are looked up in any case, accented ones included.
    for (const char* f : {"rmegnevezés", "RMEGNEVEZÉS", "érték", "ÉRTÉK", "egységár", "manuális", "fdat", "FDAT"})
        EXPECT_GE(rs.fieldIndex(QString::fromUtf8(f)), 0) << f;
    EXPECT_EQ(rs.value(QStringLiteral("MANUÁLIS")), QVariant(true));
    // The literal True is taken in a statement against a boolean column, whatever the case of its
    // name.
    EXPECT_EQ(folder.entered()->scalar(QStringLiteral("select count(*) from RÁFKÓDOK where MANUÁLIS=True")).toInt(), 1);
}

// A row stored without Feldolgozva reads back false with type Bool, so `not Feldolgozva` selects
// it; after the edit both rows count as true and none as false.
TEST_F(RecordsetTest, booleans_and_last_identifier_read_back_in_their_types)
{
    auto konv = folder.converted();
    konv->exec(QStringLiteral("insert into konv (Torzsszam) values (?)"), {QStringLiteral("123456789")});
    konv->exec(QStringLiteral("insert into konv (Torzsszam, Feldolgozva) values (?, ?)"),
               {QStringLiteral("987654321"), true});
    auto data10 = connection(konv, QStringLiteral("select * from konv where not Feldolgozva"));
    Recordset& rs = data10->recordset();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Feldolgozva")), QVariant(false));
    EXPECT_EQ(rs.value(QStringLiteral("Feldolgozva")).typeId(), QMetaType::Bool);
    rs.edit();
    rs.setValue(QStringLiteral("Feldolgozva"), true);
    rs.update();
    EXPECT_EQ(konv->scalar(QStringLiteral("select count(*) from konv where Feldolgozva=True")).toInt(), 2);
    EXPECT_EQ(konv->scalar(QStringLiteral("select count(*) from konv where Feldolgozva = False")).toInt(), 0);

    // "Utolso azonosito" holds one row whose UTOLSO starts at 0; set as the text "125", it reads
    // back as a LongLong 125, so adding one gives the next identifier, 126.
    auto data4 = connection(folder.entered(), QStringLiteral("Utolso azonosito"));
    Recordset& last = data4->recordset();
    ASSERT_EQ(last.recordCount(), 1);
    EXPECT_EQ(last.value(QStringLiteral("UTOLSO")).toLongLong() + 1, 1);
    last.edit();
    last.setValue(QStringLiteral("UTOLSO"), QStringLiteral("125"));
    last.update();
    EXPECT_EQ(last.value(QStringLiteral("UTOLSO")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(last.value(QStringLiteral("UTOLSO")).toLongLong() + 1, 126);
}

// left(Fdat,7) takes the first seven characters: "2005.8.24." gives "2005.8." and is left out,
// while the two August dates with two-digit months are kept, in the order stored.
TEST_F(RecordsetTest, month_selection_by_left_of_the_date)
{
    auto db = folder.entered();
    for (const char* fdat : {"2005.08.24.", "2005.08.01.", "2005.09.01.", "2005.8.24."})
        db->exec(QStringLiteral("insert into alap (Azonosito, Fdat) values (?, ?)"), {1, QString::fromUtf8(fdat)});
    auto data3 = connection(db, QStringLiteral("select * from alap where left(Fdat,7)= ?"), {QStringLiteral("2005.08")});
    EXPECT_EQ(column(data3->recordset(), QStringLiteral("Fdat")), (QStringList{"2005.08.24.", "2005.08.01."}));
}

// A grouped query is not updatable, so adds and deletes throw, yet it can be searched: "m" finds
// the group "M" without regard to case, and its count is 1 because identifier 2's row is left out.
TEST_F(RecordsetTest, a_query_over_several_tables_is_read_only_but_findable)
{
    addItems({{"1", "A", "G"}, {"1", "B", "M"}, {"2", "C", "G"}});
    auto groups = connection(folder.entered(),
                             QStringLiteral("select Tipus, count(*) as db from Ráfkódok where Azonosito <> ? "
                                            "group by Tipus order by Tipus"),
                             {QStringLiteral("2")});
    Recordset& rs = groups->recordset();
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(column(rs, QStringLiteral("tipus")), (QStringList{"G", "M"}));
    EXPECT_TRUE(rs.findFirst(QStringLiteral("Tipus= ?"), {QStringLiteral("m")}));
    EXPECT_EQ(rs.value(QStringLiteral("db")).toInt(), 1);
    EXPECT_THROW(rs.addNew(), DbError);
    EXPECT_THROW(rs.deleteCurrent(), DbError);
}

// Column 1 of this set is Rkod. An update through another connection over the same Database shows
// in the grid's valueAt without a refresh.
TEST_F(RecordsetTest, a_change_through_one_connection_shows_in_another)
{
    addItems({{"1", "A", "G"}});
    auto grid = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    auto other = connection(folder.entered(), QStringLiteral("select * from ráfkódok"));
    EXPECT_EQ(grid->recordset().valueAt(0, 1).toString(), QStringLiteral("A"));
    other->recordset().edit();
    other->recordset().setValue(QStringLiteral("Rkod"), QStringLiteral("Z"));
    other->recordset().update();
    EXPECT_EQ(grid->recordset().valueAt(0, 1).toString(), QStringLiteral("Z"));
}

// Before a database and source are set, refresh gives an empty set. refresh keeps the same
// Recordset object, so references taken earlier stay good, and emits refreshed once; a failing
// query throws and leaves the previous rows.
TEST_F(RecordsetTest, refresh_keeps_the_record_set_object_and_without_source_is_empty)
{
    addItems({{"1", "A", "G"}});
    DataConnection data8(QStringLiteral("Data8"));
    Recordset* before = &data8.recordset();
    data8.refresh();
    EXPECT_EQ(data8.recordset().recordCount(), 0);
    data8.setDatabase(folder.entered());
    data8.setRecordSource(QStringLiteral("Ráfkódok"));
    int refreshed = 0;
    QObject::connect(&data8, &DataConnection::refreshed, [&] { ++refreshed; });
    data8.refresh();
    EXPECT_EQ(&data8.recordset(), before);
    EXPECT_EQ(data8.recordset().recordCount(), 1);
    EXPECT_EQ(refreshed, 1);
    data8.setRecordSource(QStringLiteral("select * from nincsilyen"));
    EXPECT_THROW(data8.refresh(), DbError);
    EXPECT_EQ(data8.recordset().recordCount(), 1) << "a failing query leaves the old rows";
}

// Opening a missing file throws with its path in the message and leaves no file behind.
TEST(Database, missing_file_is_reported_by_name_and_not_created)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("madatok.mdb"));
    try {
        Database::open(path);
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// 4096 bytes of 'x' are no SQLite file, so opening throws.
TEST(Database, a_file_that_is_no_database_is_refused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adatok.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(Database::open(path), DbError);
}

// A Transaction destroyed without commit rolls back both inserts. Nested, the inner one ended
// without commit undoes only its own insert of 3; the outer commit keeps 2, so alap holds one row.
TEST_F(RecordsetTest, transaction_rolls_back_unless_committed)
{
    auto db = folder.entered();
    {
        Database::Transaction t(*db);
        db->exec(QStringLiteral("insert into alap (Azonosito) values (?)"), {1});
        db->exec(QStringLiteral("insert into műtétek (Azonosito) values (?)"), {QStringLiteral("1")});
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from alap")).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from műtétek")).toInt(), 0);
    {
        Database::Transaction outer(*db);
        db->exec(QStringLiteral("insert into alap (Azonosito) values (?)"), {2});
        {
            Database::Transaction inner(*db);
            db->exec(QStringLiteral("insert into alap (Azonosito) values (?)"), {3});
        }
        outer.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select Azonosito from alap")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from alap")).toInt(), 1);
}

// A statement with one placeholder and no value, and one with none and a value, both throw rather
// than run.
TEST_F(RecordsetTest, parameter_count_must_match)
{
    EXPECT_THROW(folder.entered()->exec(QStringLiteral("delete from alap where T_szam= ?")), DbError);
    EXPECT_THROW(folder.entered()->exec(QStringLiteral("delete from alap"), {1}), DbError);
}

namespace {

// Enough rows that a walk reads its keys in several batches. Row i has the
// code "0000" ... "0699", episode i % 7, type "D" when i is a multiple of
// three, "G" otherwise, and a unit (Rmen) that is null, "x", "X", "á" or "Á"
// by i % 5: texts equal but for letter case, and nulls, in a sorted order.
class LazyRecordsetTest : public RecordsetTest {
protected:
    // Of 700 rows, those with i a multiple of three are type D, 234 of them, leaving 466 G rows.
    static constexpr int kRows = 700;

    // Every lazy test starts from the full 700 rows.
    void SetUp() override { fill(kRows); }

    // All rows are replaced in one committed transaction, each under rowid i + 1, so stored order
    // and code order agree.
    void fill(int rows)
    {
        auto db = folder.entered();
        Database::Transaction t(*db);
        db->exec(QStringLiteral("delete from Ráfkódok"));
        // Picked by i % 5: 0 gives null, 1 "x", 2 "X", 3 "á", 4 "Á".
        static const QVariant units[] = {QVariant(), QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("á"),
                                         QStringLiteral("Á")};
        for (int i = 0; i < rows; ++i)
            db->exec(QStringLiteral("insert into Ráfkódok (rowid, Azonosito, Rkod, Tipus, Rmen) values (?, ?, ?, ?, ?)"),
                     {i + 1, QString::number(i % 7), code(i), i % 3 == 0 ? QStringLiteral("D") : QStringLiteral("G"),
                      units[i % 5]});
        t.commit();
    }

    // Four digits with leading zeros: 7 gives "0007", 698 gives "0698".
    static QString code(int i) { return QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')); }

    // Codes in ascending order of i for which taken holds, reversed when descending.
    static QStringList codes(const std::function<bool(int)>& taken, bool descending = false)
    {
        QStringList list;
        for (int i = 0; i < kRows; ++i)
            if (taken(i))
                list << code(i);
        if (descending)
            std::reverse(list.begin(), list.end());
        return list;
    }

    // The codes met walking forward from the first row, checking the
    // position on the way.
    static QStringList walk(Recordset& rs)
    {
        QStringList seen;
        rs.moveFirst();
        while (!rs.eof()) {
            EXPECT_EQ(rs.absolutePosition(), seen.size());
            seen << rs.text(QStringLiteral("Rkod"));
            rs.moveNext();
        }
        return seen;
    }
};

// 466 G rows, highest code first: "0698" leads, since 699 is a multiple of three and so type D.
const QString kTypeG = QStringLiteral("select * from Ráfkódok where Tipus = 'G' order by Rkod desc");

} // namespace

// keyReads counts batches of keys read from the engine. Opening, counting and moving read none;
// the first value read reads one batch. Descending G codes run 0698, 0697, 0695, 0694, ..., so
// index 10 is "0683", still inside that first batch.
TEST_F(LazyRecordsetTest, opening_and_counting_read_no_keys)
{
    auto db = folder.entered();
    const quint64 before = db->keyReads();
    auto data8 = connection(db, kTypeG);
    Recordset& rs = data8->recordset();
    EXPECT_EQ(db->keyReads(), before) << "opening prepares the reads only";
    EXPECT_EQ(rs.recordCount(), 466);
    EXPECT_EQ(db->keyReads(), before) << "the count is the engine's";
    rs.moveLast();
    rs.moveFirst();
    EXPECT_EQ(db->keyReads(), before) << "moving reads nothing";
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0698"));
    EXPECT_EQ(db->keyReads(), before + 1) << "the first row reads the first batch";
    EXPECT_EQ(rs.valueAt(10, rs.fieldIndex(QStringLiteral("Rkod"))).toString(), QStringLiteral("0683"));
    EXPECT_EQ(db->keyReads(), before + 1);
}

TEST_F(LazyRecordsetTest, walk_positions_and_bookmarks_are_those_of_the_whole_set)
{
    struct Case {
        QString source;
        QVariantList params;
        QStringList expected;
    };
    // Stored order, descending G, a two-term sort (D rows before G rows, each descending by code),
    // and a query for identifier "3", which gives the rows with i % 7 == 3 in stored order.
    const Case cases[] = {
        {QStringLiteral("Ráfkódok"), {}, codes([](int) { return true; })},
        {kTypeG, {}, codes([](int i) { return i % 3 != 0; }, true)},
        {QStringLiteral("select * from Ráfkódok order by Tipus, Rkod desc"), {},
         codes([](int i) { return i % 3 == 0; }, true) + codes([](int i) { return i % 3 != 0; }, true)},
        {QStringLiteral("select Rkod from Ráfkódok where Azonosito= ?"), {QStringLiteral("3")},
         codes([](int i) { return i % 7 == 3; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.source));
        const int n = int(c.expected.size());
        auto data = connection(folder.entered(), c.source, c.params);
        Recordset& rs = data->recordset();
        EXPECT_EQ(rs.recordCount(), n);
        EXPECT_EQ(walk(rs), c.expected);
        EXPECT_TRUE(rs.eof());
        EXPECT_FALSE(rs.bof());
        EXPECT_EQ(rs.absolutePosition(), -1);

        // The backward walk runs on a fresh set, so it reads from the back with no keys read from
        // the front.
        auto backwards = connection(folder.entered(), c.source, c.params);
        Recordset& back = backwards->recordset();
        back.moveLast();
        QStringList seen;
        while (!back.bof()) {
            EXPECT_EQ(back.absolutePosition(), n - 1 - seen.size());
            seen.prepend(back.text(QStringLiteral("Rkod")));
            back.movePrevious();
        }
        EXPECT_EQ(seen, c.expected);

        // A bookmark taken near the end of one set finds its row there and
        // in a set that has read nothing yet.
        auto first = connection(folder.entered(), c.source, c.params);
        first->recordset().moveLast();
        first->recordset().movePrevious();
        const QVariant mark = first->recordset().bookmark();
        first->recordset().moveFirst();
        first->recordset().setBookmark(mark);
        EXPECT_EQ(first->recordset().absolutePosition(), n - 2);
        EXPECT_EQ(first->recordset().text(QStringLiteral("Rkod")), c.expected.value(n - 2));
        auto second = connection(folder.entered(), c.source, c.params);
        second->recordset().setBookmark(mark);
        EXPECT_EQ(second->recordset().absolutePosition(), n - 2);
        EXPECT_EQ(second->recordset().text(QStringLiteral("Rkod")), c.expected.value(n - 2));
        EXPECT_THROW(second->recordset().setAbsolutePosition(n), DbError);
    }
}

// Reading the first row starts the reading. The update, the delete and the add all go to the set's
// own table; the set still walks its 466 rows with their codes, rows now of type D included, the
// deleted "0500" reads as empty and "9999" is not met.
TEST_F(LazyRecordsetTest, a_set_that_began_reading_keeps_its_rows_through_writes_elsewhere)
{
    auto db = folder.entered();
    auto data8 = connection(db, QStringLiteral("select * from Ráfkódok where Tipus = 'G'"));
    Recordset& rs = data8->recordset();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0001"));

    db->exec(QStringLiteral("update Ráfkódok set Tipus = 'D' where Rkod > '0400'"));
    db->exec(QStringLiteral("delete from Ráfkódok where Rkod = '0500'"));
    addItems({{"9", "9999", "G"}});

    QStringList expected = codes([](int i) { return i % 3 != 0; });
    expected[expected.indexOf(QStringLiteral("0500"))] = QString(); // a deleted row reads as Null
    EXPECT_EQ(rs.recordCount(), 466);
    EXPECT_EQ(walk(rs), expected);

    // After refresh, the G rows with codes up to "0400": of 401 codes, 134 are multiples of three,
    // leaving 267, plus "9999", 268.
    data8->refresh();
    EXPECT_EQ(rs.recordCount(), 268) << "a requery sees the table as it is";
    EXPECT_EQ(walk(rs).constLast(), QStringLiteral("9999"));
}

// An add before any key is read gives 467 rows and stands at position 466, the end. Deleting at
// 300 leaves no current row; moveNext then lands on the row that was at 301, now at 300, with the
// count back to 466.
TEST_F(LazyRecordsetTest, adds_and_deletes_before_and_after_the_keys_are_read)
{
    auto data8 = connection(folder.entered(), kTypeG);
    Recordset& rs = data8->recordset();
    rs.addNew();
    rs.setValue(QStringLiteral("Rkod"), QStringLiteral("új"));
    rs.setValue(QStringLiteral("Tipus"), QStringLiteral("G"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 467);
    EXPECT_EQ(rs.absolutePosition(), 466) << "an added row joins the end";
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("új"));

    rs.setAbsolutePosition(300);
    const QString deleted = rs.text(QStringLiteral("Rkod"));
    const QString following = rs.valueAt(301, rs.fieldIndex(QStringLiteral("Rkod"))).toString();
    rs.deleteCurrent();
    EXPECT_FALSE(rs.hasCurrent());
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), following);
    EXPECT_EQ(rs.absolutePosition(), 300);
    EXPECT_EQ(rs.recordCount(), 466);

    data8->refresh();
    QStringList expected = codes([](int i) { return i % 3 != 0; }, true);
    expected.removeOne(deleted);
    // In the descending refresh "új" begins with a letter, which sorts after digits, so it comes
    // first.
    expected.prepend(QStringLiteral("új")); // letters sort after digits
    EXPECT_EQ(walk(rs), expected);
}

namespace {

using testsupport::OtherProgram;

// A set in stored order and two sorted ones (nulls, texts that differ only
// in letter case, a descending term), each with the query that gives its
// codes straight from the engine, in the set's order.
struct Order {
    // name labels the trace; source opens the set; engine gives the codes in the order the set
    // must show, ending in rowid so rows equal in every sort term still have one order.
    const char* name;
    QString source;
    QString engine;
};

const Order kOrders[] = {
    {"stored", QStringLiteral("Ráfkódok"), QStringLiteral("select Rkod from Ráfkódok order by rowid")},
    {"units descending",
     QStringLiteral("select * from Ráfkódok where Tipus = 'G' order by Rmen desc, Rkod"),
     QStringLiteral("select Rkod from Ráfkódok where Tipus = 'G' order by Rmen desc, Rkod, rowid")},
    {"units", QStringLiteral("select Rkod, Rmen from Ráfkódok order by Rmen"),
     QStringLiteral("select Rkod from Ráfkódok order by Rmen, rowid")},
};

// Walks small batches of keys, so that a walk of a few hundred rows
// crosses a batch boundary many times.
class SeekRecordsetTest : public LazyRecordsetTest {
protected:
    // Batches of four keys make walks cross batch boundaries often. The batch size holds for all
    // record sets, so TearDown puts back 256.
    void SetUp() override
    {
        LazyRecordsetTest::SetUp();
        setFirstKeyBatch(4);
    }
    void TearDown() override { setFirstKeyBatch(256); }

    // A second program on the entered file, for writes this program's Database does not make.
    OtherProgram other{folder.entered()->path()};
    // Counts the copies added, so every copy's code is new: "a1", "a2" and so on.
    int m_copies = 0;

    // Deletes the row `at` in the engine's order, or adds a copy of it whose
    // code sorts right after its own ("0012" gives "0012a1").
    void change(const QStringList& order, int at, bool add)
    {
        // at is clamped into the list, so any negative takes the first row and a far position the
        // last: for 700 rows, 100000 gives index 699.
        const QString rkod = order.value(std::clamp(at, 0, int(order.size()) - 1));
        if (add)
            other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus, Rmen) "
                                     "select Azonosito, Rkod || ?, Tipus, Rmen from Ráfkódok where Rkod = ?"),
                      {QStringLiteral("a%1").arg(++m_copies), rkod});
        else
            other.run(QStringLiteral("delete from Ráfkódok where Rkod = ?"), {rkod});
    }

    // What a walk must have met: every row stored both before and after it
    // exactly once and in the engine's order; no row twice; and at its end
    // the count of the rows it walked.
    static void expectWholeWalk(const QStringList& before, const QStringList& after, const QStringList& seen)
    {
        // Empty texts are rows deleted after they were read and are left out. Rows stored both
        // before and after must appear once each, in the order the engine gives after the writes;
        // a row added during the walk may or may not be met, but must have been stored at one
        // time.
        QStringList shown;
        for (const QString& s : seen)
            if (!s.isEmpty())
                shown << s;
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << "a row met twice";
        const auto kept = [&](const QStringList& list) {
            QStringList out;
            for (const QString& s : list)
                if (before.contains(s) && after.contains(s))
                    out << s;
            return out;
        };
        EXPECT_EQ(kept(shown), kept(after)) << "a stored row skipped or out of order";
        for (const QString& s : shown)
            EXPECT_TRUE(before.contains(s) || after.contains(s)) << qPrintable(s);
    }
};

} // namespace

// Every order, change kind and walk is run from a fresh fill: three orders, three kinds and four
// walks make 36 walks.
TEST_F(SeekRecordsetTest, walks_meet_every_stored_row_once_whatever_another_program_deletes_or_adds)
{
    // Where the other program writes, counted in rows past the row the walk
    // is about to show (negative: rows already shown). At the 10th and 70th
    // row shown, 6 and 58 ahead fall on the first key of the next batch.
    const std::vector<int> ahead = {-3, 0, 1, 6, 40, 58, 250, 100000};
    struct Case {
        const char* name;
        bool deletes;
        bool adds;
    };
    const Case cases[] = {{"deletes", true, false}, {"adds", false, true}, {"deletes and adds", true, true}};
    // With both ends shown first, the walk reads the rows between keys read
    // from the front and keys read from the back.
    struct Walk {
        const char* name;
        bool forward;
        bool endsShown;
    };
    const Walk walks[] = {{"forward", true, false},
                          {"backward", false, false},
                          {"forward after both ends shown", true, true},
                          {"backward after both ends shown", false, true}};
    for (const Order& order : kOrders) {
        for (const Case& c : cases) {
            for (const Walk& w : walks) {
                SCOPED_TRACE(std::string(order.name) + ", " + c.name + ", " + w.name);
                const bool forward = w.forward;
                fill(kRows);
                const QStringList before = other.run(order.engine);
                auto data = connection(folder.entered(), order.source);
                Recordset& rs = data->recordset();
                EXPECT_EQ(rs.recordCount(), before.size());
                // Showing both ends first reads keys from the front and from the back before the
                // walk starts.
                if (w.endsShown) {
                    rs.moveLast();
                    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), before.constLast());
                    rs.moveFirst();
                    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), before.constFirst());
                }
                QStringList seen;
                QString last;
                forward ? rs.moveFirst() : rs.moveLast();
                // Forward positions must count up from 0 without a jump, whatever is written
                // during the walk.
                int expectedPosition = 0;
                while (forward ? !rs.eof() : !rs.bof()) {
                    if (forward)
                        EXPECT_EQ(rs.absolutePosition(), expectedPosition++) << "positions walked forward never move";
                    const QString rkod = rs.text(QStringLiteral("Rkod"));
                    seen << rkod;
                    if (!rkod.isEmpty())
                        last = rkod;
                    // The writes come twice, after the 10th and the 70th row shown; at is where
                    // the last non-empty code shown now stands in the engine's order.
                    if (seen.size() == 10 || seen.size() == 70) {
                        const QStringList now = other.run(order.engine);
                        const int at = int(now.indexOf(last));
                        for (int a : ahead) {
                            // Forward, a counts past at; backward, toward the front, so an a of 0
                            // is the next row the walk would show.
                            const int row = forward ? at + 1 + a : at - 1 - a;
                            if (c.adds)
                                change(now, row, true);
                            if (c.deletes)
                                change(now, row, false);
                        }
                    }
                    forward ? rs.moveNext() : rs.movePrevious();
                    // Stops a walk that never reaches an end, once more than 2100 rows are seen.
                    if (seen.size() > 3 * kRows)
                        break;
                }
                // A backward walk is turned round so it compares in the engine's order.
                if (!forward)
                    std::reverse(seen.begin(), seen.end());
                expectWholeWalk(before, other.run(order.engine), seen);
                // At the end the count is the number of rows walked, deleted rows read as empty
                // included.
                EXPECT_EQ(rs.recordCount(), seen.size()) << "the count is put right at the end";
                EXPECT_EQ(rs.absolutePosition(), -1);
            }
        }
    }
}

// Marks are taken at position 20 from the front, n - 6 from the back, and by jumps to n - 60 and
// 100; afterwards another program adds and deletes around them, and each mark must still reach its
// row by bookmark and by position.
TEST_F(SeekRecordsetTest, bookmarks_and_positions_keep_their_rows_whatever_another_program_does)
{
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        fill(kRows);
        const QStringList before = other.run(order.engine);
        const int n = int(before.size());
        auto data = connection(folder.entered(), order.source);
        Recordset& rs = data->recordset();
        const QString rkod = QStringLiteral("Rkod");
        // Rows reached by walking from the front and from the back, and by
        // jumps past the keys read on either side.
        struct Mark {
            int position;
            QString rkod;
            QVariant bookmark;
        };
        std::vector<Mark> marks;
        const auto mark = [&] { marks.push_back({rs.absolutePosition(), rs.text(rkod), rs.bookmark()}); };
        rs.moveFirst();
        for (int i = 0; i < 20; ++i)
            rs.moveNext();
        mark();
        rs.moveLast();
        for (int i = 0; i < 5; ++i)
            rs.movePrevious();
        mark();
        rs.setAbsolutePosition(n - 60);
        mark();
        rs.setAbsolutePosition(100);
        mark();
        // Before any write, each mark's position shows the row the engine has there.
        for (const Mark& m : marks)
            EXPECT_EQ(m.rkod, before[m.position]);

        // Before, between and after the marked rows; on the first key not
        // read on either side; and in the keys not read at all.
        for (int at : {5, 100, n / 2 + 3, n - 3, n - 1})
            change(before, at, true);
        // No deleted position is a marked one: 21 and 101 fall right after the marks at 20 and
        // 100, n - 61 right before n - 60, while the add at 100 stores a copy right after a marked
        // row.
        for (int at : {0, 10, 21, 101, n / 2, n - 61, n - 1})
            change(before, at, false);

        // Each check starts from moveFirst, so the set cannot already be standing on the row.
        for (const Mark& m : marks) {
            rs.moveFirst();
            rs.setBookmark(m.bookmark);
            EXPECT_EQ(rs.text(rkod), m.rkod) << "bookmark";
            rs.moveFirst();
            rs.setAbsolutePosition(m.position);
            EXPECT_EQ(rs.text(rkod), m.rkod) << "position " << m.position;
        }
        QStringList seen;
        rs.moveFirst();
        while (!rs.eof()) {
            seen << rs.text(rkod);
            rs.moveNext();
        }
        // Once the walk has met the end and the count is put right, a mark's position is its row's
        // index in the walk.
        expectWholeWalk(before, other.run(order.engine), seen);
        // Once the count is put right, the rows read from the back have
        // moved with it, and the bookmarks still find them.
        for (const Mark& m : marks) {
            rs.setBookmark(m.bookmark);
            EXPECT_EQ(rs.text(rkod), m.rkod);
            EXPECT_EQ(rs.absolutePosition(), seen.indexOf(m.rkod));
        }
    }
}

TEST_F(SeekRecordsetTest, a_set_moved_to_a_row_keeps_it_when_others_write_before_it_is_read)
{
    // Rows 1 ... 1000 (codes "0000" ... "0999"); the set stands on the
    // 501st ("0500") but has not shown it yet when the write comes.
    fill(1000);
    setFirstKeyBatch(256);
    struct Write {
        const char* name;
        QString sql;
    };
    // '!' sorts before every digit and '~' after, so the two adds land at either end of the sorted
    // set; in stored order both go last.
    const Write writes[] = {
        {"the first row deleted", QStringLiteral("delete from Ráfkódok where Rkod = '0000'")},
        {"the last row deleted", QStringLiteral("delete from Ráfkódok where Rkod = '0999'")},
        {"a row added that sorts first", QStringLiteral("insert into Ráfkódok (Rkod, Rmen) values ('!', 'x')")},
        {"a row added at the end", QStringLiteral("insert into Ráfkódok (Rkod, Rmen) values ('~', 'x')")},
    };
    // Three ways onto position 500: a jump, 500 steps from the first row, and 499 steps back from
    // the last, 999 - 499 = 500.
    const std::function<void(Recordset&)> moves[] = {
        [](Recordset& rs) { rs.setAbsolutePosition(500); },
        [](Recordset& rs) {
            rs.moveFirst();
            for (int i = 0; i < 500; ++i)
                rs.moveNext();
        },
        [](Recordset& rs) {
            rs.moveLast();
            for (int i = 0; i < 499; ++i)
                rs.movePrevious();
        },
    };
    for (const QString& source : {QStringLiteral("Ráfkódok"), QStringLiteral("select * from Ráfkódok order by Rkod")}) {
        for (const Write& w : writes) {
            for (size_t m = 0; m < std::size(moves); ++m) {
                for (const bool sameProgram : {true, false}) {
                    SCOPED_TRACE(qPrintable(QStringLiteral("%1, %2, move %3, %4")
                                                .arg(source, QString::fromUtf8(w.name)).arg(m)
                                                .arg(sameProgram ? QStringLiteral("another record set")
                                                                 : QStringLiteral("another program"))));
                    fill(1000);
                    auto data = connection(folder.entered(), source);
                    Recordset& rs = data->recordset();
                    EXPECT_EQ(rs.recordCount(), 1000);
                    moves[m](rs);
                    // The writer set stays open while this program writes; this is the branch the
                    // trace labels "another record set".
                    if (sameProgram) {
                        auto writer = connection(folder.entered(), QStringLiteral("Ráfkódok"));
                        folder.entered()->exec(w.sql);
                    } else {
                        other.run(w.sql);
                    }
                    // Whatever the write, the set still shows "0500" and then its next row,
                    // "0501".
                    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0500"));
                    rs.moveNext();
                    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0501"));
                }
            }
        }
    }
}

// The data stamp must move on each commit to the file, made by this program or another, and not on
// a read or a rolled-back change.
TEST(Database, the_data_stamp_moves_with_every_commit_to_the_file_whoever_made_it)
{
    testsupport::TempDataFolder folder{surgicalFiles()};
    auto db = folder.entered();
    OtherProgram other{db->path()};
    struct Case {
        const char* name;
        std::function<void()> act;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"another program reads", [&] { other.run(QStringLiteral("select count(*) from alap")); }, false},
        {"another program commits", [&] { other.run(QStringLiteral("insert into alap (Azonosito) values (1)")); }, true},
        {"another program rolls back",
         [&] {
             // begin, delete and rollback go through the same OtherProgram, so the delete is
             // undone before the stamp is read.
             other.run(QStringLiteral("begin"));
             other.run(QStringLiteral("delete from alap"));
             other.run(QStringLiteral("rollback"));
         },
         false},
        {"this program writes", [&] { db->exec(QStringLiteral("update alap set Taj = '1'")); }, true},
    };
    for (const Case& c : cases) {
        const quint64 before = db->dataStamp();
        c.act();
        EXPECT_EQ(db->dataStamp() != before, c.moves) << c.name;
    }
}

// A row read and kept is shown as stored once another program has changed or
// deleted it, in a walk and to a grid alike; a deleted one shows Null fields,
// as one deleted before it was ever read does.
TEST_F(LazyRecordsetTest, rows_another_program_changes_or_deletes_after_they_were_read_are_shown_as_stored)
{
    OtherProgram other{folder.entered()->path()};
    // Both stored order and descending order are checked, each from a fresh fill.
    for (const QString& source : {QStringLiteral("Ráfkódok"), QStringLiteral("select * from Ráfkódok order by Rkod desc")}) {
        SCOPED_TRACE(qPrintable(source));
        fill(kRows);
        auto data = connection(folder.entered(), source);
        Recordset& rs = data->recordset();
        const int rkod = rs.fieldIndex(QStringLiteral("Rkod"));
        const int rmen = rs.fieldIndex(QStringLiteral("Rmen"));
        QStringList shown;
        // The loop's last moveNext leaves the set on its fourth row, position 3, after three rows
        // have been read and kept as shown.
        for (rs.moveFirst(); shown.size() < 3; rs.moveNext())
            shown << rs.text(QStringLiteral("Rkod")) + u'/' + rs.text(QStringLiteral("Rmen"));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(rs.valuesAt(row).value(rkod).toString() + u'/' + rs.valuesAt(row).value(rmen).toString(),
                      shown[row]);

        const QString first = shown[0].section(u'/', 0, 0);
        const QString second = shown[1].section(u'/', 0, 0);
        // By the other program: the first row shown gets a new unit, the second is deleted.
        other.run(QStringLiteral("update Ráfkódok set Rmen = 'új' where Rkod = ?"), {first});
        other.run(QStringLiteral("delete from Ráfkódok where Rkod = ?"), {second});

        // To a grid, with the set standing on its fourth row.
        EXPECT_EQ(rs.valueAt(0, rmen).toString(), QStringLiteral("új"));
        // The deleted row reads as invalid values, field by field and as a whole row.
        EXPECT_FALSE(rs.valueAt(1, rkod).isValid());
        EXPECT_FALSE(rs.valuesAt(1).value(rmen).isValid());
        EXPECT_EQ(rs.valueAt(2, rkod).toString() + u'/' + rs.valueAt(2, rmen).toString(), shown[2]);

        // In a walk back.
        rs.movePrevious();
        // Two steps back from position 3 reach the deleted row, still a current row but reading
        // empty; one more reaches the first row with its new unit.
        rs.movePrevious();
        EXPECT_EQ(rs.absolutePosition(), 1);
        EXPECT_TRUE(rs.hasCurrent());
        EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QString());
        EXPECT_EQ(rs.text(QStringLiteral("Rmen")), QString());
        rs.movePrevious();
        EXPECT_EQ(rs.text(QStringLiteral("Rkod")), first);
        EXPECT_EQ(rs.text(QStringLiteral("Rmen")), QStringLiteral("új"));
    }
}

// An edit begins from the row as stored, and fields the clerk left alone
// keep the other program's values; a row another program changed after it
// was shown takes nothing typed over it.
TEST_F(LazyRecordsetTest, an_edit_begins_from_the_stored_row_and_writes_only_what_the_clerk_typed)
{
    // The set starts on "0000"; stored reads that row's unit and type as the other program sees
    // them, as "unit/type".
    OtherProgram other{folder.entered()->path()};
    auto data = connection(folder.entered(), QStringLiteral("Ráfkódok"));
    Recordset& rs = data->recordset();
    ASSERT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0000"));
    const auto stored = [&] {
        return other.run(QStringLiteral("select Rmen || '/' || Tipus from Ráfkódok where Rkod = '0000'")).value(0);
    };

    // Changed before the edit: the edit begins from "másik", and the update writes nothing over
    // the type, leaving "másik/X".
    other.run(QStringLiteral("update Ráfkódok set Rmen = 'másik', Tipus = 'X' where Rkod = '0000'"));
    rs.edit();
    EXPECT_EQ(rs.text(QStringLiteral("Rmen")), QStringLiteral("másik"));
    rs.update();
    EXPECT_EQ(stored(), QStringLiteral("másik/X"));

    // A row another program changed after the edit began is not the row
    // the clerk typed over: refused, and shown as stored.
    rs.edit();
    // Changed during the edit: update throws, the stored row stays as the other program wrote it,
    // and the set shows that afterwards.
    rs.setValue(QStringLiteral("Rmen"), QStringLiteral("gépelt"));
    other.run(QStringLiteral("update Ráfkódok set Rmen = 'harmadik', Tipus = 'Y' where Rkod = '0000'"));
    EXPECT_EQ(rs.text(QStringLiteral("Rmen")), QStringLiteral("gépelt")) << "the edit shows what was typed";
    EXPECT_THROW(rs.update(), DbError);
    EXPECT_EQ(stored(), QStringLiteral("harmadik/Y"));
    EXPECT_EQ(rs.text(QStringLiteral("Rmen")), QStringLiteral("harmadik"));

    // A fresh edit from the row now stored writes only Rmen, so the other program's type Y stays.
    rs.edit();
    rs.setValue(QStringLiteral("Rmen"), QStringLiteral("gépelt"));
    rs.update();
    EXPECT_EQ(stored(), QStringLiteral("gépelt/Y"));
    EXPECT_EQ(rs.text(QStringLiteral("Tipus")), QStringLiteral("Y"));
}

// Before any key is read each count asks again: 0698 and 0697 are both G, so 466 becomes 464, and
// the first row is now "0695".
TEST_F(LazyRecordsetTest, a_set_that_has_read_no_key_counts_again_after_another_program_wrote)
{
    OtherProgram other{folder.entered()->path()};
    auto data = connection(folder.entered(), kTypeG);
    Recordset& rs = data->recordset();
    EXPECT_EQ(rs.recordCount(), 466);
    other.run(QStringLiteral("delete from Ráfkódok where Rkod in ('0698', '0697')"));
    EXPECT_EQ(rs.recordCount(), 464);
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0695"));

    // Once it has read keys, the set keeps its rows and its count until a
    // walk meets an end.
    other.run(QStringLiteral("delete from Ráfkódok where Rkod = '0695'"));
    // Once the first value has been read, keys are held: deleting "0695" keeps the count at 464,
    // and its row reads empty.
    EXPECT_EQ(rs.recordCount(), 464);
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QString());
}

// A count one set asked is given to the next set over the same selection
// without asking the engine, only while the file stands as it was counted:
// any write since (another program's, this layer's, one made with the engine
// directly) or an open transaction has the engine count again.
TEST_F(LazyRecordsetTest, a_count_is_given_again_without_counting_only_while_the_file_stands_still)
{
    auto db = folder.entered();
    OtherProgram other{db->path()};
    // The first count, 466, is made for kTypeG before any case runs.
    EXPECT_EQ(connection(db, kTypeG)->recordset().recordCount(), 466);
    struct Case {
        const char* name;
        std::function<void()> act;
        int count;
        bool counted;
    };
    const Case cases[] = {
        {"nothing written", [] {}, 466, false},
        {"another set's source counted", [&] { connection(db, QStringLiteral("Ráfkódok"))->recordset().recordCount(); },
         466, false},
        {"another program deletes", [&] { other.run(QStringLiteral("delete from Ráfkódok where Rkod = '0698'")); },
         465, true},
        {"this program writes", [&] { db->exec(QStringLiteral("delete from Ráfkódok where Rkod = '0697'")); }, 464,
         true},
        {"a write with the engine directly",
         [&] { sqlite3_exec(db->handle(), "delete from Ráfkódok where Rkod = '0695'", nullptr, nullptr, nullptr); },
         463, true},
    };
    // StatementLog records what the engine runs on the Database's handle; a counting plan over
    // Ráfkódok means the engine counted. Each deleting case removes one G row, so counts go 465,
    // 464, 463.
    for (const Case& c : cases) {
        c.act();
        testsupport::StatementLog log(db->handle());
        // Each connection is a temporary destroyed at the end of its statement, so every count
        // comes from a new set.
        EXPECT_EQ(connection(db, kTypeG)->recordset().recordCount(), c.count) << c.name;
        EXPECT_EQ(!log.countingPlans(QStringLiteral("Ráfkódok")).isEmpty(), c.counted) << c.name;
    }

    // Inside a transaction the engine counts, and the rows it rolls back
    // are counted again after it.
    {
        // Deleting every G row inside the open transaction gives 0; the transaction ends without
        // commit, so the next count is 463 again.
        Database::Transaction t(*db);
        db->exec(QStringLiteral("delete from Ráfkódok where Tipus = 'G'"));
        testsupport::StatementLog log(db->handle());
        EXPECT_EQ(connection(db, kTypeG)->recordset().recordCount(), 0);
        EXPECT_FALSE(log.countingPlans(QStringLiteral("Ráfkódok")).isEmpty());
    }
    EXPECT_EQ(connection(db, kTypeG)->recordset().recordCount(), 463);
}

namespace {

// The items of episode 1 as a grid keeps them, the last one under the
// highest key, so that the engine gives that key to the next row stored.
class KeptKeyTest : public RecordsetTest {
protected:
    // The selection is Azonosito "1": "1111" and "1112", and "1112", stored last, holds the
    // highest rowid; the ASSERTs in the cases check that the engine gives that rowid to the next
    // row stored once it is deleted.
    void SetUp() override
    {
        addItems({{"1", "1111", "G"}, {"2", "2222", "G"}, {"1", "1112", "G"}});
        items = connection(folder.entered(), QStringLiteral("select * from Ráfkódok where Azonosito = ?"),
                           {QStringLiteral("1")});
        ASSERT_EQ(column(items->recordset(), QStringLiteral("Rkod")), (QStringList{"1111", "1112"}));
    }
    // The rowid under which a code is stored now.
    QVariant rowidOf(const QString& rkod)
    {
        return folder.entered()->scalar(QStringLiteral("select rowid from Ráfkódok where Rkod = ?"), {rkod});
    }
    // Every stored row as "Azonosito/Rkod", sorted by code: after SetUp, "1/1111", "1/1112",
    // "2/2222".
    QStringList stored()
    {
        QStringList rows;
        auto all = Recordset::open(folder.entered(), QStringLiteral("select * from Ráfkódok order by Rkod"));
        for (int row = 0; row < all->recordCount(); ++row)
            rows << all->valueAt(row, all->fieldIndex(QStringLiteral("Azonosito"))).toString() + u'/'
                    + all->valueAt(row, all->fieldIndex(QStringLiteral("Rkod"))).toString();
        return rows;
    }
    std::unique_ptr<DataConnection> items;
};

} // namespace

// A kept key names the row the set read only while that row still meets the
// set's selection: after another program deleted it and stored another
// episode's item under the same key, or moved it to another episode, the
// key reads as a deleted row, no find lands on it, and an edit and a delete
// are refused. A row this program itself took out of the
// selection stays the set's row, as an edit of the set's own does.
TEST_F(KeptKeyTest, a_kept_key_whose_row_left_the_selection_reads_as_deleted_and_is_neither_found_edited_nor_deleted)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool stillOurs;
    };
    // The key comes from the fixture's own SetUp; each case empties the table and calls SetUp
    // again, and acts on that same key.
    const qint64 key = rowidOf(QStringLiteral("1112")).toLongLong();
    const Case cases[] = {
        {"another program reused the key",
         [&] {
             OtherProgram other{folder.entered()->path()};
             other.run(QStringLiteral("delete from Ráfkódok where rowid = ?"), {key});
             other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('2', '9999', 'G')"));
             ASSERT_EQ(rowidOf(QStringLiteral("9999")).toLongLong(), key);
         },
         false},
        {"another program moved the row to another episode",
         [&] {
             OtherProgram other{folder.entered()->path()};
             other.run(QStringLiteral("update Ráfkódok set Azonosito = '2', Rkod = '9999' where rowid = ?"), {key});
         },
         false},
        {"this program moved the row to another episode",
         [&] {
             folder.entered()->exec(QStringLiteral("update Ráfkódok set Azonosito = '2', Rkod = '9999' where rowid = ?"),
                                    {key});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table and calling SetUp again replaces items with a new set over three
        // fresh rows.
        folder.entered()->exec(QStringLiteral("delete from Ráfkódok"));
        SetUp();
        Recordset& rs = items->recordset();
        const int rkod = rs.fieldIndex(QStringLiteral("Rkod"));
        c.act();

        // The set keeps two rows; row 1 reads "9999" only when this program moved it, otherwise it
        // reads as a deleted row, and only in the first case does a find land on it.
        EXPECT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs.valueAt(1, rkod).toString(), c.stillOurs ? QStringLiteral("9999") : QString());
        EXPECT_EQ(rs.findFirst(QStringLiteral("Rkod = ?"), {QStringLiteral("9999")}), c.stillOurs);

        rs.setAbsolutePosition(1);
        rs.edit();
        rs.setValue(QStringLiteral("Rmen"), QStringLiteral("5"));
        if (c.stillOurs) {
            rs.update();
        } else {
            // Refused with isRowGone, and the edit is over.
            try {
                rs.update();
                ADD_FAILURE() << "an edit that found no row of the set passed for an edit";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isRowGone());
            }
            EXPECT_FALSE(rs.editing());
        }
        const QString rmen = folder.entered()
                                 ->scalar(QStringLiteral("select Rmen from Ráfkódok where Rkod = '9999'"))
                                 .toString();
        // Rmen is "5" only where the edit went through; after a refusal the row at "9999" keeps an
        // empty unit.
        EXPECT_EQ(rmen, c.stillOurs ? QStringLiteral("5") : QString());

        if (c.stillOurs) {
            rs.deleteCurrent();
            EXPECT_EQ(stored(), (QStringList{"1/1111", "2/2222"}));
            continue;
        }
        try {
            rs.deleteCurrent();
            ADD_FAILURE() << "a delete that found no row of the set passed for a deletion";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isRowGone());
            // The clerk's text names the file in which the row was changed, madatok.mdb.
            EXPECT_EQ(e.clerkText(),
                      QStringLiteral("A kijelölt sort közben egy másik program törölte vagy átírta a(z) madatok.mdb "
                                     "adatbázisfájlban, már nem az, amit a lista mutat."));
        }
        // Nothing is deleted, and the set keeps its count, its position and its first row.
        EXPECT_EQ(stored(), (QStringList{"1/1111", "2/2222", "2/9999"}));
        EXPECT_EQ(rs.recordCount(), 2) << "the set stays as it was";
        EXPECT_EQ(rs.absolutePosition(), 1);
        EXPECT_EQ(rs.valueAt(0, rkod).toString(), QStringLiteral("1111"));
    }
}

// Rows a set deleted inside a transaction that does not commit - rolled back
// by a failure, or a commit refused because another program reads the file -
// come back into the set where they stood, with the position it had; a
// savepoint that rolls back returns only its own, and a commit keeps them
// deleted.
TEST_F(KeptKeyTest, rows_deleted_in_a_transaction_that_does_not_commit_come_back_into_the_set)
{
    auto db = folder.entered();
    Recordset& rs = items->recordset();
    int heard = 0;
    // rowsChanged is counted to check that bound controls are told when rows come back.
    QObject::connect(items.get(), &DataConnection::rowsChanged, [&] { ++heard; });

    {
        // The outer transaction deletes "1111", the inner one "1112"; ending the inner without
        // commit brings back "1112" at position 0, ending the outer brings back "1111", and the
        // set stands on position 0 with a current row. Two deletes and two returns make at least
        // four notices.
        Database::Transaction outer(*db);
        rs.moveFirst();
        rs.deleteCurrent();
        {
            Database::Transaction inner(*db);
            rs.moveFirst();
            rs.deleteCurrent();
            EXPECT_EQ(rs.recordCount(), 0);
        }
        EXPECT_EQ(column(rs, QStringLiteral("Rkod")), QStringList{"1112"}) << "the savepoint's delete came back";
        EXPECT_EQ(rs.absolutePosition(), 0);
    }
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), (QStringList{"1111", "1112"}));
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_TRUE(rs.hasCurrent());
    EXPECT_GE(heard, 4) << "bound controls hear of the rows that came back";

    // A commit that another program's read refuses.
    const int timeout = Database::busyTimeout();
    // The wait is cut to 200 ms so the refused commit fails quickly; the old value is put back
    // after.
    Database::setBusyTimeout(200);
    {
        // The other program's open read transaction makes this program's commit fail with DbError;
        // the row at position 1 comes back and stays there, and nothing is deleted from the file.
        OtherProgram reader{db->path()};
        reader.run(QStringLiteral("begin"));
        reader.run(QStringLiteral("select count(*) from Ráfkódok"));
        rs.setAbsolutePosition(1);
        EXPECT_THROW(
            {
                Database::Transaction t(*db);
                rs.deleteCurrent();
                t.commit();
            },
            DbError);
        reader.run(QStringLiteral("rollback"));
    }
    Database::setBusyTimeout(timeout);
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), (QStringList{"1111", "1112"}));
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(stored(), (QStringList{"1/1111", "1/1112", "2/2222"}));

    {
        // With both levels committed, the delete of "1111" is kept in the set and in the file.
        Database::Transaction outer(*db);
        {
            Database::Transaction inner(*db);
            rs.moveFirst();
            rs.deleteCurrent();
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(column(rs, QStringLiteral("Rkod")), QStringList{"1112"});
    EXPECT_EQ(stored(), (QStringList{"1/1112", "2/2222"}));
}

// A delete or an edit by a kept key acts only on the row shown: while the
// row stored under the key is the one last read, field by field. Another
// item of the same episode stored under the key of a deleted one, or the
// row changed by another program since it was shown, is refused as a
// deleted row is, nothing is written, and the set shows the row as stored
// now. What this program wrote itself, and a row read again since, count as
// shown.
TEST_F(KeptKeyTest, a_delete_or_an_edit_by_a_kept_key_acts_only_on_the_row_shown)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        // actsOn is the code the delete or edit lands on; storedAfterRefusal is what row 1 reads
        // after a refusal.
        const char* actsOn;             // the code of the row deleted or edited; "" when refused
        const char* storedAfterRefusal; // the row at the key, as the set shows it then
    };
    // Each call opens its own OtherProgram, so every statement is another program's separate
    // write.
    const auto other = [this](const QString& sql) {
        OtherProgram program{folder.entered()->path()};
        program.run(sql);
    };
    // A change to another row, or this program's own change, leaves row 1 the row shown; reading
    // row 1 again after the other program stored "12" makes "12" the row shown.
    const Case cases[] = {
        {"another program stored another item of the episode under the key",
         [&] {
             const qint64 key = rowidOf(QStringLiteral("1112")).toLongLong();
             other(QStringLiteral("delete from Ráfkódok where Rkod = '1112'"));
             other(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('1', '12', 'G')"));
             ASSERT_EQ(rowidOf(QStringLiteral("12")).toLongLong(), key);
         },
         "", "12"},
        {"another program changed the row shown",
         [&] { other(QStringLiteral("update Ráfkódok set Rmen = '7' where Rkod = '1112'")); }, "", "1112"},
        {"another program changed another row",
         [&] { other(QStringLiteral("update Ráfkódok set Rmen = '7' where Rkod = '1111'")); }, "1112", ""},
        {"this program changed the row shown",
         [&] { folder.entered()->exec(QStringLiteral("update Ráfkódok set Rmen = '7' where Rkod = '1112'")); },
         "1112", ""},
        {"the row was shown again after another program stored another item under the key",
         [&] {
             other(QStringLiteral("delete from Ráfkódok where Rkod = '1112'"));
             other(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('1', '12', 'G')"));
             items->recordset().valuesAt(1);
         },
         "12", ""},
    };
    enum class Action { Delete, Edit };
    // Each case runs once as a delete and once as an edit, each from an emptied table and a fresh
    // SetUp.
    for (const Case& c : cases) {
        for (const Action action : {Action::Delete, Action::Edit}) {
            SCOPED_TRACE(std::string(c.name) + (action == Action::Delete ? " / delete" : " / edit"));
            folder.entered()->exec(QStringLiteral("delete from Ráfkódok"));
            SetUp();
            Recordset& rs = items->recordset();
            const int rkod = rs.fieldIndex(QStringLiteral("Rkod"));
            c.act();
            const QStringList storedBefore = stored();
            const QString keptCode = QString::fromUtf8(c.actsOn);
            rs.setAbsolutePosition(1);
            int heard = 0;
            // This local connection shadows the fixture's connection() for the rest of the
            // iteration and only holds the signal hookup undone below.
            const auto connection = QObject::connect(items.get(), &DataConnection::rowsChanged, [&] { ++heard; });
            bool refused = false;
            try {
                if (action == Action::Delete) {
                    rs.deleteCurrent();
                } else {
                    rs.edit();
                    rs.setValue(QStringLiteral("Rmen"), QStringLiteral("5"));
                    rs.update();
                }
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isRowGone());
                refused = true;
            }
            QObject::disconnect(connection);
            // Refused exactly where actsOn is empty.
            EXPECT_EQ(refused, keptCode.isEmpty());
            if (refused) {
                EXPECT_EQ(stored(), storedBefore) << "nothing written";
                EXPECT_EQ(rs.recordCount(), 2);
                EXPECT_FALSE(rs.editing());
                EXPECT_GE(heard, 1) << "bound controls read the row again";
                // After a refusal row 1 reads as stored now: "12" where another item took the key,
                // "1112" with its new unit where it was changed.
                EXPECT_EQ(rs.valueAt(1, rkod).toString(), QString::fromUtf8(c.storedAfterRefusal));
                continue;
            }
            if (action == Action::Delete) {
                EXPECT_EQ(rs.recordCount(), 1);
                EXPECT_FALSE(stored().contains(QStringLiteral("1/") + keptCode));
            } else {
                EXPECT_EQ(folder.entered()
                              ->scalar(QStringLiteral("select Rmen from Ráfkódok where Rkod = ?"), {keptCode})
                              .toString(),
                          QStringLiteral("5"));
            }
        }
    }
}

// A delete asked about first goes only for the row the clerk saw when
// choosing, even when the grid read the row again while the question was
// open; the row then shown is deleted once chosen again.
TEST_F(KeptKeyTest, a_delete_asked_about_goes_only_for_the_row_seen_when_choosing)
{
    Recordset& rs = items->recordset();
    const int rkod = rs.fieldIndex(QStringLiteral("Rkod"));
    rs.setAbsolutePosition(1);
    // shownRow captures the row as the clerk saw it when choosing.
    const QVector<QVariant> seen = rs.shownRow();
    ASSERT_EQ(seen.value(rkod).toString(), QStringLiteral("1112"));
    {
        OtherProgram other{folder.entered()->path()};
        other.run(QStringLiteral("delete from Ráfkódok where Rkod = '1112'"));
        other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('1', '12', 'G')"));
    }
    // shownValue keeps the row as shown, while valueAt reads row 1 again and gets "12".
    EXPECT_EQ(rs.shownValue(QStringLiteral("Rkod")).toString(), QStringLiteral("1112")) << "not read again";
    EXPECT_EQ(rs.valueAt(1, rkod).toString(), QStringLiteral("12")) << "a grid reads it again";
    // Given the row seen, the delete is refused, and the file keeps "12".
    EXPECT_THROW(rs.deleteCurrent(seen), DbError);
    EXPECT_EQ(stored(), (QStringList{"1/1111", "1/12", "2/2222"}));

    // Given the row shown now, "12", the delete goes through.
    rs.deleteCurrent(rs.shownRow());
    EXPECT_EQ(stored(), (QStringList{"1/1111", "2/2222"}));
}

// A button pressed repaints the grid, which reads the current row again
// where it stands. After another program stored another item of the episode
// under its key, the window shows that item, but the clerk chose the one
// shown before: neither a delete asked about (the row taken as the handler
// starts) nor an edit acts on the item stored there now. Chosen again, as
// shown now, it is deleted or edited.
TEST_F(KeptKeyTest, the_current_row_read_again_where_it_stands_is_not_taken_for_the_row_chosen)
{
    enum class Action { Delete, Edit };
    for (const Action action : {Action::Delete, Action::Edit}) {
        SCOPED_TRACE(action == Action::Delete ? "delete" : "edit");
        folder.entered()->exec(QStringLiteral("delete from Ráfkódok"));
        SetUp();
        Recordset& rs = items->recordset();
        const int rkod = rs.fieldIndex(QStringLiteral("Rkod"));
        rs.setAbsolutePosition(1);
        ASSERT_EQ(rs.valueAt(1, rkod).toString(), QStringLiteral("1112"));
        const qint64 key = rowidOf(QStringLiteral("1112")).toLongLong();
        {
            OtherProgram other{folder.entered()->path()};
            other.run(QStringLiteral("delete from Ráfkódok where Rkod = '1112'"));
            other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Tipus) values ('1', '12', 'G')"));
        }
        ASSERT_EQ(rowidOf(QStringLiteral("12")).toLongLong(), key);
        // The grid reads row 1 again and shows "12", yet the first act is refused: the edit writes
        // no Rmen and the delete keeps "12".
        EXPECT_EQ(rs.valueAt(1, rkod).toString(), QStringLiteral("12")) << "the grid shows what is stored";
        const auto act = [&] {
            if (action == Action::Delete) {
                rs.deleteCurrent(rs.shownRow());
            } else {
                rs.edit();
                rs.setValue(QStringLiteral("Rmen"), QStringLiteral("5"));
                rs.update();
            }
        };
        EXPECT_THROW(act(), DbError);
        EXPECT_EQ(stored(), (QStringList{"1/1111", "1/12", "2/2222"}));
        EXPECT_TRUE(folder.entered()->scalar(QStringLiteral("select Rmen from Ráfkódok where Rkod = '12'")).isNull());

        // The same act again, now on the row shown since the refusal, goes through.
        act();
        if (action == Action::Delete)
            EXPECT_EQ(stored(), (QStringList{"1/1111", "2/2222"}));
        else
            EXPECT_EQ(folder.entered()->scalar(QStringLiteral("select Rmen from Ráfkódok where Rkod = '12'")).toString(),
                      QStringLiteral("5"));
    }
}

// Two rows are read, "0698" and "0697", before writes to alap and "Utolso azonosito" in one
// committed transaction; keyReads stays where it was and the set still stands on "0697".
TEST_F(LazyRecordsetTest, a_write_to_another_table_reads_no_key_of_a_set_that_began_reading)
{
    auto db = folder.entered();
    auto data8 = connection(db, kTypeG);
    Recordset& rs = data8->recordset();
    rs.moveFirst();
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0697"));
    const quint64 before = db->keyReads();
    {
        Database::Transaction t(*db);
        db->exec(QStringLiteral("insert into alap (Azonosito, T_szam) values (900, '111111111')"));
        db->exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = 900"));
        t.commit();
    }
    EXPECT_EQ(db->keyReads(), before) << "the set's keys stay unread";
    EXPECT_EQ(rs.text(QStringLiteral("Rkod")), QStringLiteral("0697"));

    // A write to its own table reads the rest first, so the walk stays on
    // the rows it was opened on.
    db->exec(QStringLiteral("delete from Ráfkódok where Rkod = '0001'"));
    // The delete in its own table reads more keys first; "0001" is the last of the descending G
    // codes, so the walk ends on an empty text and the count stays 466.
    EXPECT_GT(db->keyReads(), before);
    QStringList expected = codes([](int i) { return i % 3 != 0; }, true);
    expected.last() = QString(); // the deleted row reads as Null
    EXPECT_EQ(rs.recordCount(), 466);
    EXPECT_EQ(walk(rs), expected);
}

// writtenTable names the table an insert, replace, update or delete writes, without schema name,
// quotes or brackets; a select, a statement beginning with WITH, and BEGIN give an empty string.
TEST(WrittenTable, names_the_table_a_write_statement_writes)
{
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"insert into Ráfkódok (Rkod) values (?)", "Ráfkódok"},
        {"  INSERT OR REPLACE INTO alap values (1)", "alap"},
        {"replace into \"Utolso azonosito\" values (1)", "Utolso azonosito"},
        {"update \"Utolso azonosito\" set UTOLSO = ?", "Utolso azonosito"},
        {"UPDATE OR IGNORE [műtétek] SET Mido = ?", "műtétek"},
        {"delete from konvdb.konv where Feldolgozva = 1", "konv"},
        {"DELETE FROM \"konvdb\".\"konv\"", "konv"},
        {"insert into okod(Okod) values (?)", "okod"},
        {"select * from alap", ""},
        {"with x as (select 1) insert into alap select * from x", ""},
        {"BEGIN IMMEDIATE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::db::writtenTable(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table)) << c.sql;
}
