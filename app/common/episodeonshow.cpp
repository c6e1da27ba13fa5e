#include "app/common/episodeonshow.h"

#include "platform/db/dataconnection.h"

namespace episode {

using platform::db::Database;

std::optional<EpisodeOnShow> storedEpisode(Database& db, qint64 azonosito)
{
    // The first row of the identifier in stored order, as the walk meets it.
    const QVariant row = db.scalar(QStringLiteral("select rowid from alap where Azonosito = ? order by rowid limit 1"),
                                   {azonosito});
    if (!row.isValid())
        return std::nullopt;
    const auto field = [&](const char* column) {
        return db.scalar(QStringLiteral("select \"%1\" from alap where rowid = ?").arg(QLatin1String(column)), {row})
            .toString();
    };
    return EpisodeOnShow{azonosito, row.toLongLong(), field("T_szam"), field("Fdat"), field("Fido")};
}

namespace {

QVariant orNull(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

bool stillOnShow(Database& db, const std::optional<EpisodeOnShow>& onShow)
{
    if (!onShow || onShow->rowid == 0)
        return false;
    return db.scalar(QStringLiteral("select count(*) from alap where rowid = ? and Azonosito = ? and T_szam is ?"
                                    " and Fdat is ? and Fido is ?"),
                     {onShow->rowid, onShow->azonosito, orNull(onShow->registerNumber),
                      orNull(onShow->admissionDate), orNull(onShow->admissionTime)})
               .toLongLong()
           == 1;
}

} // namespace episode
