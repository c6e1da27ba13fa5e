// The surgery duration each item of the surgical program keeps (`Ráfkódok`
// `Mido`), which the monthly export sends: it is always its surgery's
// duration as stored. The saves that store or change surgeries rewrite the
// copies in their own transaction, and an item added to a stored surgery
// takes the stored duration.
//
// An item's surgery is the episode's surgery of the item's code (`Mkod`),
// as the surgery's items are shown and deleted; of several surgeries of
// one code, the one stored at the item's slot (`AzonB`: the slot's place in
// stored order) when it carries that code, otherwise the first of them.
#pragma once

#include <QString>

#include <optional>

namespace platform::db {
class Database;
}

namespace entry {

// The stored duration of the surgery an item of the episode, booked to
// `mkod` in slot `azonB`, belongs to; none when no such surgery is stored.
std::optional<QString> storedSurgeryDuration(platform::db::Database& entered, const QString& azonosito,
                                             const QString& mkod, const QString& azonB);

// Writes into every item of the episode the duration of its surgery as
// stored now; an item whose surgery is not stored keeps its copy. Meant to
// run inside the transaction that stores or changes the surgeries.
void copySurgeryDurationsToItems(platform::db::Database& entered, const QString& azonosito);

} // namespace entry
