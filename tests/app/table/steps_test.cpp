// Every step of either program that writes, deletes, prints or exports,
// crossed with every move another program can make on the same data folder
// at the worst moment: before the click, and while the step's first box (its
// question, or a message it shows before it is done) is up. In each cell the
// step acts only on what the clerk sees, or refuses with a message after at
// most one wait; every other stored row, row ids included, stays as it was.
//
// A row of the table is a step: its name, how the clerk brings the row on
// show, the click, the moves that concern it, and what it may change. A new
// step is one more row.
//
// STEPTABLE_TRACE=1 prints how each cell ended.
#include "tests/app/table/cell.h"

#include "app/common/dataaction.h"
#include "app/exchange/tlvrec.h"
#include "app/ward/wardmain.h"
#include "app/windows/attekintform.h"
#include "app/windows/konvattform.h"
#include "app/windows/okodkarbform.h"
#include "platform/db/dataconnection.h"
#include "printlib/clsPrint.h"
#include "printlib/winhelpers.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "tests/support/otherprogram.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using platform::db::Database;
using namespace steptable;

namespace {

enum class Programs { Both, Surgical, Ward };

struct Step {
    const char* name;
    Programs programs;
    std::vector<Move> moves;
    bool asks; // a box comes up before the step is done: crossed while it is up too
    // Opens the window and brings the clerk's row on show; fills cell.shown.
    std::function<void(Cell&)> setUp;
    std::function<void(Cell&)> act;
    // Applies the step's change to the rows as the other program left them.
    // False when what the clerk sees is no longer what is stored, so that
    // the step may only refuse.
    std::function<bool(Cell&, Expected&)> change;
    // A step that reads its row, or checks that its files can be written,
    // before it asks: under a held file it asks nothing.
    bool readsBeforeAsking = false;
    // For a step on a row of a grid: where its selection stands once the
    // cell has ended, whatever the step did.
    std::function<void(Cell&)> selection;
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

// The shown row as it stands after the cell: stored under its row id with
// the columns that say which row it is unchanged.
bool shownRowStands(const Cell& c)
{
    const auto t = c.after.find(c.shown.key());
    if (t == c.after.end() || !t->second.count(c.shown.rowid))
        return false;
    const Row& now = t->second.at(c.shown.rowid);
    for (const QString& column : identityColumns(c.shown.table))
        if (now.value(column) != c.shownRow.value(column))
            return false;
    return true;
}

// A grid's selection after the step: on the row the clerk chose while that
// row stands; else, the row gone (deleted by the step or by another
// program), on the row that took its place, or on the new last.
void selectionOnTheRowShown(const Cell& c, platform::db::Recordset& rs, int shownPosition)
{
    if (shownRowStands(c)) {
        ASSERT_TRUE(rs.hasCurrent()) << "no row selected";
        EXPECT_EQ(rs.bookmark().toLongLong(), c.shown.rowid) << "the selection left the row shown, now at "
                                                             << rs.absolutePosition();
        return;
    }
    if (rs.recordCount() == 0)
        return;
    EXPECT_EQ(rs.absolutePosition(), std::min(shownPosition, rs.recordCount() - 1));
}

// The rows a lower list of the overview shows, narrowed to the episode on
// show: each of that episode (a row deleted since its key was read shows
// blank).
void lowerListOfEpisode(const Cell& c, platform::DBGrid& grid, const QString& table)
{
    const auto countOf = [&](const Snapshot& rows) {
        int n = 0;
        const auto t = rows.find(key(c, table));
        if (t != rows.end())
            for (const auto& [rowid, row] : t->second)
                n += row.value(QStringLiteral("Azonosito")) == quoted(c.shown.identifier);
        return n;
    };
    QStringList shown;
    int ofEpisode = 0;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        const QString id = grid.model()->index(r, 0).data().toString();
        shown << id;
        ofEpisode += id == c.shown.identifier;
        EXPECT_TRUE(id == c.shown.identifier || id.isEmpty())
            << table.toStdString() << " lists a row of episode " << id.toStdString();
    }
    // The rows it listed before the move (those deleted since showing
    // blank), or those stored after it.
    EXPECT_TRUE(shown.size() == countOf(c.before) || ofEpisode == countOf(c.after))
        << table.toStdString() << " lists " << shown.join(u',').toStdString();
}

const std::vector<Move> kEpisodeMoves = {Move::ChangeField,          Move::Delete,
                                         Move::DeleteAndReuseRowid,  Move::AnotherPatient,
                                         Move::AnotherPatientBeside, Move::SameRegisterAgain,
                                         Move::SameRegisterAgainSameDay, Move::AddItemOrSurgery,
                                         Move::HoldFile};

// The review ("Tételesen") on episode 1.
void review(Cell& c)
{
    kezdo& w = c.open();
    w.tete->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.Label1->text(), "1");
    c.boxes.window = &w;
    c.shown = {entered(c), QStringLiteral("alap"),
               rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = 1"), {}), QStringLiteral("1"),
               entered(c)};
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

// An episode typed by hand ("Adatfelvitel"), its header filled.
void manualEntry(Cell& c)
{
    kezdo& w = c.open();
    w.fel->trigger();
    QApplication::processEvents();
    w.Text3->setText(QStringLiteral("444444444"));
    w.Text4->setText(QStringLiteral("123456788"));
    w.DBCombo1->setText(QStringLiteral("0111"));
    w.Combo2->setEditText(QStringLiteral("0 - Saját osztály"));
    w.Text14->setText(QStringLiteral("1"));
    c.boxes.window = &w;
    c.shown = {entered(c), QString(), 0, w.Label1->text(), entered(c)};
}

// The first converted record taken for processing.
void processing(Cell& c)
{
    kezdo& w = c.open();
    w.feldolg->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.Text3->text(), "800000001");
    w.Combo2->setEditText(QStringLiteral("0 - Saját osztály"));
    c.boxes.window = &w;
    c.shown = {c.program.convertedFile, QStringLiteral("konv"), 1, w.Label1->text(), entered(c)};
}

// The same with an item the entry added.
void withItem(Cell& c, void (*open)(Cell&))
{
    open(c);
    if (::testing::Test::HasFatalFailure())
        return;
    addDrug(c.w(), QStringLiteral("12"));
    ASSERT_EQ(c.entered->scalar(QStringLiteral("select count(*) from Ráfkódok where Azonosito = ?"), {c.shown.identifier})
                  .toInt(),
              1)
        << c.boxes.texts().join(u'|').toStdString();
    c.boxes.clear();
}

// The row ids of the items the open entry added (stored under its
// identifier before the move).
std::vector<qint64> ownItems(const Cell& c)
{
    std::vector<qint64> own;
    const auto t = c.before.find(key(c, QStringLiteral("Ráfkódok")));
    if (t != c.before.end())
        for (const auto& [rowid, row] : t->second)
            if (row.value(QStringLiteral("Azonosito")) == quoted(c.shown.identifier))
                own.push_back(rowid);
    return own;
}

// Another program's rows under the identifier: an episode, or items and
// surgeries that are not the open entry's own.
bool heldByAnother(const Cell& c, const Expected& e, const QString& id)
{
    const std::vector<qint64> own = ownItems(c);
    for (const char* table : {"alap", "Ráfkódok", "műtétek"}) {
        const auto t = e.rows.find(key(c, QString::fromUtf8(table)));
        if (t == e.rows.end())
            continue;
        for (const auto& [rowid, row] : t->second) {
            const QString value = row.value(QStringLiteral("Azonosito"));
            if ((value == id || value == quoted(id)) && std::find(own.begin(), own.end(), rowid) == own.end())
                return true;
        }
    }
    return false;
}

// A step that reserves an identifier may raise the last one issued to it.
void mayReserve(const Cell& c, Expected& e, const QString& id)
{
    const QString k = key(c, QStringLiteral("Utolso azonosito"));
    const auto now = c.after.find(k);
    if (now == c.after.end() || now->second.empty() || e.rows[k].empty())
        return;
    const QString value = now->second.begin()->second.value(QStringLiteral("UTOLSO"));
    const QString was = e.rows[k].begin()->second.value(QStringLiteral("UTOLSO"));
    QString digits = value;
    digits.remove(u'\'');
    if (value != was && digits.toLongLong() == id.toLongLong())
        e.rows[k].begin()->second[QStringLiteral("UTOLSO")] = value;
}

// "Felvitel": the episode stored under the identifier the form shows after
// it, which no other program's rows hold, with exactly the entry's items.
bool entrySaved(Cell& c, Expected& e, const QString& registerNumber)
{
    // The identifier it was stored under, as the rows tell it.
    QString id = c.w().Label1->text();
    const QString k = key(c, QStringLiteral("alap"));
    for (const auto& [rowid, row] : c.after.at(k))
        if (!e.row(k, rowid) && row.value(QStringLiteral("T_szam")) == quoted(registerNumber))
            id = row.value(QStringLiteral("Azonosito"));
    if (qEnvironmentVariableIsSet("STEPTABLE_TRACE"))
        std::fprintf(stderr, "stored under %s, the form shows %s\n", qPrintable(id), qPrintable(c.w().Label1->text()));
    if (heldByAnother(c, e, id))
        return false;
    e.add(key(c, QStringLiteral("alap")), {{QStringLiteral("Azonosito"), id},
                                           {QStringLiteral("T_szam"), quoted(registerNumber)}});
    for (qint64 rowid : ownItems(c)) {
        if (!e.row(key(c, QStringLiteral("Ráfkódok")), rowid))
            return false;
        e.set(key(c, QStringLiteral("Ráfkódok")), rowid, QStringLiteral("Azonosito"), quoted(id));
    }
    mayReserve(c, e, id);
    return true;
}

// "Felvitel" of a converted record: stored as an entry, and the record on
// show marked processed, unless it is kept for another ward.
bool processingSaved(Cell& c, Expected& e)
{
    if (!stillShown(c, e) || !entrySaved(c, e, QStringLiteral("800000001")))
        return false;
    const QString marked = c.after.at(c.shown.key()).at(c.shown.rowid).value(QStringLiteral("Feldolgozva"));
    if (c.boxes.anotherWard == platform::MsgResult::No && marked != QStringLiteral("1"))
        return false;
    e.set(c.shown.key(), c.shown.rowid, QStringLiteral("Feldolgozva"), marked);
    return true;
}

// An entry left gives back the identifier it reserved while that is still
// the last issued and nothing is booked under it: leaving an entry leaves no
// gap in the identifiers.
void identifierGivenBack(const Cell& c, Expected& e)
{
    const qint64 id = c.shown.identifier.toLongLong();
    const auto last = e.rows.find(key(c, QStringLiteral("Utolso azonosito")));
    if (id <= 0 || last == e.rows.end() || last->second.empty())
        return;
    QString& value = last->second.begin()->second[QStringLiteral("UTOLSO")];
    QString digits = value;
    digits.remove(u'\'');
    if (digits.toLongLong() != id)
        return;
    for (const char* table : {"alap", "Ráfkódok"}) {
        const auto t = e.rows.find(key(c, QString::fromUtf8(table)));
        if (t == e.rows.end())
            continue;
        for (const auto& [rowid, row] : t->second) {
            const QString booked = row.value(QStringLiteral("Azonosito"));
            if (booked == c.shown.identifier || booked == quoted(c.shown.identifier))
                return;
        }
    }
    value = value.startsWith(u'\'') ? quoted(QString::number(id - 1)) : QString::number(id - 1);
}

// The road leaves the record and, asked, takes the entry's items along.
bool itemsTakenAlong(Cell& c, Expected& e)
{
    for (qint64 rowid : ownItems(c))
        e.erase(key(c, QStringLiteral("Ráfkódok")), rowid);
    identifierGivenBack(c, e);
    return true;
}

// A road onto the record on show changes nothing and asks nothing.
bool staysAsked(Cell& c, Expected&)
{
    for (const platform::MsgBoxRequest& box : c.boxes.shown())
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok) << "asked about the record on show: " << box.text.toStdString();
    return true;
}

// A road onto the record on show: while that record is stored as shown, the
// road changes nothing and asks nothing; a record another program changed or
// replaced meanwhile may be left, asked first, the entry's items going along.
bool ontoItsOwnRecord(Cell& c, Expected& e)
{
    const Row* now = e.row(c.shown.key(), c.shown.rowid);
    if (now && *now == c.shownRow)
        return staysAsked(c, e);
    for (const platform::MsgBoxRequest& box : c.boxes.shown())
        if (box.buttons != platform::MsgButtons::Ok)
            return itemsTakenAlong(c, e);
    return true;
}

void findRecord(kezdo& w, const QString& registerNumber)
{
    w.SSCommand25->click();
    w.Text19->setText(registerNumber);
    int enter = 13;
    w.Text19_KeyPress(enter);
}

void activate(QWidget* w)
{
    QApplication::setActiveWindow(w);
    platform::ActivationTracker::instance().windowActivated(w);
    QApplication::processEvents();
}

// Types key by key into the control, its focus handlers run first.
void typeInto(QWidget* control, const QString& text)
{
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    platform::Events::flush();
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : control;
    for (QChar ch : text) {
        const int k = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
}

// "Osztálykódok karbantartása", with the code typed in, its row on show
// (a sample ward code of the fresh folder).
void wardCodes(Cell& c, const QString& code)
{
    kezdo& w = c.open();
    w.okodkarb->trigger();
    ASSERT_TRUE(w.okodkarbWindow);
    okodkarbform& f = *w.okodkarbWindow;
    activate(&f);
    typeInto(f.Text1, code);
    c.boxes.window = &f;
    c.shown = {entered(c), QStringLiteral("Osztálykódok"),
               rowidOf(c, QStringLiteral("Osztálykódok"), QStringLiteral("Okod = ?"), {code}), QString(), entered(c)};
    if (c.shown.rowid == 0)
        c.shown.table.clear();
    else
        c.shownPosition = f.Data1->recordset().absolutePosition();
}

okodkarbform& wardCodesWindow(Cell& c)
{
    return *c.w().okodkarbWindow;
}

// The ward-code grid's selection after a step on the code typed in.
void wardCodesSelection(Cell& c)
{
    selectionOnTheRowShown(c, wardCodesWindow(c).Data1->recordset(), c.shownPosition);
}

// "Konvertált adatok áttekintése" listing the unprocessed records; the last
// one on show.
void viewer(Cell& c)
{
    kezdo& w = c.open();
    w.konatt->trigger();
    ASSERT_TRUE(w.konvattWindow);
    konvattform& f = *w.konvattWindow;
    activate(&f);
    f.tlan->trigger();
    QApplication::processEvents();
    f.Data1->recordset().moveLast();
    QApplication::processEvents();
    c.boxes.window = &f;
    c.shown = {c.program.convertedFile, QStringLiteral("konv"), 3, QString(), c.program.convertedFile};
    ASSERT_EQ(f.Data1->recordset().bookmark().toLongLong(), c.shown.rowid);
    c.shownPosition = f.Data1->recordset().absolutePosition();
}

// The overview ("Minden"), episode 1 chosen.
void overview(Cell& c)
{
    auto* f = new attekintform(c.program, [] {});
    c.beside.reset(f);
    f->show();
    activate(f);
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(0, 0));
    QApplication::processEvents();
    ASSERT_EQ(f->DBGrid1->model()->index(0, 0).data().toString(), "1");
    c.boxes.window = f;
    c.shown = {entered(c), QStringLiteral("alap"),
               rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = 1"), {}), QStringLiteral("1"),
               entered(c)};
}

// The institution's settings ("Alapadatok"), a new name typed.
void institution(Cell& c)
{
    kezdo& w = c.open();
    w.alapad->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.Text10->text(), "1234");
    w.Text15->setText(QStringLiteral("Új Kórház"));
    c.boxes.window = &w;
    c.shown = {entered(c), QStringLiteral("intadatok"), rowidOf(c, QStringLiteral("intadatok"), QStringLiteral("1"), {}),
               QString(), entered(c)};
}

// An episode deleted with its surgeries and items. These name their
// episode by its identifier alone: while another episode stays stored under
// it, they may be that episode's, and stay.
void eraseEpisode(Cell& c, Expected& e, const QString& id)
{
    e.erase(key(c, QStringLiteral("alap")), c.shown.rowid);
    if (e.find(key(c, QStringLiteral("alap")), {{QStringLiteral("Azonosito"), id}}))
        return;
    e.eraseWhere(key(c, QStringLiteral("Ráfkódok")), QStringLiteral("Azonosito"), quoted(id));
    if (!c.ward())
        e.eraseWhere(key(c, QStringLiteral("műtétek")), QStringLiteral("Azonosito"), quoted(id));
}

// An inpatient-report file of two records, written to c:\TLVREC.TXT.
void importFile(Cell& c)
{
    QByteArray file;
    for (const char* registerNumber : {"611111111", "622222222"}) {
        QByteArray r(exchange::kTlvDataLength, ' ');
        const auto set = [&r](const char* field, const QByteArray& value) {
            for (const exchange::TlvField& f : exchange::tlvFields())
                if (qstrcmp(f.name, field) == 0)
                    r.replace(f.offset, value.size(), value);
        };
        set("Munkahely_azon", "1234E0111");
        set("Torzsszam", registerNumber);
        set("Sorszám", "01");
        set("Szemelyaz", "123456788");
        set("Felv", "200508011230");
        set("Tav", "200508051405");
        set("Tov_sors", "2");
        QByteArray interventions(320, ' ');
        interventions.replace(24, 5, "12345");
        set("Beavatkoz", interventions);
        file += r + "\r\n";
    }
    QFile out(c.path(QStringLiteral("c/TLVREC.TXT")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
}

void importing(Cell& c)
{
    importFile(c);
    kezdo& w = c.open();
    w.kesz->trigger();
    w.Text13->setText(QStringLiteral("c:\\TLVREC.TXT"));
    c.boxes.window = &w;
    c.shown = {c.program.convertedFile, QString(), 0, QString(), c.program.convertedFile};
}

// The period dialog for August 2005, in the mode `open` gives it; episode 1
// is among the episodes it reads.
void period(Cell& c, void (kezdo::*open)())
{
    kezdo& w = c.open();
    (w.*open)();
    w.Text16->setText(QStringLiteral("2005"));
    const int august = w.Combo1->findText(QStringLiteral("08"));
    w.Combo1->setCurrentIndex(august);
    emit w.Combo1->activated(august);
    c.boxes.window = &w;
    c.shown = {entered(c), QStringLiteral("alap"),
               rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = 1"), {}), QStringLiteral("1"),
               entered(c)};
}

void exporting(Cell& c)
{
    period(c, &kezdo::talviron_Click);
    kezdo& w = c.w();
    w.Text17->setText(QStringLiteral("c:\\export"));
    w.Check1->click();
    w.Text28->setText(QStringLiteral("0"));
}

// The items of the episode with the register number, in the rows given.
int itemsOf(const Cell& c, const Snapshot& rows, const QString& registerNumber)
{
    QStringList ids;
    for (const auto& [rowid, row] : rows.at(key(c, QStringLiteral("alap"))))
        if (row.value(QStringLiteral("T_szam")) == quoted(registerNumber))
            ids << quoted(row.value(QStringLiteral("Azonosito")));
    int n = 0;
    for (const auto& [rowid, row] : rows.at(key(c, QStringLiteral("Ráfkódok"))))
        n += ids.contains(row.value(QStringLiteral("Azonosito")));
    return n;
}

// What left the program (the export's file, a printed list) was read in one
// go: episode 1 has as many lines as it had items either before the other
// program's move or after it; before the click, after it.
void readInOneGo(Cell& c, const QStringList& lines)
{
    const int shown = int(lines.filter(QStringLiteral("700000001")).size());
    const int after = itemsOf(c, c.afterMove, QStringLiteral("700000001"));
    if (c.atTheBox)
        EXPECT_TRUE(shown == after || shown == itemsOf(c, c.before, QStringLiteral("700000001")))
            << shown << " lines of episode 1:\n" << lines.join(u'\n').toStdString();
    else
        EXPECT_EQ(shown, after) << lines.join(u'\n').toStdString();
}

QStringList exported(const Cell& c)
{
    QFile f(c.path(QStringLiteral("c/export/") + c.program.exportPrefix + QStringLiteral("123408.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

const std::vector<Move> kRowMoves = {Move::ChangeField, Move::Delete, Move::DeleteAndReuseRowid, Move::HoldFile};
const std::vector<Move> kEntryMoves = {Move::TakeIdentifier, Move::AddItemOrSurgery, Move::LowerLast,
                                       Move::HoldFile};
const std::vector<Move> kRecordMoves = {Move::ChangeField,    Move::Delete,           Move::DeleteAndReuseRowid,
                                        Move::TakeIdentifier, Move::AddItemOrSurgery, Move::LowerLast,
                                        Move::HoldFile};

// A review save leaves every item of the episode carrying its tied surgery's
// stored duration, whoever added the item: the copy sent with the item is
// the surgery's, so a save writes stale or missing copies over with it. An
// item is tied to the surgery of its code, the one at its place first.
void durationsCopied(const Cell& c, Expected& e)
{
    const auto surgeries = e.rows.find(key(c, QStringLiteral("műtétek")));
    const auto items = e.rows.find(key(c, QStringLiteral("Ráfkódok")));
    if (surgeries == e.rows.end() || items == e.rows.end())
        return;
    const auto ofEpisode = [&](const Row& row) {
        const QString id = row.value(QStringLiteral("Azonosito"));
        return id == c.shown.identifier || id == quoted(c.shown.identifier);
    };
    for (auto& [rowid, item] : items->second) {
        if (!ofEpisode(item))
            continue;
        const Row* tied = nullptr;
        for (const auto& [surgeryRowid, surgery] : surgeries->second) {
            if (!ofEpisode(surgery) || surgery.value(QStringLiteral("Mkod")) != item.value(QStringLiteral("Mkod")))
                continue;
            if (!tied || surgery.value(QStringLiteral("AzonB")) == item.value(QStringLiteral("AzonB")))
                tied = &surgery;
        }
        if (tied)
            item[QStringLiteral("Mido")] = tied->value(QStringLiteral("Mido"));
    }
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
                     durationsCopied(c, e);
                     return true;
                 },
                 true});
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
                 },
                 true, [](Cell& c) { selectionOnTheRowShown(c, c.w().Data8->recordset(), 1); }});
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
                 },
                 true, [](Cell& c) { selectionOnTheRowShown(c, c.w().Data6->recordset(), 0); }});
    t.push_back({"review_certificate", Programs::Both, kEpisodeMoves, false, review,
                 [](Cell& c) { c.w().certificateButton()->click(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     const QStringList printed = c.printed();
                     EXPECT_TRUE(printed.contains(QStringLiteral("Törzsszám: 700000001"))) << printed.join(u'|').toStdString();
                     return true;
                 }});

    // An open entry's drug 12 stored under the identifier it shows, which its
    // first item reserves.
    const auto entryItemAdded = [](Cell& c, Expected& e) {
        const QString id = c.w().Label1->text();
        if (heldByAnother(c, e, id))
            return false;
        e.add(key(c, QStringLiteral("Ráfkódok")),
              {{QStringLiteral("Azonosito"), quoted(id)}, {QStringLiteral("Rkod"), quoted(QStringLiteral("12"))}});
        mayReserve(c, e, id);
        return true;
    };

    // Typed by hand ("Adatfelvitel").
    t.push_back({"entry_item_add", Programs::Both, kEntryMoves, false, manualEntry,
                 [](Cell& c) { addDrug(c.w(), QStringLiteral("12")); },
                 entryItemAdded});
    t.push_back({"entry_save", Programs::Both, kEntryMoves, true, [](Cell& c) { withItem(c, manualEntry); },
                 [](Cell& c) { c.w().SSCommand1->click(); },
                 [](Cell& c, Expected& e) { return entrySaved(c, e, QStringLiteral("444444444")); }, true});
    t.push_back({"entry_back", Programs::Both, kEntryMoves, false, [](Cell& c) { withItem(c, manualEntry); },
                 [](Cell& c) { c.w().SSCommand2->click(); }, itemsTakenAlong});

    // Converted records ("Adatleválogatás").
    t.push_back({"processing_item_add", Programs::Both, kRecordMoves, false, processing,
                 [](Cell& c) { addDrug(c.w(), QStringLiteral("12")); },
                 entryItemAdded});
    t.push_back({"processing_save", Programs::Both, kRecordMoves, true, [](Cell& c) { withItem(c, processing); },
                 [](Cell& c) { c.w().SSCommand1->click(); },
                 processingSaved, true});
    // Stored, and kept open for another ward.
    t.push_back({"processing_save_for_another_ward", Programs::Both, kRecordMoves, true,
                 [](Cell& c) {
                     withItem(c, processing);
                     c.boxes.anotherWard = platform::MsgResult::Yes;
                 },
                 [](Cell& c) { c.w().SSCommand1->click(); },
                 processingSaved, true});
    t.push_back({"processing_walk_on", Programs::Both, kRecordMoves, true, [](Cell& c) { withItem(c, processing); },
                 [](Cell& c) { c.w().SSCommand9->click(); }, itemsTakenAlong});
    t.push_back({"processing_jump_to_its_own_record", Programs::Both, kRecordMoves, false,
                 [](Cell& c) { withItem(c, processing); },
                 [](Cell& c) {
                     c.w().Text12->setText(QStringLiteral("0"));
                     c.w().SSCommand10->click();
                 },
                 ontoItsOwnRecord});
    t.push_back({"processing_find_its_own_record", Programs::Both, kRecordMoves, false,
                 [](Cell& c) { withItem(c, processing); },
                 [](Cell& c) { findRecord(c.w(), QStringLiteral("800000001")); }, ontoItsOwnRecord});
    t.push_back({"processing_back", Programs::Both, kRecordMoves, false, [](Cell& c) { withItem(c, processing); },
                 [](Cell& c) { c.w().SSCommand2->click(); }, itemsTakenAlong});

    // The open entry's own item, chosen in its grid and deleted ("Törlés a
    // tételekből"): only that item goes.
    const auto ownItemDeleted = [](Cell& c, Expected& e) {
        const std::vector<qint64> own = ownItems(c);
        if (own.empty() || !e.row(key(c, QStringLiteral("Ráfkódok")), own.front()))
            return false;
        e.erase(key(c, QStringLiteral("Ráfkódok")), own.front());
        return true;
    };
    const auto deleteOwnItem = [](Cell& c) {
        kezdo& w = c.w();
        w.Data8->recordset().moveFirst();
        w.SSCommand24->click();
    };
    // The entry with two items of its own, the second chosen in its grid:
    // only that item goes, and the grid stays on it while it stands, else
    // on the row that took its place.
    const auto deleteSecondOwnItem = [](Cell& c) {
        kezdo& w = c.w();
        w.Data8->recordset().moveLast();
        w.SSCommand24->click();
    };
    const auto secondOwnItemDeleted = [](Cell& c, Expected& e) {
        const std::vector<qint64> own = ownItems(c);
        if (own.size() != 2 || !e.row(key(c, QStringLiteral("Ráfkódok")), own.back()))
            return false;
        e.erase(key(c, QStringLiteral("Ráfkódok")), own.back());
        return true;
    };
    const auto onSecondOwnItem = [](Cell& c) {
        const std::vector<qint64> own = ownItems(c);
        ASSERT_EQ(own.size(), 2u);
        const QString k = key(c, QStringLiteral("Ráfkódok"));
        const auto now = c.after.find(k);
        const bool stands = now != c.after.end() && now->second.count(own.back())
                            && now->second.at(own.back()).value(QStringLiteral("Rkod"))
                                   == c.before.at(k).at(own.back()).value(QStringLiteral("Rkod"));
        platform::db::Recordset& rs = c.w().Data8->recordset();
        if (stands) {
            ASSERT_TRUE(rs.hasCurrent()) << "no row selected";
            EXPECT_EQ(rs.bookmark().toLongLong(), own.back()) << "the selection left the item chosen";
        } else if (rs.recordCount() > 0) {
            EXPECT_EQ(rs.absolutePosition(), std::min(1, rs.recordCount() - 1));
        }
    };
    const auto withTwoItems = [](Cell& c, void (*open)(Cell&)) {
        withItem(c, open);
        if (::testing::Test::HasFatalFailure())
            return;
        addDrug(c.w(), QStringLiteral("123"));
        QApplication::processEvents();
        c.boxes.clear();
    };
    t.push_back({"entry_item_delete", Programs::Both, kEntryMoves, true, [](Cell& c) { withItem(c, manualEntry); },
                 deleteOwnItem, ownItemDeleted, true});
    t.push_back({"processing_item_delete", Programs::Both, kRecordMoves, true,
                 [](Cell& c) { withItem(c, processing); }, deleteOwnItem, ownItemDeleted, true});
    t.push_back({"entry_second_item_delete", Programs::Both, kEntryMoves, true,
                 [withTwoItems](Cell& c) { withTwoItems(c, manualEntry); }, deleteSecondOwnItem,
                 secondOwnItemDeleted, true, onSecondOwnItem});
    // "Új": the entry left, asked first, its items going with it.
    t.push_back({"entry_new", Programs::Both, kEntryMoves, true, [](Cell& c) { withItem(c, manualEntry); },
                 [](Cell& c) { c.w().SSCommand14->click(); }, itemsTakenAlong});
    // Walking back from the second record, which has an item of its own.
    t.push_back({"processing_walk_back", Programs::Both, kRecordMoves, true,
                 [](Cell& c) {
                     processing(c);
                     if (::testing::Test::HasFatalFailure())
                         return;
                     c.w().SSCommand9->click();
                     QApplication::processEvents();
                     ASSERT_EQ(c.w().Text3->text(), "800000002");
                     c.w().Combo2->setEditText(QStringLiteral("0 - Saját osztály"));
                     c.shown.rowid = 2;
                     c.shown.identifier = c.w().Label1->text();
                     addDrug(c.w(), QStringLiteral("12"));
                     c.boxes.clear();
                 },
                 [](Cell& c) { c.w().SSCommand8->click(); }, itemsTakenAlong});
    // Closing the window with an entry open: its items go with it.
    t.push_back({"entry_close_the_window", Programs::Both, kEntryMoves, false,
                 [](Cell& c) { withItem(c, manualEntry); }, [](Cell& c) { c.w().close(); }, itemsTakenAlong});
    // An item added to the entry once it is stored: the stored episode's.
    t.push_back({"entry_item_add_after_the_save", Programs::Both, kEpisodeMoves, false,
                 [](Cell& c) {
                     withItem(c, manualEntry);
                     if (::testing::Test::HasFatalFailure())
                         return;
                     c.w().SSCommand1->click();
                     QApplication::processEvents();
                     const QString id = c.w().Label1->text();
                     const qint64 row = rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = ?"), {id});
                     ASSERT_NE(row, 0) << c.boxes.texts().join(u'|').toStdString();
                     c.shown = {entered(c), QStringLiteral("alap"), row, id, entered(c)};
                     c.boxes.clear();
                 },
                 [](Cell& c) { addDrug(c.w(), QStringLiteral("124")); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.add(key(c, QStringLiteral("Ráfkódok")),
                           {{QStringLiteral("Azonosito"), quoted(c.shown.identifier)},
                            {QStringLiteral("Rkod"), quoted(QStringLiteral("124"))}});
                     return true;
                 }});

    // "Osztálykódok karbantartása": the message of a stored change comes up
    // before the step is done.
    t.push_back({"ward_code_add", Programs::Both, {Move::HoldFile}, true,
                 [](Cell& c) {
                     wardCodes(c, QStringLiteral("0303"));
                     wardCodesWindow(c).Text2->setText(QStringLiteral("Szemészet"));
                     wardCodesWindow(c).Combo1->setCurrentIndex(0);
                 },
                 [](Cell& c) { wardCodesWindow(c).SSOption1->click(); },
                 [](Cell& c, Expected& e) {
                     e.add(key(c, QStringLiteral("Osztálykódok")),
                           {{QStringLiteral("Okod"), quoted(QStringLiteral("0303"))},
                            {QStringLiteral("Megnevezés"), quoted(QStringLiteral("Szemészet"))}});
                     return true;
                 }});
    t.push_back({"ward_code_correct", Programs::Both, kRowMoves, true,
                 [](Cell& c) {
                     wardCodes(c, QStringLiteral("0111"));
                     wardCodesWindow(c).Text2->setText(QStringLiteral("Általános belgyógyászat"));
                 },
                 [](Cell& c) { wardCodesWindow(c).SSOption2->click(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.set(c.shown.key(), c.shown.rowid, QStringLiteral("Megnevezés"),
                           quoted(QStringLiteral("Általános belgyógyászat")));
                     return true;
                 },
                 false, wardCodesSelection});
    t.push_back({"ward_code_delete", Programs::Both, kRowMoves, true,
                 [](Cell& c) { wardCodes(c, QStringLiteral("0111")); },
                 [](Cell& c) { wardCodesWindow(c).SSOption3->click(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     e.erase(c.shown.key(), c.shown.rowid);
                     return true;
                 },
                 false, wardCodesSelection});

    // "Konvertált adatok áttekintése": "Mindent töröl" deletes the records
    // listed, as they were listed.
    t.push_back({"viewer_delete_all", Programs::Both, kRowMoves, false, viewer,
                 [](Cell& c) { c.w().konvattWindow->AllDelGomb->click(); },
                 [](Cell& c, Expected& e) {
                     const QString k = c.shown.key();
                     for (const auto& [rowid, row] : c.before.at(k)) {
                         const Row* now = e.row(k, rowid);
                         if (now && *now == row && row.value(QStringLiteral("Feldolgozva")) == QStringLiteral("0"))
                             e.erase(k, rowid);
                     }
                     return true;
                 },
                 false,
                 [](Cell& c) {
                     selectionOnTheRowShown(c, c.w().konvattWindow->Data1->recordset(), c.shownPosition);
                 }});

    // The institution's settings.
    t.push_back({"institution_save", Programs::Both, kRowMoves, false, institution,
                 [](Cell& c) { c.w().SSCommand6->click(); },
                 [](Cell& c, Expected& e) {
                     const QString k = c.shown.key();
                     if (e.rows[k].empty()) {
                         e.add(k, {{QStringLiteral("int_kod"), quoted(QStringLiteral("1234"))},
                                   {QStringLiteral("Int_neve"), quoted(QStringLiteral("Új Kórház"))}});
                         return true;
                     }
                     if (!stillShown(c, e))
                         return false;
                     e.set(k, c.shown.rowid, QStringLiteral("Int_neve"), quoted(QStringLiteral("Új Kórház")));
                     return true;
                 }});

    // The overview's "Töröl".
    t.push_back({"overview_delete", Programs::Both, kEpisodeMoves, true, overview,
                 [](Cell& c) { static_cast<attekintform*>(c.beside.get())->trl->trigger(); },
                 [](Cell& c, Expected& e) {
                     if (!stillShown(c, e))
                         return false;
                     eraseEpisode(c, e, c.shown.identifier);
                     return true;
                 },
                 true,
                 [](Cell& c) {
                     selectionOnTheRowShown(c, static_cast<attekintform*>(c.beside.get())->Data1->recordset(), 0);
                 }});

    // The overview's "Lista" on episode 2, narrowed to it: the items of the
    // episode on show are printed as stored either before the other
    // program's move or after it, and the clerk's row and the lower lists
    // (the episode's items and surgeries) stay as they were.
    t.push_back({"overview_list", Programs::Both, kEpisodeMoves, false,
                 [](Cell& c) {
                     overview(c);
                     if (::testing::Test::HasFatalFailure())
                         return;
                     auto* f = static_cast<attekintform*>(c.beside.get());
                     // Not the first row: coming back from the preview must
                     // not leave the clerk on the first.
                     f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(1, 0));
                     QApplication::processEvents();
                     ASSERT_EQ(f->Data1->recordset().absolutePosition(), 1);
                     f->DBGrid1_DblClick();
                     QApplication::processEvents();
                     c.shown = {entered(c), QStringLiteral("alap"),
                                rowidOf(c, QStringLiteral("alap"), QStringLiteral("Azonosito = 2"), {}),
                                QStringLiteral("2"), entered(c)};
                     ASSERT_EQ(f->Data1->recordset().bookmark().toLongLong(), c.shown.rowid);
                 },
                 [](Cell& c) {
                     auto* f = static_cast<attekintform*>(c.beside.get());
                     const QString narrowing = f->Label2->text();
                     // The preview prints what it shows, then closes.
                     printlib::setModalDriver([](QDialog&) {
                         if (printlib::Job)
                             printlib::Job->PrintDoc(nullptr, false);
                     });
                     f->listmenu->trigger();
                     printlib::setModalDriver({});
                     activate(f);
                     EXPECT_EQ(f->Label2->text(), narrowing);
                 },
                 [](Cell& c, Expected&) {
                     const QStringList printed = c.printed();
                     EXPECT_FALSE(printed.isEmpty()) << "nothing printed and nothing told: "
                                                     << c.boxes.texts().join(u'|').toStdString();
                     // Every item printed under the register number is one
                     // that episode held, before the move or after it.
                     const int before = itemsOf(c, c.before, QStringLiteral("700000002"));
                     const int after = itemsOf(c, c.afterMove, QStringLiteral("700000002"));
                     const bool listed = printed.contains(QStringLiteral("700000002"));
                     EXPECT_TRUE(listed == (before > 0) || listed == (after > 0)) << printed.join(u'|').toStdString();
                     return true;
                 },
                 false,
                 [](Cell& c) {
                     auto* f = static_cast<attekintform*>(c.beside.get());
                     selectionOnTheRowShown(c, f->Data1->recordset(), 1);
                     lowerListOfEpisode(c, *f->DBGrid2, QStringLiteral("Ráfkódok"));
                     if (f->DBGrid3)
                         lowerListOfEpisode(c, *f->DBGrid3, QStringLiteral("műtétek"));
                 }});

    // The import of an inpatient-report file, its closing message up.
    t.push_back({"import", Programs::Both, {Move::HoldFile}, true, importing,
                 [](Cell& c) { c.w().SSCommand12->click(); },
                 [](Cell& c, Expected& e) {
                     for (const char* registerNumber : {"611111111", "622222222"})
                         e.add(tableKey(c.program.convertedFile, QStringLiteral("konv")),
                               {{QStringLiteral("Torzsszam"), quoted(QString::fromLatin1(registerNumber))}});
                     return true;
                 }});

    // The month's export, asked whether to print the accompanying list.
    t.push_back({"export", Programs::Both, kEpisodeMoves, true, exporting,
                 [](Cell& c) { c.w().SSCommand17->click(); },
                 [](Cell& c, Expected&) {
                     readInOneGo(c, exported(c));
                     return true;
                 }});

    // The lists, asked "Nyomtatás indulhat?": episode 1 is listed as it was
    // stored either before the other program's move or after it (after it,
    // when the move came before the click).
    struct List {
        const char* name;
        void (kezdo::*open)();
        bool (*listsEpisode1)(const QStringList& texts); // nullptr: a list of counts only
    };
    const List lists[] = {
        {"list_items", &kezdo::elso_Click, nullptr},
        {"list_errors", &kezdo::mas_Click,
         [](const QStringList& texts) { return texts.contains(QStringLiteral("700000001")); }},
        {"list_high_cost", &kezdo::har_Click,
         [](const QStringList& texts) {
             return !texts.filter(QRegularExpression(QStringLiteral("^\\d{4}7000000012005"))).isEmpty();
         }},
    };
    for (const List& list : lists)
        t.push_back({list.name, Programs::Both, kEpisodeMoves, true, [open = list.open](Cell& c) { period(c, open); },
                     [](Cell& c) { c.w().SSCommand17->click(); },
                     [list](Cell& c, Expected&) {
                         if (!list.listsEpisode1)
                             return true;
                         const bool listed = list.listsEpisode1(c.printed());
                         const bool after = itemsOf(c, c.afterMove, QStringLiteral("700000001")) > 0;
                         if (!c.atTheBox)
                             EXPECT_EQ(listed, after) << c.printed().join(u'|').toStdString();
                         return true;
                     }});
    return t;
}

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
             p.when == When::BeforeTheClick ? "before_the_click" : "while_its_box_is_up");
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

// Takes the step as the clerk does; the waits for a held file it cost.
quint64 actCountingWaits(const Step& step, Cell& c)
{
    const quint64 waitsBefore = Database::waitsRunOut();
    try {
        step.act(c);
        QApplication::processEvents();
    } catch (const platform::db::DbError& e) {
        // What the program's event loop does with a data error that leaves a handler.
        showDataError(e);
    }
    return Database::waitsRunOut() - waitsBefore;
}

void PrintTo(const CellParam& p, std::ostream* os)
{
    *os << cellName(p).toStdString();
}

// The episode on show (the identifier the cell shows) is stored in the rows
// given as it was before the move: its row id, and the columns that say
// which episode it is.
bool episodeStands(const Cell& c, const Snapshot& rows)
{
    const QString k = key(c, QStringLiteral("alap"));
    const Expected before{c.before, {}};
    const std::optional<qint64> rowid = before.find(k, {{QStringLiteral("Azonosito"), c.shown.identifier}});
    const auto t = rows.find(k);
    if (!rowid || t == rows.end() || !t->second.count(*rowid))
        return false;
    const Row& was = c.before.at(k).at(*rowid);
    const Row& now = t->second.at(*rowid);
    for (const QString& column : identityColumns(QStringLiteral("alap")))
        if (now.value(column) != was.value(column))
            return false;
    return true;
}

// Every refusal is true of what was stored: its first line says what did
// not happen (a step's own words, when it has them) and the line after it,
// or its only line, why; each reason is told only when it holds. A refusal
// this table does not know is not taken as true.
bool refusalTrue(Cell& c, Move move, const QString& text)
{
    static const QStringList notDone = {
        QStringLiteral("A művelet nem sikerült, semmi nem változott!"),
        QStringLiteral("Az adatfelvitel nem sikerült, semmi nem került tárolásra!"),
        QStringLiteral("A módosítás nem sikerült, semmi nem változott!"),
        QStringLiteral("Nem sikerült a törlés, semmi sem törlődött!"),
        QStringLiteral("A tárolatlan adatlap tételeit nem sikerült törölni, az adatlap nyitva marad!"),
        QStringLiteral("A tárolatlan adatlap tételeit nem sikerült törölni! A tételek megmaradnak, de új adatlap nem "
                       "kapja meg őket."),
        QStringLiteral("Nem sikerült a lista összeállítása!"),
        QStringLiteral("Az adatkonvertálás adatbázis-hiba miatt megszakadt, a konvertált adatok változatlanok "
                       "maradtak."),
    };
    QStringList lines = text.split(u'\n');
    if (lines.size() == 2 && notDone.contains(lines.first()))
        lines.removeFirst();
    if (lines.size() != 1)
        return false;
    const QString& reason = lines.first();

    Expected now{c.afterMove, {}};
    const Row* row = c.shown.table.isEmpty() ? nullptr : now.row(c.shown.key(), c.shown.rowid);
    const bool rowAsShown = row && *row == c.shownRow;

    static const QRegularExpression held(QStringLiteral(
        "^A\\(z\\) (.+) adatbázisfájlt egy másik program használja, a művelet nem hajtható végre\\. "
        "Próbálja meg újra később!$"));
    if (const QRegularExpressionMatch m = held.match(reason); m.hasMatch())
        return move == Move::HoldFile && m.captured(1) == c.shown.held;
    static const QRegularExpression rowChanged(QStringLiteral(
        "^A kijelölt sort közben egy másik program törölte vagy átírta a\\(z\\) (.+) adatbázisfájlban, már nem "
        "az, amit a lista mutat\\.$"));
    if (const QRegularExpressionMatch m = rowChanged.match(reason); m.hasMatch())
        return !c.shown.table.isEmpty() && m.captured(1) == c.shown.file && !rowAsShown;

    static const QStringList episodeGone = {
        QStringLiteral("A módosítandó adatlap nincs felvéve! Nem lehet módosítani!"),
        QStringLiteral("Az adatlap nincs felvéve! Tételt nem lehet hozzáadni!"),
        QStringLiteral("Az adatlap nincs felvéve! Tételt nem lehet törölni!"),
        QStringLiteral("Az adatlap nincs felvéve! Műtétet nem lehet törölni!"),
        QStringLiteral("Még nem került az adatlap felvételre!Nem lehet nyomtatni!"),
        QStringLiteral("Nincs ilyen azonosítójú felvett adat: ") + c.shown.identifier,
    };
    if (episodeGone.contains(reason))
        return !c.shown.identifier.isEmpty() && !episodeStands(c, c.afterMove);

    const bool konv = c.shown.table == QStringLiteral("konv");
    if (reason == QStringLiteral("A konvertált rekord nem található."))
        return konv && !row;
    if (reason == QStringLiteral("A látható konvertált rekordot időközben egy másik program megváltoztatta vagy "
                                 "lecserélte."))
        return konv && !rowAsShown;
    if (reason == QStringLiteral("Már feldolgozott rekord!"))
        return konv && row && row->value(QStringLiteral("Feldolgozva")) != QStringLiteral("0");
    if (reason == QStringLiteral("Ilyen osztálykód nincs regisztrálva!"))
        return c.shown.table == QStringLiteral("Osztálykódok")
               && !now.find(c.shown.key(), {{QStringLiteral("Okod"), c.shownRow.value(QStringLiteral("Okod"))}});
    return false;
}

class StepTable : public ::testing::TestWithParam<CellParam> {};

bool isQuestion(const platform::MsgBoxRequest& box)
{
    return box.buttons != platform::MsgButtons::Ok;
}

TEST_P(StepTable, actsOnlyOnWhatTheClerkSeesOrRefusesAfterOneWait)
{
    const CellParam& p = GetParam();
    const Step& step = table()[p.step];
    Cell c(p.ward ? ProgramInfo::zorivozure() : ProgramInfo::sebrix());
    step.setUp(c);
    if (::testing::Test::HasFatalFailure())
        return;
    QApplication::processEvents();
    c.before = c.snapshot();
    if (!c.shown.table.isEmpty()) {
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
        if (p.when == When::WhileAsked)
            c.atTheBox = c.snapshot();
        if (p.move == Move::HoldFile) {
            Database::setBusyTimeout(100);
            holder.emplace(c.path(c.shown.held));
            ASSERT_TRUE(holder->lockExclusive());
            c.afterMove = c.atTheBox ? *c.atTheBox : c.before;
        } else {
            applyMove(c, p.move);
            c.afterMove = c.snapshot();
        }
    };
    if (p.when == When::BeforeTheClick)
        move();
    else
        c.boxes.whileAsked = move;
    const quint64 waits = actCountingWaits(step, c);
    if (holder) {
        holder->release();
        Database::setBusyTimeout(timeout);
    }
    QApplication::processEvents();
    const QString told = c.boxes.texts().join(QStringLiteral(" | "));
    if (p.when == When::WhileAsked)
        ASSERT_TRUE(c.boxes.asked) << "no question came: " << told.toStdString();
    c.after = c.snapshot();
    if (step.selection)
        step.selection(c);

    EXPECT_LE(waits, 1u) << told.toStdString();
    if (c.atTheBox && !differences(*c.atTheBox, Expected{c.before, {}}).isEmpty()) {
        // The step had written when its box came up: what it wrote is its
        // change of the rows it saw, nothing is written after the box, and
        // no box says that nothing changed.
        Expected done{c.before, {}};
        EXPECT_TRUE(step.change(c, done));
        const QStringList wrong = differences(*c.atTheBox, done);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        const QStringList later = differences(c.after, Expected{c.afterMove, {}});
        EXPECT_TRUE(later.isEmpty()) << "written after the box: " << later.join(u'\n').toStdString();
        for (const QString& text : c.boxes.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("semmi nem")) || text.contains(QStringLiteral("semmi sem")))
                << "the change was stored: " << told.toStdString();
        return;
    }
    const bool printed = c.printer->documents().size() > printedBefore;
    const QStringList changes = differences(c.after, Expected{c.afterMove, {}});
    QStringList refusals;
    for (int i = boxesBeforeMove; i < c.boxes.shown().size(); ++i)
        if (!isQuestion(c.boxes.shown()[i]))
            refusals << c.boxes.shown()[i].text;
    if (p.move == Move::HoldFile) {
        // One wait per click: once told the file is held, the clerk is asked nothing more.
        bool toldHeld = false;
        for (int i = boxesBeforeMove; i < c.boxes.shown().size(); ++i) {
            const platform::MsgBoxRequest& box = c.boxes.shown()[i];
            EXPECT_FALSE(toldHeld && isQuestion(box)) << "asked after the held file refused: " << told.toStdString();
            toldHeld = toldHeld || (!isQuestion(box) && box.text.contains(QStringLiteral("másik program használja")));
        }
    }
    if (step.readsBeforeAsking && p.move == Move::HoldFile && p.when == When::BeforeTheClick)
        for (const platform::MsgBoxRequest& box : c.boxes.shown())
            EXPECT_FALSE(isQuestion(box)) << "asked about a row it could not read: " << told.toStdString();
    if (changes.isEmpty() && !printed && !refusals.isEmpty()) {
        if (qEnvironmentVariableIsSet("STEPTABLE_TRACE"))
            std::fprintf(stderr, "refused %s: %s\n", qPrintable(cellName(p)), qPrintable(told));
        // Refused: the message says so, and what it says is true of what was
        // stored.
        for (const QString& text : refusals) {
            EXPECT_FALSE(text.contains(QStringLiteral("sikeres"))) << "nothing was done: " << told.toStdString();
            EXPECT_TRUE(refusalTrue(c, p.move, text)) << "not true of what was stored: " << text.toStdString();
        }
        return;
    }
    Expected expected{c.afterMove, {}};
    const bool may = step.change(c, expected);
    // Held before the click, a step may only refuse or have nothing to do;
    // held while its box is up, it may finish with what it had read.
    if (p.move == Move::HoldFile && p.when == When::BeforeTheClick)
        EXPECT_TRUE(expected.added.empty() && differences(c.afterMove, expected).isEmpty() && !printed)
            << "acted on a held file: " << told.toStdString();
    if (!may) {
        ADD_FAILURE() << "what the clerk saw is gone, yet the step "
                      << (changes.isEmpty() && !printed ? "told nothing" : "acted") << "; boxes: " << told.toStdString()
                      << "\n" << changes.join(u'\n').toStdString() << (printed ? "\nprinted" : "");
        return;
    }
    if (qEnvironmentVariableIsSet("STEPTABLE_TRACE"))
        std::fprintf(stderr, "acted %s: %s\n", qPrintable(cellName(p)), qPrintable(told));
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

// ---- a commit that landed -------------------------------------------------------

// Another program takes one of the folder's files the moment a step's commit
// has returned, and holds it until the click is over (a second copy storing
// right after this one). The step is told as done, waits for nothing after
// its commit, leaves the window usable, and once the file is free the window
// shows what was stored.
enum class Taken { Entered, Converted, CodeTables };

const char* takenName(Taken file)
{
    switch (file) {
    case Taken::Entered: return "entered";
    case Taken::Converted: return "converted";
    case Taken::CodeTables: return "code_tables";
    }
    return "";
}

QString takenFile(const Cell& c, Taken file)
{
    switch (file) {
    case Taken::Entered: return c.program.enteredDataFile;
    case Taken::Converted: return c.program.convertedFile;
    case Taken::CodeTables: return c.program.codeTableFile;
    }
    return {};
}

// A step on a converted record touches all three files; one on an episode
// typed by hand or stored, the entered data and the code tables.
const std::vector<Taken> kEveryFile = {Taken::Entered, Taken::Converted, Taken::CodeTables};
const std::vector<Taken> kEnteredAndCodes = {Taken::Entered, Taken::CodeTables};

struct Landed {
    const char* step;
    Programs programs;
    // The files the step reads after its commit, each taken in a cell of its own.
    std::vector<Taken> files;
    // What the window shows once the file is free.
    std::function<void(Cell&)> shows;
};

// A stored entry is not stored again: the window knows it stored it, and
// says so.
void storedOnce(Cell& c)
{
    const Snapshot stored = c.snapshot();
    c.boxes.clear();
    c.w().SSCommand1->click();
    QApplication::processEvents();
    // Either refusal is true of what was stored: the entry, or the record
    // it was processed from.
    EXPECT_TRUE(c.boxes.texts().contains(QStringLiteral("Feldolgozott rekordot nem lehet újra felvinni!"))
                || c.boxes.texts().contains(QStringLiteral("Már feldolgozott rekord!")))
        << c.boxes.texts().join(u'|').toStdString();
    const QStringList again = differences(c.snapshot(), Expected{stored, {}});
    EXPECT_TRUE(again.isEmpty()) << again.join(u'\n').toStdString();
}

// The items grid lists the episode's or entry's items as stored, drug 12
// among them.
void listsTheAddedItem(Cell& c)
{
    auto& items = c.w().Data8->recordset();
    QStringList codes;
    for (int row = 0; row < items.recordCount(); ++row)
        codes << items.valueAt(row, items.fieldIndex(QStringLiteral("Rkod"))).toString();
    EXPECT_TRUE(codes.contains(QStringLiteral("12"))) << codes.join(u'|').toStdString();
    const QString id = c.w().Label1->text();
    const int stored = c.entered->scalar(QStringLiteral("select count(*) from Ráfkódok where Azonosito = ?"), {id}).toInt();
    EXPECT_EQ(items.recordCount(), stored) << "listed for " << id.toStdString();
}

// The episode on show is still episode 1, as stored: its surgeries (in the
// slots too) and items listed as they are now, and a modification of it is
// taken.
void showsEpisode1AndModifies(Cell& c, const QString& registerNumber)
{
    kezdo& w = c.w();
    EXPECT_EQ(w.Label1->text(), "1");
    EXPECT_EQ(w.Text3->text(), registerNumber);
    if (!c.ward()) {
        for (int k = 0; k < episode::kSlotCount; ++k)
            EXPECT_EQ(w.slotCode(k)->text(),
                      c.entered
                          ->scalar(QStringLiteral("select Mkod from műtétek where Azonosito = '1' order by rowid "
                                                  "limit 1 offset ?"),
                                   {k})
                          .toString())
                << "slot " << k;
    }
    const auto count = [&](const char* table) {
        return c.entered->scalar(QStringLiteral("select count(*) from \"%1\" where Azonosito = '1'").arg(QString::fromUtf8(table)))
            .toInt();
    };
    EXPECT_EQ(w.Data8->recordset().recordCount(), count("Ráfkódok"));
    if (!c.ward())
        EXPECT_EQ(w.Data6->recordset().recordCount(), count("műtétek"));
    c.boxes.clear();
    w.Text14->setText(QStringLiteral("7"));
    (c.ward() ? w.SSCommand1.get() : w.SSCommand30.get())->click();
    QApplication::processEvents();
    EXPECT_EQ(c.entered->scalar(QStringLiteral("select Tsor from alap where Azonosito = 1")).toString(), "7")
        << c.boxes.texts().join(u'|').toStdString();
}

const std::vector<Landed>& landed()
{
    static const std::vector<Landed> steps = {
        {"entry_save", Programs::Both, kEnteredAndCodes, storedOnce},
        {"processing_save", Programs::Both, kEveryFile, storedOnce},
        {"review_surgery_delete", Programs::Surgical, kEnteredAndCodes,
         [](Cell& c) {
             EXPECT_EQ(c.w().Data6->recordset().recordCount(), 0);
             EXPECT_EQ(c.w().Data8->recordset().recordCount(), 0);
             showsEpisode1AndModifies(c, QStringLiteral("700000001"));
         }},
        {"entry_back", Programs::Both, {Taken::Entered}, [](Cell& c) { EXPECT_TRUE(c.w().SSFrame1->isHidden()); }},
        {"entry_item_add", Programs::Both, kEnteredAndCodes, listsTheAddedItem},
        {"processing_item_add", Programs::Both, kEveryFile, listsTheAddedItem},
        {"review_item_add", Programs::Both, kEnteredAndCodes, listsTheAddedItem},
        {"review_save", Programs::Both, kEnteredAndCodes,
         [](Cell& c) {
             showsEpisode1AndModifies(c, QStringLiteral("555555555"));
         }},
        {"import", Programs::Both, {Taken::Converted},
         [](Cell& c) {
             kezdo& w = c.w();
             EXPECT_TRUE(w.isEnabled());
             EXPECT_TRUE(w.SSFrame4->isHidden()) << "still on the progress frame";
             EXPECT_TRUE(w.adAction->isEnabled());
             EXPECT_TRUE(w.listAction->isEnabled());
             EXPECT_TRUE(w.Toolbar1->isEnabled());
             EXPECT_EQ(w.Data1->recordset().recordCount(),
                       Database::open(c.path(c.program.convertedFile))
                           ->scalar(QStringLiteral("select count(*) from konv"))
                           .toInt());
         }},
    };
    return steps;
}

struct LandedParam {
    bool ward;
    size_t landed;
    Taken file;
};

std::vector<LandedParam> landedCells(bool ward)
{
    std::vector<LandedParam> out;
    for (size_t i = 0; i < landed().size(); ++i)
        if (!(landed()[i].programs == Programs::Surgical && ward))
            for (Taken file : landed()[i].files)
                out.push_back({ward, i, file});
    return out;
}

const Step& stepNamed(const char* name)
{
    for (const Step& s : table())
        if (qstrcmp(s.name, name) == 0)
            return s;
    throw std::logic_error(name);
}

class CommitLanded : public ::testing::TestWithParam<LandedParam> {};

TEST_P(CommitLanded, isToldAsDoneAndShownOnceTheFileIsFree)
{
    const Landed& l = landed()[GetParam().landed];
    const Step& step = stepNamed(l.step);
    Cell c(GetParam().ward ? ProgramInfo::zorivozure() : ProgramInfo::sebrix());
    step.setUp(c);
    if (::testing::Test::HasFatalFailure())
        return;
    QApplication::processEvents();
    c.before = c.snapshot();
    if (!c.shown.table.isEmpty())
        c.shownRow = c.before.at(c.shown.key()).at(c.shown.rowid);
    c.boxes.clear();

    const int timeout = Database::busyTimeout();
    Database::setBusyTimeout(100);
    std::optional<testsupport::OtherProgram> other;
    const QString taken = c.path(takenFile(c, GetParam().file));
    Database::Transaction::setAfterCommit([&](Database&) {
        if (other)
            return;
        other.emplace(taken);
        EXPECT_TRUE(other->lockExclusive());
    });
    const quint64 waits = actCountingWaits(step, c);
    Database::Transaction::setAfterCommit({});
    const QString told = c.boxes.texts().join(QStringLiteral(" | "));
    ASSERT_TRUE(other) << "nothing was committed: " << told.toStdString();
    other.reset();
    Database::setBusyTimeout(timeout);
    // What gave up while the file was held reads again once it is free.
    for (int turn = 0; turn < 30; ++turn) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    c.after = c.snapshot();
    c.afterMove = c.before;

    EXPECT_EQ(waits, 0u) << "waited after the commit: " << told.toStdString();
    for (const QString& text : c.boxes.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("semmi nem")) || text.contains(QStringLiteral("nem sikerült")))
            << "told as failed: " << told.toStdString();
    Expected expected{c.before, {}};
    EXPECT_TRUE(step.change(c, expected));
    const QStringList wrong = differences(c.after, expected);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString() << "\nboxes: " << told.toStdString();
    l.shows(c);
}

void PrintTo(const LandedParam& p, std::ostream* os)
{
    *os << (p.ward ? "Zorivozure " : "Sebrix ") << landed()[p.landed].step << " " << takenName(p.file);
}

std::string landedName(const ::testing::TestParamInfo<LandedParam>& info)
{
    return std::string(landed()[info.param.landed].step) + "_" + takenName(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Sebrix, CommitLanded, ::testing::ValuesIn(landedCells(false)), landedName);
INSTANTIATE_TEST_SUITE_P(Zorivozure, CommitLanded, ::testing::ValuesIn(landedCells(true)), landedName);

} // namespace
