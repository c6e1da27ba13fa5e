/*
 * Provides the text rules of an SQL dialect: case-insensitive comparison by folding each code
 * point, a LIKE pattern built from '*', '?', '#' and '[...]' and matched against folded text,
 * helpers that turn a "<text>*" pattern into a prefix range, a tokenizer, and identifier quoting.
 * Patterns and values both pass through fold(), so literals, class bounds and compared characters
 * are always in the same folded form. The tokenizer's tokens are contiguous slices of the input,
 * so joining their texts gives the input back.
 */
#include "platform/db/dialect.h"

#include <QChar>
#include <QList>

namespace platform::db::dialect {

namespace {

// Decodes one UTF-8 sequence; a malformed byte stands for itself so that
// comparison stays total even on damaged text.
char32_t decode(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    // Continuation bytes are read through q, and p only advances once all of them are valid, so a
    // truncated or broken sequence yields its lead byte alone and decoding resumes at the next
    // byte: C3 41 gives 0xC3, then 'A'.
    const unsigned char* q = p;
    for (int i = 0; i < extra; ++i) {
        if (q >= end || (*q & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (*q++ & 0x3F);
    }
    p = q;
    return cp;
}

void foldUtf8(const char* text, int length, std::vector<char32_t>& out)
{
    out.clear();
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + length;
    // Each decode() consumes at least one byte, so the loop always ends.
    while (p < end)
        out.push_back(fold(decode(p, end)));
}

void foldString(const QString& text, std::vector<char32_t>& out)
{
    out.clear();
    for (char32_t c : text.toUcs4())
        out.push_back(fold(c));
}

bool isWordStart(QChar c)
{
    // A digit cannot start a word, so "1abc" tokenizes as the number "1" followed by the word
    // "abc"; non-ASCII letters and numbers may start one.
    return c == u'_' || c.isLetter() || (c.unicode() >= 0x80 && c.isLetterOrNumber());
}

bool isWordPart(QChar c)
{
    return c == u'_' || c.isLetterOrNumber();
}

} // namespace

char32_t fold(char32_t c)
{
    // Only A–Z change in the ASCII range; everything else goes through Qt's Unicode case folding.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

int compareNoCase(const char* a, int na, const char* b, int nb)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + na;
    const auto eb = pb + nb;
    // The result is -1, 0 or 1 on folded code points; when one text runs out first, the shorter
    // one sorts first, so "abc" against "ABCd" gives -1.
    while (pa < ea && pb < eb) {
        // Codes, numbers and dates are plain ASCII: those characters are
        // compared without decoding, as the index lookups of every join and
        // walk compare them.
        if ((*pa | *pb) < 0x80) {
            const char32_t ca = fold(*pa++);
            const char32_t cb = fold(*pb++);
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        // An ASCII byte decodes to itself, so a pair that mixes ASCII and non-ASCII compares the
        // same way as the fast path above.
        const char32_t ca = fold(decode(pa, ea));
        const char32_t cb = fold(decode(pb, eb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

int compareNoCase(const QString& a, const QString& b)
{
    // Both overloads go through UTF-8, so they order texts identically.
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareNoCase(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// The value must already be folded, because ch and class bounds were folded when the pattern was
// built.
bool LikePattern::Item::accepts(char32_t c) const
{
    switch (kind) {
    case Literal:
        return c == ch;
    case AnyOne:
        return true;
    case Digit:
        return c >= '0' && c <= '9';
    case Class: {
        bool in = false;
        for (const auto& r : ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
        return in != negated;
    }
    case AnyRun:
        // AnyRun never consumes a character here; matchFolded() handles it before it asks this
        // method.
        return false;
    }
    return false;
}

LikePattern::LikePattern(const QString& pattern, char32_t escape)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        Item item{Item::Literal};
        // An escape as the last character of the pattern escapes nothing and is read as an
        // ordinary character.
        if (escape != 0 && c == escape && i + 1 < n) {
            item.ch = fold(cps[++i]);
        } else if (c == '*') {
            // Consecutive stars collapse, so "**" compiles like "*".
            if (!m_items.empty() && m_items.back().kind == Item::AnyRun)
                continue;
            item.kind = Item::AnyRun;
        } else if (c == '?') {
            item.kind = Item::AnyOne;
        } else if (c == '#') {
            item.kind = Item::Digit;
        } else if (c == '[') {
            // A class runs to the next "]"; without one the "[" is literal.
            qsizetype close = -1;
            for (qsizetype j = i + 1; j < n; ++j) {
                // A ']' right after '[' is a member, not the close: "[]a]" is a class of ']' and
                // 'a'.
                if (cps[j] == ']' && j > i + 1) {
                    close = j;
                    break;
                }
            }
            if (close < 0) {
                item.ch = '[';
            } else {
                item.kind = Item::Class;
                qsizetype j = i + 1;
                // '!' negates only when something follows it, so "[!]" is a class holding '!'.
                if (cps[j] == '!' && j + 1 < close) {
                    item.negated = true;
                    ++j;
                }
                while (j < close) {
                    char32_t lo = fold(cps[j]);
                    char32_t hi = lo;
                    // A range needs both ends inside the brackets: "[a-]" holds 'a' and '-'.
                    if (j + 2 < close && cps[j + 1] == '-') {
                        hi = fold(cps[j + 2]);
                        j += 3;
                    } else {
                        ++j;
                    }
                    if (hi < lo)
                        std::swap(lo, hi);
                    item.ranges.emplace_back(lo, hi);
                }
                // The loop's ++i then resumes after the ']'.
                i = close;
            }
        } else {
            item.ch = fold(c);
        }
        m_items.push_back(std::move(item));
    }
}

// Wildcard matching with one backtrack point: on a mismatch, the last AnyRun absorbs one more
// character and matching restarts after it. For "a*b" on "axb", 'x' fails against 'b', the star
// takes 'x', and 'b' then matches, giving p == m.
bool LikePattern::matchFolded(const char32_t* value, size_t n) const
{
    const size_t m = m_items.size();
    size_t p = 0;
    size_t v = 0;
    size_t starP = size_t(-1);
    size_t starV = 0;
    while (v < n) {
        if (p < m && m_items[p].kind == Item::AnyRun) {
            starP = p++;
            starV = v;
        } else if (p < m && m_items[p].accepts(value[v])) {
            ++p;
            ++v;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "ab*" matches "ab".
    while (p < m && m_items[p].kind == Item::AnyRun)
        ++p;
    return p == m;
}

bool LikePattern::matches(const QString& value) const
{
    std::vector<char32_t> folded;
    foldString(value, folded);
    return matchFolded(folded.data(), folded.size());
}

bool LikePattern::matchesUtf8(const char* text, int length) const
{
    // Reused for every call on the same thread; foldUtf8() clears it first.
    thread_local std::vector<char32_t> folded;
    foldUtf8(text, length, folded);
    return matchFolded(folded.data(), folded.size());
}

bool likeMatch(const QString& pattern, const QString& value)
{
    // The pattern is compiled on every call; a caller matching many values can keep one
    // LikePattern instead.
    return LikePattern(pattern).matches(value);
}

std::optional<QString> literalPrefix(const QString& pattern)
{
    // Only "<text>*" with no other wildcard yields a prefix: "ab*" gives "ab", while "*", "a?*"
    // and "ab**" give none.
    if (pattern.size() < 2 || !pattern.endsWith(u'*'))
        return std::nullopt;
    const QString prefix = pattern.left(pattern.size() - 1);
    for (QChar c : prefix) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return std::nullopt;
    }
    return prefix;
}

std::optional<QString> prefixUpperBound(const QString& prefix)
{
    std::vector<char32_t> folded;
    foldString(prefix, folded);
    if (folded.empty())
        return std::nullopt;
    const char32_t last = folded.back();
    // The bound is the folded prefix with its last code point raised by one, so "Ab" folds to "ab"
    // and gives "ac".
    const char32_t next = last + 1;
    // The bound must fold above the prefix's last character, or the range
    // would cut off texts the pattern matches.
    if (next > 0x10FFFF || (next >= 0xD800 && next <= 0xDFFF) || fold(next) <= last)
        return std::nullopt;
    folded.back() = next;
    return QString::fromUcs4(folded.data(), qsizetype(folded.size()));
}

QString Token::value() const
{
    switch (kind) {
    case String: {
        // The quotes are stripped and '' becomes '; without a closing quote, everything after the
        // opening one is kept, so "'abc" gives "abc".
        QString inner = text.mid(1, text.endsWith(u'\'') && text.size() > 1 ? text.size() - 2 : -1);
        return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    case QuotedIdent: {
        const QChar open = text.at(0);
        const QChar close = open == u'[' ? u']' : open;
        QString inner = text.mid(1, text.endsWith(close) && text.size() > 1 ? text.size() - 2 : -1);
        // Brackets have no doubling rule; the tokenizer always ends a bracketed name at its first
        // ']'.
        if (open != u'[')
            inner.replace(QString(2, close), QString(close));
        return inner;
    }
    default:
        return text;
    }
}

bool Token::isWord(const char* lowerWord) const
{
    // Only Word tokens count, so a quoted 'select' or "select" never matches.
    return kind == Word && text.compare(QLatin1String(lowerWord), Qt::CaseInsensitive) == 0;
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](Token::Kind kind, qsizetype from) { tokens.push_back({kind, sql.mid(from, i - from)}); };
    while (i < n) {
        const qsizetype start = i;
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            push(Token::Space, start);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The comment stops before the newline, which then starts the next space token.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            push(Token::Space, start);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
            push(Token::Space, start);
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            ++i;
            // An unterminated quote runs to the end of the text as a single token.
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled quote inside a quoted text stands for one.
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == u'\'' ? Token::String : Token::QuotedIdent, start);
        } else if (c == u'?') {
            // "?" may carry digits, so "?12" is one parameter token.
            ++i;
            while (i < n && sql.at(i).isDigit())
                ++i;
            push(Token::Param, start);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Digits and dots mix freely, so "1.2.3" is one token.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            if (i < n && (sql.at(i) == u'e' || sql.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql.at(j) == u'+' || sql.at(j) == u'-'))
                    ++j;
                // The exponent is taken only when a digit follows, so in "1e" the "e" is left to
                // become a word.
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            push(Token::Number, start);
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(sql.at(i)))
                ++i;
            push(Token::Word, start);
        } else {
            ++i;
            push(Token::Punct, start);
        }
    }
    return tokens;
}

QString quoteIdent(const QString& name)
{
    QString inner = name;
    // Inner double quotes are doubled: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace platform::db::dialect
