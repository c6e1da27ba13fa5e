// The one way a step acts on what the clerk has on show (the episode, the
// open entry, the converted record, a row of a list): whatever it writes,
// deletes or prints goes through run().
//
// The order is always the same. What can be read before a question is read
// first, outside any transaction, so that nothing is asked about a row that
// is gone or a file that cannot be read. The questions come next, still
// outside any transaction: a clerk reading a box keeps no file from another
// program. Then one transaction checks again what was checked before the
// questions and writes. Only when it has ended is the clerk told: a refusal,
// the engine's failure, or that it was done. Once the commit has landed the
// step is done, whatever the work after it (grids and lists read again)
// meets: that work waits for no file and tells nothing.
//
// Store functions give back an Outcome and show nothing; the window (or the
// gate for it) shows it.
//
// Every transaction a step writes in is the gate's. A store's own
// transaction, which keeps it whole where it is called alone, is a savepoint
// of the gate's inside a step. A write that also marks rows of a second file
// (a save marking its converted record) names that file as the step's
// attachment: the gate attaches it before its transaction opens, as the
// engine attaches no file inside one, and lets it go once the transaction
// has ended, so one commit takes both files or neither. A long write (the
// import of converted records) lets the window repaint, but no input of the
// clerk's runs while it holds the file.
//
// A print (a list, the item list's preview) is the step's `print`: after
// the questions, outside any write, since nothing takes a printout back; its
// reads may be one stored state of their own. A step that only reads (a
// choice of rows, a move along them, a frame opened) runs through read():
// what the engine refuses is told the same way.
//
// What stays outside, and why:
// - Making a new data folder writes a file no program has open yet, under
//   a name of its own until it is whole; it is no step on what is on show.
// - The monthly export writes no row. It reads the month as one stored
//   state (a read transaction of its own) and writes files beside the
//   database: the working file, the accompanying list, their copies in the
//   clerk's folder and the diskette, with questions between them. No
//   rollback takes a written file back, so each is written whole under a
//   temporary name and put in place, the two copies as a pair.
#pragma once

#include "app/common/dataaction.h"
#include "platform/db/dataconnection.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gate {

// What the clerk reads: one box.
struct Told {
    QString text;
    QString title;
    int style = 0; // platform::MsgStyle bits
};

struct Outcome {
    enum class Kind {
        Done,     // written (or printed): committed
        Declined, // the clerk said No, or there was nothing to do; nothing written
        Refused,  // a rule refused it; nothing written
        Gone,     // what was on show is no longer stored as shown; nothing written
        Failed,   // the engine failed (a file held, a full disk); nothing written
    };
    Kind kind = Kind::Done;
    std::optional<Told> told; // none: nothing to say

    bool done() const { return kind == Kind::Done; }
    static Outcome stored(std::optional<Told> told = std::nullopt) { return {Kind::Done, std::move(told)}; }
    static Outcome declined() { return {Kind::Declined, std::nullopt}; }
    static Outcome refused(Told told) { return {Kind::Refused, std::move(told)}; }
    static Outcome gone(Told told) { return {Kind::Gone, std::move(told)}; }
};

// Shows what the outcome tells, if anything. Never while a transaction is
// open: the gate calls it once its own has ended.
void tell(const Outcome& outcome);

struct Step {
    // Reads before any question: an outcome stops the step there (a row
    // already gone is refused without a question).
    std::function<std::optional<Outcome>()> look;
    // The questions; false when the clerk declined.
    std::function<bool()> ask;
    // The look and the question of the store the step runs, when they come
    // after the step's own questions (a save's confirmation is asked before
    // the converted record it takes is looked at): the same as `look` and
    // `ask`, in that order, after them.
    std::function<std::optional<Outcome>()> storeLook;
    std::function<bool()> storeAsk;
    // What the step prints, once the questions are answered and outside any
    // transaction (nothing takes a printout back): its outcome is the
    // step's. A step prints or writes, never both.
    std::function<Outcome()> print;
    // Whether `write` writes anything, asked once the questions are
    // answered; none: it does. A write that only finds what is stored as it
    // is (a modification of nothing) takes no write lock: it runs outside
    // any transaction, so another program's hold on the file costs it
    // nothing.
    std::function<bool()> writes;
    // Inside one transaction: checks again what was looked at before the
    // questions, and writes. Anything but Done rolls every write back.
    std::function<Outcome()> write;
    // After the commit: shows what was stored, through afterCommit() below,
    // as what `shows` shows (`showsPart` of it). It may run later, so it
    // holds what it needs by value.
    std::function<void()> afterCommit;
    QObject* shows = nullptr;
    QString showsPart;
    // The first line of the box when the engine fails.
    QString failed = kDataActionFailed;
    // A second file `write` writes through `db`, attached to it under
    // `attachAs` for the length of the transaction; none when empty.
    std::shared_ptr<platform::db::Database> attach;
    QString attachAs;
};

// A second file attached to `db`'s connection under `as` for as long as
// it lives, keeping a rollback journal, so that one commit takes both files
// or neither; DbError naming the file when it cannot be attached. A file
// already attached under that name serves as it is and stays.
class Attachment {
public:
    Attachment(platform::db::Database& db, const platform::db::Database& file, const QString& as);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    platform::db::Database& m_db;
    QString m_as;
    bool m_mine = false;
};

// Runs the step on `db` (one wait for a held file at most) and tells its
// outcome once no transaction is open. Without `write` the step is one of
// reads and prints: `look`, `ask` and `print` run, nothing is written.
Outcome run(platform::db::Database& db, const Step& step);
// The same, the outcome given back untold, for a window that tells it
// itself (it has more to say beside it).
Outcome runUntold(platform::db::Database& db, const Step& step);

// A step that only reads (a choice of rows, a move along them, a frame
// opened), with the same one wait for a held file: what the engine refuses
// is told, `failed` its first line.
Outcome read(const std::function<void()>& reads, const QString& failed = kDataActionFailed);

// The reads of one showing (an episode loaded into the form with its lists):
// the read lock of every file the showing reads (without one named, every
// file the program has open) is taken first, waiting as any read of the
// input under way, so that a file another program holds refuses the showing
// before anything on show was cleared, and every read after it answers from
// one stored state. Let go when it ends. Nothing is written inside it, and
// no box is shown.
class ReadsAsOne {
public:
    ReadsAsOne();
    explicit ReadsAsOne(std::vector<std::shared_ptr<platform::db::Database>> files);
    ~ReadsAsOne();
    ReadsAsOne(const ReadsAsOne&) = delete;
    ReadsAsOne& operator=(const ReadsAsOne&) = delete;
private:
    std::vector<std::shared_ptr<platform::db::Database>> m_files;
    std::vector<std::unique_ptr<platform::db::Database::ReadTransaction>> m_still;
};

// The work after a commit: it shows what was stored (the form, grids and
// lists read again). Once the commit has landed the step is done, so the
// work waits for no file and fails nothing, and it never leaves a window half
// shown: it runs inside a ReadsAsOne, so either every read it makes
// answers, or none is made and what is on show stays as it was. In that case it is owed (platform/ui/readagain.h)
// and runs once the file another program held is free; until then the
// window keeps showing what it showed, and is as usable as before.
//
// `shows` and `part` name what the work shows: a later work for the same
// takes the place of one still owed, and the work goes when `shows` goes.
// It may run later, so it holds what it needs by value. True when it ran now.
bool afterCommit(QObject* shows, const QString& part, std::function<void()> work);

} // namespace gate
