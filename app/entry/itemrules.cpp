/*
 * Holds the fixed description of each item tab of the surgical and ward programs, and builds from
 * it the query texts and rows the item handlers use. Tab and search-kind tables are function-local
 * statics, built on first call and returned by reference, so pointers handed out by itemTabOfKind,
 * searchKind and wardSearchKind stay valid. Query builders return the SQL with every user value in
 * the bound parameter list. makeItemRow turns a looked-up code row plus the form's context into
 * the `Ráfkódok` fields, with the tab's flags choosing pricing, unit handling, entry flags and
 * surgery slot. The refusal helpers give the message texts and style the add shows, in the order
 * it tests.
 */
#include "app/entry/itemrules.h"

#include "app/entry/quantity.h"
#include "app/entry/slots.h"
#include "platform/ui/msgbox.h"

#include <QStringList>

namespace entry {

const std::array<ItemTabInfo, kItemTabCount>& itemTabs()
{
    // The fields follow ItemTabInfo's declaration order; only the drug tab names its flags inline,
    // and the others list them in the same order, from checksSlotDurations to
    // quantityFollowsTyping.
    static const std::array<ItemTabInfo, kItemTabCount> tabs{{
        {ItemTab::Drug, 0, QStringLiteral("Gyógyszer"), QStringLiteral("sgyogy"),
         QStringLiteral("skod"), QStringLiteral("SNEV"), QStringLiteral("SME"), QStringLiteral("SAR"), 0,
         QStringLiteral("G"), QStringLiteral("G"),
         QStringLiteral("Data7"), QStringLiteral("Text1"), QStringLiteral("DBCombo2"), QStringLiteral("DBGrid3"),
         QStringLiteral("MaskEdBox17"), QStringLiteral("Text2"), QStringLiteral("SSCommand3"), QStringLiteral("SSCommand19"),
         /*checksSlotDurations*/ true, /*codeBoxLookUp*/ true, /*comboClickTakesRow*/ true,
         /*comboClickCopiesText*/ true, /*comboEnterClicks*/ true, /*gridEnterTakesCode*/ true,
         /*quantityFollowsTyping*/ false},
        {ItemTab::Material, 1, QStringLiteral("Műtéti eh. anyageszköz"), QStringLiteral("gyogyszm"),
         QStringLiteral("kod"), QStringLiteral("NEV"), QStringLiteral("ME"), QStringLiteral("AR"), 0,
         QStringLiteral("M"), QStringLiteral("M"),
         QStringLiteral("Data5"), QStringLiteral("Text5"), QStringLiteral("DBCombo3"), QStringLiteral("DBGrid2"),
         QStringLiteral("MaskEdBox18"), QStringLiteral("Text7"), QStringLiteral("SSCommand4"), QStringLiteral("SSCommand5"),
         false, true, true, false, false, true, false},
        // The diagnostics unit price is read from me_ar, the column the code
        // table carries it in; a table without it gives no price.
        {ItemTab::Diagnostics, 2, QStringLiteral("Diagnosztika"), QStringLiteral("DIAGNOS"),
         QStringLiteral("kod"), QStringLiteral("NEV"), QStringLiteral("ME"), QStringLiteral("me_ar"), 10,
         QStringLiteral("D"), QStringLiteral("D"),
         QStringLiteral("Data11"), QStringLiteral("Text31"), QStringLiteral("DBCombo4"), QStringLiteral("DBGrid7"),
         QStringLiteral("MaskEdBox19"), QStringLiteral("Text32"), QStringLiteral("SSCommand31"), QStringLiteral("SSCommand32"),
         false, false, false, false, false, false, true},
    }};
    return tabs;
}

const ItemTabInfo& itemTab(ItemTab tab)
{
    // Indexes by the enum's value, so it is for Drug, Material and Diagnostics, which hold places
    // 0 to 2 of the table.
    return itemTabs()[static_cast<int>(tab)];
}

const std::array<ItemTabInfo, kItemTabCount>& wardItemTabs()
{
    // The ward program's tabs keep the surgical drug tab's handlers, price
    // food and other services in points, and store no slot.
    static const std::array<ItemTabInfo, kItemTabCount> tabs = [] {
        // The ward drug tab starts as a copy of the surgical one and changes only its quantity box
        // and the slot-duration check.
        ItemTabInfo drug = itemTab(ItemTab::Drug);
        drug.quantityBox = QStringLiteral("MaskEdBox7");
        drug.checksSlotDurations = false;

        ItemTabInfo food{ItemTab::Food, 1, QStringLiteral("Élelmezés"), QStringLiteral("elelem"),
                         QStringLiteral("kod"), QStringLiteral("NEV"), QStringLiteral("ME"), QStringLiteral("AR"), 0,
                         QStringLiteral("L"), QStringLiteral("L"),
                         QStringLiteral("Data6"), QStringLiteral("Text5"), QStringLiteral("DBCombo3"),
                         QStringLiteral("DBGrid2"), QStringLiteral("MaskEdBox8"), QStringLiteral("Text7"),
                         QStringLiteral("SSCommand4"), QStringLiteral("SSCommand22"),
                         /*checksSlotDurations*/ false, /*codeBoxLookUp*/ true, /*comboClickTakesRow*/ true,
                         /*comboClickCopiesText*/ false, /*comboEnterClicks*/ false, /*gridEnterTakesCode*/ true,
                         /*quantityFollowsTyping*/ false};
        food.blankUnit = QStringLiteral("Nap");
        food.duplicateQuestion = QStringLiteral("Ebből a kódból már lett felvive!,Akarja újra felvinni?");

        // Other services start as a copy of food; everything not overwritten below, such as
        // codeBoxLookUp and comboClickCopiesText, stays as food has it.
        ItemTabInfo other = food;
        other.tab = ItemTab::OtherServices;
        other.tabIndex = 2;
        other.caption = QStringLiteral("Egyéb(röntg., labor)");
        other.table = QStringLiteral("egyeb");
        other.typeLetter = QStringLiteral("E");
        other.searchKind = QStringLiteral("E");
        other.connection = QStringLiteral("Data5");
        other.codeBox = QStringLiteral("Text8");
        other.combo = QStringLiteral("DBCombo4");
        other.grid = QStringLiteral("DBGrid4");
        other.quantityBox = QStringLiteral("MaskEdBox9");
        other.quantityText = QStringLiteral("Text9");
        other.addButton = QStringLiteral("SSCommand5");
        other.searchButton = QStringLiteral("SSCommand23");
        other.comboEnterClicks = true;
        other.quantityFollowsTyping = true;
        // Cleared so that a blank unit on this tab is stored as it is, unlike food's.
        other.blankUnit.clear();
        other.duplicateQuestion = QStringLiteral("Ebből a kódból már lett felvive!Akarja felvinni?");
        other.hintColumn = QStringLiteral("space20");

        // Both ward-only tabs price in points and leave Manuális and Fdat to the table's defaults;
        // the drug tab keeps the surgical pricing.
        for (ItemTabInfo* tab : {&food, &other}) {
            tab->pricedInPoints = true;
            tab->writesEntryFlags = false;
        }
        // None of the three books items to a slot, so makeItemRow returns before AzonB, Mkod and
        // Mido, and each asks its duplicate question once for every stored item of the code.
        for (ItemTabInfo* tab : {&drug, &food, &other}) {
            tab->bookedToSurgery = false;
            tab->duplicateForEveryItem = true;
        }
        // Only the drug search closes the entry frame while it is open.
        food.searchDisablesEntry = false;
        other.searchDisablesEntry = false;
        return std::array<ItemTabInfo, kItemTabCount>{drug, food, other};
    }();
    return tabs;
}

const ItemTabInfo* itemTabOfKind(const QString& kind)
{
    // Searches the surgical tabs only; a ward kind such as "L" or "E" gives nullptr.
    for (const auto& tab : itemTabs()) {
        if (tab.searchKind == kind)
            return &tab;
    }
    return nullptr;
}

BoundQuery narrowingQuery(const ItemTabInfo& tab, const QString& typed)
{
    // A blank or all-space text lists the whole table; otherwise the text is bound untrimmed, with
    // "*" appended as the engine's wildcard.
    if (typed.trimmed().isEmpty())
        return wholeTableQuery(tab);
    return {QStringLiteral("select * from %1 where %2 like ? order by %2").arg(tab.table, tab.codeColumn),
            {typed + u'*'}};
}

BoundQuery wholeTableQuery(const ItemTabInfo& tab)
{
    // The table and column names come from the fixed tab data and are pasted into the text; only
    // values are bound.
    return {QStringLiteral("select * from %1 order by %2").arg(tab.table, tab.codeColumn), {}};
}

BoundQuery codeCriterion(const ItemTabInfo& tab, const QString& code)
{
    // Only the condition, without select or table, for callers that apply it as a filter.
    return {QStringLiteral("%1 = ?").arg(tab.codeColumn), {code}};
}

BoundQuery exactCodeQuery(const ItemTabInfo& tab, const QString& code)
{
    return {QStringLiteral("select * from %1 where %2 = ?").arg(tab.table, tab.codeColumn), {code}};
}

BoundQuery episodeItemsQuery(const QString& azonosito)
{
    return {QStringLiteral("select * from Ráfkódok where Azonosito = ?"), {azonosito}};
}

QString sameSurgeryCode(const QString& a, const QString& b)
{
    return QStringLiteral("trim(%1) = trim(%2) collate HUNOCASE").arg(a, b);
}

BoundQuery surgeryItemsQuery(const QString& azonosito, const QString& mkod)
{
    // Mkod is compared through sameSurgeryCode, so a padded stored code matches the code typed
    // without blanks.
    return {QStringLiteral("select * from Ráfkódok where Azonosito = ? and ") + sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?")), {azonosito, mkod}};
}

BoundQuery entryItemsQuery(const episode::EntryItems& items, const std::optional<QString>& mkod)
{
    // No item yet: a query that finds no row by its key, and so never
    // reads the table.
    if (items.isEmpty())
        return {QStringLiteral("select * from Ráfkódok where rowid = 0 and rowid = 1"), {}};
    // Each stored item adds one parenthesised alternative, all joined with "or", and four
    // parameters in the same order as its placeholders.
    QStringList rows;
    QVariantList params;
    for (const episode::EntryItem& item : items) {
        // "is" instead of "=" lets a null Rkod or Rmen match a null in the entry item, so a row
        // whose code or quantity was stored null is still found.
        rows << QStringLiteral("(rowid = ? and Azonosito = ? and Rkod is ? and Rmen is ?)");
        params << item.rowid << item.azonosito << item.rkod << item.rmen;
    }
    QString sql = QStringLiteral("select * from Ráfkódok where (") + rows.join(QStringLiteral(" or ")) + u')';
    // The optional surgery condition is joined with "and" to the whole parenthesised group, so it
    // narrows every alternative.
    if (mkod) {
        sql += QStringLiteral(" and ") + sameSurgeryCode(QStringLiteral("Mkod"), QStringLiteral("?"));
        params << *mkod;
    }
    return {sql + QStringLiteral(" order by rowid"), params};
}

BoundQuery duplicateItemsQuery(const QString& rkod, const QString& azonB, const QString& azonosito)
{
    return {QStringLiteral("select * from ráfkódok where Rkod = ? and AzonB = ? and Azonosito = ?"),
            {rkod, azonB, azonosito}};
}

QString dateText(const QDate& day)
{
    // E.g. a QDate of 2005-08-24 gives "2005.08.24.", with two-digit month and day and a closing
    // dot.
    return day.toString(QStringLiteral("yyyy.MM.dd."));
}

ItemRow makeItemRow(const ItemTabInfo& tab, const CodeRow& code, const ItemContext& ctx)
{
    ItemRow row;
    row.azonosito = ctx.azonosito;
    row.rkod = code.code;
    row.rmen = ctx.quantityText;
    row.rmegnevezes = code.name;
    // A missing or null price leaves the value Ertek unset, whatever the quantity.
    const bool priced = code.price.isValid() && !code.price.isNull();
    if (tab.pricedInPoints) {
        // A code without points leaves points, unit price and value empty.
        row.pont = priced ? code.price : QVariant();
        // With a price of 10 points and quantity "2": Pont is 10, Egységár is 10 × kPointValue,
        // and Ertek is that unit price times 2.
        row.egysegar = priced ? QVariant(code.price.toDouble() * kPointValue) : QVariant();
    } else {
        // Tabs outside points store 0 points and the price column as the unit price.
        row.pont = 0.0;
        row.egysegar = code.price;
    }
    if (priced) {
        // A quantity parseQuantity cannot read counts as 0, giving a value of 0 rather than none.
        const double quantity = parseQuantity(ctx.quantityText).value_or(0.0);
        row.ertek = row.egysegar.toDouble() * quantity;
    }
    row.tipus = tab.typeLetter;
    row.me = code.unit;
    const bool hasUnit = code.unit.isValid() && !code.unit.isNull();
    // Only the diagnostics tab sets a length (10), so a longer unit is cut to its first 10
    // characters; a null unit stays null.
    if (tab.unitMaxLength > 0 && hasUnit)
        row.me = code.unit.toString().left(tab.unitMaxLength);
    // Only a unit that is present but made of blanks takes blankUnit; a null unit is kept null.
    if (!tab.blankUnit.isEmpty() && hasUnit && code.unit.toString().trimmed().isEmpty())
        row.me = tab.blankUnit;
    if (tab.writesEntryFlags) {
        row.manualis = !ctx.processingConverted;
        // An empty admission date box stores today in dateText's form; otherwise the box's text is
        // stored as typed.
        row.fdat = ctx.admissionDate == kEmptyDate ? dateText(ctx.today) : ctx.admissionDate;
    }
    if (!tab.bookedToSurgery)
        return row;
    row.azonB = ctx.aktmutet;
    // Mkod and Mido come from the slot's boxes only when aktmutet is a slot digit per
    // slotFromDigit; otherwise just AzonB is written, possibly empty.
    if (slotFromDigit(ctx.aktmutet) >= 0) {
        row.mkod = ctx.slotCode;
        // The slot's duration box text is stored with ":00" appended.
        row.mido = ctx.slotDuration + QStringLiteral(":00");
    }
    return row;
}

std::optional<Refusal> quantityAndCodeRefusal(const QString& codeText, const QString& quantityText)
{
    const int critical = platform::Critical;
    // A blank quantity skips the format test, so with a blank code and the quantity "x" the format
    // refusal comes first, and with a blank code and a blank quantity the missing-code refusal
    // does.
    if (!quantityText.trimmed().isEmpty() && !quantityTextAcceptable(quantityText))
        return Refusal{QStringLiteral("Nem jó a mennyiség formátuma!"), QStringLiteral("Hiba!"), critical};
    if (codeText.trimmed().isEmpty())
        return Refusal{QStringLiteral("Nincs kiválasztott kód!"), QStringLiteral("Hiba!"), critical};
    if (quantityText.trimmed().isEmpty())
        return Refusal{QStringLiteral("Meg kell adnia a mennyiséget is!"), QStringLiteral("Hiba!"), critical};
    return std::nullopt;
}

Refusal unknownCodeRefusal()
{
    return Refusal{QStringLiteral("Nincs ilyen kód!"), QStringLiteral("Hiba!"), platform::Critical};
}

const SearchKind* searchKind(const QString& label18)
{
    // "MAP" and "M" name no code box to empty when nothing is found.
    static const std::array<SearchKind, 4> kinds{{
        {QStringLiteral("D"), QStringLiteral("Data11"), QStringLiteral("DIAGNOS"), QStringLiteral("KOD"),
         QStringLiteral("NEV"), QStringLiteral("Text31"), QStringLiteral("Nincs ilyen kódú!"),
         QStringLiteral("Nincs ilyen nevű diagnózis!")},
        {QStringLiteral("G"), QStringLiteral("Data7"), QStringLiteral("SGYOGY"), QStringLiteral("SKOD"),
         QStringLiteral("SNEV"), QStringLiteral("Text1"), QStringLiteral("Nincs ilyen kódú gyógyszer!"),
         QStringLiteral("Nincs ilyen nevű gyógyszer!")},
        {QStringLiteral("MAP"), QStringLiteral("Data12"), QStringLiteral("Mutet_ap"), QStringLiteral("KOD"),
         QStringLiteral("NEV"), QString(), QStringLiteral("Nincs ilyen kódú!"),
         QStringLiteral("Nincs ilyen nevű műtét!")},
        {QStringLiteral("M"), QStringLiteral("Data5"), QStringLiteral("GYOGYSZM"), QStringLiteral("KOD"),
         QStringLiteral("NEV"), QString(), QStringLiteral("Nincs ilyen kódú!"),
         QStringLiteral("Nincs ilyen nevű műtéti anyag!")},
    }};
    // Label18 is compared exactly, case included; "g" finds no kind.
    for (const auto& kind : kinds) {
        if (kind.kind == label18)
            return &kind;
    }
    return nullptr;
}

const SearchKind* wardSearchKind(const QString& label18)
{
    // The ward program says only "Nincs ilyen!", in a plain box.
    static const std::array<SearchKind, 3> kinds = [] {
        std::array<SearchKind, 3> k{{
            {QStringLiteral("G"), QStringLiteral("Data7"), QStringLiteral("SGYOGY"), QStringLiteral("SKOD"),
             QStringLiteral("SNEV"), QStringLiteral("Text1"), {}, {}},
            {QStringLiteral("L"), QStringLiteral("Data6"), QStringLiteral("ELELEM"), QStringLiteral("KOD"),
             QStringLiteral("NEV"), QString(), {}, {}},
            {QStringLiteral("E"), QStringLiteral("Data5"), QStringLiteral("EGYEB"), QStringLiteral("KOD"),
             QStringLiteral("NEV"), QString(), {}, {}},
        }};
        // Every ward kind shares one not-found text in an OK-only box with no title, replacing the
        // surgical defaults.
        for (SearchKind& kind : k) {
            kind.notFoundByCode = kind.notFoundByName = QStringLiteral("Nincs ilyen!");
            kind.notFoundStyle = platform::OkOnly;
            kind.notFoundTitle.clear();
        }
        return k;
    }();
    for (const auto& kind : kinds) {
        if (kind.kind == label18)
            return &kind;
    }
    return nullptr;
}

BoundQuery searchQuery(const SearchKind& kind, bool byCode, const QString& text)
{
    // By code the text is a prefix, "ab" binding "ab*"; by name it may occur anywhere, binding
    // "*ab*", and the hits are still ordered by code.
    if (byCode)
        return {QStringLiteral("select * from %1 where %2 like ? order by %2").arg(kind.table, kind.codeColumn),
                {text + u'*'}};
    return {QStringLiteral("select * from %1 where %2 like ? order by %3").arg(kind.table, kind.nameColumn,
                                                                          kind.codeColumn),
            {u'*' + text + u'*'}};
}

BoundQuery restoreQuery(const SearchKind& kind)
{
    // Gives back the kind's whole table in code order, as before any search.
    return {QStringLiteral("select * from %1 order by %2").arg(kind.table, kind.codeColumn), {}};
}

} // namespace entry
