/*
 * Builds the fixed-width lines of the monthly export, one line per item of an episode. A format
 * lists the pieces in order. EpisodeLines checks and renders the episode's own pieces once, in its
 * constructor, joining neighbouring episode pieces into one text and keeping an empty part for
 * each item piece (Rkod, Rmen, Mido). appendLine then fills those parts from each item. A fault in
 * an episode value stops every line of that episode, while a fault in an item stops only that
 * item's line. Each fault is reported as a LineFault carrying the field, the fault kind and the
 * stored value.
 */
#include "app/exchange/exportline.h"

#include "app/entry/quantity.h"

#include <QDate>

#include <algorithm>

namespace exchange {

namespace {

// Taken from the quantity code, so the width the add operation checks against is the width written
// here.
constexpr int kQuantityWidth = entry::kQuantityPieceWidth;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool itemField(ExportField f)
{
    // These three pieces are filled per item; every other piece comes from the episode.
    return f == ExportField::Rkod || f == ExportField::Rmen || f == ExportField::Mido;
}

} // namespace

int fieldWidth(ExportField f)
{
    switch (f) {
    case ExportField::IntKod: return 4;
    case ExportField::IntTipus: return 1;
    case ExportField::TSzam: return 9;
    case ExportField::Taj: return 9;
    case ExportField::Tsor: return 2;
    case ExportField::Fdat: return 8;
    case ExportField::Fido: return 4;
    case ExportField::Okod: return 4;
    case ExportField::Tdat: return 8;
    case ExportField::Tido: return 4;
    case ExportField::Ojele: return 1;
    // -1 means no fixed width: the item code is written as stored. fixedWidth counts it as 0, and
    // valueFault never finds it too wide.
    case ExportField::Rkod: return -1;
    case ExportField::Rmen: return kQuantityWidth;
    case ExportField::Surgery1:
    case ExportField::Surgery2:
    case ExportField::Surgery3:
    case ExportField::Surgery4:
    case ExportField::Surgery5: return 5;
    case ExportField::Mido: return 4;
    case ExportField::Vjel: return 1;
    case ExportField::Tovsors: return 1;
    }
    // Reached only for a value outside the enum.
    return 0;
}

QString fieldName(ExportField f)
{
    switch (f) {
    case ExportField::IntKod: return QStringLiteral("intézetkód");
    case ExportField::IntTipus: return QStringLiteral("ellátási típus");
    case ExportField::TSzam: return QStringLiteral("törzsszám");
    case ExportField::Taj: return QStringLiteral("TAJ szám");
    case ExportField::Tsor: return QStringLiteral("sorszám");
    case ExportField::Fdat: return QStringLiteral("felvétel dátuma");
    case ExportField::Fido: return QStringLiteral("felvétel ideje");
    case ExportField::Okod: return QStringLiteral("osztálykód");
    case ExportField::Tdat: return QStringLiteral("távozás dátuma");
    case ExportField::Tido: return QStringLiteral("távozás ideje");
    case ExportField::Ojele: return QStringLiteral("osztály jele");
    case ExportField::Rkod: return QStringLiteral("tételkód");
    case ExportField::Rmen: return QStringLiteral("mennyiség");
    case ExportField::Surgery1: return QStringLiteral("1. műtétkód");
    case ExportField::Surgery2: return QStringLiteral("2. műtétkód");
    case ExportField::Surgery3: return QStringLiteral("3. műtétkód");
    case ExportField::Surgery4: return QStringLiteral("4. műtétkód");
    case ExportField::Surgery5: return QStringLiteral("5. műtétkód");
    case ExportField::Mido: return QStringLiteral("műtét időtartama");
    case ExportField::Vjel: return QStringLiteral("kivizsgálás");
    case ExportField::Tovsors: return QStringLiteral("távozás módja");
    }
    return QString();
}

namespace {

// The stored value that an episode piece carries right-aligned; no value
// for the pieces formed otherwise (dates, times, the examination sign) and
// for the item's own.
std::optional<QString> alignedValue(ExportField f, const ExportEpisode& e)
{
    // Missing surgeries give empty text, which rightAligned turns into five blanks.
    const auto surgery = [&e](int n) { return n < e.surgeries.size() ? e.surgeries.at(n) : QString(); };
    switch (f) {
    case ExportField::IntKod: return e.intKod;
    case ExportField::IntTipus: return e.intTipus;
    case ExportField::TSzam: return e.tSzam;
    case ExportField::Taj: return e.taj;
    case ExportField::Tsor: return e.tsor;
    case ExportField::Okod: return e.okod;
    case ExportField::Ojele: return e.ojele;
    case ExportField::Surgery1: return surgery(0);
    case ExportField::Surgery2: return surgery(1);
    case ExportField::Surgery3: return surgery(2);
    case ExportField::Surgery4: return surgery(3);
    case ExportField::Surgery5: return surgery(4);
    case ExportField::Tovsors: return e.tovsors;
    default: return std::nullopt;
    }
}

// The stored date or time an episode piece is formed from; none for the
// other pieces.
std::optional<QString> dateOrTimeValue(ExportField f, const ExportEpisode& e)
{
    switch (f) {
    case ExportField::Fdat: return e.fdat;
    case ExportField::Fido: return e.fido;
    case ExportField::Tdat: return e.tdat;
    case ExportField::Tido: return e.tido;
    default: return std::nullopt;
    }
}

bool isDateField(ExportField f)
{
    return f == ExportField::Fdat || f == ExportField::Tdat;
}

// The piece of a date or time field as stored, or none when it does not
// fit its piece.
std::optional<QString> dateOrTimePiece(ExportField f, const QString& stored)
{
    return isDateField(f) ? datePiece(stored) : timePiece(stored);
}

// Why a stored value cannot be sent in its piece, or nothing. A control
// character is told first: it is what the clerk must look for.
std::optional<QuantityFault> valueFault(ExportField f, const QString& stored)
{
    // A control character wins over every other fault, even in a value that is also too wide.
    if (hasControlCharacter(stored))
        return QuantityFault::ControlCharacter;
    const int width = fieldWidth(f);
    switch (f) {
    case ExportField::Fdat:
    case ExportField::Fido:
    case ExportField::Tdat:
    case ExportField::Tido:
    case ExportField::Mido:
        // Mido gets the shape check only, never the clock check, so a duration of "30:15" passes
        // while the same text as Fido is Impossible.
        if (!dateOrTimePiece(f, stored))
            return QuantityFault::Misshapen;
        if (isDateField(f) ? !possibleDate(stored)
                           : f != ExportField::Mido && !possibleClockTime(stored))
            return QuantityFault::Impossible;
        return std::nullopt;
    default:
        if (width >= 0 && stored.size() > width)
            return QuantityFault::TooWide;
        return std::nullopt;
    }
}

// An episode piece whose value fits (see valueFault).
QString episodePiece(ExportField f, const ExportEpisode& e)
{
    // The order matters: aligned values first, then dates and times, then Vjel. An absent Vjel is
    // written as "0". An item field gives empty text here.
    if (const auto value = alignedValue(f, e))
        return rightAligned(*value, fieldWidth(f));
    if (const auto value = dateOrTimeValue(f, e))
        return dateOrTimePiece(f, *value).value_or(QString());
    if (f == ExportField::Vjel)
        return e.vjel.value_or(false) ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// A date or time with nothing typed: blanks where its digits go, its
// separators (and the seconds ":00" of a stored time) in place.
bool blankMask(const QString& stored, QChar separator, std::initializer_list<int> separatorsAt, int length)
{
    // Empty or all-blank text counts as an untyped mask. Otherwise the length must match and every
    // position must be either the separator or a blank: "    .  .  " (points at 4 and 7) passes.
    if (stored.trimmed().isEmpty())
        return true;
    if (stored.size() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        const bool at = std::find(separatorsAt.begin(), separatorsAt.end(), i) != separatorsAt.end();
        if (stored.at(i) != (at ? separator : QChar(u' ')))
            return false;
    }
    return true;
}

} // namespace

// Rkod adds 0 because of its -1 width. The surgical format gives 54 + 10 + 25 + 4 + 1 + 1 = 95;
// the ward format gives 54 + 10 + 1 = 65. In both, the item code's length comes on top.
int ExportFormat::fixedWidth() const
{
    int width = 0;
    for (ExportField f : pieces)
        width += std::max(0, fieldWidth(f));
    return width;
}

const ExportFormat& surgicalExportFormat()
{
    using F = ExportField;
    // Twenty-one pieces: the eleven episode pieces, the item code and quantity, five surgery
    // codes, the duration, the examination sign and the way of leaving.
    static const ExportFormat format{
        {F::IntKod, F::IntTipus, F::TSzam, F::Taj, F::Tsor, F::Fdat, F::Fido, F::Okod, F::Tdat, F::Tido, F::Ojele,
         F::Rkod, F::Rmen, F::Surgery1, F::Surgery2, F::Surgery3, F::Surgery4, F::Surgery5, F::Mido, F::Vjel,
         F::Tovsors},
        true,
        QStringLiteral("Nincs a paramétereknek megfelelő adat!"),
        QStringLiteral("Figyelmeztetés!"),
        QStringLiteral("rafm"),
        false,
    };
    return format;
}

const ExportFormat& wardExportFormat()
{
    using F = ExportField;
    // Fourteen pieces: no surgery codes, no duration and no way of leaving.
    static const ExportFormat format{
        {F::IntKod, F::IntTipus, F::TSzam, F::Taj, F::Tsor, F::Fdat, F::Fido, F::Okod, F::Tdat, F::Tido, F::Ojele,
         F::Rkod, F::Rmen, F::Vjel},
        false,
        QStringLiteral("Nincs  a paramétereknek megfelelő adat!"),
        QString(),
        QStringLiteral("rafo"),
        true,
    };
    return format;
}

QString rightAligned(const QString& value, int width)
{
    // A value too long for its width comes back whole and is never cut: "12345" at width 4 stays
    // "12345".
    if (value.size() >= width)
        return value;
    return QString(width - value.size(), u' ') + value;
}

std::optional<QString> datePiece(const QString& stored)
{
    // An untyped date, with or without its closing point, becomes eight blanks.
    if (blankMask(stored, u'.', {4, 7}, 10) || blankMask(stored, u'.', {4, 7, 10}, 11))
        return QString(8, u' ');
    // yyyy.mm.dd with or without its closing point.
    const bool form = (stored.size() == 10 || (stored.size() == 11 && stored.at(10) == u'.'))
        && stored.at(4) == u'.' && stored.at(7) == u'.';
    if (!form)
        return std::nullopt;
    // yyyy.mm.dd becomes yyyymmdd; any non-digit among those eight characters gives no value.
    const QString digits = stored.left(4) + stored.mid(5, 2) + stored.mid(8, 2);
    for (QChar c : digits)
        if (!isDigit(c))
            return std::nullopt;
    return digits;
}

std::optional<QString> timePiece(const QString& stored)
{
    // "  :  " and "  :  :00" both become four blanks. A typed time keeps hours and minutes only:
    // "12:34:56" gives "1234".
    if (blankMask(stored, u':', {2}, 5)
        || (stored.size() == 8 && stored.mid(5) == QLatin1String(":00") && blankMask(stored.left(5), u':', {2}, 5)))
        return QString(4, u' ');
    // hh:mm, optionally followed by :ss.
    const bool form = (stored.size() == 5 || (stored.size() == 8 && stored.at(5) == u':' && isDigit(stored.at(6))
                                              && isDigit(stored.at(7))))
        && stored.at(2) == u':' && isDigit(stored.at(0)) && isDigit(stored.at(1)) && isDigit(stored.at(3))
        && isDigit(stored.at(4));
    if (!form)
        return std::nullopt;
    return stored.left(2) + stored.mid(3, 2);
}

bool hasControlCharacter(const QString& value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        // C0 controls below the blank, DEL and the C1 range 0x80 ... 0x9F.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

bool possibleDate(const QString& stored)
{
    const auto digits = datePiece(stored);
    // Misshapen or blank dates count as possible here; valueFault reports the shape on its own
    // before asking this. QDate rejects month 13 or the 30th of February.
    if (!digits || digits->trimmed().isEmpty())
        return true;
    return QDate(digits->left(4).toInt(), digits->mid(4, 2).toInt(), digits->mid(6, 2).toInt()).isValid();
}

bool possibleClockTime(const QString& stored)
{
    const auto digits = timePiece(stored);
    if (!digits || digits->trimmed().isEmpty())
        return true;
    const int hours = digits->left(2).toInt();
    const int minutes = digits->mid(2).toInt();
    // Hour 24 is accepted only as 24:00; "24:01" and "12:60" fail.
    return (hours <= 23 && minutes <= 59) || (hours == 24 && minutes == 0);
}

void examinationSign(const QVariant& stored, ExportEpisode& e)
{
    // Both are cleared first, so nothing from an earlier value carries over; a null or invalid
    // value leaves Vjel absent, which is written as "0".
    e.vjel.reset();
    e.vjelUnreadable.reset();
    if (!stored.isValid() || stored.isNull())
        return;
    bool number = false;
    // Strings and byte arrays are never read as numbers, so even a stored text "1" is unreadable.
    // Of the numbers, only 0, 1 and -1 are accepted, and -1 counts as set. A value such as 2 or
    // 0.5 is kept as text, with a byte array shown as hex.
    const double value = stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray
        ? 0
        : stored.toDouble(&number);
    if (number && (value == 0 || value == 1 || value == -1)) {
        e.vjel = value != 0;
        return;
    }
    e.vjelUnreadable = stored.typeId() == QMetaType::QByteArray ? QString::fromLatin1(stored.toByteArray().toHex())
                                                                : stored.toString();
}

QuantityPiece quantityPiece(const QString& stored)
{
    QString text = stored;
    // A blank quantity gives ten blanks and no fault.
    text.replace(u'.', u',');
    if (text.trimmed().isEmpty())
        return {QString(kQuantityWidth, u' '), QuantityFault::None};
    const auto digits = entry::readQuantityDigits(text);
    if (!digits)
        return {QString(), QuantityFault::Unreadable};

    // Example: "1 234,5" reads as {"1234", "5"}, is written "1234,50" and aligned to "   1234,50".
    // "12345678,9" is written "12345678,90", eleven characters, which is TooWide.
    const QString written = entry::exportQuantityText(*digits);
    if (written.size() > kQuantityWidth)
        return {QString(), QuantityFault::TooWide};
    return {rightAligned(written, kQuantityWidth), QuantityFault::None};
}

EpisodeLines::EpisodeLines(const ExportFormat& format, const ExportEpisode& episode)
{
    // Only the first episode fault is kept; once one is found, the remaining pieces do nothing. In
    // the surgical format the parts become: the eleven episode pieces as one text, Rkod, Rmen, the
    // five surgery codes as one text, Mido, then Vjel and Tovsors as one text.
    for (ExportField f : format.pieces) {
        std::optional<QString> value = alignedValue(f, episode);
        // Vjel and the item pieces have neither kind of value, so valueFault skips them here; Vjel
        // is checked just below, and the item pieces are checked per item.
        if (!value)
            value = dateOrTimeValue(f, episode);
        if (!m_episodeFault && value)
            if (const auto fault = valueFault(f, *value))
                m_episodeFault = LineFault{f, *fault, *value};
        if (!m_episodeFault && f == ExportField::Vjel && episode.vjelUnreadable)
            m_episodeFault = LineFault{f, QuantityFault::Unreadable, *episode.vjelUnreadable};
        if (m_episodeFault)
            continue; // no line of the episode is written
        if (itemField(f)) {
            m_parts.push_back({f, QString()});
        } else if (!m_parts.empty() && !itemField(m_parts.back().field)) {
            m_parts.back().text += episodePiece(f, episode);
        } else {
            m_parts.push_back({f, episodePiece(f, episode)});
        }
    }
}

EpisodeLines::Line EpisodeLines::line(const ExportItem& item) const
{
    // Starts from empty text, so on a fault truncating to the start leaves the line empty.
    Line out;
    out.fault = appendLine(item, out.text);
    return out;
}

std::optional<LineFault> EpisodeLines::appendLine(const ExportItem& item, QString& out) const
{
    // An episode fault comes back for every item, and nothing is written.
    if (m_episodeFault)
        return m_episodeFault;
    // Remembering where this line starts lets a failed item remove only its own partial text,
    // leaving the lines already in `out` intact.
    const qsizetype start = out.size();
    for (const Part& part : m_parts) {
        switch (part.field) {
        case ExportField::Rkod:
            if (hasControlCharacter(item.rkod)) {
                out.truncate(start);
                return LineFault{ExportField::Rkod, QuantityFault::ControlCharacter, item.rkod};
            }
            out += item.rkod; // as stored: neither filled nor cut
            break;
        case ExportField::Rmen: {
            if (hasControlCharacter(item.rmen)) {
                out.truncate(start);
                return LineFault{ExportField::Rmen, QuantityFault::ControlCharacter, item.rmen};
            }
            const QuantityPiece q = quantityPiece(item.rmen);
            if (q.fault != QuantityFault::None) {
                out.truncate(start);
                return LineFault{ExportField::Rmen, q.fault, item.rmen};
            }
            out += q.text;
            break;
        }
        case ExportField::Mido: {
            if (const auto fault = valueFault(ExportField::Mido, item.mido)) {
                out.truncate(start);
                return LineFault{ExportField::Mido, *fault, item.mido};
            }
            // valueFault has just confirmed the shape, so timePiece has a value. A blank duration
            // gives four blanks.
            out += *timePiece(item.mido);
            break;
        }
        default:
            out += part.text;
        }
    }
    return std::nullopt;
}

} // namespace exchange
