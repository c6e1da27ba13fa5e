#include "platform/ui/maskedbox.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace platform {

namespace {
constexpr QChar kDigitSlot = u'#';
constexpr QChar kBlank = u' ';

bool isDateMask(const QString& mask)
{
    return mask == QLatin1String("####.##.##.");
}
} // namespace

MaskEdBox::MaskEdBox(QWidget* parent) : MaskEdBox(QString(), parent) {}

MaskEdBox::MaskEdBox(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    // Dropped or pasted text would bypass the mask; the old control took
    // neither in a way the clerks relied on.
    setDragEnabled(false);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &MaskEdBox::onTextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!m_typing)
            endRun();
    });
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!m_typing)
            endRun();
    });
    setMask(mask);
}

void MaskEdBox::setMask(const QString& mask)
{
    // Lift the length limit first: truncating the old text would not fit the
    // new mask.
    setMaxLength(32767);
    hideFormat();
    m_mask = mask;
    endRun();
    // The standard menu's Paste and Cut would bypass the mask.
    setContextMenuPolicy(mask.isEmpty() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    applyText(blankText(), 0);
    if (!mask.isEmpty())
        setMaxLength(int(mask.size()));
    settleFormat();
}

QString MaskEdBox::blankText() const
{
    QString out = m_mask;
    for (QChar& c : out)
        if (c == kDigitSlot)
            c = kBlank;
    return out;
}

bool MaskEdBox::isBlank() const
{
    return m_mask.isEmpty() ? text().isEmpty() : text() == blankText();
}

QString MaskEdBox::clipText() const
{
    if (m_mask.isEmpty())
        return text();
    const QString t = text();
    QString out;
    for (int i = 0; i < m_mask.size() && i < t.size(); ++i)
        if (m_mask.at(i) == kDigitSlot)
            out += t.at(i);
    return out;
}

bool MaskEdBox::fitsMask(const QString& text, const QString& mask)
{
    if (text.size() != mask.size())
        return false;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask.at(i);
        const QChar c = text.at(i);
        if (m == kDigitSlot) {
            // Only ASCII digits: the old box refused other scripts' digits.
            if (c != kBlank && !(c >= u'0' && c <= u'9'))
                return false;
        } else if (c != m) {
            return false;
        }
    }
    return true;
}

bool MaskEdBox::setText(const QString& text)
{
    hideFormat();
    const bool accepted = setTypedText(text);
    settleFormat();
    return accepted;
}

bool MaskEdBox::showStored(const QString& text)
{
    if (setText(text))
        return true;
    setText(QString());
    m_lastSetFailed = true;
    return false;
}

bool MaskEdBox::setTypedText(const QString& text)
{
    endRun();
    if (m_mask.isEmpty()) {
        m_lastSetFailed = false;
        applyText(text, int(text.size()));
        return true;
    }
    QString candidate = text.isEmpty() ? blankText() : text;
    // Converted records keep their dates without the closing point.
    if (isDateMask(m_mask) && candidate.size() == m_mask.size() - 1)
        candidate += m_mask.back();
    if (!fitsMask(candidate, m_mask)) {
        m_lastSetFailed = true;
        return false;
    }
    m_lastSetFailed = false;
    applyText(candidate, 0);
    return true;
}

QString MaskEdBox::formattedText() const
{
    return m_formatter ? m_formatter(text(), m_format) : text();
}

void MaskEdBox::setFormat(const QString& format)
{
    hideFormat();
    m_format = format;
    settleFormat();
}

void MaskEdBox::setFormatter(Formatter formatter)
{
    hideFormat();
    m_formatter = std::move(formatter);
    settleFormat();
}

void MaskEdBox::showFormat()
{
    if (m_showingFormat || !formats())
        return;
    m_typed = QLineEdit::text();
    m_typedMaxLength = maxLength();
    m_swapping = true;
    // The formatted text may be longer than the typed text may be.
    setMaxLength(32767);
    QLineEdit::setText(formattedText());
    setCursorPosition(0);
    m_swapping = false;
    m_showingFormat = true;
}

void MaskEdBox::hideFormat()
{
    if (!m_showingFormat)
        return;
    m_showingFormat = false;
    m_swapping = true;
    QLineEdit::setText(m_typed);
    setMaxLength(m_typedMaxLength);
    setCursorPosition(int(m_typed.size()));
    m_swapping = false;
    m_typed.clear();
}

void MaskEdBox::settleFormat()
{
    if (!hasFocus())
        showFormat();
}

void MaskEdBox::focusInEvent(QFocusEvent* event)
{
    endRun();
    hideFormat();
    QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu of the box itself takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        showFormat();
}

void MaskEdBox::applyText(const QString& text, int cursor)
{
    QLineEdit::setText(text);
    setCursorPosition(cursor);
}

void MaskEdBox::onTextChanged(const QString& text)
{
    if (m_swapping)
        return;
    if (m_showingFormat) {
        // A set that came round setText (through a QLineEdit pointer) while
        // the format was shown: that text is the typed text from now on.
        m_showingFormat = false;
        m_typed.clear();
        setMaxLength(m_typedMaxLength);
        onTextChanged(QLineEdit::text());
        settleFormat();
        return;
    }
    if (!m_mask.isEmpty() && !fitsMask(text, m_mask)) {
        // Text that came round the mask (QLineEdit::clear(), or setText and
        // insert reached through a QLineEdit pointer): clear() means blank,
        // anything else is refused.
        applyText(text.isEmpty() || !fitsMask(m_lastText, m_mask) ? blankText() : m_lastText, 0);
        return;
    }
    // QLineEdit reports some no-op sets as changes; Change is for real ones.
    if (text == m_lastText)
        return;
    m_lastText = text;
    emit Change();
}

int MaskEdBox::nextEditable(int pos) const
{
    while (pos < m_mask.size() && m_mask.at(pos) != kDigitSlot)
        ++pos;
    return pos;
}

int MaskEdBox::prevEditable(int pos) const
{
    --pos;
    while (pos >= 0 && m_mask.at(pos) != kDigitSlot)
        --pos;
    return pos;
}

int MaskEdBox::lastFilled() const
{
    const QString t = text();
    for (int i = int(qMin(m_mask.size(), t.size())) - 1; i >= 0; --i)
        if (m_mask.at(i) == kDigitSlot && t.at(i) != kBlank)
            return i;
    return -1;
}

int MaskEdBox::firstUnfilled() const
{
    const QString t = text();
    for (int i = 0; i < m_mask.size() && i < t.size(); ++i)
        if (m_mask.at(i) == kDigitSlot && t.at(i) == kBlank)
            return i;
    return -1;
}

void MaskEdBox::blankRange(int from, int to)
{
    QString t = text();
    for (int i = qMax(0, from); i < to && i < m_mask.size(); ++i)
        if (m_mask.at(i) == kDigitSlot)
            t[i] = kBlank;
    applyText(t, from);
}

void MaskEdBox::endRun()
{
    m_runStart = m_runEnd = m_skipped = -1;
}

void MaskEdBox::typeCharacter(QChar c)
{
    if (c >= u'0' && c <= u'9')
        typeDigit(c);
    else
        typeLiteral(c);
}

void MaskEdBox::typeDigit(QChar c)
{
    const QScopedValueRollback<bool> typing(m_typing, true);
    int pos = cursorPosition();
    const bool continuing = m_runEnd >= 0 && pos == m_runEnd && !hasSelectedText();
    if (hasSelectedText()) {
        const int start = selectionStart();
        blankRange(start, start + int(selectedText().size()));
        pos = start;
    }
    pos = nextEditable(pos);
    if (pos >= m_mask.size())
        return; // the box is full up to its end
    if (!continuing)
        m_runStart = pos;
    m_runEnd = nextEditable(pos + 1);
    m_skipped = pos + 1 < m_runEnd ? pos + 1 : -1;
    QString t = text();
    t[pos] = c;
    applyText(t, m_runEnd);
}

void MaskEdBox::typeLiteral(QChar c)
{
    const QScopedValueRollback<bool> typing(m_typing, true);
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool inRun = m_runEnd >= 0 && pos == m_runEnd && !hasSelectedText();
    // The last digit already stepped over this literal: the clerk typing the
    // text as the box shows it types it once more, and it must not take the
    // cursor past the next group as well.
    if (inRun && m_skipped >= 0 && m_mask.at(m_skipped) == c) {
        ++m_skipped;
        if (m_skipped >= m_runEnd || m_mask.at(m_skipped) == kDigitSlot)
            m_skipped = -1;
        return;
    }
    // Typing the next literal jumps past it, so "9:05" can be typed into an
    // hour-minute box as the clerk reads it.
    int literal = pos;
    while (literal < m_mask.size() && m_mask.at(literal) == kDigitSlot)
        ++literal;
    if (literal >= m_mask.size() || m_mask.at(literal) != c)
        return;
    int groupStart = pos;
    while (groupStart > 0 && m_mask.at(groupStart - 1) == kDigitSlot)
        --groupStart;
    QString t = text();
    if (inRun && m_runStart >= 0 && m_runStart <= groupStart && groupStart < pos) {
        // The group was typed short. Its digits stay in it: a two-digit group
        // with one digit is a month, day, hour or minute written without its
        // leading zero and gets it; any other shortfall stays blank for the
        // checks to refuse, since a year typed short has no single reading.
        if (literal - groupStart == 2 && pos - groupStart == 1) {
            t[groupStart + 1] = t.at(groupStart);
            t[groupStart] = u'0';
        } else {
            for (int i = pos; i < literal; ++i)
                t[i] = kBlank;
        }
    }
    // Whatever the clerk types next continues the same run.
    m_runStart = m_runEnd = literal + 1;
    m_skipped = -1;
    if (t != text())
        applyText(t, literal + 1);
    else
        setCursorPosition(literal + 1);
}

void MaskEdBox::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to a box without the focus (by code) edit the typed text too.
    hideFormat();
    if (m_mask.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int pos = cursorPosition();
    switch (event->key()) {
    case Qt::Key_Backspace:
        endRun();
        if (hasSelectedText()) {
            const int start = selectionStart();
            blankRange(start, start + int(selectedText().size()));
        } else {
            const int p = prevEditable(pos);
            if (p >= 0)
                blankRange(p, p + 1);
        }
        event->accept();
        return;
    case Qt::Key_Delete:
        endRun();
        if (hasSelectedText()) {
            const int start = selectionStart();
            blankRange(start, start + int(selectedText().size()));
        } else {
            const int p = nextEditable(pos);
            if (p < m_mask.size()) {
                blankRange(p, p + 1);
                setCursorPosition(p);
            }
        }
        event->accept();
        return;
    default:
        break;
    }
    // Navigation, selection, copy and the keys the window handles go the
    // ordinary way; anything that would insert or remove text is taken here.
    if (event->matches(QKeySequence::Paste)) {
        // Typed key by key, so the mask takes it as it would take the keys.
        if (const QClipboard* clipboard = QGuiApplication::clipboard())
            for (QChar c : clipboard->text())
                typeCharacter(c);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeCharacter(typed.at(0));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdBox::mousePressEvent(QMouseEvent* event)
{
    endRun();
    QLineEdit::mousePressEvent(event);
    if (m_mask.isEmpty() || event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier)
        || hasSelectedText())
        return;
    // The blanks of an unfilled box are text too, and a click in the empty
    // part of the box lands after them, where no digit can go. Positions up
    // to just after the last digit still count as clicked on it.
    const int unfilled = firstUnfilled();
    if (unfilled >= 0 && cursorPosition() > lastFilled() + 1)
        setCursorPosition(unfilled);
}

void MaskEdBox::inputMethodEvent(QInputMethodEvent* event)
{
    hideFormat();
    if (m_mask.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    for (QChar c : event->commitString())
        typeCharacter(c);
    event->accept();
}

} // namespace platform
