// An expenditure item the clerk added to a new episode still being entered.
//
// Items are stored the moment they are added, before their episode is. What
// ties them to that entry is their row as it was written, never the
// identifier on show: another program may store an episode under that
// identifier meanwhile, and the entry's items are neither that episode's nor
// may they be left to it.
#pragma once

#include <QList>
#include <QString>

namespace episode {

struct EntryItem {
    qint64 rowid = 0;  // its row in `Ráfkódok`
    // As written: a row under the same key that differs in these is another
    // program's item that took the key over, and is none of the entry's.
    QString azonosito;
    QString rkod;
    QString rmen;
    bool operator==(const EntryItem&) const = default;
};

using EntryItems = QList<EntryItem>;

} // namespace episode
