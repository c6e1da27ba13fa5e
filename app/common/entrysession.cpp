#include "app/common/entrysession.h"

#include <algorithm>

using episode::EntryItem;
using episode::EpisodeOnShow;

void EntrySession::setMode(Mode mode)
{
    m_mode = mode;
    emit changed(ModePart);
}

void EntrySession::leave()
{
    m_reserved = 0;
    m_items.clear();
    m_entryStored = false;
    setMode(Mode::Other);
}

void EntrySession::markStored(bool stored)
{
    m_stored = stored;
    emit changed(StoredPart);
}

std::optional<EpisodeOnShow> EntrySession::episodeOnShow() const
{
    if (!m_onShow || m_identifier <= 0 || m_onShow->azonosito != m_identifier)
        return std::nullopt;
    return m_onShow;
}

void EntrySession::loadEpisode(const EpisodeOnShow& onShow)
{
    m_onShow = onShow;
    m_identifier = onShow.azonosito;
    emit changed(IdentifierPart);
}

void EntrySession::episodeModified(const EpisodeOnShow& now)
{
    if (m_onShow && m_onShow->azonosito == now.azonosito && m_onShow->rowid == now.rowid)
        m_onShow = now;
}

void EntrySession::startEntry(qint64 nextIdentifier)
{
    m_reserved = 0;
    m_items.clear();
    m_entryStored = false;
    m_onShow.reset();
    m_stored = false;
    m_identifier = nextIdentifier;
    emit changed(IdentifierPart | StoredPart);
}

void EntrySession::restartEntry()
{
    m_reserved = 0;
    m_entryStored = false;
    emit changed(StoredPart);
}

void EntrySession::keepEntryItem(const EntryItem& item, bool reserved)
{
    m_items.append(item);
    if (!reserved)
        return;
    m_reserved = item.azonosito.trimmed().toLongLong();
    m_identifier = m_reserved;
    emit changed(IdentifierPart);
}

void EntrySession::dropEntryItem(qint64 rowid)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rowid](const EntryItem& item) { return item.rowid == rowid; }),
                  m_items.end());
}

void EntrySession::forgetEntryItems()
{
    m_items.clear();
    m_reserved = 0;
}

void EntrySession::storeEntry(const std::optional<EpisodeOnShow>& stored, qint64 given)
{
    m_items.clear();
    m_reserved = 0;
    m_entryStored = true;
    m_onShow = stored;
    m_identifier = given;
    emit changed(IdentifierPart | StoredPart);
}

void EntrySession::showIdentifier(qint64 identifier)
{
    m_identifier = identifier;
    emit changed(IdentifierPart);
}

void EntrySession::takeKonv(const QVariant& key, std::shared_ptr<const episode::KonvRecord> record)
{
    m_konvKey = key;
    m_konvRecord = std::move(record);
}

void EntrySession::dropKonv()
{
    m_konvKey = QVariant();
}

void EntrySession::setWalk(int position, int count)
{
    m_position = position;
    m_count = count;
    emit changed(PositionPart | CountPart);
}

void EntrySession::setWalkPosition(int position)
{
    m_position = position;
    emit changed(PositionPart);
}

void EntrySession::setWalkCount(int count)
{
    m_count = count;
    emit changed(CountPart);
}
