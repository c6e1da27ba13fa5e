// The ward program's overview: the same window without surgeries, with its
// own columns, question, list positions and "Mindent mutat" order.
#include "tests/app/overview/overviewfixture.h"

#include "app/windows/attekintform.h"
#include "app/windows/itemlist.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "printlib/clsPrint.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using platform::MsgResult;

namespace {

// Every test here runs the shared OverviewTest set-up for the ward program; the only difference is
// the program this fixture reports.
class WardOverviewTest : public OverviewTest {
protected:
    const ProgramInfo& program() const override { return ProgramInfo::zorivozure(); }
};

} // namespace

TEST_F(WardOverviewTest, two_lists_with_the_ward_columns_and_no_surgeries)
{
    addEpisode(1, "111111111");
    addItem(1, "A1");
    attekintform& w = open();
    EXPECT_FALSE(w.hasSurgeries());
    EXPECT_EQ(w.DBGrid3, nullptr);
    EXPECT_EQ(w.Label7, nullptr);
    EXPECT_EQ(w.Label4->text(), "1");
    EXPECT_EQ(w.Label5->text(), "1");
    // An ASSERT rather than an EXPECT, so that the header lookups at indexes 3 and 8 are never
    // made on a grid with another column count.
    ASSERT_EQ(w.DBGrid1->model()->columnCount(), 14);
    EXPECT_EQ(w.DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), "Törzsszszám");
    EXPECT_EQ(w.DBGrid1->model()->headerData(8, Qt::Horizontal).toString(), "Osztálykód");
    EXPECT_EQ(w.DBGrid2->model()->columnCount(), 9);
    EXPECT_EQ(w.listmenu->objectName(), "listamenu");
    EXPECT_EQ(w.torzsrend->text(), "Törzsszám szerint");
}

// Episode 2 is stored before episode 1, so stored order (2, 1) and id order (1, 2) differ and each
// list shows which one it follows.
TEST_F(WardOverviewTest, show_everything_keeps_stored_order_and_search_leaves_the_items_list_narrowed)
{
    addEpisode(2, "222222222");
    addEpisode(1, "111111111");
    addItem(2, "B1");
    addItem(1, "A1");
    attekintform& w = open();
    // Sorting by id first shows that "Mindent mutat" goes back to stored order for both lists,
    // while the label still carries the id-sort wording.
    w.azrend_Click();
    w.SSCommand1_Click();
    EXPECT_EQ(column(*w.Data1, "Azonosito"), (QStringList{"2", "1"}));
    EXPECT_EQ(column(*w.Data2, "Rkod"), (QStringList{"B1", "A1"}));
    EXPECT_EQ(w.Label1->text(), "[ Azonosító szerint rendezve ]");

    // Episode 2 is the current row in stored order, so the items list is narrowed to B1.
    w.DBGrid1_DblClick(); // items of episode 2
    w.Text1->setText("111111111");
    // The search narrows the episode list to episode 1 but leaves the items list as narrowed
    // before, with its cursor back on the first row.
    w.SSCommand2_Click();
    EXPECT_EQ(column(*w.Data1, "Azonosito"), QStringList{"1"});
    EXPECT_EQ(column(*w.Data2, "Rkod"), QStringList{"B1"}) << "the items list is not queried again";
    EXPECT_EQ(w.Data2->recordset().absolutePosition(), 0);
    EXPECT_EQ(w.Label1->text(), "[ Azonosítóra rendezve ]");
}

// Items are narrowed to episode 1, yet moveLast makes episode 2 current, so the delete must follow
// the episode row and not the items list: B1 and B2 go, A1 stays.
TEST_F(WardOverviewTest, delete_asks_its_own_question_and_removes_every_item_of_the_episode)
{
    addEpisode(1, "111111111");
    addEpisode(2, "222222222");
    addItem(1, "A1");
    addItem(2, "B1");
    addItem(2, "B2");
    attekintform& w = open();
    w.DBGrid1_DblClick(); // items narrowed to episode 1
    w.Data1->recordset().moveLast();
    // The answer is queued before the trigger because the scripted box answers from its queue when
    // the question is shown.
    boxes->answer(MsgResult::Yes);
    w.trl->trigger();
    EXPECT_EQ(boxes.single().text, "Biztos törölni akarja?");
    EXPECT_EQ(count("select count(*) from alap"), 1);
    EXPECT_EQ(count("select count(*) from Ráfkódok where Azonosito = '2'"), 0);
    EXPECT_EQ(count("select count(*) from Ráfkódok"), 1);
    EXPECT_EQ(w.Label4->text(), "1");
}

TEST_F(WardOverviewTest, a_refused_delete_leaves_the_rows_and_the_window_as_they_were)
{
    expectRefusedDeletesLeaveTheWindowAsItWas();
}

TEST_F(WardOverviewTest, after_the_item_list_the_selection_and_the_lower_list_are_as_the_clerk_left_them)
{
    expectTheListLeavesTheClerksRowAndLowerLists();
}

TEST_F(WardOverviewTest, delete_goes_only_for_the_episode_the_row_showed)
{
    expectDeleteGoesOnlyForTheEpisodeShown();
}

TEST_F(WardOverviewTest, opening_while_the_file_is_held_waits_for_nothing_and_shows_the_lists_once_free)
{
    expectOpeningUnderALockWaitsForNothingAndShowsTheListsOnceFree();
}

TEST_F(WardOverviewTest, delete_while_the_file_is_held_waits_once_and_refuses)
{
    expectDeleteUnderAHeldFileWaitsOnceAndRefuses();
}

TEST_F(WardOverviewTest, item_list_sets_the_ward_columns_and_prints_no_surgeries)
{
    addEpisode(1, "111111111");
    addItem(1, "A1");
    attekintform& w = open();
    // Without this flag the preview is only counted and nothing reaches the recording printer, so
    // the page inspected below would not exist.
    printWhilePreviewed = true;
    w.listmenu->trigger();
    ASSERT_EQ(previews, 1);
    const auto& page = printerDevice->documents().back().pages.at(0);
    // Turns a device x at 600 dpi into millimetres, less the 10 mm margin; for example 3307 gives
    // about 139.997 mm, or 129.997 after the margin. A missing text gives -1, which fails every
    // expectation below.
    auto xOf = [&page](const QString& text) {
        for (const auto& it : page.items)
            if (it.kind == platform::RecordedItem::Text && it.text == text)
                return it.point.x() * 25.4 / 600 - 10; // mm from the left margin
        return -1.0;
    };
    struct Case {
        QString text;
        double left;
    };
    // The header and value columns share left edges at 55, 95 and 135 mm, and the unit "db" starts
    // at 138 mm; the 0.6 mm tolerance is about 14 device points.
    const QList<Case> cases = {
        {"Felvételi dátum/idő", 55}, {"Távozási dátum/idő", 95}, {"Osztálykód", 135},
        {"2005.08.01. / 08:00:00", 55}, {"2005.08.05. / 12:00:00", 95}, {"0101", 135}, {"db", 138},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(xOf(c.text), c.left, 0.6) << c.text.toStdString();
    // Without surgeries, no printed text may start with the surgery prefix.
    for (const auto& it : page.items)
        EXPECT_FALSE(it.text.startsWith("Műtét: "));
}

TEST_F(WardOverviewTest, item_list_prints_a_stored_quantity_whole_before_its_unit)
{
    // A quantity as older records carry it, without grouping, and a unit
    // that starts where the quantity's box used to end.
    addEpisode(1, "111111111");
    addItem(1, "A1", QString(), 100.0, 250.0, QStringLiteral("nap"));
    // Overwrites every item's quantity with an ungrouped text. Together with the unit "nap", this
    // makes a quantity wide enough to reach where the unit starts.
    entered()->exec(QStringLiteral("update Ráfkódok set Rmen = '1234,50'"));
    attekintform& w = open();
    printWhilePreviewed = true;
    w.listmenu->trigger();
    ASSERT_EQ(previews, 1);
    const auto rows = drawnRows(printerDevice->documents().back().pages.at(0));
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const std::vector<DrawnText>& r) { return r.front().text == " - A1"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(overlaps(*row), QStringList());
    const auto quantity =
        std::find_if(row->begin(), row->end(), [](const DrawnText& t) { return t.text == "1234,50"; });
    const auto unit = std::find_if(row->begin(), row->end(), [](const DrawnText& t) { return t.text == "nap"; });
    ASSERT_NE(quantity, row->end());
    ASSERT_NE(unit, row->end());
    // drawnTexts measures from the printable area, so the unit's 138 mm column sits at 148 mm. The
    // quantity's whole line must end before that point.
    EXPECT_LT(quantity->right, unit->left);
    EXPECT_NEAR(unit->left, 10 + 138, 0.1);
}

TEST_F(WardOverviewTest, item_list_follows_the_shown_order_with_each_episodes_own_items)
{
    // Episode 2 is stored first and has the lower register number, so stored and register order
    // agree while id order is reversed. A2 is added after B1 but must print under its own episode,
    // and item 11 has no episode and must not print.
    addEpisode(2, "100000000");
    addEpisode(1, "200000000");
    addItem(1, "A1");
    addItem(2, "B1");
    addItem(1, "A2");
    addItem(11, "X1");
    attekintform& w = open();
    const QStringList stored = {"100000000", " - B1", "200000000", " - A1", " - A2"};
    const QStringList byId = {"200000000", " - A1", " - A2", "100000000", " - B1"};
    for (const auto& [sort, expected] : {std::pair{&attekintform::fizrend_Click, stored},
                                         std::pair{&attekintform::azrend_Click, byId},
                                         std::pair{&attekintform::torzsrend_Click, stored}}) {
        (w.*sort)();
        // The counter is reset so that each pass checks exactly one preview of its own.
        previews = 0;
        printWhilePreviewed = true;
        w.listmenu->trigger();
        ASSERT_EQ(previews, 1);
        QStringList rows;
        // Keeps only rows between 40 and 258 mm down and drops the "Összesen" row, so that each
        // kept row's first text is an episode's register number or one of its items.
        for (const auto& row : drawnRows(printerDevice->documents().back().pages.at(0)))
            if (row.front().y > 40 && row.front().y < 258 && row.front().text != "Összesen")
                rows << row.front().text;
        EXPECT_EQ(rows, expected);
    }
}
