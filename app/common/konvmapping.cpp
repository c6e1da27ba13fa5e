/*
 * Reads the current row of a `konv` record set into a KonvRecord, compares two such readings, and
 * splits a record into what the entry form shows. konvFromRecord's result feeds mapKonv, which
 * calls surgeryCodes for the ten code slots, while sameRecord compares every field except
 * Feldolgozva.
 */
#include "app/common/konvmapping.h"

#include "platform/db/dataconnection.h"

namespace episode {

KonvRecord konvFromRecord(const platform::db::Recordset& rs)
{
    KonvRecord r;
    r.munkahelyAzon = rs.text(QStringLiteral("Munkahely_azon"));
    r.torzsszam = rs.text(QStringLiteral("Torzsszam"));
    r.szemelyaz = rs.text(QStringLiteral("Szemelyaz"));
    r.sorszam = rs.text(QStringLiteral("Sorszám"));
    r.felvDat = rs.text(QStringLiteral("Felv_dat"));
    r.felvTim = rs.text(QStringLiteral("Felv_tim"));
    r.tavDat = rs.text(QStringLiteral("Tav_dat"));
    r.tavTim = rs.text(QStringLiteral("Tav_tim"));
    r.tovSors = rs.text(QStringLiteral("Tov_sors"));
    // Read with value() rather than text(), so a field without a value stays apart from an empty
    // text when sameRecord compares.
    r.betegseg = rs.value(QStringLiteral("Betegseg"));
    r.beavatkoz = rs.value(QStringLiteral("Beavatkoz"));
    r.feldolgozva = rs.value(QStringLiteral("Feldolgozva")).toBool();
    return r;
}

bool sameRecord(const KonvRecord& a, const KonvRecord& b)
{
    // A field without a value is read as an invalid variant, never as an
    // empty text, so "no value" and "" stay apart.
    auto same = [](const QVariant& x, const QVariant& y) {
        // Null against "" gives false, since isNull differs; two nulls give true without any text
        // being compared.
        return x.isNull() == y.isNull() && (x.isNull() || x.toString() == y.toString());
    };
    return a.munkahelyAzon == b.munkahelyAzon && a.torzsszam == b.torzsszam && a.szemelyaz == b.szemelyaz
           && a.sorszam == b.sorszam && a.felvDat == b.felvDat && a.felvTim == b.felvTim && a.tavDat == b.tavDat
           && a.tavTim == b.tavTim && a.tovSors == b.tovSors && same(a.betegseg, b.betegseg)
           && same(a.beavatkoz, b.beavatkoz);
}

std::array<QString, kSlotCount> surgeryCodes(const QVariant& beavatkoz)
{
    std::array<QString, kSlotCount> codes;
    if (!beavatkoz.isValid() || beavatkoz.isNull())
        return codes;
    const QString text = beavatkoz.toString();
    for (int k = 0; k < kSlotCount; ++k)
        codes[k] = text.mid(24 + 32 * k, 5);
    return codes;
}

KonvFormFields mapKonv(const KonvRecord& r)
{
    KonvFormFields f;
    // For the 9-character value, left(4) is positions 0–3, mid(4, 1) position 4 and right(4)
    // positions 5–8; a shorter value makes the parts overlap.
    f.text6 = r.munkahelyAzon.left(4);
    f.text11 = r.munkahelyAzon.right(4);
    f.label6 = r.munkahelyAzon.mid(4, 1);
    f.text3 = r.torzsszam;
    f.text4 = r.szemelyaz;
    f.text14 = r.sorszam;
    f.maskEdBox1 = r.felvDat;
    // "14:05:00" becomes "14:05", dropping the seconds.
    f.maskEdBox2 = r.felvTim.left(5);
    f.maskEdBox3 = r.tavDat;
    f.maskEdBox4 = r.tavTim.left(5);
    f.ssCheck1 = r.feldolgozva;
    f.text25 = r.tovSors;
    f.codes = surgeryCodes(r.beavatkoz);
    return f;
}

} // namespace episode
