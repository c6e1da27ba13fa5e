/*
 * Turns old BGR colour numbers into QColor, gives the old 3-D controls their Qt widgets, paints a
 * bordered SSFrame itself, and guards line edits with a Windows-1250 validator. The validator is
 * one object shared by every guarded box; guardTextBoxes() installs one application-wide filter
 * that guards each QLineEdit when it is polished, which happens once, before it is first shown.
 */
#include "platform/ui/controls.h"

#include "platform/sys/codepage.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

namespace platform {

QColor legacyColor(quint32 bgr)
{
    // Red is the low byte: 0xC0 gives (192, 0, 0), dark red; 0xFF0000 gives (0, 0, 255), blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {
void setRole(QWidget* w, QPalette::ColorRole role, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(role, legacyColor(bgr));
    w->setPalette(p);
}
} // namespace

SSPanel::SSPanel(QWidget* parent) : SSPanel(QString(), parent) {}

SSPanel::SSPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
}

void SSPanel::setBackColor(quint32 bgr)
{
    // Without auto-fill the label does not paint its Window colour, so the new background would
    // never show.
    setAutoFillBackground(true);
    setRole(this, QPalette::Window, bgr);
}

void SSPanel::setForeColor(quint32 bgr)
{
    setRole(this, QPalette::WindowText, bgr);
}

SSCommand::SSCommand(QWidget* parent) : QPushButton(parent) {}
SSCommand::SSCommand(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

SSCheck::SSCheck(QWidget* parent) : QCheckBox(parent) {}
SSCheck::SSCheck(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

SSFrame::SSFrame(QWidget* parent) : QGroupBox(parent) {}
SSFrame::SSFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void SSFrame::setBorder(const QColor& line, int width, const QColor& background)
{
    m_bordered = true;
    m_line = line;
    m_width = width;
    m_background = background;
    // The space above the border shows what lies under the frame.
    setAutoFillBackground(false);
    update();
}

void SSFrame::paintEvent(QPaintEvent* event)
{
    if (!m_bordered)
        return QGroupBox::paintEvent(event);
    QPainter p(this);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The caption sits past the corner, with 4 pixels clear either side.
    const QRect captionBox(11 + m_width, 0, metrics.horizontalAdvance(title()) + 8, metrics.height());
    // The border starts kTitleMargin pixels down and is inset by half the pen width, so the whole
    // stroke stays inside the widget: a width of 2 insets it by 1.
    const QRectF border = QRectF(rect().adjusted(0, kTitleMargin, 0, 0))
                              .adjusted(m_width / 2.0, m_width / 2.0, -m_width / 2.0, -m_width / 2.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    // The fill is drawn first with no pen; the caption box is then clipped out so that the line
    // breaks under the caption.
    p.drawRoundedRect(border, 4, 4);
    if (!title().isEmpty())
        p.setClipRegion(QRegion(rect()) - QRegion(captionBox));
    p.setPen(QPen(m_line, m_width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(border, 4, 4);
    p.setClipping(false);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(captionBox.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
}

// ------------------------------------------------------------------ text boxes

namespace {

class Cp1250Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit drop the whole edit, typed or pasted, without a message.
    State validate(QString& input, int&) const override { return fitsCp1250(input) ? Acceptable : Invalid; }
};

class TextBoxGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every widget is polished once, before it is first shown.
        if (event->type() == QEvent::Polish)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                guardTextBox(box);
        // Returning false lets the event go on to the widget as usual.
        return false;
    }
};

QValidator* cp1250Validator()
{
    // Created on first use, parented to qApp so it lives as long as the application; qApp must
    // already exist.
    static auto* validator = new Cp1250Validator(qApp);
    return validator;
}

} // namespace

void guardTextBox(QLineEdit* box)
{
    // A box that already has a validator, this one included, is left as it is.
    if (box->validator())
        return;
    // Walks up the parents so a line edit anywhere inside a file dialog stays unguarded.
    for (QWidget* w = box; w; w = w->parentWidget())
        if (qobject_cast<QFileDialog*>(w))
            return;
    box->setValidator(cp1250Validator());
}

void guardTextBoxes()
{
    // The static pointer makes repeated calls install the filter only once.
    static TextBoxGuard* guard = nullptr;
    if (!guard) {
        guard = new TextBoxGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

} // namespace platform
