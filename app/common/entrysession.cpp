/*
 * Carries out each clerk step as a change to the session's fields, followed in most steps by one
 * changed() signal naming the parts the window must show again. enterManual, beginEntry, takeKonv
 * and loadEpisode start a new episode through clearEntry. clearEntry resets the entry, the stored
 * episode and the converted key but leaves the mode, the stored mark and the walk alone, so each
 * caller sets those itself and emits once. findNothingToProcess, loadFoundNothing, highlightSlot,
 * dropEntryItem and forgetEntryItems change state without emitting, so the window learns of them
 * only at a later signal.
 */
#include "app/common/entrysession.h"

#include "app/common/episodestore.h"
#include "app/common/konvmapping.h"

#include <algorithm>

using episode::EntryItem;
using episode::EpisodeOnShow;
using episode::LoadedEpisode;

void EntrySession::setMode(Mode mode)
{
    m_mode = mode;
    emit changed(ModePart);
}

void EntrySession::setStored(bool stored)
{
    m_stored = stored;
    emit changed(StoredPart);
}

void EntrySession::clearEntry(qint64 identifier)
{
    // Emits nothing and leaves m_stored and m_mode untouched: every caller sets the stored mark
    // itself and emits the parts it changed.
    m_reserved = 0;
    m_items.clear();
    m_entryStored = false;
    m_onShow.reset();
    m_loaded.reset();
    m_konvKey = QVariant();
    m_identifier = identifier;
}

void EntrySession::enterManual(qint64 nextIdentifier)
{
    clearEntry(nextIdentifier);
    // Sets the mode and the stored mark directly instead of through setMode and setStored, so that
    // the three parts reach the window in one signal.
    m_stored = false;
    m_mode = Mode::Manual;
    m_entryOpen = true;
    emit changed(ModePart | IdentifierPart | StoredPart);
}

void EntrySession::enterProcessing()
{
    // The identifier and the stored mark stay as they were until takeKonv begins the first
    // record's episode.
    m_konvKey = QVariant();
    m_entryOpen = true;
    setMode(Mode::Processing);
}

void EntrySession::enterReview()
{
    m_konvKey = QVariant();
    m_entryOpen = true;
    setMode(Mode::Review);
}

void EntrySession::leave()
{
    // The identifier, the stored mark and any stored episode on show are kept; only the entry and
    // the mode are dropped, so changed() carries ModePart alone.
    m_reserved = 0;
    m_items.clear();
    m_entryStored = false;
    m_entryOpen = false;
    setMode(Mode::Other);
}

void EntrySession::findNothingToProcess()
{
    // Emits nothing and leaves the mode as it is; only entryOpen() tells that the frame closed.
    m_entryOpen = false;
}

void EntrySession::beginEntry(qint64 nextIdentifier)
{
    clearEntry(nextIdentifier);
    m_stored = false;
    emit changed(IdentifierPart | StoredPart);
}

void EntrySession::takeKonv(const QVariant& key, std::shared_ptr<const episode::KonvRecord> record,
                            qint64 nextIdentifier)
{
    clearEntry(nextIdentifier);
    // Set after clearEntry, which would otherwise drop the key; a valid key is what
    // showsConvertedRecord tests.
    m_konvKey = key;
    m_konvRecord = std::move(record);
    // A record already processed is stored: its data are never stored again.
    m_stored = m_konvRecord && m_konvRecord->feldolgozva;
    emit changed(IdentifierPart | StoredPart);
}

LoadedEpisode& EntrySession::loadEpisode(const EpisodeOnShow& onShow)
{
    // Read before clearEntry, because clearEntry drops m_entryStored: StoredPart is sent only when
    // that drop changed what stored() gives.
    const bool storedBefore = stored();
    clearEntry(onShow.azonosito);
    m_onShow = onShow;
    m_loaded = std::make_shared<LoadedEpisode>();
    emit changed(stored() != storedBefore ? IdentifierPart | StoredPart : Parts(IdentifierPart));
    // The reference points into the object m_loaded owns, which the next loadEpisode or storeEntry
    // replaces, so the caller uses it only while filling in this load.
    return *m_loaded;
}

void EntrySession::loadFoundNothing()
{
    // No signal, and the identifier stays: only episodeOnShow() and loaded() become empty.
    m_onShow.reset();
    m_loaded.reset();
}

void EntrySession::identifierLookedUp(bool stored)
{
    setStored(stored);
}

std::optional<EpisodeOnShow> EntrySession::episodeOnShow() const
{
    // While m_identifier is 0, or after keepEntryItem moved it to a reserved identifier, the kept
    // episode no longer matches and none is given.
    if (!m_onShow || m_identifier <= 0 || m_onShow->azonosito != m_identifier)
        return std::nullopt;
    return m_onShow;
}

void EntrySession::storeModification(const EpisodeOnShow& now)
{
    // `now` replaces the kept episode only when it names the same identifier and row; the stored
    // mark is set either way.
    if (m_onShow && m_onShow->azonosito == now.azonosito && m_onShow->rowid == now.rowid)
        m_onShow = now;
    setStored(true);
}

void EntrySession::keepEntryItem(const EntryItem& item, bool reserved)
{
    m_items.append(item);
    if (!reserved)
        return;
    // The identifier comes from the item's text: " 42" gives 42, and text that is not a number
    // gives 0, which leaves identifierText() empty.
    m_reserved = item.azonosito.trimmed().toLongLong();
    m_identifier = m_reserved;
    emit changed(IdentifierPart);
}

void EntrySession::dropEntryItem(qint64 rowid)
{
    // Removes every kept item with that row, and nothing when none has it; no signal is sent, as
    // no Part covers the items.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rowid](const EntryItem& item) { return item.rowid == rowid; }),
                  m_items.end());
}

void EntrySession::forgetEntryItems()
{
    // Emits nothing and leaves m_identifier at the reserved value.
    m_items.clear();
    m_reserved = 0;
}

LoadedEpisode& EntrySession::storeEntry(const std::optional<EpisodeOnShow>& stored, qint64 given)
{
    // `stored` may be none, and then episodeOnShow() gives none too.
    m_items.clear();
    m_reserved = 0;
    m_entryStored = true;
    m_stored = true;
    m_onShow = stored;
    m_identifier = given;
    m_loaded = std::make_shared<LoadedEpisode>();
    emit changed(IdentifierPart | StoredPart);
    return *m_loaded;
}

void EntrySession::enterImport()
{
    setStored(false);
}

void EntrySession::startWalk(int position, int count)
{
    // Neither value is checked against the other or against any range.
    m_position = position;
    m_count = count;
    emit changed(PositionPart | CountPart);
}

void EntrySession::walkTo(int position)
{
    m_position = position;
    emit changed(PositionPart);
}

void EntrySession::walkCounts(int count)
{
    m_count = count;
    emit changed(CountPart);
}

void EntrySession::enterSlot(const QString& digit)
{
    m_slotLabel = digit;
    emit changed(SlotPart);
}

void EntrySession::highlightSlot(const QString& digit)
{
    // No signal is sent, as no Part covers the highlight.
    m_highlightedSlot = digit;
}

void EntrySession::countSurgery()
{
    // "" or any text toInt cannot read counts as 0, so the first accepted duration makes "1"; "2"
    // becomes "3".
    m_surgeryCount = QString::number(m_surgeryCount.toInt() + 1);
    m_slotLabel = m_surgeryCount;
    emit changed(SlotPart);
}

void EntrySession::countSurgeriesAfresh()
{
    m_surgeryCount = QStringLiteral("0");
    m_slotLabel = m_surgeryCount;
    emit changed(SlotPart);
}

void EntrySession::openPicker()
{
    m_pickerOpen = true;
    // The picker takes the label as it is now: opened right after countSurgery, it serves the
    // surgery count rather than a slot digit.
    m_pickerSlot = m_slotLabel;
    emit changed(PickerPart);
}

void EntrySession::closePicker()
{
    // m_pickerSlot is kept; only pickerOpen() turns false.
    m_pickerOpen = false;
    emit changed(PickerPart);
}

void EntrySession::openSearch(const QString& kind)
{
    m_searchKind = kind;
    emit changed(SearchPart);
}

void EntrySession::closeSearch()
{
    m_searchKind.clear();
    emit changed(SearchPart);
}
