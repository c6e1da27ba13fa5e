#include "app/entry/itemdurations.h"

#include "app/entry/itemrules.h"
#include "platform/db/dataconnection.h"

namespace entry {

namespace {

// The duration of the surgery that an item of episode `id`, code `code`
// and slot `slot` (SQL expressions; the first two used twice, in the order
// id, code, slot, id, code) belongs to: the surgery of that code stored at
// the slot's place, or else the first of that code.
QString surgeryDurationQuery(const QString& id, const QString& code, const QString& slot)
{
    const QString atSlot = QStringLiteral("(select m.rowid from \"műtétek\" m where m.Azonosito = %1 and %2 "
                                          "and (select count(*) from \"műtétek\" s where s.Azonosito = m.Azonosito "
                                          "and s.rowid < m.rowid) = %3)")
                               .arg(id, sameSurgeryCode(QStringLiteral("m.Mkod"), code), slot);
    const QString first = QStringLiteral("(select m.rowid from \"műtétek\" m where m.Azonosito = %1 and %2 "
                                         "order by m.rowid limit 1)")
                              .arg(id, sameSurgeryCode(QStringLiteral("m.Mkod"), code));
    return QStringLiteral("select Mido from \"műtétek\" where rowid = coalesce(%1, %2)").arg(atSlot, first);
}

// The item's slot as a number; -1 when it names none.
const QString kItemSlot = QStringLiteral(
    "(case when \"Ráfkódok\".AzonB glob '[0-9]' then cast(\"Ráfkódok\".AzonB as integer) else -1 end)");

} // namespace

std::optional<QString> storedSurgeryDuration(platform::db::Database& entered, const QString& azonosito,
                                             const QString& mkod, const QString& azonB)
{
    const bool number = azonB.size() == 1 && azonB.at(0) >= u'0' && azonB.at(0) <= u'9';
    const int slot = number ? azonB.at(0).unicode() - u'0' : -1;
    const QVariant v = entered.scalar(
        QStringLiteral("select count(*) from \"műtétek\" where Azonosito = ? and ")
            + sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?")),
        {azonosito, mkod});
    if (v.toLongLong() == 0)
        return std::nullopt;
    return entered
        .scalar(surgeryDurationQuery(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")),
                {azonosito, mkod, slot, azonosito, mkod})
        .toString();
}

void copySurgeryDurationsToItems(platform::db::Database& entered, const QString& azonosito)
{
    const QString duration = surgeryDurationQuery(QStringLiteral("\"Ráfkódok\".Azonosito"),
                                                  QStringLiteral("\"Ráfkódok\".Mkod"), kItemSlot);
    entered.exec(QStringLiteral("update \"Ráfkódok\" set Mido = (%1) where Azonosito = ? and Mkod is not null "
                                "and exists (select 1 from \"műtétek\" m where m.Azonosito = ? "
                                "and %2) and Mido is not (%1)")
                     .arg(duration, sameSurgeryCode(QStringLiteral("m.Mkod"), QStringLiteral("\"Ráfkódok\".Mkod"))),
                 {azonosito, azonosito});
}

} // namespace entry
