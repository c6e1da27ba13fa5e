// Storing, modifying and reading care episodes (`alap`, `műtétek`, the last
// identifier) on the entered-data file, with the converted-record flag of
// `konv` written in the same transaction.
//
// Every write here is all or nothing: the episode row, its surgery rows, the
// surgery durations its items keep (entry::copySurgeryDurationsToItems), the
// new last identifier and the converted record's `Feldolgozva` are committed
// together or not at all. The converted-data file is attached to the
// entered-data connection for the length of a save so that one transaction
// covers both files.
#pragma once

#include "app/common/entryitem.h"
#include "app/common/episodeonshow.h"
#include "app/common/episoderules.h"
#include "app/common/konvmapping.h"
#include "app/common/programinfo.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::db {
class Database;
class Recordset;
} // namespace platform::db

namespace episode {

// Record sources the episode handlers give their connections; values are
// bound, never pasted into the text.
inline const QString kAllEpisodes = QStringLiteral("select * from alap");
inline const QString kEpisodesOfRegister = QStringLiteral("select * from alap where T_szam= ?");
inline const QString kItemsOfEpisode = QStringLiteral("select * from Ráfkódok where Azonosito= ?");
inline const QString kSurgeriesOfEpisode = QStringLiteral("select * from műtétek where Azonosito= ?");
// Written as an equality so that the engine finds the unprocessed records by
// the index on Feldolgozva instead of reading every converted record.
inline const QString kUnprocessedKonv = QStringLiteral("select * from konv where Feldolgozva = False");
inline const QString kAllKonv = QStringLiteral("select * from konv");
inline const QString kKonvOfRegister = QStringLiteral("select * from konv where Torzsszam= ? and not Feldolgozva");

// One `alap` row as the save writes it.
struct EpisodeRow {
    qint64 azonosito = 0;
    QString intKod;
    QString intTipus;
    QString tSzam;
    QString taj;
    QString fdat;
    QString fido;
    QString tdat;
    QString tido;
    QString okod;
    QString ojele;
    QString tsor;
    bool vjel = false;
    bool manualis = true;
    QString tovsors;
    // Only an episode taken from a converted record carries these.
    bool withImport = false;
    QVariant betegseg;
    QVariant beavatkoz;

    bool operator==(const EpisodeRow&) const = default;
};

// One `műtétek` row: code and duration in stored form ("01:30:00").
struct SurgeryRow {
    QString code;
    QString duration;
    // The slot it was typed in, which the items added there name until the
    // save books them to the row; -1 for a row read from the file.
    int slot = -1;
    bool operator==(const SurgeryRow&) const = default;
};

// A stored episode as its load put it on screen: the boxes' texts and, for
// every surgery slot, the row (its row id) that the slot was given, 0 for a
// slot that showed no row. A modification writes only what differs from it.
struct LoadedEpisode {
    EpisodeForm form;
    std::array<qint64, kSlotCount> slotRows{};
    // A row a slot stood for before its code was typed over: it stays
    // stored, and the slot stands for it again when its code comes back.
    struct EarlierRow {
        qint64 rowid = 0;
        QString code;     // as the slot showed it then
        QString duration; // box text
        bool operator==(const EarlierRow&) const = default;
    };
    std::array<QList<EarlierRow>, kSlotCount> earlierRows;
    // Items added to a slot whose surgery was not stored yet: the save that
    // stores the slot's row books them to it.
    struct SlotItem {
        int slot = 0;
        EntryItem item;
        bool operator==(const SlotItem&) const = default;
    };
    QList<SlotItem> slotItems;
};

// One slot's write to `műtétek`: its own row edited, or a row added.
struct SurgeryWrite {
    int slot = 0;
    qint64 rowid = 0;   // the slot's own row; 0: a row is added
    QString loadedCode; // the code the slot was loaded with
    QString code;       // the code box's text
    QString duration;   // stored form ("01:30:00")
    // Of an edited row only what the clerk changed is written; a row added,
    // or one that has gone meanwhile, is written whole.
    bool writesCode = true;
    bool writesDuration = true;
    bool operator==(const SurgeryWrite&) const = default;
};

// What a modification writes: the `alap` columns whose boxes the clerk
// changed since the load, with what the boxes give now, and the surgery
// slots the clerk changed.
struct EpisodeChanges {
    qint64 azonosito = 0;
    QList<std::pair<QString, QVariant>> fields; // column and value, in writing order
    QList<SurgeryWrite> surgeries;
    // The row each slot stands for once written: its own row when the slot
    // is as loaded, edits it or was blanked (the row stays stored), none
    // when a row is still to be added.
    std::array<qint64, kSlotCount> slotRows{};
    // Items that go to the row their slot stands for once written.
    QList<LoadedEpisode::SlotItem> slotItems;
    bool isEmpty() const { return fields.isEmpty() && surgeries.isEmpty(); }
};

// The row the form describes. In processing mode the care type and ward come
// from the converted record's fields and `konv` gives `Betegseg` and
// `Beavatkoz`; otherwise from the care-type text and the ward combo.
// A blank sequence or outcome becomes "0".
EpisodeRow rowFromForm(const EpisodeForm& form, const KonvRecord* konv = nullptr);

// One surgery row for every slot whose code is not blank, in slot order.
QList<SurgeryRow> surgeriesFromForm(const EpisodeForm& form);

// The current row of a record set over `alap`.
EpisodeRow episodeFromRecord(const platform::db::Recordset& rs);

// What the ten slots show of an episode's surgery rows, read in stored
// order: the first ten codes, and durations from slot 0 up to the first
// empty one. Rows beyond the tenth are not shown.
struct SlotContents {
    std::array<QString, kSlotCount> codes;
    std::array<QString, kSlotCount> durations; // box texts; kEmptyTime where none
    int rowsRead = 0;                          // all rows, the unshown ones included
};
SlotContents slotsFromSurgeries(const QList<SurgeryRow>& rows);
// The rows of a record set over `műtétek`, in its order; their row ids too
// when asked.
QList<SurgeryRow> surgeriesFromRecordset(platform::db::Recordset& rs, QList<qint64>* rowids = nullptr);

// A write the store refuses (an identifier already stored, a converted
// record gone); nothing of it was stored. A failure of the engine comes as
// platform::db::DbError, with nothing stored either.
class SaveError : public std::runtime_error {
public:
    explicit SaveError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Why a processing-mode save refuses the converted record on show.
inline const QString kKonvGone = QStringLiteral("A konvertált rekord nem található.");
inline const QString kKonvChanged =
    QStringLiteral("A látható konvertált rekordot időközben egy másik program megváltoztatta vagy lecserélte.");

// The name the converted-data file is attached under while a save marks
// one of its records through the entered-data connection.
inline const QString kConvertedAs = QStringLiteral("konvdb");

// The converted record a processing-mode save marks.
struct KonvMark {
    QVariant rowKey;  // the record's key in `konv` (its row id)
    bool processed;   // the new `Feldolgozva`
    // The record as the form took it: the row under the key is marked only
    // while it is still this record.
    std::optional<KonvRecord> shown;
};

// A new episode's save between its parts: the converted record it takes
// and the mark it writes, then what it was given.
struct NewEpisode {
    std::optional<KonvRecord> konv;
    std::optional<KonvMark> mark;
    qint64 given = 0;
    std::array<qint64, kSlotCount> slotRows{};
    std::optional<EpisodeOnShow> stored;
};

class EpisodeStore {
public:
    // `entered` is the entered-data file; `converted` the converted-data
    // file, attached to it only while a save marks a converted record.
    // Which fields an episode has is the program's, never guessed from the
    // file: a file that lacks one is refused when the program starts.
    EpisodeStore(std::shared_ptr<platform::db::Database> entered,
                 std::shared_ptr<platform::db::Database> converted = nullptr,
                 const ProgramInfo& program = ProgramInfo::current());

    // The last identifier issued, read as a number; 0 when the row or its
    // value is missing.
    qint64 lastIdentifier() const;
    // The identifier a new entry is given: the first above the last issued
    // that no stored episode carries and no stored item is booked under.
    // Items under an identifier that no episode holds belong to an entry
    // still being made (here or in another program), or were left by one
    // that never ended (a kill, a power loss between an item's add and the
    // save). A new episode never takes them over; nor are they removed here,
    // as an entry in another program may still be adding them and a save
    // there will own them. Nothing new is written to the files for this: the
    // identifier alone ties an item to its episode, as it always has, so
    // files written before and by either program read the same.
    qint64 nextIdentifier() const;

    // A new entry reserves its identifier with its first item: the last
    // identifier is raised to it in the item's own transaction, so that no
    // other entry (here or in another program) is given it, and items left
    // by an entry that never ended belong to no episode stored later.
    // The identifier the entry's first item goes under: the one on show
    // while it is above the last issued and free, otherwise (another entry
    // reserved it, or an episode took it) the next free one.
    qint64 identifierForEntry(qint64 shown) const;
    // The same choice, made inside the caller's transaction, with the last
    // identifier raised to it; returns the identifier reserved.
    qint64 reserveIdentifier(qint64 shown);

    bool episodeExists(qint64 azonosito) const;

    // A new episode: the `alap` row, the surgery rows, `UTOLSO` set to its
    // identifier, the entry's items booked to it (taking their surgeries'
    // stored durations) and (in processing mode)
    // the converted record's flag, in one transaction. The episode takes the
    // row's identifier while that is free: no episode carries it and no item
    // other than the entry's own is booked under it. Otherwise (another
    // program took it meanwhile) it takes the next free one above both it
    // and the last issued. Returns the identifier given. The entry's items
    // go with the episode wherever they were booked; one no longer stored as
    // it was added (deleted, or its key taken by another program's item) is
    // left alone. An entry that reserved no identifier (it added no item)
    // takes the one on show only while it is above the last issued: one at
    // or below it was issued to another entry meanwhile. `reserved` is the
    // identifier the entry reserved with its first item, 0 when none.
    // `storedAs` receives the episode as stored, read with the writes, so
    // the window knows it whatever holds the file once the commit landed.
    // Throws SaveError, with nothing written, when the converted
    // record is gone, is no longer the record shown or is already marked
    // processed (so a record is never stored twice), and DbError, with nothing written either, when the
    // engine fails. `slotRows`, when given, receives the row stored from
    // each surgery slot (0 for a blank slot).
    qint64 saveNew(const EpisodeRow& row, const QList<SurgeryRow>& surgeries,
                   const std::optional<KonvMark>& konv = std::nullopt, const EntryItems& entryItems = {},
                   qint64 reserved = 0, std::array<qint64, kSlotCount>* slotRows = nullptr,
                   std::optional<EpisodeOnShow>* storedAs = nullptr);

    // What the clerk changed on the form since the episode was loaded,
    // compared box by box with what the load put on screen, never with the
    // rows as stored now: another program's changes to the episode stay
    // unless the clerk typed over the same box. A header box counts as
    // changed when the value it would store differs, so a sequence shown
    // blank and then "0", or a time stored as "08:00" and shown so, is no
    // change. Slot by slot:
    //  - a slot as loaded writes nothing;
    //  - a slot whose code was blanked writes nothing, its row stays with
    //    its items (a surgery goes only through its deletion) and the slot
    //    keeps it: the code typed back is that row again, not a new one;
    //  - a slot that still shows the code of its own row (letter case
    //    aside) edits that row: the code and the duration as far as they
    //    were changed;
    //  - a slot whose code was typed back to that of a row it stood for
    //    earlier in this showing stands for that row again, editing it as
    //    far as it differs;
    //  - any other slot with a code (one that showed no row, or whose code
    //    was typed over) adds a row; two slots of one code are two rows.
    // Anything written marks the episode typed in (`Manuális`).
    EpisodeChanges changesSinceLoad(const LoadedEpisode& loaded, const EpisodeForm& now) const;

    // Writes the changes in one transaction and gives the row every slot
    // stands for afterwards: the changes' slot rows with the rows added. A
    // slot's row that another program deleted, or that is no longer this
    // episode's, is added again only because the clerk changed its slot.
    // An item added to a slot before its surgery was stored is booked to
    // the slot's row, when the row has the item's code. The episode's items
    // take their surgeries' durations as now stored, in the same
    // transaction; with nothing changed, that alone is written, and only
    // when an item's copy differs.
    // The header is written to one row: the episode stored first under the
    // identifier (the one the walk shows), never to another row stored
    // under the same identifier.
    // Throws SaveError when the episode is not stored and DbError when a
    // write fails; nothing is changed then.
    std::array<qint64, kSlotCount> modify(const EpisodeChanges& changes);

    // What the form counts as loaded once the changes are written and the
    // slots stand for `rows` (what modify() gave): every box as the form
    // showed it, except a blanked slot, which keeps the row it stood for and
    // that row's code and duration, as the row is still stored so. A slot
    // that now stands for another row remembers the one it left. Items
    // waiting for their slot's row are kept while the slot stands for none.
    static LoadedEpisode loadedAfterModify(const LoadedEpisode& loaded, const EpisodeForm& now,
                                           const std::array<qint64, kSlotCount>& rows);

    // Whether a modification of `changes` writes nothing: no field changed,
    // and no item keeps a stale copy of its surgery's duration.
    bool writesNothing(const EpisodeChanges& changes) const;
    // The same for the form as it is now against its load; false without
    // a load of the same episode (the modification refuses it).
    bool modificationWritesNothing(const LoadedEpisode* loaded, const EpisodeForm& now) const
    {
        return loaded && loaded->form.identifier == now.identifier && writesNothing(changesSinceLoad(*loaded, now));
    }
    // modify(), only while the episode stored under the identifier is still
    // the one on show (stillOnShow), checked in the same transaction; none,
    // with nothing written, when it is not. The header is written to the
    // row on show alone, whatever else another program stored under the
    // identifier. Changes without a write only check. The register number
    // and the admission written become the ones on show.
    std::optional<std::array<qint64, kSlotCount>> modifyOnShow(EpisodeOnShow& onShow, const EpisodeChanges& changes);

    std::optional<EpisodeRow> load(qint64 azonosito) const;
    // The converted record of a key in `konv` as stored now; none when it is
    // gone or no converted-data file is open.
    std::optional<KonvRecord> convertedRecord(const QVariant& rowKey) const;
    QList<SurgeryRow> surgeries(const QString& azonosito) const;

    // Removes the items of an entry left unsaved, those still stored as they
    // were added, in one transaction; returns how many went. Whatever else
    // is booked under their identifier (another program's episode or entry)
    // stays. The identifier the entry reserved (`reserved`, 0 for none) is
    // given back while it is still the last issued and nothing is booked
    // under it, so that an entry left leaves no gap.
    int deleteEntryItems(const EntryItems& entryItems, qint64 reserved = 0);

    // The surgical program keeps `műtétek` and the outcome `tovsors`; the
    // ward program keeps neither, and its episodes are stored without.
    bool keepsSurgeries() const { return m_surgeries; }
    bool keepsOutcome() const { return m_outcome; }

private:
    // The first identifier from `candidate` on that no episode carries and
    // no item but the entry's own is booked under.
    qint64 firstFreeFrom(qint64 candidate, const EntryItems& own) const;
    bool isFree(qint64 azonosito, const EntryItems& own) const;
    // The last identifier set to `azonosito` when that is higher; never
    // moved back, as a lower one would hand out issued identifiers again.
    void raiseLastIdentifier(qint64 azonosito);
    // The changes written inside the caller's transaction, the header to
    // `episode`'s row only (its row id and identity as it was shown).
    std::array<qint64, kSlotCount> writeChanges(const EpisodeOnShow& episode, const EpisodeChanges& changes);
    // The entry's items added in a slot whose row the save stored are
    // booked to that row's place.
    void bookEntryItemsToSlotRows(const QString& azonosito, const std::array<qint64, kSlotCount>& slotRows,
                                  const EntryItems& entryItems);

    std::shared_ptr<platform::db::Database> m_db;
    std::shared_ptr<platform::db::Database> m_converted;
    bool m_surgeries = true;
    bool m_outcome = true;
};

} // namespace episode
