// The surgery an item of the surgical program is booked to, and the
// duration it keeps of it (`Ráfkódok` `Mido`). The monthly export sends the
// duration of the surgery as stored, never the item's copy while the
// surgery is there; the saves that store or change an episode rewrite the
// copies in their own transaction, and an item added to a stored surgery
// takes the stored duration.
//
// An item's surgery is the episode's surgery of the item's code (`Mkod`,
// compared as sameSurgeryCode compares), as the surgery's items are shown
// and deleted; of several surgeries of one code, the one stored at the
// item's place (`AzonB`: the surgery's place among the episode's surgeries
// in stored order, which is the slot a load shows it in) when it carries
// that code, otherwise the first of them. An item added in review takes the
// place of the row its slot stands for, and a surgery's deletion gives the
// items of the rows after it their new places, so the tie stays with the
// surgery the clerk booked the item to.
#pragma once

#include "platform/db/sqlitestatement.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace entry {

// The surgeries of one episode in stored order, read with one statement
// prepared once (the export reads them episode by episode), and the rule
// that ties an item to one of them.
class EpisodeSurgeries {
public:
    explicit EpisodeSurgeries(platform::db::Database& entered);
    void read(const QString& azonosito);

    struct Row {
        qint64 rowid = 0;
        QVariant code;
        QVariant duration; // null when stored so
    };
    const QList<Row>& rows() const { return m_rows; }
    // The place of the row among them; -1 when it is not one of them.
    int placeOf(qint64 rowid) const;
    // The place of the surgery an item booked to `mkod` at `azonB` belongs
    // to; -1 when none of its code is stored.
    int tiedPlace(const QVariant& mkod, const QVariant& azonB) const;
    // The duration the export sends for such an item: its surgery's as
    // stored (nothing for a surgery stored without one), or the item's own
    // copy when no surgery of its code is stored.
    QString sentDuration(const QVariant& mkod, const QVariant& azonB, const QString& copy) const;

private:
    platform::db::Statement m_read;
    QList<Row> m_rows;
};

// The stored duration of the surgery an item of the episode, booked to
// `mkod` at place `azonB`, belongs to; none when no such surgery is stored.
std::optional<QString> storedSurgeryDuration(platform::db::Database& entered, const QString& azonosito,
                                             const QString& mkod, const QString& azonB);

// The surgery row `rowid` as an item booked to it is tied: its place
// (`AzonB`) and its stored duration; none when the row is no longer a
// surgery of the episode with the code `mkod`.
struct SurgeryTie {
    QString azonB;
    QString duration;
};
std::optional<SurgeryTie> surgeryRowTie(platform::db::Database& entered, const QString& azonosito, qint64 rowid,
                                        const QString& mkod);

// Writes into every item of the episode the duration of its surgery as
// stored now; an item whose surgery is not stored keeps its copy. Meant to
// run inside the transaction that stores or changes the surgeries.
void copySurgeryDurationsToItems(platform::db::Database& entered, const QString& azonosito);
// Whether an item of the episode keeps another duration than its
// surgery's (a read; the copy above is the write).
bool itemDurationsDiffer(platform::db::Database& entered, const QString& azonosito);

// Each item of the episode with the surgery row it is tied to now, and
// whether it names that row by the row's place.
struct ItemTie {
    qint64 item = 0;
    qint64 surgery = 0;
    bool atPlace = false;
};
QList<ItemTie> itemTies(platform::db::Database& entered, const QString& azonosito);
// After surgeries were deleted: an item that named its row by its place
// takes the row's new place; any other item keeps its place unless that
// now names another row, when it takes its row's place too. Items and rows
// gone are passed over. Meant to run inside the deleting transaction.
void keepItemTies(platform::db::Database& entered, const QString& azonosito, const QList<ItemTie>& ties);

} // namespace entry
