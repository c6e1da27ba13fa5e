// What the clerk has on show in the entry frame, held in one place: the
// mode the frame is set up for, the identifier on show, the stored episode
// on show, the open entry, the converted record on show, the walk, the
// surgery slots' label and count, the surgery picker and the code search.
//
// The window's controls that the clerks' system used as state (the entry
// frame's caption, the hidden "fel lett - e vive", "ha x akkor módosítás"
// and picker boxes, the identifier label, the position labels, the slot and
// picker labels, the search's kind, the save button's caption, the
// surgeries' delete button) only show what the session holds: nothing reads
// them back. Each of the clerk's steps is one method here, the same for
// both programs, and ends in changed(), to which the window answers by
// showing the parts that changed (kezdo::showSession).
#pragma once

#include "app/common/entryitem.h"
#include "app/common/episodeonshow.h"
#include "app/common/episoderules.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace episode {
struct KonvRecord;
struct LoadedEpisode;
}

class EntrySession : public QObject {
    Q_OBJECT
public:
    using Mode = episode::Mode;

    // The parts of the session a change touched, so that the window shows
    // only those.
    enum Part {
        ModePart = 0x1,       // frame caption, modify box, save button caption
        IdentifierPart = 0x2, // the identifier label
        StoredPart = 0x4,     // the stored box
        PositionPart = 0x8,   // the walk's position label
        CountPart = 0x10,     // the walk's count label
        SlotPart = 0x20,      // the slot label: the slot digit, or the surgery count
        PickerPart = 0x40,    // the surgery picker: open or not, the slot it serves
        SearchPart = 0x80,    // the code search's kind
    };
    Q_DECLARE_FLAGS(Parts, Part)

    explicit EntrySession(QObject* parent = nullptr) : QObject(parent) {}

    // ---- what the clerk does ------------------------------------------------
    // Each of the clerk's steps is one method here, the same in both
    // programs; what it leaves (mode, identifier, stored mark, open entry,
    // converted record, walk) follows from the step alone.

    // Manual entry opens on a new episode under the next free identifier,
    // typed by hand.
    void enterManual(qint64 nextIdentifier);
    // Processing of converted records opens; the entry begins with the
    // first record taken.
    void enterProcessing();
    // Review opens; the entry on show is the episode its walk loads.
    void enterReview();
    // "Vissza": the frame closes, no mode is on and no entry is open.
    void leave();
    // Processing found no record to take: the frame closes on it, with no
    // entry open.
    void findNothingToProcess();
    // "Új", or the clearing of the form: a new episode begins on the form
    // under the next free identifier, typed by hand: nothing reserved, no
    // items, nothing stored, no stored episode and no converted record on
    // show.
    void beginEntry(qint64 nextIdentifier);
    // A converted record taken into the form begins a new episode under the
    // next free identifier; it counts as stored when the record is already
    // processed.
    void takeKonv(const QVariant& key, std::shared_ptr<const episode::KonvRecord> record, qint64 nextIdentifier);
    // A stored episode loaded into the form: it is on show and no entry is
    // open on it; whether it counts as stored is what the files say of its
    // identifier (identifierLookedUp). Gives what the load put on screen,
    // for the window to fill in as it shows it.
    episode::LoadedEpisode& loadEpisode(const episode::EpisodeOnShow& onShow);
    // A load that found no row where the form keeps what it shows: no
    // stored episode is on show.
    void loadFoundNothing();
    // What the files say of the identifier on show: whether an episode is
    // stored under it (another program may have deleted the one a walk
    // reached). The form counts as stored only then.
    void identifierLookedUp(bool stored);
    // An item the entry stored; its first one reserved the identifier it
    // went under, which the form shows from then on.
    void keepEntryItem(const episode::EntryItem& item, bool reserved);
    // An item of the entry deleted.
    void dropEntryItem(qint64 rowid);
    // The entry's items are gone ("Vissza", "Új", another record).
    void forgetEntryItems();
    // The save stored the entry under `given` (`stored` as read with the
    // writes): its items are that episode's, which is now the stored
    // episode on show. Gives what the form now shows of it, for the window
    // to fill in.
    episode::LoadedEpisode& storeEntry(const std::optional<episode::EpisodeOnShow>& stored, qint64 given);
    // The modification of the episode on show was written (`now`: what
    // identifies it since, its register number, its admission).
    void storeModification(const episode::EpisodeOnShow& now);
    // The import opens: nothing it converts counts as stored.
    void enterImport();

    // ---- the surgery slots, the picker and the code search ------------------
    // The clerk enters a slot's code box (its digit, "0".."9").
    void enterSlot(const QString& digit);
    // The slot the highlight marks as the one the next item goes under
    // ("0".."9"; empty while none was highlighted).
    void highlightSlot(const QString& digit);
    // A surgery's duration was accepted: one surgery more, which the slot
    // label shows until the next slot is entered.
    void countSurgery();
    // "Új": no surgery counted yet.
    void countSurgeriesAfresh();
    // F1 in a code box opens the surgery picker for the slot the label
    // shows; picking, or closing it, ends it.
    void openPicker();
    void closePicker();
    // The code search opens for a kind of code ("G", "M", "D", "MAP", the
    // ward's "L", ...) and closes.
    void openSearch(const QString& kind);
    void closeSearch();

    // ---- the walk -------------------------------------------------------------
    // Where the walk stands and how many rows it walks, as its record set
    // says after each step.
    void startWalk(int position, int count);
    void walkTo(int position);
    void walkCounts(int count);

    // ---- what the session holds ------------------------------------------------
    // Manual entry, processing of converted records, review; Other while no
    // entry mode is set up (before the first, and after "Vissza").
    Mode mode() const { return m_mode; }
    bool reviews() const { return m_mode == Mode::Review; }
    // The save rewrites the episode on show instead of adding one: review.
    bool saveModifies() const { return m_mode == Mode::Review; }
    // Whether the entry frame is open on a mode.
    bool entryOpen() const { return m_entryOpen; }

    // The identifier on show; 0 before the first mode shows one.
    qint64 identifier() const { return m_identifier; }
    QString identifierText() const { return m_identifier > 0 ? QString::number(m_identifier) : QString(); }

    // Whether the episode on show counts as stored ("fel lett - e vive"): a
    // loaded one, one this window stored, a converted record already
    // processed, or an identifier found stored.
    bool stored() const { return m_stored || m_entryStored; }
    // The stored episode on show as a load or a save put it there, while
    // the form shows its identifier; none otherwise. Every step on a stored
    // episode acts only while it is still the episode stored under its
    // identifier (episode::stillOnShow).
    std::optional<episode::EpisodeOnShow> episodeOnShow() const;
    // What the load put on screen, kept up to date by each modification;
    // what a modification compares the form with. None while no stored
    // episode is on show.
    const std::shared_ptr<episode::LoadedEpisode>& loaded() const { return m_loaded; }

    // Whether the form holds a new episode still being entered: not a
    // review, not a stored episode.
    bool entersNewEpisode() const { return !reviews() && !stored(); }
    // The identifier the entry reserved with its first item; 0 before.
    qint64 entryReserved() const { return m_reserved; }
    // The item rows the entry stored, as it stored them: the only rows its
    // grid lists and its delete, "Vissza" and save act on.
    const episode::EntryItems& entryItems() const { return m_items; }
    // Whether this window stored the entry on show: it is then the stored
    // episode, never stored again as a new one.
    bool entryStored() const { return m_entryStored; }

    // The converted record on show: its key in `konv`, null while the
    // episode on show is typed by hand, and the record as it was taken.
    const QVariant& konvKey() const { return m_konvKey; }
    const std::shared_ptr<const episode::KonvRecord>& konvRecord() const { return m_konvRecord; }
    bool showsConvertedRecord() const { return m_mode == Mode::Processing && m_konvKey.isValid(); }

    // The position the walk shows and the number of rows it walks.
    int walkPosition() const { return m_position; }
    int walkCount() const { return m_count; }

    // What the slot label shows: the digit of the slot entered last, or the
    // surgery count right after a duration was accepted.
    const QString& slotLabel() const { return m_slotLabel; }
    // The slot the next item goes under, as the highlight last marked it.
    const QString& highlightedSlot() const { return m_highlightedSlot; }
    // Surgeries accepted in this entry, as text ("" counts as 0).
    const QString& surgeryCount() const { return m_surgeryCount; }
    // Whether the surgery picker is open, and the slot its pick goes to.
    bool pickerOpen() const { return m_pickerOpen; }
    const QString& pickerSlot() const { return m_pickerSlot; }
    // The kind of code the open search looks for; empty while it is closed.
    const QString& searchKind() const { return m_searchKind; }

signals:
    void changed(EntrySession::Parts parts);

private:
    void setMode(Mode mode);
    void setStored(bool stored);
    // A new episode under `identifier`: nothing reserved, no items, nothing
    // stored, no stored episode and no converted record on show.
    void clearEntry(qint64 identifier);

    Mode m_mode = Mode::Other;
    bool m_entryOpen = false;
    qint64 m_identifier = 0;
    bool m_stored = false;
    std::optional<episode::EpisodeOnShow> m_onShow;
    std::shared_ptr<episode::LoadedEpisode> m_loaded;
    qint64 m_reserved = 0;
    episode::EntryItems m_items;
    bool m_entryStored = false;
    QVariant m_konvKey;
    std::shared_ptr<const episode::KonvRecord> m_konvRecord;
    int m_position = 0;
    int m_count = 0;
    QString m_slotLabel;
    QString m_highlightedSlot;
    QString m_surgeryCount;
    bool m_pickerOpen = false;
    QString m_pickerSlot;
    QString m_searchKind;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EntrySession::Parts)
