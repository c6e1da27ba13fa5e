// Reads that a file another program held refused, read again once the file
// is free: one list for the whole program.
//
// What only shows what is stored (a grid's count, a list's entries, a label,
// the form after a step's commit) reads without waiting for a held file
// (db::Database::NoWait). A read such a file refused is owed: it is kept
// here, by what it shows, and read again once the file answers. A newer read
// of the same thing takes the place of one owed, so an old read never paints
// over a newer one.
//
// Nothing waits for an owed read and nothing depends on when it comes: what
// is on show stays as it was until the read has what it needs, and the read
// shows what is stored when it runs. No input of the clerk's and no event of
// this program's tells that another program has let go of a file, so while
// a read is owed the list looks at the files that refused a few times a
// second, without waiting (db::Database::readableNow); each look costs what
// reading one row costs, and the looks stop once nothing is owed.
#pragma once

#include "platform/db/dataconnection.h"

#include <QObject>
#include <QString>

#include <functional>

namespace platform::readagain {

// Runs `read` now, waiting for no file. A file another program holds that
// refuses it leaves it owed to `owner` (it goes when the owner goes) for
// `part` of what the owner shows; any other failure is thrown. Whatever was
// owed for the same owner and part is dropped first. True when it was read.
bool now(QObject* owner, const QString& part, std::function<void()> read);

// Owes `read` without trying it now: `refused` has just been refused by a
// file another program holds (empty: any file).
void owe(QObject* owner, const QString& part, std::function<void()> read, const QString& refused = {});

// Drops the read owed for the owner's part: something else showed it anew.
void forget(QObject* owner, const QString& part);
bool owed(QObject* owner, const QString& part);

// Reads every owed read whose file answers now (what the list does a few
// times a second while one is owed).
void readOwed();

} // namespace platform::readagain
