/*
 * Reads the first stored row of an identifier into an EpisodeOnShow. Later, one counting query
 * tests whether that very row still holds the same identifier, register number and admission.
 */
#include "app/common/episodeonshow.h"

#include "platform/db/dataconnection.h"

namespace episode {

using platform::db::Database;

std::optional<EpisodeOnShow> storedEpisode(Database& db, qint64 azonosito)
{
    // The first row of the identifier in stored order, as the walk meets it.
    const QVariant row = db.scalar(QStringLiteral("select rowid from alap where Azonosito = ? order by rowid limit 1"),
                                   {azonosito});
    // An invalid value means no row holds the identifier.
    if (!row.isValid())
        return std::nullopt;
    // Each field is read by the rowid just found, so all three belong to the row the walk would
    // reach first.
    const QVariant registerNumber = db.scalar(QStringLiteral("select T_szam from alap where rowid = ?"), {row});
    const QVariant admissionDate = db.scalar(QStringLiteral("select Fdat from alap where rowid = ?"), {row});
    const QVariant admissionTime = db.scalar(QStringLiteral("select Fido from alap where rowid = ?"), {row});
    return EpisodeOnShow{azonosito, row.toLongLong(), registerNumber.toString(), admissionDate.toString(),
                         admissionTime.toString()};
}

bool stillOnShow(Database& db, const std::optional<EpisodeOnShow>& onShow)
{
    // A rowid of 0 never names a row here, so an episode kept without one is never on show.
    if (!onShow || onShow->rowid == 0)
        return false;
    // A null text is bound as SQL NULL, and `is` in place of `=` lets a NULL column match it,
    // where `=` with NULL is never true.
    const auto orNull = [](const QString& text) { return text.isNull() ? QVariant() : QVariant(text); };
    return db.scalar(QStringLiteral("select count(*) from alap where rowid = ? and Azonosito = ? and T_szam is ?"
                                    " and Fdat is ? and Fido is ?"),
                     {onShow->rowid, onShow->azonosito, orNull(onShow->registerNumber),
                      orNull(onShow->admissionDate), orNull(onShow->admissionTime)})
               .toLongLong()
           == 1;
}

} // namespace episode
