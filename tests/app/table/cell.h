// One step of a program crossed with one move of another program on the same
// data folder: the folder, the window, what the clerk sees, and the rows and
// boxes before and after.
#pragma once

#include "app/common/kezdo.h"
#include "app/common/programinfo.h"
#include "platform/print/recordingdevice.h"
#include "platform/sys/regional.h"
#include "platform/ui/msgbox.h"
#include "tests/app/table/storedrows.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class Database;
}

namespace steptable {

// What another program does to the data folder.
enum class Move {
    ChangeField,         // a field of the row on show, not one that tells which row it is
    Delete,              // the row on show (an episode with its surgeries and items)
    DeleteAndReuseRowid, // deleted, and another row stored under its row id
    AnotherPatient,      // the episode on show deleted, another patient stored under its identifier
    AddItemOrSurgery,    // to the episode on show
    TakeIdentifier,      // another entry's episode stored under the identifier of the open entry
    HoldFile,            // the file the step writes held whole (BEGIN EXCLUSIVE)
    // Another patient's episode stored under the identifier of the episode
    // on show, beside it (its own row and register number), with an item
    // and a surgery.
    AnotherPatientBeside,
    // The episode on show deleted and its register number stored again under
    // the same identifier and row id, with another admission: another episode.
    SameRegisterAgain,
    // The same, admitted the same day at another time.
    SameRegisterAgainSameDay,
    LowerLast,           // the administrator sets the last identifier issued back by one
};
const char* moveName(Move move);

enum class When {
    BeforeTheClick,
    // While the step's first box is up: its question, or the message it
    // shows before it is done.
    WhileAsked,
};

// The row the step works on, as the clerk sees it.
struct Shown {
    QString file;  // the database file it is stored in (name within the folder)
    QString table; // none for an entry not yet stored
    qint64 rowid = 0;
    QString identifier; // the episode on show or the open entry's, when there is one
    QString held;       // the file another program holds: the one the step writes
    QString key() const { return tableKey(file, table); }
};

// Answers every question Igen except the offer of another ward, and runs
// what another program does when the first box comes up, the window
// painting behind the box as a modal box lets it.
class CellBoxes : public platform::ScriptedMsgBoxService {
public:
    platform::MsgResult show(const platform::MsgBoxRequest& request) override;
    std::function<void()> whileAsked;
    QWidget* window = nullptr;
    platform::MsgResult anotherWard = platform::MsgResult::No;
    bool asked = false;
};

class Cell {
public:
    Cell(const ProgramInfo& program);
    ~Cell();

    const ProgramInfo& program;
    bool ward() const { return program.isWard(); }
    QString folder() const { return m_dir.path(); }
    QString path(const QString& file) const;
    std::shared_ptr<platform::db::Database> entered;

    // The main window, opened on the folder (once).
    kezdo& open();
    std::unique_ptr<kezdo> window;
    kezdo& w() { return *window; }

    Snapshot snapshot() const;

    CellBoxes boxes;
    platform::RecordingDevice* printer = nullptr;
    Shown shown;
    // The row on show as it was before the move.
    Row shownRow;
    // Where that row stood in its grid when the step began.
    int shownPosition = 0;

    // Filled as the cell runs.
    Snapshot before, afterMove, after;
    // When the move came while a box was up: the rows as they were then.
    std::optional<Snapshot> atTheBox;
    // A window the step opens beside the main one (overview, viewer).
    std::unique_ptr<QWidget> beside;
    QStringList printed() const; // every text of every document printed

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    std::optional<platform::ScopedRegional> m_regional;
    platform::MsgBoxService* m_previousBoxes = nullptr;
};

// What another program does, for the row the cell shows.
void applyMove(Cell& cell, Move move);

// The identity columns of a table (those that say which row it is) and the
// field another program changes in ChangeField.
QStringList identityColumns(const QString& table);
QString changedColumn(const QString& table);

} // namespace steptable
