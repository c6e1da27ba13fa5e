/*
 * Ties each item of an episode (a `Ráfkódok` row with an `Mkod`) to one of the episode's `műtétek`
 * rows, and keeps the item's duration copy and place in step with that surgery. EpisodeSurgeries
 * reads the surgeries once in rowid order, and tiedPlace chooses the surgery for an item's code
 * and `AzonB`. Each free function builds one, reads the episode and applies that rule to what
 * forEachItem streams from the items. itemTies must be taken before surgeries are deleted and
 * keepItemTies run after, because a tie records the surgery's rowid and whether the item named it
 * by place.
 */
#include "app/entry/itemdurations.h"

#include "platform/db/dataconnection.h"
#include "platform/db/dialect.h"

#include <QHash>

#include <functional>

namespace entry {

namespace {

// A code without the blanks around it, as SQL's trim() leaves it.
QString withoutBlanks(const QString& code)
{
    // Only the space character is stripped from either end; a tab or other blank stays part of the
    // code.
    qsizetype begin = 0;
    qsizetype end = code.size();
    while (begin < end && code.at(begin) == u' ')
        ++begin;
    while (end > begin && code.at(end - 1) == u' ')
        --end;
    return code.mid(begin, end - begin);
}

// The same surgery code, as sameSurgeryCode compares in SQL.
bool sameCode(const QVariant& a, const QVariant& b)
{
    // A null on either side never matches, not even another null; otherwise the trimmed texts go
    // to compareNoCase and a result of 0 is a match.
    return !a.isNull() && !b.isNull()
           && platform::db::dialect::compareNoCase(withoutBlanks(a.toString()), withoutBlanks(b.toString())) == 0;
}

// An item's place as a number; -1 when it names none.
int placeNamed(const QVariant& azonB)
{
    const QString text = azonB.toString();
    // A null, an empty text or any character outside 0–9 gives -1: "2" gives 2, "02" gives 2, " 2"
    // and "-1" give -1.
    if (azonB.isNull() || text.isEmpty())
        return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    bool ok = false;
    const int place = text.toInt(&ok);
    // A digit string too long for an int fails toInt and also gives -1.
    return ok ? place : -1;
}

// Values a duration column may hold: the same when both are null or both
// read the same.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // A null and an empty text do not read the same here, so a null duration against an item copy
    // of "" counts as a difference.
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

struct StoredItem {
    qint64 rowid = 0;
    QVariant mkod, azonB, mido;
};

// Every item of the episode booked to a surgery code, in stored order.
void forEachItem(platform::db::Database& entered, const QString& azonosito,
                 const std::function<bool(const StoredItem&)>& take)
{
    // Items without an Mkod are booked to no surgery and are never visited.
    platform::db::Statement s(entered, QStringLiteral("select rowid, Mkod, AzonB, Mido from \"Ráfkódok\" "
                                                      "where Azonosito = ? and Mkod is not null order by rowid"));
    s.bindAll({azonosito});
    while (s.step())
        if (!take({s.columnInt64(0), s.columnValue(1), s.columnValue(2), s.columnValue(3)}))
            return;
}

} // namespace

EpisodeSurgeries::EpisodeSurgeries(platform::db::Database& entered)
    : m_read(entered, QStringLiteral("select rowid, Mkod, Mido from \"műtétek\" where Azonosito = ? order by rowid"))
{
}

void EpisodeSurgeries::read(const QString& azonosito)
{
    m_rows.clear();
    // Resetting before rebinding lets the one prepared statement serve episode after episode; the
    // previous episode's rows are dropped first.
    m_read.reset();
    m_read.bind(1, azonosito);
    while (m_read.step())
        m_rows.append({m_read.columnInt64(0), m_read.columnValue(1), m_read.columnValue(2)});
}

int EpisodeSurgeries::placeOf(qint64 rowid) const
{
    for (int place = 0; place < m_rows.size(); ++place)
        if (m_rows[place].rowid == rowid)
            return place;
    return -1;
}

int EpisodeSurgeries::tiedPlace(const QVariant& mkod, const QVariant& azonB) const
{
    // With codes [A, B, A]: code A at "2" gives 2; code A at "1" finds B there and falls back to
    // 0; code A at " 2" is no place at all and also gives 0.
    const int named = placeNamed(azonB);
    if (named >= 0 && named < m_rows.size() && sameCode(m_rows[named].code, mkod))
        return named;
    for (int place = 0; place < m_rows.size(); ++place)
        if (sameCode(m_rows[place].code, mkod))
            return place;
    return -1;
}

QString EpisodeSurgeries::sentDuration(const QVariant& mkod, const QVariant& azonB, const QString& copy) const
{
    const int place = tiedPlace(mkod, azonB);
    // A surgery stored with a null duration sends an empty text, not the item's copy.
    return place < 0 ? copy : m_rows[place].duration.toString();
}

std::optional<QString> storedSurgeryDuration(platform::db::Database& entered, const QString& azonosito,
                                             const QString& mkod, const QString& azonB)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    const int place = surgeries.tiedPlace(mkod, azonB);
    if (place < 0)
        return std::nullopt;
    return surgeries.rows()[place].duration.toString();
}

std::optional<SurgeryTie> surgeryRowTie(platform::db::Database& entered, const QString& azonosito, qint64 rowid,
                                        const QString& mkod)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    const int place = surgeries.placeOf(rowid);
    if (place < 0 || !sameCode(surgeries.rows()[place].code, mkod))
        return std::nullopt;
    // The place is written as decimal text, the form AzonB holds it in, so it can be stored on the
    // item as it stands.
    return SurgeryTie{QString::number(place), surgeries.rows()[place].duration.toString()};
}

void copySurgeryDurationsToItems(platform::db::Database& entered, const QString& azonosito)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    // Updates are gathered and applied only after forEachItem's select has finished stepping over
    // `Ráfkódok`; only items whose copy differs are rewritten.
    QList<std::pair<qint64, QVariant>> copies;
    forEachItem(entered, azonosito, [&](const StoredItem& item) {
        const int place = surgeries.tiedPlace(item.mkod, item.azonB);
        if (place >= 0 && !sameValue(item.mido, surgeries.rows()[place].duration))
            copies.append({item.rowid, surgeries.rows()[place].duration});
        return true;
    });
    for (const auto& [rowid, duration] : copies)
        entered.exec(QStringLiteral("update \"Ráfkódok\" set Mido = ? where rowid = ?"), {duration, rowid});
}

bool itemDurationsDiffer(platform::db::Database& entered, const QString& azonosito)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    bool differs = false;
    forEachItem(entered, azonosito, [&](const StoredItem& item) {
        const int place = surgeries.tiedPlace(item.mkod, item.azonB);
        // The walk stops at the first differing item, so differs stays true; with no items or no
        // match it stays false.
        differs = place >= 0 && !sameValue(item.mido, surgeries.rows()[place].duration);
        return !differs;
    });
    return differs;
}

QList<ItemTie> itemTies(platform::db::Database& entered, const QString& azonosito)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    QList<ItemTie> ties;
    forEachItem(entered, azonosito, [&](const StoredItem& item) {
        const int place = surgeries.tiedPlace(item.mkod, item.azonB);
        if (place >= 0)
            ties.append({item.rowid, surgeries.rows()[place].rowid, placeNamed(item.azonB) == place});
        return true;
    });
    return ties;
}

void keepItemTies(platform::db::Database& entered, const QString& azonosito, const QList<ItemTie>& ties)
{
    EpisodeSurgeries surgeries(entered);
    surgeries.read(azonosito);
    QHash<qint64, StoredItem> items;
    forEachItem(entered, azonosito, [&](const StoredItem& item) {
        items.insert(item.rowid, item);
        return true;
    });
    for (const ItemTie& tie : ties) {
        const int place = surgeries.placeOf(tie.surgery);
        const auto item = items.constFind(tie.item);
        // A tie whose surgery row or item no longer exists is skipped.
        if (place < 0 || item == items.constEnd())
            continue;
        // With rows [A, B, A] and row 0 deleted, the old row 2 is now place 1: an item tied to it
        // with AzonB "2" and atPlace gets "1". An item without atPlace that still resolves to its
        // row keeps its AzonB.
        const bool moved = tie.atPlace && placeNamed(item->azonB) != place;
        if (moved || surgeries.tiedPlace(item->mkod, item->azonB) != place)
            entered.exec(QStringLiteral("update \"Ráfkódok\" set AzonB = ? where rowid = ?"),
                         {QString::number(place), tie.item});
    }
}

} // namespace entry
