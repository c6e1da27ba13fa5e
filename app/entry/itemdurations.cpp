#include "app/entry/itemdurations.h"

#include "app/entry/itemrules.h"
#include "platform/db/dataconnection.h"
#include "platform/db/sqlitestatement.h"

namespace entry {

namespace {

// The place of surgery row `m` among its episode's surgeries in stored
// order: the slot a load shows it in.
const QString kPlace = QStringLiteral("(select count(*) from \"műtétek\" s where s.Azonosito = m.Azonosito "
                                      "and s.rowid < m.rowid)");

// The row id of the surgery that an item of episode `id`, code `code` and
// place `place` (SQL expressions; the first two used twice, in the order
// id, code, place, id, code) belongs to: the surgery of that code stored at
// that place, or else the first of that code; null when none.
QString tiedSurgery(const QString& id, const QString& code, const QString& place)
{
    const QString atPlace = QStringLiteral("(select m.rowid from \"műtétek\" m where m.Azonosito = %1 and %2 "
                                           "and %3 = %4)")
                                .arg(id, sameSurgeryCode(QStringLiteral("m.Mkod"), code), kPlace, place);
    const QString first = QStringLiteral("(select m.rowid from \"műtétek\" m where m.Azonosito = %1 and %2 "
                                         "order by m.rowid limit 1)")
                              .arg(id, sameSurgeryCode(QStringLiteral("m.Mkod"), code));
    return QStringLiteral("coalesce(%1, %2)").arg(atPlace, first);
}

// The item's place as a number; -1 when it names none.
const QString kItemPlace = QStringLiteral("(case when \"Ráfkódok\".AzonB <> '' and \"Ráfkódok\".AzonB not glob "
                                          "'*[^0-9]*' then cast(\"Ráfkódok\".AzonB as integer) else -1 end)");

// The surgery a row of `Ráfkódok` is tied to.
QString itemSurgery()
{
    return tiedSurgery(QStringLiteral("\"Ráfkódok\".Azonosito"), QStringLiteral("\"Ráfkódok\".Mkod"), kItemPlace);
}

QString surgeryDuration(const QString& surgery)
{
    return QStringLiteral("(select Mido from \"műtétek\" where rowid = %1)").arg(surgery);
}

// The same rule as kItemPlace, for a place given as text.
int placeOf(const QString& azonB)
{
    if (azonB.isEmpty())
        return -1;
    for (QChar c : azonB)
        if (c < u'0' || c > u'9')
            return -1;
    bool ok = false;
    const int place = azonB.toInt(&ok);
    return ok ? place : -1;
}

} // namespace

std::optional<QString> storedSurgeryDuration(platform::db::Database& entered, const QString& azonosito,
                                             const QString& mkod, const QString& azonB)
{
    const QVariant surgery =
        entered.scalar(QStringLiteral("select ") + tiedSurgery(QStringLiteral("?"), QStringLiteral("?"),
                                                               QStringLiteral("?")),
                       {azonosito, mkod, placeOf(azonB), azonosito, mkod});
    if (surgery.isNull())
        return std::nullopt;
    return entered.scalar(QStringLiteral("select Mido from \"műtétek\" where rowid = ?"), {surgery}).toString();
}

std::optional<SurgeryTie> surgeryRowTie(platform::db::Database& entered, const QString& azonosito, qint64 rowid,
                                        const QString& mkod)
{
    platform::db::Statement s(entered, QStringLiteral("select %1, Mido from \"műtétek\" m where m.rowid = ? "
                                                      "and m.Azonosito = ? and %2")
                                           .arg(kPlace, sameSurgeryCode(QStringLiteral("m.Mkod"), QStringLiteral("?"))));
    s.bindAll({rowid, azonosito, mkod});
    if (!s.step())
        return std::nullopt;
    return SurgeryTie{s.columnText(0), s.columnText(1)};
}

void copySurgeryDurationsToItems(platform::db::Database& entered, const QString& azonosito)
{
    const QString duration = surgeryDuration(itemSurgery());
    entered.exec(QStringLiteral("update \"Ráfkódok\" set Mido = (%1) where Azonosito = ? and Mkod is not null "
                                "and exists (select 1 from \"műtétek\" m where m.Azonosito = ? "
                                "and %2) and Mido is not (%1)")
                     .arg(duration, sameSurgeryCode(QStringLiteral("m.Mkod"), QStringLiteral("\"Ráfkódok\".Mkod"))),
                 {azonosito, azonosito});
}

bool itemDurationsDiffer(platform::db::Database& entered, const QString& azonosito)
{
    const QString surgery = itemSurgery();
    return entered
               .scalar(QStringLiteral("select count(*) from \"Ráfkódok\" where Azonosito = ? and Mkod is not null "
                                      "and %1 is not null and Mido is not %2")
                           .arg(surgery, surgeryDuration(surgery)),
                       {azonosito})
               .toLongLong()
           > 0;
}

QString surgeryPlaceSql()
{
    return QStringLiteral("(select count(*) from \"műtétek\" s where s.Azonosito = ? and s.rowid < ?)");
}

QString sentDurationSql()
{
    // A surgery stored without a duration sends none, as its copy would.
    return QStringLiteral("coalesce((select ifnull(Mido, '') from \"műtétek\" where rowid = %1), \"Ráfkódok\".Mido)")
        .arg(itemSurgery());
}

QList<ItemTie> itemTies(platform::db::Database& entered, const QString& azonosito)
{
    QList<ItemTie> ties;
    platform::db::Statement s(entered, QStringLiteral("select item, surgery, (select count(*) from \"műtétek\" s "
                                                      "where s.Azonosito = ? and s.rowid < surgery) = place "
                                                      "from (select rowid as item, %1 as surgery, %2 as place "
                                                      "from \"Ráfkódok\" where Azonosito = ? and Mkod is not null) "
                                                      "where surgery is not null")
                                           .arg(itemSurgery(), kItemPlace));
    s.bindAll({azonosito, azonosito});
    while (s.step())
        ties.append({s.columnInt64(0), s.columnInt64(1), s.columnInt64(2) != 0});
    return ties;
}

void keepItemTies(platform::db::Database& entered, const QString& azonosito, const QList<ItemTie>& ties)
{
    const QString place = surgeryPlaceSql();
    for (const ItemTie& tie : ties)
        entered.exec(QStringLiteral("update \"Ráfkódok\" set AzonB = %1 "
                                    "where rowid = ? and Azonosito = ? "
                                    "and exists (select 1 from \"műtétek\" where rowid = ? and Azonosito = ?) "
                                    "and ((? and %2 <> %1) or %3 is not ?)")
                         .arg(place, kItemPlace, itemSurgery()),
                     {azonosito, tie.surgery, tie.item, azonosito, tie.surgery, azonosito, tie.atPlace, azonosito,
                      tie.surgery, tie.surgery});
}

} // namespace entry
