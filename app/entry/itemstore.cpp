#include "app/entry/itemstore.h"

#include "app/common/episodestore.h"
#include "app/entry/itemdurations.h"
#include "app/entry/slots.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/msgbox.h"

#include <sqlite3.h>

using platform::db::DataConnection;
using platform::db::Database;
using platform::db::Recordset;

namespace entry {

namespace {

QVariant fieldOrNull(Recordset& rs, const QString& column)
{
    if (column.isEmpty() || rs.fieldIndex(column) < 0)
        return QVariant();
    return rs.value(column);
}

void writeRow(Recordset& rs, const ItemRow& row)
{
    if (rs.recordCount() > 0)
        rs.moveLast();
    rs.addNew();
    rs.setValue(QStringLiteral("Azonosito"), row.azonosito);
    rs.setValue(QStringLiteral("Rkod"), row.rkod);
    rs.setValue(QStringLiteral("Rmen"), row.rmen);
    rs.setValue(QStringLiteral("Rmegnevezés"), row.rmegnevezes);
    rs.setValue(QStringLiteral("Pont"), row.pont);
    rs.setValue(QStringLiteral("Egységár"), row.egysegar);
    rs.setValue(QStringLiteral("Érték"), row.ertek);
    rs.setValue(QStringLiteral("Tipus"), row.tipus);
    rs.setValue(QStringLiteral("Me"), row.me);
    if (row.manualis)
        rs.setValue(QStringLiteral("Manuális"), *row.manualis);
    if (row.fdat)
        rs.setValue(QStringLiteral("Fdat"), *row.fdat);
    if (row.azonB)
        rs.setValue(QStringLiteral("AzonB"), *row.azonB);
    if (row.mkod)
        rs.setValue(QStringLiteral("Mkod"), *row.mkod);
    if (row.mido)
        rs.setValue(QStringLiteral("Mido"), *row.mido);
    rs.update();
}

// Items belong to an episode: the stored one on show, or the new one being
// entered. An identifier whose episode is gone (another program deleted it)
// or that another episode took meanwhile would hand the item to no patient,
// or to another one.
std::optional<Refusal> episodeRefusal(Database& entered, const AddForm& form)
{
    bool number = false;
    const qint64 id = form.azonosito.trimmed().toLongLong(&number);
    const bool stored =
        number && entered.scalar(QStringLiteral("select count(*) from alap where Azonosito = ?"), {id}).toLongLong() > 0;
    if (form.newEpisode && stored)
        return Refusal{QStringLiteral("Ezt az azonosítót már egy felvett adatlap kapta meg! Tételt nem lehet hozzáadni!"),
                       QStringLiteral("Hiba!"), platform::Critical};
    // A stored episode takes items while it is the one on show: another
    // patient stored under its identifier meanwhile is not.
    if (!form.newEpisode
        && !(form.onShow && form.onShow->azonosito == id && episode::stillOnShow(entered, form.onShow)))
        return Refusal{episode::kItemAddEpisodeGone, QStringLiteral("Hiba!"), platform::Critical};
    return std::nullopt;
}

// The stored episode of a delete is still the one on show; none given: the
// items are a new entry's, which no stored episode owns.
bool storedEpisodeHolds(Database& entered, const std::optional<episode::EpisodeOnShow>* stored)
{
    return !stored || episode::stillOnShow(entered, *stored);
}

// How often a new entry asks the duplicate question: once for each of its
// own rows of the code (booked to the same surgery, on tabs that ask once).
int entryDuplicates(const std::shared_ptr<Database>& entered, const ItemTabInfo& tab, const AddForm& form,
                    const QString& azonB)
{
    const BoundQuery own = entryItemsQuery(form.entryItems);
    DataConnection rows(QStringLiteral("entryDuplicates"));
    rows.setDatabase(entered);
    if (tab.duplicateForEveryItem) {
        setQuery(rows, own);
        Recordset& stored = rows.recordset();
        int duplicates = 0;
        for (int r = 0; r < stored.recordCount(); ++r)
            if (stored.valueAt(r, stored.fieldIndex(QStringLiteral("Rkod"))).toString() == form.codeText)
                ++duplicates;
        return duplicates;
    }
    QVariantList params = own.params;
    params << form.codeText << azonB << form.azonosito;
    setQuery(rows, {QStringLiteral("select * from (") + own.sql
                        + QStringLiteral(") where Rkod = ? and AzonB = ? and Azonosito = ?"),
                    params});
    return rows.recordset().recordCount() > 0 ? 1 : 0;
}

} // namespace

void setQuery(DataConnection& connection, const BoundQuery& query)
{
    connection.setRecordSource(query.sql, query.params);
    connection.refresh();
}

void narrowCodes(DataConnection& codes, const ItemTabInfo& tab, const QString& typed)
{
    setQuery(codes, narrowingQuery(tab, typed));
}

bool lookUpCode(DataConnection& codes, const ItemTabInfo& tab, const QString& code)
{
    const BoundQuery criterion = codeCriterion(tab, code);
    return codes.recordset().findFirst(criterion.sql, criterion.params);
}

bool lookUpSurgeryCode(DataConnection& surgeryCodes, const QString& code)
{
    // A code taken from a converted record keeps the blanks that fill its
    // field ("123  "); they are no part of the code.
    QString wanted = code;
    while (wanted.endsWith(QLatin1Char(' ')))
        wanted.chop(1);
    return surgeryCodes.recordset().findFirst(QStringLiteral("kod = ?"), {wanted});
}

std::optional<CodeRow> findCodeRow(const std::shared_ptr<Database>& codeTables, const ItemTabInfo& tab, const QString& code)
{
    // Looked up in the code table itself, so the item takes the data of its
    // own code whatever row the tab's grid happens to stand on.
    DataConnection lookUp(QStringLiteral("itemCodeLookUp"));
    lookUp.setDatabase(codeTables);
    setQuery(lookUp, exactCodeQuery(tab, code));
    Recordset& rs = lookUp.recordset();
    if (rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    CodeRow row;
    row.code = rs.text(tab.codeColumn);
    row.name = rs.text(tab.nameColumn);
    row.unit = fieldOrNull(rs, tab.unitColumn);
    row.price = fieldOrNull(rs, tab.priceColumn);
    return row;
}

QString currentText(Recordset& recordset, const QString& column)
{
    if (!recordset.hasCurrent() || recordset.fieldIndex(column) < 0)
        return QString();
    return recordset.text(column);
}

void showEpisodeItems(DataConnection& items, const QString& azonosito)
{
    setQuery(items, episodeItemsQuery(azonosito));
}

void showSurgeryItems(DataConnection& items, const QString& azonosito, const QString& mkod)
{
    setQuery(items, surgeryItemsQuery(azonosito, mkod));
}

AddResult addItem(const ItemTabInfo& tab, const SlotView& slotView, QString& aktmutet, bool& hibajel,
                  DataConnection& items, const std::shared_ptr<Database>& codeTables, const AddForm& shownForm,
                  const std::function<bool(const QString&)>& ask, episode::EntryItem* added, int* waitingSlot)
{
    if (waitingSlot)
        *waitingSlot = -1;
    AddForm form = shownForm;
    const bool reserving = form.newEpisode && form.reservesIdentifier;
    Database& entered = *items.database();
    AddOutcome refusedAs = AddOutcome::Refused;
    std::optional<SurgeryTie> tie;
    int slot = -1;
    ItemRow row;
    ItemContext ctx;
    qint64 rowid = 0;
    const auto told = [](const Refusal& r) { return gate::Outcome::refused({r.text, r.title, r.style}); };

    gate::Step step;
    step.look = [&]() -> std::optional<gate::Outcome> {
        // A first item goes under the identifier its entry will reserve: the
        // checks and the duplicate questions look at that one, never at
        // items another entry booked under the identifier on show.
        if (reserving)
            form.azonosito = QString::number(
                episode::EpisodeStore(items.database()).identifierForEntry(form.azonosito.trimmed().toLongLong()));
        if (const auto refusal = episodeRefusal(entered, form))
            return told(*refusal);
        if (tab.bookedToSurgery) {
            aktell(slotView, aktmutet);
            slot = slotFromDigit(aktmutet);
        }
        if (tab.checksSlotDurations) {
            for (int k = 0; k < kSlotCount; ++k) {
                hibajel = maskell(slotView, k);
                if (hibajel) {
                    refusedAs = AddOutcome::SlotRefused;
                    return gate::Outcome::refused({kIncompleteSurgeryDate, QStringLiteral("Hiba"), platform::Critical});
                }
            }
        }
        // In review a slot stands for a stored surgery row, however the
        // slots were typed over since the load: the item is booked to that
        // row, at its place among the episode's surgeries, and takes its
        // stored duration.
        if (!form.newEpisode && slot >= 0 && form.slotRows[size_t(slot)] != 0)
            tie = surgeryRowTie(entered, form.azonosito, form.slotRows[size_t(slot)], slotView.codeText(slot));
        return std::nullopt;
    };
    step.ask = [&] {
        int duplicates = 0;
        if (form.newEpisode) {
            duplicates = entryDuplicates(items.database(), tab, form, aktmutet);
            showEpisodeItems(items, form.azonosito);
        } else if (tab.duplicateForEveryItem) {
            // Every stored item of the episode whose code is exactly the typed one.
            showEpisodeItems(items, form.azonosito);
            Recordset& stored = items.recordset();
            for (int r = 0; r < stored.recordCount(); ++r)
                if (stored.valueAt(r, stored.fieldIndex(QStringLiteral("Rkod"))).toString() == form.codeText)
                    ++duplicates;
        } else {
            setQuery(items, duplicateItemsQuery(form.codeText, tie ? tie->azonB : aktmutet, form.azonosito));
            duplicates = items.recordset().recordCount() > 0 ? 1 : 0;
            showEpisodeItems(items, form.azonosito);
        }
        for (int asked = 0; asked < duplicates; ++asked) {
            if (!ask(tab.duplicateQuestion)) {
                refusedAs = AddOutcome::DuplicateDeclined;
                return false;
            }
        }
        return true;
    };
    step.write = [&]() -> gate::Outcome {
        if (const auto refusal = quantityAndCodeRefusal(form.codeText, form.quantityText))
            return told(*refusal);
        const auto code = findCodeRow(codeTables, tab, form.codeText);
        if (!code)
            return told(unknownCodeRefusal());
        ctx.azonosito = form.azonosito;
        ctx.quantityText = form.quantityText;
        ctx.processingConverted = form.convertedRecord;
        ctx.admissionDate = form.admissionDate;
        ctx.today = form.today;
        ctx.aktmutet = aktmutet;
        if (slot >= 0) {
            ctx.slotCode = slotView.codeText(slot);
            ctx.slotDuration = slotView.durationText(slot);
        }
        row = makeItemRow(tab, *code, ctx);
        // Written with the checks it rests on: the episode checked before
        // the questions may have gone while one was open, and another entry
        // may have reserved the identifier since it was chosen (a kill
        // after the write then leaves an item that no later episode is
        // given).
        if (reserving) {
            row.azonosito = QString::number(
                episode::EpisodeStore(items.database()).reserveIdentifier(form.azonosito.toLongLong()));
        } else if (const auto refusal = episodeRefusal(entered, form)) {
            return told(*refusal);
        }
        // A stored surgery lends its stored duration, whatever its box shows
        // before "Módosít"; a surgery still to be stored lends the box's,
        // which its save then writes over with what it stores.
        if (tie)
            tie = surgeryRowTie(entered, form.azonosito, form.slotRows[size_t(slot)], slotView.codeText(slot));
        if (tie && row.mkod) {
            row.azonB = tie->azonB;
            row.mido = tie->duration;
        } else if (row.mido && row.mkod && !form.newEpisode) {
            if (auto stored = storedSurgeryDuration(entered, form.azonosito, *row.mkod, ctx.aktmutet))
                row.mido = *stored;
        }
        writeRow(items.recordset(), row);
        rowid = sqlite3_last_insert_rowid(entered.handle());
        return gate::Outcome::stored();
    };
    const gate::Outcome outcome = gate::runUntold(entered, step);
    if (outcome.done() && reserving && row.azonosito != form.azonosito)
        gate::afterCommit(&items, {}, [items = &items, azonosito = row.azonosito] {
            showEpisodeItems(*items, azonosito);
            items->recordset().moveLast();
        });
    if (!outcome.done()) {
        // The look and the questions name why they stopped the add; the
        // write's refusals and the engine's failure are the gate's.
        const AddOutcome why = refusedAs != AddOutcome::Refused         ? refusedAs
                               : outcome.kind == gate::Outcome::Kind::Failed ? AddOutcome::Failed
                                                                             : AddOutcome::Refused;
        return {why, outcome.told};
    }
    if (added)
        *added = episode::EntryItem{rowid, row.azonosito, row.rkod, row.rmen};
    if (waitingSlot && !form.newEpisode && row.mkod && !tie)
        *waitingSlot = slot;
    return {AddOutcome::Stored, std::nullopt};
}

gate::Outcome deleteSelectedItem(DataConnection& items, const std::optional<episode::EpisodeOnShow>* stored,
                                 const std::function<bool()>& ask)
{
    Recordset& rs = items.recordset();
    Database& entered = *items.database();
    const gate::Told episodeGone{episode::kItemDeleteEpisodeGone, QStringLiteral("Hiba!"), platform::Critical};
    QVector<QVariant> shown;
    int position = -1;
    gate::Step step;
    step.look = [&]() -> std::optional<gate::Outcome> {
        if (rs.recordCount() == 0)
            return gate::Outcome::refused(
                {QStringLiteral("Nincs törlendő tétel!"), QStringLiteral("Figyelmeztetés"), platform::Critical});
        if (!rs.hasCurrent())
            return gate::Outcome::refused(
                {QStringLiteral("Nincs kijelölt tétel!"), QStringLiteral("Figyelmeztetés"), platform::Critical});
        // Items of an episode no longer stored, or of another patient stored
        // under its identifier meanwhile, are not asked about.
        if (!storedEpisodeHolds(entered, stored))
            return gate::Outcome::gone(episodeGone);
        // The item asked about is the one the grid showed: it goes only
        // while it is still stored as shown. Read before the question, so
        // that an item already gone, or a file another program holds, is
        // refused without asking (the step has then had its one wait).
        shown = rs.shownRow();
        position = rs.absolutePosition();
        if (!rs.storedAsShown(shown))
            throw platform::db::DbError::rowGone(entered.path());
        return std::nullopt;
    };
    step.ask = ask;
    step.write = [&]() -> gate::Outcome {
        // Asked again after the question, where the item is deleted.
        if (!storedEpisodeHolds(entered, stored))
            return gate::Outcome::gone(episodeGone);
        rs.deleteCurrent(shown);
        return gate::Outcome::stored();
    };
    const gate::Outcome outcome = gate::runUntold(entered, step);
    if (outcome.done())
        gate::afterCommit(&items, QStringLiteral("selection"), [rs = &rs, position] {
            // The selection stands on the row that followed, or on the new last.
            const int remaining = rs->recordCount();
            if (remaining > 0) {
                if (position >= remaining)
                    rs->moveLast();
                else
                    rs->setAbsolutePosition(position);
            }
        });
    return outcome;
}

gate::Outcome deleteSelectedSurgery(DataConnection& surgeries, DataConnection& items, const QString& azonosito,
                                    const std::optional<episode::EpisodeOnShow>* stored,
                                    const std::function<bool()>& ask)
{
    Recordset& rs = surgeries.recordset();
    if (!rs.hasCurrent() || !surgeries.database())
        return gate::Outcome::declined();
    Database& db = *surgeries.database();
    const gate::Told episodeGone{episode::kSurgeryDeleteEpisodeGone, QStringLiteral("Hiba!"), platform::Critical};
    QVector<QVariant> shown;
    QString mkod;
    gate::Step step;
    step.look = [&]() -> std::optional<gate::Outcome> {
        // The surgery is the one the grid showed, named by its code as
        // shown: it goes only while it is still stored as shown.
        shown = rs.shownRow();
        const QVariant shownEpisode = shown.value(rs.fieldIndex(QStringLiteral("Azonosito")));
        // Only a surgery of the episode on show: the connection may still
        // list the surgeries of an episode shown before.
        if (azonosito.trimmed().isEmpty()
            || (shownEpisode.isValid() && shownEpisode.toString().trimmed() != azonosito.trimmed()))
            return gate::Outcome::declined();
        // Nor of an episode no longer stored, or of another patient stored
        // under its identifier meanwhile.
        if (!storedEpisodeHolds(db, stored))
            return gate::Outcome::gone(episodeGone);
        // A row that reads as deleted (another program deleted it, or its
        // key now names another episode's surgery or another row) is no
        // surgery to delete, nor to ask about.
        if (!shownEpisode.isValid() || !rs.storedAsShown(shown))
            throw platform::db::DbError::rowGone(db.path());
        mkod = shown.value(rs.fieldIndex(QStringLiteral("MKod"))).toString();
        return std::nullopt;
    };
    step.ask = ask;
    step.write = [&]() -> gate::Outcome {
        // Asked again after the question, where the surgery is deleted.
        if (!storedEpisodeHolds(db, stored))
            return gate::Outcome::gone(episodeGone);
        // Only the items booked to this row go with it: another surgery of
        // the same code keeps its own. The surgeries after it move up a
        // place, and their items go with them.
        const QList<ItemTie> ties = itemTies(db, azonosito);
        const qint64 row = rs.bookmark().toLongLong();
        rs.deleteCurrent(shown);
        for (const ItemTie& tie : ties)
            if (tie.surgery == row)
                db.exec(QStringLiteral("delete from Ráfkódok where rowid = ?"), {tie.item});
        keepItemTies(db, azonosito, ties);
        return gate::Outcome::stored();
    };
    step.shows = &items;
    step.afterCommit = [items = &items, azonosito, mkod] { showSurgeryItems(*items, azonosito, mkod); };
    return gate::runUntold(db, step);
}

bool runSearch(DataConnection& connection, const SearchKind& kind, bool byCode, const QString& text)
{
    setQuery(connection, searchQuery(kind, byCode, text));
    return connection.recordset().recordCount() > 0;
}

} // namespace entry
