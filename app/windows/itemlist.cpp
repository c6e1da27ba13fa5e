#include "app/windows/itemlist.h"

#include "app/windows/fittingsize.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlitestatement.h"
#include "platform/print/drawtarget.h"
#include "platform/sys/regional.h"
#include "printlib/clsPrint.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace overview {

namespace {

constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kRight = 2;
constexpr float kRowHeight = 5;

// The item row, in millimetres from the left margin, in both programs. The
// quantity has no box of its own: it ends before the unit column and may
// reach back to the end of the name column.
constexpr float kNameLeft = 23;
constexpr float kNameRight = 130;
constexpr float kUnitLeft = 138;
constexpr float kUnitPriceLeft = 145;
constexpr float kUnitPriceRight = 160;
constexpr float kValueLeft = 162;
constexpr float kValueRight = 180;
// Clear space kept between two texts of a row.
constexpr float kGap = 0.5f;
// The title box of the page header, from the left margin to here; texts
// keep this far from a box's edge (the header line and the first column
// start 1 mm right of the margin).
constexpr float kTitleBoxRight = 177;
constexpr float kTextInset = 1;
// Widths are measured at a fine resolution; a printer or the preview rounds
// the font to whole pixels and may draw a text up to this much wider.
constexpr double kRoundingSlack = 1.03;
// No text is shrunk below this size, however long it is.
constexpr float kSmallestFontSize = 3;

// Measures text in millimetres with the font rules the pages are drawn with.
// A month's list measures every cell of tens of thousands of rows: the
// metrics of each size are made once.
class Ruler : public platform::DrawTarget {
public:
    Ruler() : DrawTarget(1200, 1200) { setScaleMode(platform::vbMillimeters); }

    double width(const QString& text, float points, bool bold)
    {
        Size& size = sized(points, bold);
        auto known = size.widths.constFind(text);
        if (known != size.widths.cend())
            return *known;
        if (size.widths.size() > 100000)
            size.widths.clear();
        const double w = size.metrics.horizontalAdvance(text) * unitsPerPxX() * kRoundingSlack;
        size.widths.insert(text, w);
        return w;
    }
    double ascent(float points) { return sized(points, false).metrics.ascent() * unitsPerPxY(); }

protected:
    platform::Surface* surface() override { return nullptr; } // never draws

private:
    // The texts of a list repeat (units, quantities, amounts, the names of
    // the same codes), so their widths are kept.
    struct Size {
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    Size& sized(float points, bool bold)
    {
        const int key = int(std::lround(points * 100)) * 2 + (bold ? 1 : 0);
        auto it = m_sizes.find(key);
        if (it == m_sizes.end()) {
            FontName = QStringLiteral("Arial");
            FontSize = points;
            FontBold = bold;
            FontItalic = false;
            it = m_sizes.emplace(key, Size{QFontMetricsF(currentFont()), {}}).first;
        }
        return it->second;
    }
    std::map<int, Size> m_sizes;
};

Ruler& ruler()
{
    static Ruler r;
    return r;
}

// The longest beginning of text, in whole characters, that fits in widthMm
// in the body size.
QString wholeCharacters(const QString& text, float widthMm)
{
    if (ruler().width(text, kBodyFontSize, false) <= widthMm)
        return text;
    // The longest fitting length, found by halving: a long name costs a
    // handful of measurements, not one per character.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (ruler().width(text.left(mid), kBodyFontSize, false) <= widthMm)
            fits = mid;
        else
            tooLong = mid;
    }
    // Never half of a surrogate pair.
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;
    return text.left(fits);
}

// The body size, or the largest size below it (in tenths of a point) at
// which text fits in widthMm.
float fittingSize(const QString& text, float widthMm)
{
    return printfit::fittingSize(kBodyFontSize, kSmallestFontSize, widthMm,
                                 [&text](float size) { return ruler().width(text, size, false); });
}

// A body label at y, absolute, in the list's body size, as the document
// would hold it had it been added to its labels.
printlib::clsLabelAttributes& cell(std::vector<printlib::clsLabelAttributes>& out, const QString& text, float left,
                                   float right, float y, bool bold = false, bool italic = false, int align = kLeft)
{
    printlib::clsLabelAttributes& l = out.emplace_back();
    l.Caption = text;
    l.Left = left;
    l.Top = y;
    l.Right = right;
    l.Bottom = y + kRowHeight;
    l.PositionIsAbsolute = true;
    l.FontSize = kBodyFontSize;
    l.FontBold = bold;
    l.FontItalic = italic;
    l.Align = align;
    return l;
}

// A text that is never cut, right-aligned in its box: smaller when it does
// not fit, lowered so that it stands on the row's baseline, and drawn
// unclipped so that no rounding of the device can take a digit off its left
// end.
void wholeRightAligned(std::vector<printlib::clsLabelAttributes>& out, const QString& text, float left, float right,
                       float y)
{
    const float size = fittingSize(text, right - left);
    const float lowered = float(ruler().ascent(kBodyFontSize) - ruler().ascent(size));
    cell(out, text, left, right, y + lowered, false, false, kRight | platform::DT_NOCLIP).FontSize = size;
}

double number(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? 0.0 : v.toDouble();
}

void addRepeats(printlib::clsPrint& job, const QString& institution, const QString& today)
{
    auto& r = job.Repeats;
    r.AddLabel(institution, 1, 5, 180, 15, false, kLeft, 0, QStringLiteral("Arial"), 12, true);
    r.AddLabel(QStringLiteral("Ráfordítási tételek"), 60, 19, 120, 25, false, kCentre, 0, QStringLiteral("Arial"), 14,
               true);
    r.AddLabel(QStringLiteral("&[Page]. oldal"), 60, 264, 120, 268, false, kCentre, 0, QStringLiteral("Arial"), 10);
    // The date ends inside the title box, as far from its right edge as the
    // header and the body rows begin from its left one.
    r.AddLabel(QStringLiteral(" ") + today, 100, 20, kTitleBoxRight - kTextInset, 26, false, kRight, 0,
               QStringLiteral("Arial"), 10, true);
    r.AddRectangle(0, 2, 0, 18, kTitleBoxRight, 26, 0, platform::vbFSTransparent);
    r.AddLine(0, 260, job.PrintableWidth(), 260, 1, 0);
}

// Where a text right-aligned in its box begins on paper.
float rightAlignedStart(const QString& text, float left, float right)
{
    if (text.isEmpty())
        return right;
    return std::max(left, float(right - ruler().width(text, fittingSize(text, right - left), false)));
}

// The body rows by kind. The headings (an episode row and its "Műtét:" rows)
// keep the rows after them up to the first item, so none of them ends a
// page; the totals stand a row lower than the place they take and never
// open a page on their own.
enum class RowKind : std::uint8_t { Episode, Surgery, Item, Totals };

float gapBefore(RowKind kind)
{
    return kind == RowKind::Totals ? kRowHeight : 0;
}

// How far below a row's top the next row's place lies.
float advance(RowKind kind)
{
    return kind == RowKind::Totals ? 2 * kRowHeight : kRowHeight;
}

// Amounts kept once each, by their exact value: a number stands for an
// amount (0 for none), as the text pool's numbers stand for texts.
class AmountPool {
public:
    static constexpr std::uint32_t kNone = 0;

    std::uint32_t intern(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (2 * (m_values.size() + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = spread(bits) & mask;; i = (i + 1) & mask) {
            const std::uint32_t id = m_slots[i];
            if (id == 0) {
                m_values.push_back(bits);
                m_slots[i] = std::uint32_t(m_values.size());
                return m_slots[i];
            }
            if (m_values[id - 1] == bits)
                return id;
        }
    }
    double value(std::uint32_t id) const
    {
        double v = 0;
        std::memcpy(&v, &m_values[id - 1], sizeof v);
        return v;
    }

private:
    static std::size_t spread(std::uint64_t bits) { return std::size_t((bits ^ (bits >> 29)) * 0x9e3779b97f4a7c15ull >> 17); }
    void grow()
    {
        std::vector<std::uint32_t> table(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
        const std::size_t mask = table.size() - 1;
        for (std::uint32_t id = 1; id <= m_values.size(); ++id) {
            std::size_t i = spread(m_values[id - 1]) & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = id;
        }
        m_slots.swap(table);
    }
    std::vector<std::uint64_t> m_values;
    std::vector<std::uint32_t> m_slots;
};

// The list's body rows as the document keeps them: each row its kind and
// the numbers of its texts and amounts, written one after the other in as
// few bytes as each number needs (a year's item row takes about ten). Where
// a row stands follows from the kinds of the rows before it on its page;
// its cells (the cuts, the fitted sizes) are worked out only when a page
// that holds it is drawn.
class ListRows : public printlib::clsRowSource {
public:
    explicit ListRows(const ItemListColumns& columns) : m_columns(columns) {}

    void reserve(std::size_t rows) { m_marks.reserve(rows / kMarkEvery + 1); }
    std::uint32_t count() const { return m_count; }

    void addEpisode(const ListedEpisode& e)
    {
        add(RowKind::Episode, {text(e.tSzam), text(e.taj), text(e.fdat + QStringLiteral(" / ") + e.fido),
                               text(e.tdat + QStringLiteral(" / ") + e.tido), text(e.okod)});
    }
    void addSurgery(const ListedSurgery& s) { add(RowKind::Surgery, {text(s.mkod), text(s.mido)}); }
    void addItem(const ListedItem& i)
    {
        const bool hasUnit = !i.me.isNull() && i.me.isValid();
        add(RowKind::Item, {text(i.rkod), text(i.name), text(i.rmen), hasUnit ? text(i.me.toString()) : kNoUnit,
                            amount(i.unitPrice), amount(i.value)});
    }
    void addTotals(double unitPrices, double values)
    {
        add(RowKind::Totals, {m_amounts.intern(unitPrices), m_amounts.intern(values)});
    }

    void labelsOf(std::uint32_t first, std::uint32_t end,
                  std::vector<printlib::clsLabelAttributes>& out) const override
    {
        end = std::min(end, count());
        if (first >= end)
            return;
        // From the mark at or before the first row, read on to it.
        std::uint32_t at = m_marks[first / kMarkEvery];
        Cells cells{};
        for (std::uint32_t r = first - first % kMarkEvery; r < first; ++r)
            read(at, cells);
        float place = kFirstRowY;
        for (std::uint32_t r = first; r < end; ++r) {
            const RowKind kind = read(at, cells);
            const float y = place + gapBefore(kind);
            draw(kind, cells, y, out);
            place += gapBefore(kind) + advance(kind);
        }
    }

private:
    static constexpr std::uint32_t kNoUnit = 0xFFFFFFFFu;
    // Where every so many rows begin is kept, so a page's rows are found
    // without reading the rows before them.
    static constexpr std::uint32_t kMarkEvery = 64;
    // The bytes lie in chunks; a row never crosses from one into the next,
    // so a row's place is its chunk and offset packed as (chunk << 16) |
    // offset.
    static constexpr int kChunkBits = 16;
    static constexpr std::size_t kChunk = std::size_t(1) << kChunkBits;
    static constexpr std::size_t kLongestRow = 1 + 6 * 5;

    struct Cells {
        std::uint32_t c[6];
    };

    static int cellsOf(RowKind kind)
    {
        switch (kind) {
        case RowKind::Episode: return 5;
        case RowKind::Item: return 6;
        case RowKind::Surgery:
        case RowKind::Totals: break;
        }
        return 2;
    }

    std::uint32_t text(const QString& t) { return m_texts.intern(t); }
    std::uint32_t amount(const QVariant& v)
    {
        return v.isNull() || !v.isValid() ? AmountPool::kNone : m_amounts.intern(v.toDouble());
    }
    void add(RowKind kind, std::initializer_list<std::uint32_t> cells)
    {
        if (m_used + kLongestRow > kChunk) {
            m_chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kChunk));
            m_used = 0;
        }
        if (m_count % kMarkEvery == 0)
            m_marks.push_back(std::uint32_t(((m_chunks.size() - 1) << kChunkBits) | m_used));
        std::uint8_t* to = m_chunks.back().get() + m_used;
        std::uint8_t* const from = to;
        *to++ = std::uint8_t(kind);
        for (std::uint32_t c : cells) {
            // One more than the number, so that "no unit" (all ones) is 0;
            // seven bits a byte, the high bit telling another follows.
            std::uint32_t v = c + 1;
            while (v >= 0x80) {
                *to++ = std::uint8_t(v | 0x80);
                v >>= 7;
            }
            *to++ = std::uint8_t(v);
        }
        m_used += std::size_t(to - from);
        ++m_count;
    }
    // The row at `at`, which then stands on the next row.
    RowKind read(std::uint32_t& at, Cells& cells) const
    {
        const std::uint8_t* chunk = m_chunks[at >> kChunkBits].get();
        std::size_t i = at & (kChunk - 1);
        const auto kind = RowKind(chunk[i++]);
        const int n = cellsOf(kind);
        for (int k = 0; k < n; ++k) {
            std::uint32_t v = 0;
            for (int shift = 0;; shift += 7) {
                const std::uint8_t b = chunk[i++];
                v |= std::uint32_t(b & 0x7f) << shift;
                if (!(b & 0x80))
                    break;
            }
            cells.c[k] = v - 1;
        }
        // The next row lies in the next chunk when this one had no room
        // left for a row of any kind.
        at = i + kLongestRow > kChunk ? std::uint32_t(((at >> kChunkBits) + 1) << kChunkBits)
                                      : std::uint32_t((at & ~std::uint32_t(kChunk - 1)) | i);
        return kind;
    }
    QString textOf(std::uint32_t id) const { return m_texts.text(id); }
    QString moneyOf(std::uint32_t id) const
    {
        return id == AmountPool::kNone ? QString() : moneyText(m_amounts.value(id));
    }

    void draw(RowKind kind, const Cells& cells, float y, std::vector<printlib::clsLabelAttributes>& out) const
    {
        const std::uint32_t* c = cells.c;
        const ItemListColumns& cols = m_columns;
        switch (kind) {
        case RowKind::Episode:
            cell(out, textOf(c[0]), 1, 30, y, true);
            cell(out, textOf(c[1]), 35, 60, y, true);
            cell(out, textOf(c[2]), cols.admissionLeft, cols.admissionRight, y);
            cell(out, textOf(c[3]), cols.dischargeLeft, cols.dischargeRight, y);
            cell(out, textOf(c[4]), cols.wardLeft, cols.wardRight, y);
            break;
        case RowKind::Surgery:
            cell(out, QStringLiteral("Műtét: ") + textOf(c[0]), 3, 25, y, true, true);
            cell(out, textOf(c[1]), 30, 50, y);
            break;
        case RowKind::Item: {
            const QString unitPrice = moneyOf(c[4]);
            const QString value = moneyOf(c[5]);
            cell(out, QStringLiteral(" - ") + textOf(c[0]), 5, 20, y);
            cell(out, wholeCharacters(textOf(c[1]), kNameRight - kNameLeft), kNameLeft, kNameRight, y);
            wholeRightAligned(out, textOf(c[2]), kNameRight + kGap, kUnitLeft - kGap, y);
            if (c[3] != kNoUnit) {
                // The unit runs on into the amounts' columns as far as their
                // figures leave room, and is cut by whole characters before
                // the first one.
                const float end = std::min(rightAlignedStart(unitPrice, kUnitPriceLeft, kUnitPriceRight),
                                           rightAlignedStart(value, kValueLeft, kValueRight))
                    - kGap;
                cell(out, wholeCharacters(textOf(c[3]), end - kUnitLeft), kUnitLeft, end, y);
            }
            wholeRightAligned(out, unitPrice, kUnitPriceLeft, kUnitPriceRight, y);
            wholeRightAligned(out, value, kValueLeft, kValueRight, y);
            break;
        }
        case RowKind::Totals:
            cell(out, QStringLiteral("Összesen"), 120, 140, y, true);
            wholeRightAligned(out, moneyText(m_amounts.value(c[0])), kUnitPriceLeft, kUnitPriceRight, y);
            wholeRightAligned(out, moneyText(m_amounts.value(c[1])), kValueLeft, kValueRight, y);
            break;
        }
    }

    const ItemListColumns m_columns;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    std::size_t m_used = kChunk; // bytes used of the last chunk: full until there is one
    std::vector<std::uint32_t> m_marks;
    std::uint32_t m_count = 0;
    printlib::TextPool m_texts;
    AmountPool m_amounts;
};

} // namespace

const ItemListColumns& ItemListColumns::surgical()
{
    static const ItemListColumns c{60, 105, 105, 140, 150, 180};
    return c;
}

const ItemListColumns& ItemListColumns::ward()
{
    static const ItemListColumns c{55, 95, 95, 130, 135, 160};
    return c;
}

QString EpisodeSelection::recordSource() const
{
    QString source = QStringLiteral("select * from alap");
    if (!where.isEmpty())
        source += QStringLiteral(" where ") + where;
    if (!order.isEmpty())
        source += QStringLiteral(" order by ") + order;
    return source;
}

namespace {

// The rows of a table that belongs to the episodes (surgeries or items),
// each led by its episode's rowid, in the selection's order and then in
// the table's stored order. The table's columns are renamed inside a
// subquery so that the selection's condition and order, written with the
// episode table's bare column names, name only the episode's columns.
QString childRowsSql(const EpisodeSelection& selection, const QString& table, const QStringList& columns)
{
    QStringList inner{QStringLiteral("rowid AS l_row"), QStringLiteral("Azonosito AS l_owner")};
    QStringList outer{QStringLiteral("alap.rowid")};
    for (int c = 0; c < columns.size(); ++c) {
        inner << QStringLiteral("%1 AS l_%2").arg(platform::db::dialect::quoteIdent(columns[c])).arg(c);
        outer << QStringLiteral("c.l_%1").arg(c);
    }
    // The children carry the identifier as its text, as the overview's own
    // narrowing binds it.
    QString sql = QStringLiteral("SELECT %1 FROM alap JOIN (SELECT %2 FROM %3) AS c "
                                 "ON c.l_owner = ifnull(trim(alap.Azonosito), '')")
                      .arg(outer.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
                           platform::db::dialect::quoteIdent(table));
    if (!selection.where.isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(selection.where);
    sql += selection.order.isEmpty() ? QStringLiteral(" ORDER BY alap.rowid, c.l_row")
                                     : QStringLiteral(" ORDER BY %1, alap.rowid, c.l_row").arg(selection.order);
    return sql;
}

// A statement of the walk, its values bound, standing on its first row.
class Walk {
public:
    Walk(platform::db::Database& db, const QString& sql, const QVariantList& params)
    {
        QVariantList bound = params;
        m_st = std::make_unique<platform::db::Statement>(db, db.translate(sql, &bound));
        m_st->bindAll(bound);
        m_onRow = m_st->step();
    }
    // Whether the statement stands on a row of the episode of that rowid.
    bool at(qint64 episode) const { return m_onRow && m_st->columnInt64(0) == episode; }
    bool onRow() const { return m_onRow; }
    void next() { m_onRow = m_st->step(); }
    QVariant value(int column) const { return m_st->columnValue(column); }
    QString text(int column) const { return m_st->columnValue(column).toString(); }
    qint64 key() const { return m_st->columnInt64(0); }

private:
    std::unique_ptr<platform::db::Statement> m_st;
    bool m_onRow = false;
};

} // namespace

void forEachListedEpisode(platform::db::Database& db, const EpisodeSelection& selection, bool withSurgeries,
                          const std::function<void(const ListedEpisode&)>& take)
{
    QString episodesSql =
        QStringLiteral("SELECT rowid, Azonosito, T_szam, Taj, Fdat, Fido, Tdat, Tido, Okod FROM alap");
    if (!selection.where.isEmpty())
        episodesSql += QStringLiteral(" WHERE (%1)").arg(selection.where);
    episodesSql += selection.order.isEmpty() ? QStringLiteral(" ORDER BY rowid")
                                             : QStringLiteral(" ORDER BY %1, rowid").arg(selection.order);
    Walk episodes(db, episodesSql, selection.params);
    std::optional<Walk> surgeries;
    if (withSurgeries)
        surgeries.emplace(db, childRowsSql(selection, QStringLiteral("műtétek"), {QStringLiteral("Mkod"), QStringLiteral("Mido")}),
                          selection.params);
    Walk items(db,
               childRowsSql(selection, QStringLiteral("Ráfkódok"),
                            {QStringLiteral("Rkod"), QStringLiteral("Rmegnevezés"), QStringLiteral("Rmen"),
                             QStringLiteral("Me"), QStringLiteral("Egységár"), QStringLiteral("Érték")}),
               selection.params);

    // One episode at a time: its rows are handed over and then let go.
    ListedEpisode e;
    for (; episodes.onRow(); episodes.next()) {
        const qint64 key = episodes.key();
        e.identifier = episodes.text(1).trimmed();
        e.tSzam = episodes.text(2);
        e.taj = episodes.text(3);
        e.fdat = episodes.text(4);
        e.fido = episodes.text(5);
        e.tdat = episodes.text(6);
        e.tido = episodes.text(7);
        e.okod = episodes.text(8);
        e.surgeries.clear();
        e.items.clear();
        for (; surgeries && surgeries->at(key); surgeries->next())
            e.surgeries.push_back({surgeries->text(1), surgeries->text(2)});
        for (; items.at(key); items.next())
            e.items.push_back({items.text(1), items.text(2), items.text(3), items.value(4), items.value(5),
                               items.value(6)});
        take(e);
    }
}

ListedCounts countListed(platform::db::Database& db, const EpisodeSelection& selection, bool withSurgeries)
{
    const QString where = selection.where.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(selection.where);
    auto count = [&](const QString& sql) {
        QVariantList bound = selection.params;
        platform::db::Statement st(db, db.translate(sql, &bound));
        st.bindAll(bound);
        return st.step() ? st.columnInt64(0) : 0;
    };
    // The children are counted as the walk joins them to their episodes.
    auto children = [&](const QString& table) {
        return count(QStringLiteral("SELECT count(*) FROM alap JOIN (SELECT Azonosito AS l_owner FROM %1) AS c "
                                    "ON c.l_owner = ifnull(trim(alap.Azonosito), '')")
                         .arg(platform::db::dialect::quoteIdent(table))
                     + where);
    };
    ListedCounts counts;
    counts.episodes = count(QStringLiteral("SELECT count(*) FROM alap") + where);
    counts.surgeries = withSurgeries ? children(QStringLiteral("műtétek")) : 0;
    counts.items = children(QStringLiteral("Ráfkódok"));
    return counts;
}

QString moneyText(double value)
{
    return platform::formatNumber(value, 2, true);
}

void raford_fej(printlib::clsPrint& job, const ItemListColumns& c)
{
    auto heading = [&job](const QString& text, float left, float right) {
        auto l = job.Labels.Add(text, left, 4, right, 9, true);
        l->FontBold = true;
        l->FontSize = 10;
        l->Align = kLeft;
    };
    heading(QStringLiteral("Törzsszám"), 1, 30);
    heading(QStringLiteral("TAJ"), 35, 60);
    heading(QStringLiteral("Felvételi dátum/idő"), c.admissionLeft, c.admissionRight);
    heading(QStringLiteral("Távozási dátum/idő"), c.dischargeLeft, c.dischargeRight);
    heading(QStringLiteral("Osztálykód"), c.wardLeft, c.wardRight);
    // Placed after the last heading in the flow: 3 mm under its lower edge.
    auto rule = job.Rectangles.Add(0, 3, job.PrintableWidth(), 3, false);
    rule->BorderWidth = 1;
    rule->BorderColor = 0;
}

void buildItemList(printlib::clsPrint& job, const QString& institution, const QString& today,
                   const std::vector<ListedEpisode>& episodes, const ItemListColumns& c)
{
    ItemListLayout layout(job, institution, today, c);
    ListedCounts counts{qint64(episodes.size()), 0, 0};
    for (const ListedEpisode& e : episodes) {
        counts.surgeries += qint64(e.surgeries.size());
        counts.items += qint64(e.items.size());
    }
    layout.reserve(counts);
    for (const ListedEpisode& e : episodes)
        layout.add(e);
}

// Walks the rows down the pages. A full page is noted when a row leaves the
// next place past the threshold; the break and the new page's headings are
// only queued once another row really comes. A row that must keep the next
// one with it moves to a new page when the two would not both fit. Each
// page's rows are one run of the document's rows.
class ItemListLayout::Body {
public:
    Body(printlib::clsPrint& job, const ItemListColumns& columns)
        : m_job(job), m_columns(columns), m_rows(std::make_shared<ListRows>(columns))
    {
        job.RowRuns.setSource(m_rows);
        job.RowRuns.Add(0);
    }

    void reserve(std::size_t rows) { m_rows->reserve(rows); }

    void add(const ListedEpisode& e)
    {
        const Shape shape{int(e.surgeries.size()), int(e.items.size())};
        const int n = shape.count();
        double unitPriceSum = 0;
        double valueSum = 0;
        for (const ListedItem& i : e.items) {
            unitPriceSum += number(i.unitPrice);
            valueSum += number(i.value);
        }
        for (int i = 0; i < n;) {
            if (shape.isRegularItem(i)) {
                // Items between the first and the last keep nothing with
                // them: where their pages change is a matter of counting.
                const int end = shape.lastItem();
                while (i < end) {
                    if (m_pendingBreak)
                        newPage();
                    // Every place is a whole number of millimetres, so the
                    // products below are the sums a row-by-row walk makes.
                    const int room = 1 + int(std::floor((kLastRowY - m_y) / kRowHeight));
                    const int take = std::min(room, end - i);
                    for (int k = 0; k < take; ++k)
                        m_rows->addItem(e.items[size_t(shape.itemIndex(i + k))]);
                    m_y += float(take) * kRowHeight;
                    m_pendingBreak = m_y > kLastRowY;
                    i += take;
                }
                continue;
            }
            const bool startsGroup = i == 0 || !shape.keepsWithNext(i - 1);
            if (m_pendingBreak || (startsGroup && m_y > kFirstRowY && !groupFits(shape, i)))
                newPage();
            switch (shape.kind(i)) {
            case RowKind::Episode: m_rows->addEpisode(e); break;
            case RowKind::Surgery: m_rows->addSurgery(e.surgeries[size_t(i - 1)]); break;
            case RowKind::Item: m_rows->addItem(e.items[size_t(shape.itemIndex(i))]); break;
            case RowKind::Totals: m_rows->addTotals(unitPriceSum, valueSum); break;
            }
            m_y += gapBefore(shape.kind(i)) + advance(shape.kind(i));
            if (m_y > kLastRowY)
                m_pendingBreak = true;
            ++i;
        }
        closeRun();
    }

private:
    // The rows of an episode: its own row, its surgeries, its items and its
    // totals, by their index among them.
    struct Shape {
        int surgeries;
        int items;
        int count() const { return surgeries + items + 2; }
        int lastItem() const { return surgeries + items; }
        int itemIndex(int i) const { return i - surgeries - 1; }
        RowKind kind(int i) const
        {
            if (i == 0)
                return RowKind::Episode;
            if (i <= surgeries)
                return RowKind::Surgery;
            return i <= lastItem() ? RowKind::Item : RowKind::Totals;
        }
        // The headings keep the rows up to the first item; the row before the
        // totals (the last item, or a heading) keeps them.
        bool keepsWithNext(int i) const { return i <= surgeries || i == lastItem(); }
        // An item followed by another item.
        bool isRegularItem(int i) const { return i > surgeries && i < lastItem(); }
    };

    // Whether row `first` and the rows it keeps with it all find their
    // places on this page.
    bool groupFits(const Shape& shape, int first) const
    {
        float place = m_y;
        for (int k = first; shape.keepsWithNext(k) && k + 1 < shape.count(); ++k) {
            place += gapBefore(shape.kind(k)) + advance(shape.kind(k));
            if (place > kLastRowY)
                return false;
        }
        return true;
    }

    // The run of the page in hand ends after the rows added so far, the
    // flow going on at the next row's place.
    void closeRun() { m_job.RowRuns.extendLast(m_rows->count(), m_y); }

    void newPage()
    {
        closeRun();
        m_pendingBreak = false;
        m_y = kFirstRowY;
        m_job.PageBreaks.Add();
        raford_fej(m_job, m_columns);
        m_job.RowRuns.Add(m_rows->count());
    }

    printlib::clsPrint& m_job;
    const ItemListColumns& m_columns;
    std::shared_ptr<ListRows> m_rows;
    float m_y = kFirstRowY;
    bool m_pendingBreak = false;
};

ItemListLayout::ItemListLayout(printlib::clsPrint& job, const QString& institution, const QString& today,
                               const ItemListColumns& columns)
    : m_job(job), m_columns(columns)
{
    job.setOrientation(1);
    job.setPageSize(9);
    job.setBottomMargin(30);
    job.setLeftMargin(10);
    job.setRightMargin(10);
    job.setTopMargin(30);
    addRepeats(job, institution, today);
    raford_fej(job, columns);
    m_body = std::make_unique<Body>(job, columns);
}

ItemListLayout::~ItemListLayout() = default;

void ItemListLayout::reserve(const ListedCounts& counts)
{
    m_body->reserve(std::size_t(counts.rows()));
}

void ItemListLayout::add(const ListedEpisode& episode)
{
    m_body->add(episode);
}

} // namespace overview
