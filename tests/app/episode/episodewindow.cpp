/*
 * Test fixture helpers that run the kezdo window over a fresh data folder and read back what it
 * stored. SetUp saves the current folder and sets fixed regional settings, and TearDown undoes
 * each step in reverse. open() must come before any helper that touches `window`: it moves into
 * the data folder, makes the fixture's program current, then builds, shows and activates the
 * window. Helpers type keys into controls, query the entered database, and capture the header
 * controls as text so tests can compare them. BothProgramsWindowTest runs each test once per
 * program, chosen by its bool parameter.
 */
#include "tests/app/episode/episodewindow.h"

#include "app/common/programinfo.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/events.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <sqlite3.h>

void EpisodeWindowTest::SetUp()
{
    EpisodeDataFolder::SetUp();
    m_previousFolder = QDir::currentPath();
    platform::ActivationTracker::instance().reset();
    // Dates end with a dot, times are 24-hour with seconds, and the moment is fixed at 2005.08.24.
    // 09:59:00, so anything the window takes from the clock is the same on every run.
    regional.emplace(QStringLiteral("%Y.%m.%d."), QStringLiteral("%H:%M:%S"),
                     QDateTime(QDate(2005, 8, 24), QTime(9, 59, 0)));
}

void EpisodeWindowTest::TearDown()
{
    // The window is destroyed first, while the program info, regional settings and current folder
    // it was opened with still hold.
    window.reset();
    ProgramInfo::setCurrent(ProgramInfo::sebrix());
    regional.reset();
    platform::ActivationTracker::instance().reset();
    QDir::setCurrent(m_previousFolder);
    EpisodeDataFolder::TearDown();
}

kezdo& EpisodeWindowTest::open()
{
    // EXPECT rather than ASSERT, because this function returns a reference; a failed folder change
    // is reported and opening goes on.
    EXPECT_TRUE(QDir::setCurrent(folder()));
    ProgramInfo::setCurrent(program());
    platform::setDefaultMsgBoxTitle(program().name);
    window = std::make_unique<kezdo>(program());
    // Stubbed so the window never finds another running instance during a test.
    window->anotherInstanceRunning = [] { return false; };
    window->show();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    return *window;
}

void EpisodeWindowTest::focusOn(QWidget* control)
{
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    control->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Events are processed on both sides of the platform flush, so focus events queued by either
    // side are delivered before typing starts.
    platform::Events::flush();
    QApplication::processEvents();
}

void EpisodeWindowTest::typeInto(QWidget* control, const QString& text)
{
    focusOn(control);
    // Keys go to whichever widget actually took focus, which can be a child of `control`; if none
    // did, they go to `control` itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : control;
    for (QChar c : text) {
        // The key code is the upper-case character's Unicode value, while the event text keeps the
        // typed case: 'a' gives code 65 with text "a".
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
}

void EpisodeWindowTest::fillManualHeader(const QString& registerNumber)
{
    fillManualHeader(*window, registerNumber);
}

void EpisodeWindowTest::fillManualHeader(kezdo& w, const QString& registerNumber)
{
    w.Text3->setText(registerNumber);
    w.Text4->setText(QStringLiteral("123456788"));
    w.DBCombo1->setText(QStringLiteral("0101"));
    w.Combo2->setEditText(QStringLiteral("0 - Saját osztály"));
    w.Text14->setText(QStringLiteral("1"));
}

QVariant EpisodeWindowTest::stored(qint64 azonosito, const char* field)
{
    return entered()->scalar(QStringLiteral("select \"%1\" from alap where Azonosito = ?").arg(QString::fromUtf8(field)),
                             {azonosito});
}

int EpisodeWindowTest::count(const char* sql)
{
    return entered()->scalar(QString::fromUtf8(sql)).toInt();
}

QStringList EpisodeWindowTest::tableRows(const QString& table, const QString& where)
{
    QStringList rows;
    // A table that does not exist yet gives an empty list, not a failed prepare.
    if (entered()->scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"),
                          {table})
            .toInt()
        == 0)
        return rows;
    // "where " is added only when a condition is given, and rows come in rowid order so listings
    // compare stably.
    const QByteArray sql = QStringLiteral("select rowid, * from \"%1\" %2 order by rowid")
                               .arg(table, where.isEmpty() ? QString() : QStringLiteral("where ") + where)
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(entered()->handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.data();
    // If prepare failed, `st` stays null and the loop is skipped.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // Each cell reads "name=type:text", where type is SQLite's storage code (1 integer, 2
            // float, 3 text, 4 blob, 5 null); a text '1' in Azonosito shows as "Azonosito=3:1".
            row << QStringLiteral("%1=%2:%3")
                       .arg(QString::fromUtf8(sqlite3_column_name(st, c)))
                       .arg(type)
                       .arg(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        rows << row.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

QStringList EpisodeWindowTest::headerState()
{
    kezdo& w = *window;
    // The colour is the Text role's "#rrggbb" name.
    auto colour = [](QWidget* c) { return c->palette().color(QPalette::Text).name(); };
    QStringList s = {"Label1 " + w.Label1->text(),
                     "Text6 " + w.Text6->text(),
                     "Text11 " + w.Text11->text(),
                     "DBCombo1 " + w.DBCombo1->text(),
                     "Label4 " + w.Label4->text(),
                     "SSPanel22 " + w.SSPanel22->caption(),
                     "Combo2 " + w.Combo2->currentText(),
                     "Text3 " + w.Text3->text() + " " + colour(w.Text3),
                     "Text4 " + w.Text4->text() + " " + colour(w.Text4),
                     "MaskEdBox1 " + w.MaskEdBox1->text() + " " + colour(w.MaskEdBox1),
                     "MaskEdBox2 " + w.MaskEdBox2->text() + " " + colour(w.MaskEdBox2),
                     "MaskEdBox3 " + w.MaskEdBox3->text() + " " + colour(w.MaskEdBox3),
                     "MaskEdBox4 " + w.MaskEdBox4->text() + " " + colour(w.MaskEdBox4),
                     "Text14 " + w.Text14->text(),
                     QStringLiteral("SSCheck2 %1").arg(w.SSCheck2->isChecked()),
                     QStringLiteral("SSCheck1 %1").arg(w.SSCheck1->isChecked()),
                     QStringLiteral("SSCheck6 %1 ").arg(w.SSCheck6->isChecked()) + colour(w.SSCheck6),
                     "Data8 " + w.Data8->recordSource()};
    // The record source's parameters are appended to the last entry, the Data8 line.
    for (const QVariant& v : w.Data8->recordSourceParams())
        s.last() += " " + v.toString();
    if (w.Text25)
        s << "Text25 " + w.Text25->text();
    return s;
}

const ProgramInfo& BothProgramsWindowTest::program() const
{
    // The parameter true selects zorivozure and false selects sebrix; programName names the test
    // instances the same way.
    return GetParam() ? ProgramInfo::zorivozure() : ProgramInfo::sebrix();
}

void BothProgramsWindowTest::SetUp()
{
    EpisodeWindowTest::SetUp();
    setInstitution("1234", "Próba Kórház");
}

std::string programName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Zorivozure" : "Sebrix";
}
