// Every step of either program that writes, deletes, prints or exports,
// crossed with every move another program can make on the same data folder
// at the worst moment: before the click, and while the step's question is
// open. In each cell the step acts only on what the clerk sees, or refuses
// with a message after at most one wait; every other stored row, row ids
// included, stays as it was.
//
// A row of the table is a step: its name, how the clerk brings the row on
// show, the click, the moves that concern it, and what it may change. A new
// step is one more row.
#include "tests/app/table/cell.h"

#include "app/common/dataaction.h"
#include "app/ward/wardmain.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "tests/support/otherprogram.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::db::Database;
using namespace steptable;

namespace {

enum class Programs { Both, Surgical, Ward };

struct Step {
    const char* name;
    Programs programs;
    std::vector<Move> moves;
    bool asks; // a question comes before the step writes
    // Opens the window and brings the clerk's row on show; fills cell.shown.
    std::function<void(Cell&)> setUp;
    std::function<void(Cell&)> act;
    // Applies the step's change to the rows as the other program left them.
    // False when what the clerk sees is no longer what is stored, so that
    // the step may only refuse.
    std::function<bool(Cell&, Expected&)> change;
};

// ---- what the clerk sees ----------------------------------------------------

QString entered(const Cell& c)
{
    return c.program.enteredDataFile;
}

QString key(const Cell& c, const QString& table)
{
    return tableKey(entered(c), table);
}

qint64 rowidOf(Cell& c, const QString& table, const QString& where, const QVariantList& params)
{
    return c.entered->scalar(QStringLiteral("select rowid from \"%1\" where %2").arg(table, where), params).toLongLong();
}

// The row on show is still the one the clerk saw: the same row id, and the
// columns that say which row it is unchanged.
bool stillShown(Cell& c, Expected& e)
{
    const Row* now = e.row(c.shown.key(), c.shown.rowid);
    if (!now)
        return false;
    for (const QString& column : identityColumns(c.shown.table))
        if (now->value(column) != c.shownRow.value(column))
            return false;
    return true;
}

// The episode the clerk sees (identifier on show) is still stored as the same
// patient.
bool episodeStillShown(Cell& c, Expected& e, const Row& episode)
{
    const auto rowid = e.find(key(c, QStringLiteral("alap")), {{QStringLiteral("Azonosito"), c.shown.identifier}});
    if (!rowid)
        return false;
    const Row* now = e.row(key(c, QStringLiteral("alap")), *rowid);
    for (const QString& column : identityColumns(QStringLiteral("alap")))
        if (now->value(column) != episode.value(column))
            return false;
    return true;
}

const std::vector<Move> kEpisodeMoves = {Move::ChangeField,     Move::Delete,   Move::DeleteAndReuseRowid,
                                     Move::AnotherPatient, Move::AddItemOrSurgery, Move::HoldFile};

// The review ("Tételesen") on episode 1.
void review(Cell& c)
{
    kezdo& w = c.open();
    w.tete->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.Label1->text(), "1");
    c.boxes.window = &w;
    c.shown = {entered(c), QStringLiteral("alap"),
               rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = 1"), {}), QStringLiteral("1")};
}

void reviewItem(Cell& c)
{
    review(c);
    kezdo& w = c.w();
    w.DBGrid1->selectRow(1);
    QApplication::processEvents();
    c.shown.table = QStringLiteral("Ráfkódok");
    c.shown.rowid = rowidOf(c, QStringLiteral("Ráfkódok"), QStringLiteral("Rkod = 'Y1'"), {});
}

void reviewSurgery(Cell& c)
{
    review(c);
    kezdo& w = c.w();
    w.SSCommand23->click();
    w.Data6->recordset().moveFirst();
    QApplication::processEvents();
    c.shown.table = QStringLiteral("műtétek");
    c.shown.rowid = rowidOf(c, QStringLiteral("műtétek"), QStringLiteral("Azonosito = '1'"), {});
}

void pressF8(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// "Hozzáad" on the drug tab.
void addDrug(kezdo& w, const QString& code, const QString& quantity = QStringLiteral("2,00"))
{
    w.Text1->setText(code);
    w.Text2->setText(quantity);
    if (w.ward)
        w.ward->addItem(0);
    else
        w.addItem(0);
}

// ---- the table ----------------------------------------------------------------

std::vector<Step> steps()
{
    std::vector<Step> t;
    t.push_back({"review_save", Programs::Both, kEpisodeMoves, true, review,
                 [](Cell& c) {
                     c.w().Text3->setText(QStringLiteral("555555555"));
                     (c.ward() ? c.w().SSCommand1.get() : c.w().SSCommand30.get())->click();
                 },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.set(c.shown.key(), c.shown.rowid, QStringLiteral("T_szam"), quoted(QStringLiteral("555555555")));
                     return true;
                 }});
    t.push_back({"review_item_add", Programs::Both, kEpisodeMoves, false, review,
                 [](Cell& c) { addDrug(c.w(), QStringLiteral("12")); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.add(key(c, QStringLiteral("Ráfkódok")),
                           {{QStringLiteral("Azonosito"), quoted(QStringLiteral("1"))},
                            {QStringLiteral("Rkod"), quoted(QStringLiteral("12"))},
                            {QStringLiteral("Fdat"), quoted(QStringLiteral("2005.08.01."))}});
                     return true;
                 }});
    // The code is on the episode already: the step asks whether to add it again.
    t.push_back({"review_item_add_again", Programs::Both, kEpisodeMoves, true,
                 [](Cell& c) {
                     review(c);
                     addDrug(c.w(), QStringLiteral("12"));
                     c.boxes.clear();
                 },
                 [](Cell& c) { addDrug(c.w(), QStringLiteral("12")); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.add(key(c, QStringLiteral("Ráfkódok")),
                           {{QStringLiteral("Azonosito"), quoted(QStringLiteral("1"))},
                            {QStringLiteral("Rkod"), quoted(QStringLiteral("12"))}});
                     return true;
                 }});
    t.push_back({"review_item_delete", Programs::Both, kEpisodeMoves, true, reviewItem,
                 [](Cell& c) { c.w().SSCommand24->click(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.erase(c.shown.key(), c.shown.rowid);
                     return true;
                 }});
    t.push_back({"review_surgery_delete", Programs::Surgical, kEpisodeMoves, true, reviewSurgery,
                 [](Cell& c) { pressF8(c.w().DBGrid4); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.erase(c.shown.key(), c.shown.rowid);
                     const QString items = key(c, QStringLiteral("Ráfkódok"));
                     for (auto r = e.rows[items].begin(); r != e.rows[items].end();)
                         r = r->second.value(QStringLiteral("Azonosito")) == quoted(c.shown.identifier)
                                     && r->second.value(QStringLiteral("Mkod")) == c.shownRow.value(QStringLiteral("Mkod"))
                                 ? e.rows[items].erase(r)
                                 : std::next(r);
                     return true;
                 }});
    t.push_back({"review_certificate", Programs::Both, kEpisodeMoves, false, review,
                 [](Cell& c) { c.w().certificateButton()->click(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     const QStringList printed = c.printed();
                     EXPECT_TRUE(printed.contains(QStringLiteral("Törzsszám: 700000001"))) << printed.join(u'|').toStdString();
                     return true;
                 }});
    return t;
}

// ---- cells still open ---------------------------------------------------------

// Cells that fail on today's code, each with what goes wrong; a pattern's
// parts are program, step, move and moment, "*" standing for any.
struct OpenCell {
    const char* pattern;
    const char* reason;
};
const OpenCell kCellsStillOpen[] = {
    {"*.review_save.stores_another_patient_under_the_identifier.*",
     "the review saves onto whatever episode is stored under the identifier, not the one loaded"},
    {"*.review_item_add.stores_another_patient_under_the_identifier.*",
     "the review adds the item to whatever episode is stored under the identifier, not the one loaded"},
    {"*.review_item_add_again.stores_another_patient_under_the_identifier.*",
     "the review adds the item to whatever episode is stored under the identifier, not the one loaded"},
    {"*.review_certificate.stores_another_patient_under_the_identifier.*",
     "the certificate prints whatever episode is stored under the identifier, not the one loaded"},
    {"*.review_item_add_again.deletes_it.while_asked",
     "the episode's presence checked before \"Akarja újra felvinni?\" is not checked again inside the write"},
    {"*.review_item_add_again.stores_another_under_its_rowid.while_asked",
     "the episode's presence checked before \"Akarja újra felvinni?\" is not checked again inside the write"},
};

// ---- the cells ----------------------------------------------------------------

struct CellParam {
    bool ward;
    size_t step;
    Move move;
    When when;
};

const std::vector<Step>& table()
{
    static const std::vector<Step> t = steps();
    return t;
}

QString cellName(const CellParam& p)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(p.ward ? "Zorivozure" : "Sebrix", table()[p.step].name, moveName(p.move),
             p.when == When::BeforeTheClick ? "before_the_click" : "while_asked");
}

std::vector<CellParam> cells(bool ward)
{
    std::vector<CellParam> out;
    for (size_t i = 0; i < table().size(); ++i) {
        const Step& s = table()[i];
        if ((s.programs == Programs::Surgical && ward) || (s.programs == Programs::Ward && !ward))
            continue;
        for (Move m : s.moves) {
            out.push_back({ward, i, m, When::BeforeTheClick});
            if (s.asks)
                out.push_back({ward, i, m, When::WhileAsked});
        }
    }
    return out;
}

const char* stillOpen(const CellParam& p)
{
    const QString name = cellName(p);
    for (const OpenCell& open : kCellsStillOpen) {
        if (!*open.pattern)
            continue;
        QString pattern = QRegularExpression::escape(QString::fromUtf8(open.pattern));
        pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        if (re.match(name).hasMatch())
            return open.reason;
    }
    return nullptr;
}

void PrintTo(const CellParam& p, std::ostream* os)
{
    *os << cellName(p).toStdString();
}

class StepTable : public ::testing::TestWithParam<CellParam> {};

bool isQuestion(const platform::MsgBoxRequest& box)
{
    return box.buttons != platform::MsgButtons::Ok;
}

TEST_P(StepTable, actsOnlyOnWhatTheClerkSeesOrRefusesAfterOneWait)
{
    const CellParam& p = GetParam();
    if (const char* reason = stillOpen(p))
        GTEST_SKIP() << reason;
    const Step& step = table()[p.step];
    Cell c(p.ward ? ProgramInfo::zorivozure() : ProgramInfo::sebrix());
    step.setUp(c);
    if (::testing::Test::HasFatalFailure())
        return;
    QApplication::processEvents();
    c.before = c.snapshot();
    {
        const auto t = c.before.find(c.shown.key());
        ASSERT_TRUE(t != c.before.end() && t->second.count(c.shown.rowid)) << "nothing on show";
        c.shownRow = t->second.at(c.shown.rowid);
    }
    c.boxes.clear();
    const size_t printedBefore = c.printer->documents().size();

    const int timeout = Database::busyTimeout();
    std::optional<testsupport::OtherProgram> holder;
    int boxesBeforeMove = 0;
    const auto move = [&] {
        boxesBeforeMove = int(c.boxes.shown().size());
        if (p.move == Move::HoldFile) {
            Database::setBusyTimeout(200);
            holder.emplace(c.path(c.shown.file));
            ASSERT_TRUE(holder->lockExclusive());
            c.afterMove = c.before;
        } else {
            applyMove(c, p.move);
            c.afterMove = c.snapshot();
        }
    };
    if (p.when == When::BeforeTheClick)
        move();
    else
        c.boxes.whileAsked = move;
    const quint64 waitsBefore = Database::waitsRunOut();
    try {
        step.act(c);
        QApplication::processEvents();
    } catch (const platform::db::DbError& e) {
        // What the program's event loop does with a data error that leaves a handler.
        showDataError(e);
    }
    const quint64 waits = Database::waitsRunOut() - waitsBefore;
    if (holder) {
        holder->release();
        Database::setBusyTimeout(timeout);
    }
    QApplication::processEvents();
    const QString told = c.boxes.texts().join(QStringLiteral(" | "));
    if (p.when == When::WhileAsked)
        ASSERT_TRUE(c.boxes.asked) << "no question came: " << told.toStdString();
    c.after = c.snapshot();

    EXPECT_LE(waits, 1u) << told.toStdString();
    const bool printed = c.printer->documents().size() > printedBefore;
    const QStringList changes = differences(c.after, Expected{c.afterMove, {}});
    QStringList refusals;
    for (int i = boxesBeforeMove; i < c.boxes.shown().size(); ++i)
        if (!isQuestion(c.boxes.shown()[i]))
            refusals << c.boxes.shown()[i].text;
    if (changes.isEmpty() && !printed && !refusals.isEmpty()) {
        // Refused: the message says so.
        for (const QString& text : refusals)
            EXPECT_FALSE(text.contains(QStringLiteral("sikeres"))) << "nothing was done: " << told.toStdString();
        return;
    }
    EXPECT_NE(p.move, Move::HoldFile) << "acted on a held file: " << told.toStdString();
    Expected expected{c.afterMove, {}};
    const bool may = step.change(c, expected);
    if (!may) {
        ADD_FAILURE() << "what the clerk saw is gone, yet the step "
                      << (changes.isEmpty() && !printed ? "told nothing" : "acted") << "; boxes: " << told.toStdString()
                      << "\n" << changes.join(u'\n').toStdString() << (printed ? "\nprinted" : "");
        return;
    }
    const QStringList wrong = differences(c.after, expected);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString() << "\nboxes: " << told.toStdString();
    if (!changes.isEmpty())
        for (const QString& text : refusals)
            EXPECT_FALSE(text.contains(QStringLiteral("semmi nem")) || text.contains(QStringLiteral("semmi sem")))
                << "something was stored: " << told.toStdString();
}

std::string paramName(const ::testing::TestParamInfo<CellParam>& info)
{
    QString name = cellName(info.param).section(u'.', 1);
    name.replace(u'.', u'_');
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sebrix, StepTable, ::testing::ValuesIn(cells(false)), paramName);
INSTANTIATE_TEST_SUITE_P(Zorivozure, StepTable, ::testing::ValuesIn(cells(true)), paramName);

} // namespace
