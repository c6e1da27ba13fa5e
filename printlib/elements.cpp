/*
 * Builds the attribute objects that the element collections hand back, keeps the queue that
 * records the kind and index of each added element in order, and interns caption texts in a pool.
 * Each collection's Add fills a fresh attribute object and passes it to append. Page breaks keep
 * only a count besides their queue entry, and row runs keep a small range record. Repeated
 * elements go into their own list and take no queue entry. TextPool stores each distinct text once
 * in shared character blocks, hands back a 1-based id, and finds a text again through an
 * open-addressing table of 64-bit slots keyed by its hash.
 */
#include "printlib/elements.h"

#include <QHash>

#include <cstring>

namespace printlib {

// An image with no recorded resolution counts as 96 dpi, about 3.78 dots per millimetre.
static double dotsPerMm(int dotsPerMeter) { return dotsPerMeter > 0 ? dotsPerMeter / 1000.0 : 96.0 / 25.4; }

// Gives hundredths of a millimetre. For example, 378 pixels at 3780 dots per metre is 378 / 3.78 =
// 100 mm, which returns 10000. A null image gives 0.
double pictureWidthHimetric(const QImage& image)
{
    return image.isNull() ? 0 : image.width() / dotsPerMm(image.dotsPerMeterX()) * 100.0;
}

double pictureHeightHimetric(const QImage& image)
{
    return image.isNull() ? 0 : image.height() / dotsPerMm(image.dotsPerMeterY()) * 100.0;
}

// ---------------------------------------------------------------- clsQueue

void clsQueue::Add(int objType, int objIndex)
{
    // The capacity only rises, in steps of 20, until it covers the count. For example, a 21st
    // entry raises it from 20 to 40.
    m_entries.push_back({objType, objIndex});
    while (int(m_entries.size()) > m_capacity)
        m_capacity += 20;
}

// Gives the entry as "kind/index", such as "3/12".
QString clsQueue::Item(int Index) const
{
    // Item accepts any position up to the capacity, not only up to the count. A position past the
    // last entry but within the capacity returns an empty string instead of an error.
    if (Index < 1 || Index > m_capacity)
        throw LibError::subscript();
    if (Index > Count())
        return QString();
    const Entry& e = entry(Index);
    return QString::number(e.kind) + QLatin1Char('/') + QString::number(e.index);
}

// Clearing also sets the capacity back to its starting 20.
void clsQueue::Clear()
{
    m_entries.clear();
    m_capacity = 20;
}

// ---------------------------------------------------------------- compact labels

namespace {

// Bits of a float, so that the hash agrees with == for everything but 0/-0
// and NaN (which only cost a second copy of the look).
std::size_t bitsOf(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Folds each value into a running hash. The shifts make the order matter, so swapping two fields
// changes the result.
struct HashMix {
    std::size_t h = 0x9e3779b97f4a7c15ull;
    HashMix& operator<<(std::size_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return *this;
    }
};

} // namespace

// Compares every field that affects how a label is drawn, Tag included, but not its caption or its
// frame. lookHash must cover exactly these fields, so that any two labels that compare equal also
// hash equal. A field added to one function has to be added to the other.
bool sameLook(const clsLabelAttributes& a, const clsLabelAttributes& b)
{
    return a.ForeColor == b.ForeColor && a.FontName == b.FontName && a.FontSize == b.FontSize
        && a.FontBold == b.FontBold && a.FontItalic == b.FontItalic && a.FontUnderline == b.FontUnderline
        && a.FontStrikethru == b.FontStrikethru && a.PositionIsAbsolute == b.PositionIsAbsolute
        && a.CellSpacing == b.CellSpacing && a.WordWrap == b.WordWrap && a.FillStyle == b.FillStyle
        && a.FillColor == b.FillColor && a.BorderColor == b.BorderColor && a.BorderWidth == b.BorderWidth
        && a.Align == b.Align && a.Tag == b.Tag;
}

bool sameLook(const clsLabelExAttributes& a, const clsLabelExAttributes& b)
{
    return a.ForeColor == b.ForeColor && a.FontName == b.FontName && a.CharHeight == b.CharHeight
        && a.CharWidth == b.CharWidth && a.Angle == b.Angle && a.CharWeight == b.CharWeight
        && a.FontItalic == b.FontItalic && a.FontUnderline == b.FontUnderline && a.FontStrikeOut == b.FontStrikeOut
        && a.PositionIsAbsolute == b.PositionIsAbsolute && a.CellSpacing == b.CellSpacing
        && a.FillStyle == b.FillStyle && a.FillColor == b.FillColor && a.BorderWidth == b.BorderWidth
        && a.BorderColor == b.BorderColor && a.WordWrap == b.WordWrap && a.Align == b.Align && a.Tag == b.Tag;
}

// Uses the same fields as the sameLook overload above. Floats are hashed by their bits, strings
// through qHash.
std::size_t lookHash(const clsLabelAttributes& a)
{
    HashMix m;
    m << a.ForeColor << qHash(a.FontName) << bitsOf(a.FontSize) << std::size_t(a.FontBold)
      << std::size_t(a.FontItalic) << std::size_t(a.FontUnderline) << std::size_t(a.FontStrikethru)
      << std::size_t(a.PositionIsAbsolute) << bitsOf(a.CellSpacing) << std::size_t(a.WordWrap)
      << std::size_t(a.FillStyle) << a.FillColor << a.BorderColor << std::size_t(a.BorderWidth)
      << std::size_t(a.Align) << qHash(a.Tag);
    return m.h;
}

std::size_t lookHash(const clsLabelExAttributes& a)
{
    HashMix m;
    m << a.ForeColor << qHash(a.FontName) << bitsOf(a.CharHeight) << bitsOf(a.CharWidth) << std::size_t(a.Angle)
      << std::size_t(a.CharWeight) << std::size_t(a.FontItalic) << std::size_t(a.FontUnderline)
      << std::size_t(a.FontStrikeOut) << std::size_t(a.PositionIsAbsolute) << bitsOf(a.CellSpacing)
      << std::size_t(a.FillStyle) << a.FillColor << std::size_t(a.BorderWidth) << a.BorderColor
      << std::size_t(a.WordWrap) << std::size_t(a.Align) << qHash(a.Tag);
    return m.h;
}

namespace {

// Eight bytes at a time: a year's list hashes millions of captions.
std::size_t hashBytes(const char* bytes, std::size_t n)
{
    // Seeding with the length keeps texts apart whose only difference is trailing zero bytes,
    // because the last partial word is zero-padded.
    constexpr std::uint64_t kMul = 0x9e3779b97f4a7c15ull;
    std::uint64_t h = n * kMul;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 32;
    }
    // Copies the last 1 to 7 bytes into a zeroed word, so no bytes past n are read.
    if (i < n) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i, n - i);
        h = (h ^ w) * kMul;
    }
    // The final mixing spreads the high bits into the low ones. intern uses the low bits as the
    // slot index and the high 32 bits as a tag.
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return std::size_t(h ^ (h >> 32));
}

// UTF-8 of UTF-16 code units, a surrogate without its pair encoded as the
// code unit it is, so that decoding gives back the same units.
void encodeWide(QStringView text, std::string& out)
{
    out.clear();
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = std::size_t(text.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = u[i];
        // Joins a valid high and low surrogate into one code point. For example, D83D DE00 becomes
        // 0x1F600 and is written as four bytes.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < n && u[i + 1] >= 0xdc00 && u[i + 1] < 0xe000) {
            c = 0x10000 + ((c - 0xd800) << 10) + (u[i + 1] - 0xdc00);
            ++i;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
}

// Reverses encodeWide. The lead byte alone decides how many continuation bytes follow. Code points
// at or above 0x10000 are split back into a surrogate pair.
QString decodeWide(const char* bytes, std::size_t n)
{
    QString out;
    out.reserve(qsizetype(n));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = b[i];
        if (c < 0x80) {
            ++i;
        } else if (c < 0xe0) {
            c = ((c & 0x1f) << 6) | (b[i + 1] & 0x3f);
            i += 2;
        } else if (c < 0xf0) {
            c = ((c & 0x0f) << 12) | ((b[i + 1] & 0x3f) << 6) | (b[i + 2] & 0x3f);
            i += 3;
        } else {
            c = ((c & 0x07) << 18) | ((b[i + 1] & 0x3f) << 12) | ((b[i + 2] & 0x3f) << 6) | (b[i + 3] & 0x3f);
            i += 4;
        }
        // For example, 0x1F600 gives 0xD800 + 0x3D and 0xDC00 + 0x200, which is D83D DE00 again.
        if (c >= 0x10000) {
            out += QChar(char16_t(0xd800 + ((c - 0x10000) >> 10)));
            out += QChar(char16_t(0xdc00 + ((c - 0x10000) & 0x3ff)));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

} // namespace

// Returns the id of the text, adding it first if it is new. Ids start at 1 and follow the order of
// first addition. The empty text is id 0, and text(0) gives it back as an empty string.
std::uint32_t TextPool::intern(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // At most seven slots in ten used: a search meets a free slot soon.
    const bool full = 10 * (m_places.size() + 1) > 7 * m_slots.size();
    // The check counts the text about to be added. An empty table is always full and grows to 64
    // slots. With 64 slots, the 45th distinct text sets full (450 > 448) and doubles the table to
    // 128 slots.
    if (full && m_slots.size() < kMaxSlots)
        grow();
    const bool evict = full && m_slots.size() >= kMaxSlots;
    // The text as it would be held: what is looked for, hashed and compared.
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = std::size_t(text.size());
    // Text whose code units all fit in one byte is stored as Latin-1 at one byte per unit. Any
    // wider unit makes the whole text UTF-8. For example, "Ár" takes 2 bytes, while "ő" is wide
    // and also takes 2 bytes.
    const bool wide = std::any_of(units, units + n, [](char16_t c) { return c > 0xff; });
    if (wide) {
        encodeWide(text, m_encoded);
    } else {
        m_encoded.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            m_encoded[i] = char(units[i]);
    }
    // The wide flag is part of the stored length. Equal bytes in the two encodings therefore never
    // match each other.
    const std::uint32_t length = std::uint32_t(m_encoded.size()) | (wide ? kWide : 0);
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t hash = hashBytes(m_encoded.data(), m_encoded.size());
    const std::size_t home = hash & mask;
    // The tag is the hash's upper 32 bits, placed in the slot's upper half. The lower half holds
    // the id, and an id of 0 marks a free slot.
    const std::uint64_t tag = std::uint64_t(std::uint32_t(hash >> 32)) << 32;
    // Linear probing, wrapping through the mask. The table size is always a power of two, so the
    // mask is the size minus 1.
    for (std::size_t i = home;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        const auto id = std::uint32_t(slot);
        if (id == 0) {
            m_places.push_back(store(m_encoded.data(), m_encoded.size(), wide));
            const auto added = std::uint32_t(m_places.size());
            // A full table takes no more entries; the new text takes its
            // first slot, which no search ever finds free, so every other
            // text stays where its search finds it.
            m_slots[evict ? home : i] = tag | added;
            return added;
        }
        // The slot's upper half holds more of the text's hash: a text is
        // read only when that matches.
        if ((slot & ~std::uint64_t(0xffffffffu)) != tag)
            continue;
        // A tag match is only a hint. The text is found only when the length with its flag and
        // every byte are equal.
        const Place& p = m_places[id - 1];
        if (p.length == length && std::memcmp(bytes(p), m_encoded.data(), m_encoded.size()) == 0)
            return id;
    }
}

// Decodes the stored bytes into a new QString each time it is called.
QString TextPool::text(std::uint32_t id) const
{
    if (id == 0)
        return QString();
    const Place& p = m_places[id - 1];
    const std::size_t n = p.length & ~kWide;
    if (p.length & kWide)
        return decodeWide(bytes(p), n);
    return QString::fromLatin1(bytes(p), qsizetype(n));
}

// Hashes the stored bytes exactly as intern hashed them when the text came in, so grow puts each
// text back where a later search starts.
std::size_t TextPool::hashOf(const Place& p) const
{
    return hashBytes(bytes(p), p.length & ~kWide);
}

// Twice the slots, every text placed again.
void TextPool::grow()
{
    // The new table has at least 64 slots and otherwise twice the old count. Ids stay the same,
    // only their slots move.
    std::vector<std::uint64_t> table(std::max<std::size_t>(64, 2 * m_slots.size()), 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t id = 1; id <= m_places.size(); ++id) {
        const std::size_t hash = hashOf(m_places[id - 1]);
        std::size_t i = hash & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        // Tags are worked out again from the stored bytes, so a text keeps its tag in the new
        // table.
        table[i] = (std::uint64_t(std::uint32_t(hash >> 32)) << 32) | id;
    }
    m_slots.swap(table);
}

// Returns where the bytes went, packed as the block index above kOffsetBits and the offset within
// the block below them, together with the length and its wide flag.
TextPool::Place TextPool::store(const char* from, std::size_t size, bool wide)
{
    // The block index has to fit above the offset bits, and the size must stay below the wide
    // flag. Otherwise LibError overflow is raised before anything is stored.
    if (m_blocks.size() >= (std::size_t(1) << (32 - kOffsetBits)) - 1 || size >= kWide)
        throw LibError::overflow();
    const std::uint32_t length = std::uint32_t(size) | (wide ? kWide : 0);
    // A long text gets a block of its own; the others share the current one.
    // The blocks are filled with the texts as they come: none is cleared.
    if (size > kBlock / 4) {
        // A text that gets its own block leaves m_current and m_used as they were, so short texts
        // keep filling the shared block.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        std::memcpy(m_blocks.back().get(), from, size);
        return {std::uint32_t((m_blocks.size() - 1) << kOffsetBits), length};
    }
    // A short text that does not fit in the rest of the current block opens a new one. The unused
    // tail of the old block stays empty.
    if (m_used + size > kBlock) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        m_current = m_blocks.size() - 1;
        m_used = 0;
    }
    const std::size_t at = m_used;
    std::memcpy(m_blocks[m_current].get() + at, from, size);
    m_used += size;
    return {std::uint32_t((m_current << kOffsetBits) | at), length};
}

// Setting m_used to kBlock makes the first short text after clearing open a new block. Swapping
// with empty containers frees their memory rather than only emptying them.
void TextPool::clear()
{
    m_blocks.clear();
    m_current = 0;
    m_used = kBlock;
    std::deque<Place>().swap(m_places);
    std::vector<std::uint64_t>().swap(m_slots);
}

// ---------------------------------------------------------------- collections

namespace {

// A new rectangle or label with its frame set.
template <class A>
std::shared_ptr<A> makeFramed(float Left, float Top, float Right, float Bottom)
{
    // Only the frame is set here. Every other field keeps the default of the attribute type.
    auto a = std::make_shared<A>();
    a->Left = Left;
    a->Top = Top;
    a->Right = Right;
    a->Bottom = Bottom;
    return a;
}

template <class A>
std::shared_ptr<A> makeCaptioned(const QString& Caption, float Left, float Top, float Right, float Bottom)
{
    auto l = makeFramed<A>(Left, Top, Right, Bottom);
    l->Caption = Caption;
    return l;
}

std::shared_ptr<clsLineAttributes> makeLine(float X1, float Y1, float X2, float Y2)
{
    auto l = std::make_shared<clsLineAttributes>();
    l->X1 = X1;
    l->Y1 = Y1;
    l->X2 = X2;
    l->Y2 = Y2;
    return l;
}

std::shared_ptr<clsImageAttributes> makeImage(const QImage& Image, float Left, float Top, std::optional<float> Width,
                                              std::optional<float> Height)
{
    auto i = std::make_shared<clsImageAttributes>();
    i->Image = Image;
    i->Left = Left;
    i->Top = Top;
    i->Width = Width;
    i->Height = Height;
    return i;
}

// The look both repeated label kinds take from their arguments; an empty font
// name means the default face.
template <class A>
void setRepeatedLook(A& l, bool WordWrap, int Align, std::uint32_t ForeColor, const QString& FontName,
                     bool FontItalic, bool FontUnderline, short BorderWidth, float CellSpacing,
                     std::uint32_t BorderColor, std::uint32_t FillColor, int FillStyle)
{
    l.WordWrap = WordWrap;
    l.Align = Align;
    l.ForeColor = ForeColor;
    // An empty font name becomes "Arial". Any other name is kept as given.
    l.FontName = FontName.isEmpty() ? QStringLiteral("Arial") : FontName;
    l.FontItalic = FontItalic;
    l.FontUnderline = FontUnderline;
    l.BorderWidth = BorderWidth;
    l.CellSpacing = CellSpacing;
    l.BorderColor = BorderColor;
    l.FillColor = FillColor;
    l.FillStyle = FillStyle;
}

} // namespace

std::shared_ptr<clsLabelAttributes> clsLabels::Add(const QString& Caption, float Left, float Top, float Right,
                                                   float Bottom, bool PositionIsAbsolute)
{
    auto l = makeCaptioned<clsLabelAttributes>(Caption, Left, Top, Right, Bottom);
    l->PositionIsAbsolute = PositionIsAbsolute;
    return append(l);
}

std::shared_ptr<clsLabelExAttributes> clsLabelsEx::Add(const QString& Caption, float Left, float Top, float Right,
                                                       float Bottom, bool PositionIsAbsolute)
{
    auto l = makeCaptioned<clsLabelExAttributes>(Caption, Left, Top, Right, Bottom);
    l->PositionIsAbsolute = PositionIsAbsolute;
    return append(l);
}

std::shared_ptr<clsLineAttributes> clsLines::Add(float X1, float Y1, float X2, float Y2, bool PositionIsAbsolute)
{
    auto l = makeLine(X1, Y1, X2, Y2);
    l->PositionIsAbsolute = PositionIsAbsolute;
    return append(l);
}

std::shared_ptr<clsPointAttributes> clsPoints::Add(const printlib::PointArray& PointArray, bool PositionIsAbsolute)
{
    auto p = std::make_shared<clsPointAttributes>();
    p->PointArray = PointArray;
    p->PositionIsAbsolute = PositionIsAbsolute;
    return append(p);
}

std::shared_ptr<clsRectangleAttributes> clsRectangles::Add(float Left, float Top, float Right, float Bottom,
                                                           bool PositionIsAbsolute)
{
    auto r = makeFramed<clsRectangleAttributes>(Left, Top, Right, Bottom);
    r->PositionIsAbsolute = PositionIsAbsolute;
    return append(r);
}

std::shared_ptr<clsImageAttributes> clsImages::Add(const QImage& Image, float Left, float Top,
                                                   std::optional<float> Width, std::optional<float> Height,
                                                   bool PositionIsAbsolute)
{
    auto i = makeImage(Image, Left, Top, Width, Height);
    i->PositionIsAbsolute = PositionIsAbsolute;
    return append(i);
}

std::shared_ptr<clsTableAttributes> clsTables::Add(const printlib::TextArray& TextArray, float Left, float Top,
                                                   short BorderWidth, float CellSpacing, bool PositionIsAbsolute)
{
    auto t = std::make_shared<clsTableAttributes>();
    t->TextArray = TextArray;
    t->Left = Left;
    t->Top = Top;
    t->BorderWidth = BorderWidth;
    t->CellSpacing = CellSpacing;
    t->PositionIsAbsolute = PositionIsAbsolute;
    return append(t);
}

// A page break has no attribute object. Its queue index is its running number, starting at 1.
void clsPageBreaks::Add()
{
    ++m_count;
    m_queue->Add(kindPageBreak, m_count);
}

void clsRowRuns::Add(std::uint32_t first)
{
    // A new run covers only its first row and has a bottom of 0 until extendLast sets its end and
    // bottom.
    m_runs.push_back({first, first, 0});
    m_queue->Add(kindRowRun, int(m_runs.size()));
}

void clsRowRuns::extendLast(std::uint32_t end, float bottom)
{
    // Changes only the most recently added run. With no run yet, it raises the subscript error.
    if (m_runs.empty())
        throw LibError::subscript();
    m_runs.back().end = end;
    m_runs.back().bottom = bottom;
}

const clsRowRuns::Run& clsRowRuns::Item(int Index) const
{
    if (Index < 1 || Index > Count())
        throw LibError::subscript();
    return m_runs[size_t(Index - 1)];
}

void clsRowRuns::Clear()
{
    // Swapping with an empty vector frees the memory of the runs. Resetting m_source drops the
    // run's source too.
    std::vector<Run>().swap(m_runs);
    m_source.reset();
}

// Columns go only into the column list and take no queue entry.
std::shared_ptr<clsColumnAttributes> clsColumns::Add(float ColumnWidth, int TitleAlign, int BodyAlign)
{
    auto c = std::make_shared<clsColumnAttributes>();
    c->ColumnWidth = ColumnWidth;
    c->TitleAlign = TitleAlign;
    c->BodyAlign = BodyAlign;
    m_items.push_back(c);
    return c;
}

clsColumnAttributes& clsColumns::Item(int Index) const
{
    if (Index < 1 || Index > int(m_items.size()))
        throw LibError::subscript();
    return *m_items[size_t(Index - 1)];
}

// ---------------------------------------------------------------- clsRepeats

void clsRepeats::AddPoint(const PointArray& PointArray, short Size, std::uint32_t Color)
{
    auto p = std::make_shared<clsPointAttributes>();
    p->PointArray = PointArray;
    p->Color = Color;
    // A size of 0 becomes 1. Other sizes, negative ones included, are kept as given.
    p->Size = Size == 0 ? 1 : Size;
    m_items.push_back(p);
}

void clsRepeats::AddLine(float X1, float Y1, float X2, float Y2, short Size, std::uint32_t Color)
{
    auto l = makeLine(X1, Y1, X2, Y2);
    l->Color = Color;
    l->Size = Size == 0 ? 1 : Size;
    m_items.push_back(l);
}

void clsRepeats::AddLabel(const QString& Caption, float Left, float Top, float Right, float Bottom, bool WordWrap,
                          int Align, std::uint32_t ForeColor, const QString& FontName, float FontSize, bool FontBold,
                          bool FontItalic, bool FontUnderline, bool FontStrikethru, short BorderWidth,
                          float CellSpacing, std::uint32_t BorderColor, std::uint32_t FillColor, int FillStyle)
{
    auto l = makeCaptioned<clsLabelAttributes>(Caption, Left, Top, Right, Bottom);
    setRepeatedLook(*l, WordWrap, Align, ForeColor, FontName, FontItalic, FontUnderline, BorderWidth, CellSpacing,
                    BorderColor, FillColor, FillStyle);
    // A font size of zero or less becomes 8.25 points.
    l->FontSize = FontSize <= 0 ? 8.25f : FontSize;
    l->FontBold = FontBold;
    l->FontStrikethru = FontStrikethru;
    m_items.push_back(l);
}

void clsRepeats::AddLabelEx(const QString& Caption, float Left, float Top, float Right, float Bottom, bool WordWrap,
                            int Align, std::uint32_t ForeColor, int Angle, const QString& FontName, int CharHeight,
                            int CharWidth, int CharWeight, bool FontItalic, bool FontUnderline, bool FontStrikeOut,
                            short BorderWidth, float CellSpacing, std::uint32_t BorderColor, std::uint32_t FillColor,
                            int FillStyle)
{
    auto l = makeCaptioned<clsLabelExAttributes>(Caption, Left, Top, Right, Bottom);
    setRepeatedLook(*l, WordWrap, Align, ForeColor, FontName, FontItalic, FontUnderline, BorderWidth, CellSpacing,
                    BorderColor, FillColor, FillStyle);
    l->Angle = Angle;
    // The integer character sizes are stored as floats, to match the fields that sameLook and
    // lookHash compare.
    l->CharHeight = float(CharHeight);
    l->CharWidth = float(CharWidth);
    l->CharWeight = CharWeight;
    l->FontStrikeOut = FontStrikeOut;
    m_items.push_back(l);
}

void clsRepeats::AddImage(const QImage& Image, float Left, float Top, std::optional<float> Width,
                          std::optional<float> Height)
{
    m_items.push_back(makeImage(Image, Left, Top, Width, Height));
}

void clsRepeats::AddRectangle(std::uint32_t BorderColor, short BorderWidth, float Left, float Top, float Right,
                              float Bottom, std::uint32_t FillColor, int FillStyle)
{
    auto r = makeFramed<clsRectangleAttributes>(Left, Top, Right, Bottom);
    r->BorderColor = BorderColor;
    r->BorderWidth = BorderWidth == 0 ? 1 : BorderWidth;
    r->FillColor = FillColor;
    r->FillStyle = FillStyle;
    m_items.push_back(r);
}

const std::shared_ptr<clsElement>& clsRepeats::Item(int Index) const
{
    // Positions are 1-based, and anything outside 1..count raises the subscript error.
    if (Index < 1 || Index > int(m_items.size()))
        throw LibError::subscript();
    return m_items[size_t(Index - 1)];
}

} // namespace printlib
