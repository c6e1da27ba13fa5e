#include "app/common/episodestore.h"

#include "app/common/programinfo.h"
#include "app/common/stepgate.h"
#include "app/entry/itemdurations.h"
#include "app/entry/itemrules.h"
#include "platform/db/dataconnection.h"
#include "platform/db/dialect.h"

#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace episode {

using platform::db::Database;
using platform::db::DbError;
using platform::db::Recordset;
namespace dialect = platform::db::dialect;

EpisodeRow rowFromForm(const EpisodeForm& form, const KonvRecord* konv)
{
    const bool processing = form.mode == Mode::Processing;
    EpisodeRow r;
    r.azonosito = form.identifier.trimmed().toLongLong();
    r.intKod = form.institutionCode;
    r.intTipus = processing ? form.konvCareType : firstChar(form.careTypeCaption);
    r.tSzam = form.registerNumber;
    r.taj = form.taj;
    r.fdat = form.admissionDate;
    r.fido = storedTime(form.admissionTime);
    r.tdat = form.dischargeDate;
    r.tido = storedTime(form.dischargeTime);
    r.okod = processing ? form.wardBox : form.wardCombo;
    r.ojele = firstChar(form.wardSign);
    r.tsor = isBlank(form.sequence) ? QStringLiteral("0") : form.sequence;
    r.vjel = form.examination;
    r.manualis = !processing;
    r.tovsors = isBlank(form.outcome) ? QStringLiteral("0") : form.outcome;
    if (processing && konv) {
        r.withImport = true;
        r.betegseg = konv->betegseg;
        r.beavatkoz = konv->beavatkoz;
    }
    return r;
}

QList<SurgeryRow> surgeriesFromForm(const EpisodeForm& form)
{
    QList<SurgeryRow> rows;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!isBlank(form.codes[slot]))
            rows.append({form.codes[slot], storedTime(form.durations[slot]), slot});
    return rows;
}

EpisodeRow episodeFromRecord(const Recordset& rs)
{
    EpisodeRow r;
    r.azonosito = rs.value(QStringLiteral("Azonosito")).toLongLong();
    r.intKod = rs.text(QStringLiteral("Int_kod"));
    r.intTipus = rs.text(QStringLiteral("Int_tipus"));
    r.tSzam = rs.text(QStringLiteral("T_szam"));
    r.taj = rs.text(QStringLiteral("Taj"));
    r.fdat = rs.text(QStringLiteral("Fdat"));
    r.fido = rs.text(QStringLiteral("Fido"));
    r.tdat = rs.text(QStringLiteral("Tdat"));
    r.tido = rs.text(QStringLiteral("Tido"));
    r.okod = rs.text(QStringLiteral("Okod"));
    r.ojele = rs.text(QStringLiteral("Ojele"));
    r.tsor = rs.text(QStringLiteral("Tsor"));
    r.vjel = rs.value(QStringLiteral("Vjel")).toBool();
    r.manualis = rs.value(QStringLiteral("Manuális")).toBool();
    // The ward program's episodes have no outcome.
    if (rs.fieldIndex(QStringLiteral("tovsors")) >= 0)
        r.tovsors = rs.text(QStringLiteral("tovsors"));
    r.betegseg = rs.value(QStringLiteral("Betegseg"));
    r.beavatkoz = rs.value(QStringLiteral("Beavatkoz"));
    r.withImport = !r.manualis;
    return r;
}

SlotContents slotsFromSurgeries(const QList<SurgeryRow>& rows)
{
    SlotContents s;
    s.durations.fill(kEmptyTime);
    s.rowsRead = int(rows.size());
    const int shown = std::min<int>(int(rows.size()), kSlotCount);
    for (int n = 0; n < shown; ++n)
        s.codes[n] = rows[n].code;
    // Durations fill the slots from the first one up to the first surgery
    // without a duration; that slot and the later ones keep the empty box.
    for (int n = 0; n < shown; ++n) {
        const QString d = shownTime(rows[n].duration);
        if (d.trimmed().isEmpty())
            break;
        s.durations[n] = d;
    }
    return s;
}

QList<SurgeryRow> surgeriesFromRecordset(Recordset& rs, QList<qint64>* rowids)
{
    QList<SurgeryRow> rows;
    if (rs.recordCount() == 0)
        return rows;
    rs.moveFirst();
    while (!rs.eof()) {
        rows.append({rs.text(QStringLiteral("Mkod")), rs.text(QStringLiteral("Mido"))});
        if (rowids)
            rowids->append(rs.bookmark().toLongLong());
        rs.moveNext();
    }
    rs.moveFirst();
    return rows;
}

namespace {

// A slot's code as it counts: the blanks around it are no part of it. A
// converted record's codes are stored padded to their field's width, and
// the same code typed without them is the same surgery.
QString slotCode(const QString& code)
{
    return code.trimmed();
}

QVariant nullable(const QVariant& v)
{
    return v.isValid() ? v : QVariant();
}

void insertSurgery(Database& db, const QString& azonosito, const QString& code, const QString& duration)
{
    db.exec(QStringLiteral("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values (?, ?, ?, ?)"),
            {azonosito, code, duration, QStringLiteral("1")});
}

// The row the statement selects by its key, as `read` makes it of the
// record; nothing when the statement selects none.
template <typename Row>
std::optional<Row> onlyRow(const QString& name, std::shared_ptr<Database> db, const QString& sql,
                           const QVariant& key, Row (*read)(const Recordset&))
{
    platform::db::DataConnection c(name);
    c.setDatabase(std::move(db));
    c.setRecordSource(sql, {key});
    c.refresh();
    if (c.recordset().recordCount() == 0)
        return std::nullopt;
    c.recordset().moveFirst();
    return read(c.recordset());
}

// An entry's item is the row under its key only while that row still holds
// what was written: a key another program's item took over is not the
// entry's.
const QString kItemAsAdded = QStringLiteral("rowid = ? and Azonosito = ? and Rkod is ? and Rmen is ?");

QVariantList asAdded(const EntryItem& item)
{
    return {item.rowid, item.azonosito, item.rkod, item.rmen};
}

} // namespace

EpisodeStore::EpisodeStore(std::shared_ptr<Database> entered, std::shared_ptr<Database> converted,
                           const ProgramInfo& program)
    : m_db(std::move(entered)), m_converted(std::move(converted)), m_surgeries(!program.isWard()),
      m_outcome(!program.isWard())
{
}

qint64 EpisodeStore::lastIdentifier() const
{
    const QVariant v = m_db->scalar(QStringLiteral("select UTOLSO from \"Utolso azonosito\""));
    return v.isValid() ? v.toString().trimmed().toLongLong() : 0;
}

bool EpisodeStore::episodeExists(qint64 azonosito) const
{
    return m_db->scalar(QStringLiteral("select count(*) from alap where Azonosito = ?"), {azonosito}).toLongLong()
           > 0;
}

bool EpisodeStore::isFree(qint64 azonosito, const EntryItems& own) const
{
    if (azonosito <= 0 || episodeExists(azonosito))
        return false;
    const QString id = QString::number(azonosito);
    qint64 others =
        m_db->scalar(QStringLiteral("select count(*) from Ráfkódok where Azonosito = ?"), {id}).toLongLong();
    for (const EntryItem& item : own)
        if (item.azonosito.trimmed() == id)
            others -= m_db->scalar(QStringLiteral("select count(*) from Ráfkódok where ") + kItemAsAdded,
                                   asAdded(item))
                          .toLongLong();
    return others <= 0;
}

qint64 EpisodeStore::firstFreeFrom(qint64 candidate, const EntryItems& own) const
{
    qint64 id = std::max<qint64>(candidate, 1);
    while (!isFree(id, own)) {
        // Episodes stored above the last identifier (a last identifier
        // behind its episodes) are passed at once, not one by one.
        if (episodeExists(id))
            id = std::max(id, m_db->scalar(QStringLiteral("select max(Azonosito) from alap")).toLongLong());
        ++id;
    }
    return id;
}

qint64 EpisodeStore::nextIdentifier() const
{
    return firstFreeFrom(lastIdentifier() + 1, {});
}

qint64 EpisodeStore::identifierForEntry(qint64 shown) const
{
    if (shown > lastIdentifier() && isFree(shown, {}))
        return shown;
    return nextIdentifier();
}

void EpisodeStore::raiseLastIdentifier(qint64 azonosito)
{
    const QString id = QString::number(azonosito);
    if (m_db->scalar(QStringLiteral("select count(*) from \"Utolso azonosito\"")).toLongLong() == 0)
        m_db->exec(QStringLiteral("insert into \"Utolso azonosito\" (UTOLSO) values (?)"), {id});
    else if (azonosito > lastIdentifier())
        m_db->exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = ?"), {id});
}

qint64 EpisodeStore::reserveIdentifier(qint64 shown)
{
    const qint64 id = identifierForEntry(shown);
    raiseLastIdentifier(id);
    return id;
}

qint64 EpisodeStore::saveNew(const EpisodeRow& row, const QList<SurgeryRow>& surgeries,
                             const std::optional<KonvMark>& konv, const EntryItems& entryItems, qint64 reserved,
                             std::array<qint64, kSlotCount>* storedSlotRows, std::optional<EpisodeOnShow>* storedAs)
{
    std::array<qint64, kSlotCount> slotRows{};
    qint64 given = 0;
    if (konv && !m_converted)
        throw SaveError(QStringLiteral("Nincs megnyitva a konvertált adatok állománya."));
    // The mark is written through this file's connection, the converted
    // file attached to it; a step through the gate has attached it before
    // its transaction began, as nothing can be attached inside one.
    std::optional<gate::Attachment> attached;
    if (konv) {
        m_converted->aboutToWrite();
        attached.emplace(*m_db, *m_converted, kConvertedAs);
    }
    {
        Database::Transaction tx(*m_db);
        // The identifier on show was free when the entry began; another
        // program may have stored an episode, or booked items, under it since,
        // or (while this entry reserved none) another entry reserved it.
        const bool ours = reserved == row.azonosito || row.azonosito > lastIdentifier();
        given = ours && isFree(row.azonosito, entryItems)
                    ? row.azonosito
                    : firstFreeFrom(std::max(row.azonosito, lastIdentifier()) + 1, entryItems);
        const QString id = QString::number(given);

        QStringList columns = {QStringLiteral("Azonosito"), QStringLiteral("Int_kod"), QStringLiteral("Int_tipus")};
        QVariantList values = {given, row.intKod, row.intTipus};
        if (row.withImport) {
            columns << QStringLiteral("Betegseg") << QStringLiteral("Beavatkoz");
            values << nullable(row.betegseg) << nullable(row.beavatkoz);
        }
        columns << QStringLiteral("T_szam") << QStringLiteral("Taj") << QStringLiteral("Fdat") << QStringLiteral("Fido")
                << QStringLiteral("Tdat") << QStringLiteral("Tido") << QStringLiteral("Okod") << QStringLiteral("Ojele")
                << QStringLiteral("Tsor") << QStringLiteral("Vjel") << QStringLiteral("Manuális");
        values << row.tSzam << row.taj << row.fdat << row.fido << row.tdat << row.tido << row.okod << row.ojele
               << row.tsor << row.vjel << row.manualis;
        if (m_outcome) {
            columns << QStringLiteral("tovsors");
            values << row.tovsors;
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_db->exec(QStringLiteral("insert into alap (%1) values (%2)")
                       .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);

        if (m_surgeries) {
            for (const SurgeryRow& s : surgeries) {
                insertSurgery(*m_db, id, s.code, s.duration);
                if (s.slot >= 0 && s.slot < kSlotCount)
                    slotRows[size_t(s.slot)] = sqlite3_last_insert_rowid(m_db->handle());
            }
            bookEntryItemsToSlotRows(id, slotRows, entryItems);
        }

        // The entry's items belong to the episode stored, whatever
        // identifier they were booked under.
        for (const EntryItem& item : entryItems)
            if (item.azonosito.trimmed() != id)
                m_db->exec(QStringLiteral("update Ráfkódok set Azonosito = ? where ") + kItemAsAdded,
                           QVariantList{id} + asAdded(item));

        // The last identifier is written as the identifier's text, and never
        // moves back: a lower one would hand out stored identifiers again.
        const bool hasRow =
            m_db->scalar(QStringLiteral("select count(*) from \"Utolso azonosito\"")).toLongLong() > 0;
        if (hasRow) {
            if (given > lastIdentifier())
                m_db->exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = ?"), {id});
        } else
            m_db->exec(QStringLiteral("insert into \"Utolso azonosito\" (UTOLSO) values (?)"), {id});

        if (m_surgeries)
            entry::copySurgeryDurationsToItems(*m_db, id);

        if (konv) {
            // Only a record still open is stored: one marked processed
            // meanwhile (here or by another program) is never stored twice.
            m_db->exec(QStringLiteral("update konvdb.konv set Feldolgozva = ? "
                                      "where rowid = ? and not coalesce(Feldolgozva, 0)"),
                       {konv->processed, konv->rowKey});
            const bool marked = sqlite3_changes(m_db->handle()) == 1;
            // The update holds the converted file's write lock until the
            // commit, so the row read now through its own connection is the
            // row marked: a key freed by another program and given to another
            // record marks nothing.
            if (konv->shown) {
                const std::optional<KonvRecord> now = convertedRecord(konv->rowKey);
                if (!now)
                    throw SaveError(kKonvGone);
                if (!sameRecord(*now, *konv->shown))
                    throw SaveError(kKonvChanged);
            }
            if (!marked) {
                const bool there = m_db->scalar(QStringLiteral("select count(*) from konvdb.konv where rowid = ?"),
                                                {konv->rowKey})
                                       .toLongLong()
                                   > 0;
                throw SaveError(there ? QStringLiteral("Már feldolgozott rekord!") : kKonvGone);
            }
        }
        // Read with the writes: once the commit has landed another program
        // may hold the file, and the window already knows what it stored.
        if (storedAs)
            *storedAs = storedEpisode(*m_db, given);
        tx.commit();
    }
    // The converted file changed behind its own connection's back: record
    // sets over it must read the mark, not what they had cached.
    if (konv)
        m_converted->noteChange();
    if (storedSlotRows)
        *storedSlotRows = slotRows;
    return given;
}

EpisodeChanges EpisodeStore::changesSinceLoad(const LoadedEpisode& loaded, const EpisodeForm& now) const
{
    EpisodeChanges c;
    const EpisodeRow was = rowFromForm(loaded.form);
    const EpisodeRow is = rowFromForm(now);
    c.azonosito = is.azonosito;
    c.slotRows = loaded.slotRows;
    c.slotItems = loaded.slotItems;
    auto field = [&](const char* column, const auto& before, const auto& after) {
        if (before != after)
            c.fields.append({QString::fromUtf8(column), QVariant(after)});
    };
    field("Int_kod", was.intKod, is.intKod);
    field("Int_tipus", was.intTipus, is.intTipus);
    field("T_szam", was.tSzam, is.tSzam);
    field("Taj", was.taj, is.taj);
    field("Fdat", was.fdat, is.fdat);
    field("Fido", was.fido, is.fido);
    field("Tdat", was.tdat, is.tdat);
    field("Tido", was.tido, is.tido);
    field("Okod", was.okod, is.okod);
    field("Ojele", was.ojele, is.ojele);
    field("Tsor", was.tsor, is.tsor);
    field("Vjel", was.vjel, is.vjel);
    if (m_outcome)
        field("tovsors", was.tovsors, is.tovsors);

    if (m_surgeries)
        for (int k = 0; k < kSlotCount; ++k) {
            const QString& code = now.codes[k];
            const bool codeChanged = slotCode(code) != slotCode(loaded.form.codes[k]);
            const bool durationChanged = now.durations[k] != loaded.form.durations[k];
            if (!codeChanged && !durationChanged)
                continue;
            const qint64 own = c.slotRows[k];
            if (isBlank(code))
                continue;
            c.slotRows[k] = 0;
            SurgeryWrite w{k, 0, loaded.form.codes[k], code, storedTime(now.durations[k])};
            if (own != 0 && dialect::compareNoCase(slotCode(code), slotCode(loaded.form.codes[k])) == 0) {
                c.slotRows[k] = own;
                w.rowid = own;
                w.writesCode = codeChanged;
                w.writesDuration = durationChanged;
            } else {
                // The code of a row the slot left earlier: that row again.
                for (const LoadedEpisode::EarlierRow& e : loaded.earlierRows[k]) {
                    if (dialect::compareNoCase(slotCode(code), slotCode(e.code)) != 0)
                        continue;
                    c.slotRows[k] = e.rowid;
                    w.rowid = e.rowid;
                    w.loadedCode = e.code;
                    w.writesCode = slotCode(code) != slotCode(e.code);
                    w.writesDuration = now.durations[k] != e.duration;
                    break;
                }
                if (w.rowid != 0 && !w.writesCode && !w.writesDuration)
                    continue;
            }
            c.surgeries.append(w);
        }

    // A modified episode counts as typed in, whatever it was taken from.
    if (!c.isEmpty())
        c.fields.append({QStringLiteral("Manuális"), true});
    return c;
}

void EpisodeStore::bookEntryItemsToSlotRows(const QString& azonosito, const std::array<qint64, kSlotCount>& slotRows,
                                            const EntryItems& entryItems)
{
    // Until the save an entry's item names the slot it was added in; the
    // rows stored take their places without the blank slots between them,
    // so each item is given the place of the row stored from its slot.
    entry::EpisodeSurgeries stored(*m_db);
    stored.read(azonosito);
    QList<std::pair<EntryItem, int>> places;
    for (const EntryItem& item : entryItems) {
        const QVariant slotText =
            m_db->scalar(QStringLiteral("select AzonB from Ráfkódok where ") + kItemAsAdded, asAdded(item));
        const int slot = slotText.toString().size() == 1 ? slotText.toString().at(0).digitValue() : -1;
        if (slot < 0 || slot >= kSlotCount || slotRows[size_t(slot)] == 0)
            continue;
        const int place = stored.placeOf(slotRows[size_t(slot)]);
        if (place >= 0)
            places.append({item, place});
    }
    for (const auto& [item, place] : places)
        m_db->exec(QStringLiteral("update Ráfkódok set AzonB = ? where ") + kItemAsAdded + QStringLiteral(" and ")
                       + entry::sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?")),
                   QVariantList{QString::number(place)} + asAdded(item) + QVariantList{stored.rows()[place].code});
}

std::array<qint64, kSlotCount> EpisodeStore::modify(const EpisodeChanges& changes)
{
    // Nothing changed: only items whose copies of their surgeries'
    // durations went stale (another program changed a surgery) are written.
    if (changes.isEmpty() && !(m_surgeries && entry::itemDurationsDiffer(*m_db, QString::number(changes.azonosito))))
        return changes.slotRows;
    Database::Transaction tx(*m_db);
    // The episode the walk shows under the identifier.
    const std::optional<EpisodeOnShow> stored = storedEpisode(*m_db, changes.azonosito);
    if (!stored)
        throw SaveError(QStringLiteral("Nincs ilyen azonosítójú felvett adat: %1").arg(changes.azonosito));
    const auto rows = writeChanges(*stored, changes);
    tx.commit();
    return rows;
}

std::array<qint64, kSlotCount> EpisodeStore::writeChanges(const EpisodeOnShow& episode, const EpisodeChanges& changes)
{
    std::array<qint64, kSlotCount> rows = changes.slotRows;
    const QString id = QString::number(changes.azonosito);
    if (!changes.fields.isEmpty()) {
        QStringList sets;
        QVariantList values;
        for (const auto& [column, value] : changes.fields) {
            sets << QStringLiteral("\"%1\" = ?").arg(column);
            values << value;
        }
        // Only the episode's own row: another program may have stored
        // another patient's row under the same identifier.
        const auto orNull = [](const QString& text) { return text.isNull() ? QVariant() : QVariant(text); };
        values << episode.rowid << changes.azonosito << orNull(episode.registerNumber)
               << orNull(episode.admissionDate) << orNull(episode.admissionTime);
        m_db->exec(QStringLiteral("update alap set %1 where rowid = ? and Azonosito = ? and T_szam is ?"
                                  " and Fdat is ? and Fido is ?")
                       .arg(sets.join(QStringLiteral(", "))),
                   values);
        if (sqlite3_changes(m_db->handle()) != 1)
            throw SaveError(QStringLiteral("Nincs ilyen azonosítójú felvett adat: %1").arg(id));
    }
    // Rows no slot changed keep their row ids, and every row keeps the
    // columns the slots do not show (`Mmegnevezés`, `AzonB`).
    for (const SurgeryWrite& s : changes.surgeries) {
        if (s.rowid != 0) {
            QStringList sets;
            QVariantList values;
            if (s.writesCode) {
                sets << QStringLiteral("Mkod = ?");
                values << s.code;
            }
            if (s.writesDuration) {
                sets << QStringLiteral("Mido = ?");
                values << s.duration;
            }
            // The slot's row is the one it was loaded from only while it is
            // still this episode's surgery of that code: a row id freed by
            // another program may name another surgery by now. The code
            // counts without the blanks around it, as the slot's does.
            values << s.rowid << id << slotCode(s.loadedCode);
            m_db->exec(QStringLiteral("update műtétek set %1 where rowid = ? and Azonosito = ? and %2")
                           .arg(sets.join(QStringLiteral(", ")),
                                entry::sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?"))),
                       values);
            if (sqlite3_changes(m_db->handle()) == 1)
                continue;
        }
        insertSurgery(*m_db, id, s.code, s.duration);
        rows[s.slot] = sqlite3_last_insert_rowid(m_db->handle());
    }
    // An item added to a slot still without its row is that row's, at its
    // place among the episode's surgeries.
    if (!changes.slotItems.isEmpty()) {
        entry::EpisodeSurgeries stored(*m_db);
        stored.read(id);
        for (const LoadedEpisode::SlotItem& added : changes.slotItems) {
            const int place = stored.placeOf(rows[size_t(added.slot)]);
            if (place < 0)
                continue;
            m_db->exec(QStringLiteral("update Ráfkódok set AzonB = ? where ") + kItemAsAdded + QStringLiteral(" and ")
                           + entry::sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?")),
                       QVariantList{QString::number(place)} + asAdded(added.item)
                           + QVariantList{stored.rows()[place].code});
        }
    }
    // Every save leaves the items their surgeries' durations as now stored,
    // whoever changed a surgery since the copies were written.
    if (m_surgeries)
        entry::copySurgeryDurationsToItems(*m_db, id);
    return rows;
}

LoadedEpisode EpisodeStore::loadedAfterModify(const LoadedEpisode& loaded, const EpisodeForm& now,
                                              const std::array<qint64, kSlotCount>& rows)
{
    LoadedEpisode after;
    after.form = now;
    after.slotRows = rows;
    after.earlierRows = loaded.earlierRows;
    after.slotItems = loaded.slotItems;
    after.slotItems.removeIf([&](const LoadedEpisode::SlotItem& i) { return rows[size_t(i.slot)] != 0; });
    for (int k = 0; k < kSlotCount; ++k) {
        if (rows[k] == loaded.slotRows[k]) {
            if (!isBlank(now.codes[k]) || loaded.slotRows[k] == 0)
                continue;
            // Blanking wrote nothing: the slot still stands for its row as
            // the row is stored, so the same code typed back is no change.
            after.form.codes[k] = loaded.form.codes[k];
            after.form.durations[k] = loaded.form.durations[k];
            continue;
        }
        QList<LoadedEpisode::EarlierRow>& earlier = after.earlierRows[k];
        earlier.removeIf([&](const LoadedEpisode::EarlierRow& e) { return e.rowid == rows[k]; });
        if (loaded.slotRows[k] != 0)
            earlier.append({loaded.slotRows[k], loaded.form.codes[k], loaded.form.durations[k]});
    }
    return after;
}

std::optional<EpisodeRow> EpisodeStore::load(qint64 azonosito) const
{
    return onlyRow(QStringLiteral("episode"), m_db, QStringLiteral("select * from alap where Azonosito = ?"),
                   azonosito, episodeFromRecord);
}

std::optional<KonvRecord> EpisodeStore::convertedRecord(const QVariant& rowKey) const
{
    if (!m_converted || !rowKey.isValid())
        return std::nullopt;
    return onlyRow(QStringLiteral("convertedRecord"), m_converted,
                   QStringLiteral("select * from konv where rowid = ?"), rowKey, konvFromRecord);
}

QList<SurgeryRow> EpisodeStore::surgeries(const QString& azonosito) const
{
    if (!m_surgeries)
        return {};
    platform::db::DataConnection c(QStringLiteral("surgeries"));
    c.setDatabase(m_db);
    c.setRecordSource(kSurgeriesOfEpisode, {azonosito});
    c.refresh();
    return surgeriesFromRecordset(c.recordset());
}

int EpisodeStore::deleteEntryItems(const EntryItems& entryItems, qint64 reserved)
{
    if (entryItems.isEmpty())
        return 0;
    Database::Transaction tx(*m_db);
    int removed = 0;
    for (const EntryItem& item : entryItems) {
        m_db->exec(QStringLiteral("delete from Ráfkódok where ") + kItemAsAdded, asAdded(item));
        removed += sqlite3_changes(m_db->handle());
    }
    if (reserved > 0 && lastIdentifier() == reserved && isFree(reserved, {}))
        m_db->exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = ?"), {QString::number(reserved - 1)});
    tx.commit();
    return removed;
}

bool EpisodeStore::writesNothing(const EpisodeChanges& changes) const
{
    return changes.isEmpty()
           && !(m_surgeries && entry::itemDurationsDiffer(*m_db, QString::number(changes.azonosito)));
}

std::optional<std::array<qint64, kSlotCount>> EpisodeStore::modifyOnShow(EpisodeOnShow& onShow,
                                                                       const EpisodeChanges& changes)
{
    if (changes.azonosito != onShow.azonosito)
        return std::nullopt;
    // A look that writes nothing takes no write lock: one statement reads.
    // Items whose copies of their surgeries' durations went stale are still
    // written, as by any save.
    if (writesNothing(changes))
        return stillOnShow(*m_db, onShow) ? std::optional(changes.slotRows) : std::nullopt;
    Database::Transaction tx(*m_db);
    if (!stillOnShow(*m_db, onShow))
        return std::nullopt;
    const auto rows = writeChanges(onShow, changes);
    tx.commit();
    // What identifies the episode on show follows what the clerk wrote.
    for (const auto& [column, value] : changes.fields) {
        if (column == QLatin1String("T_szam"))
            onShow.registerNumber = value.toString();
        else if (column == QLatin1String("Fdat"))
            onShow.admissionDate = value.toString();
        else if (column == QLatin1String("Fido"))
            onShow.admissionTime = value.toString();
    }
    return rows;
}

} // namespace episode
