// The slot rules applied to the main window's twenty boxes.
#include "app/entry/slots.h"

#include "app/common/kezdo.h"
#include "app/ward/wardmain.h"
#include "platform/ui/maskedbox.h"

#include <QLineEdit>
#include <QPalette>

namespace entry {

namespace {

// Paints the Base role, the field's background. codeBackground reads the same role, so a pair
// greyed by sotet is what currentSlot later finds. A null box, as on the ward form, is skipped.
void paintBox(QWidget* box, const QColor& colour)
{
    if (!box)
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Looks each box up afresh on every call and keeps nothing but the window reference. A missing box
// gives empty text, an invalid QColor (never equal to kSlotGrey) or false, so on the ward form no
// slot is current and painting or enabling does nothing.
class WindowSlots : public SlotView {
public:
    explicit WindowSlots(kezdo& w) : m_w(w) {}

    QString codeText(int slot) const override
    {
        QLineEdit* box = slotCodeBox(m_w, slot);
        return box ? box->text() : QString();
    }
    QString durationText(int slot) const override
    {
        platform::MaskEdBox* box = slotDurationBox(m_w, slot);
        return box ? box->text() : QString();
    }
    QColor codeBackground(int slot) const override
    {
        QLineEdit* box = slotCodeBox(m_w, slot);
        return box ? box->palette().color(QPalette::Base) : QColor();
    }
    void setSlotBackground(int slot, const QColor& colour) override
    {
        paintBox(slotCodeBox(m_w, slot), colour);
        paintBox(slotDurationBox(m_w, slot), colour);
    }
    bool slotEnabled(int slot) const override
    {
        QLineEdit* box = slotCodeBox(m_w, slot);
        return box && box->isEnabled();
    }
    void enableSlot(int slot) override
    {
        if (QLineEdit* box = slotCodeBox(m_w, slot))
            box->setEnabled(true);
        if (platform::MaskEdBox* box = slotDurationBox(m_w, slot))
            box->setEnabled(true);
    }

private:
    kezdo& m_w;
};

} // namespace

// The case order must match slotControls(), because each slot's number is its index there.
QLineEdit* slotCodeBox(kezdo& w, int slot)
{
    // The ward form has no slots; its boxes of the same names are others.
    if (w.ward)
        return nullptr;
    switch (slot) {
    case 0: return w.Text23;
    case 1: return w.Text9;
    case 2: return w.Text29;
    case 3: return w.Text21;
    case 4: return w.Text22;
    case 5: return w.Text27;
    case 6: return w.Text30;
    case 7: return w.Text24;
    case 8: return w.Text8;
    case 9: return w.Text26;
    default: return nullptr;
    }
}

platform::MaskEdBox* slotDurationBox(kezdo& w, int slot)
{
    if (w.ward)
        return nullptr;
    switch (slot) {
    case 0: return w.MaskEdBox7;
    case 1: return w.MaskEdBox11;
    case 2: return w.MaskEdBox14;
    case 3: return w.MaskEdBox12;
    case 4: return w.MaskEdBox13;
    case 5: return w.MaskEdBox8;
    case 6: return w.MaskEdBox9;
    case 7: return w.MaskEdBox10;
    case 8: return w.MaskEdBox16;
    case 9: return w.MaskEdBox15;
    default: return nullptr;
    }
}

// Each overload builds a short-lived view on the stack over the window and passes it to the rule
// of the same name.
void feherit(kezdo& w)
{
    WindowSlots view(w);
    feherit(view);
}

void sotet(kezdo& w, int slot)
{
    WindowSlots view(w);
    sotet(view, slot);
}

void haures(kezdo& w)
{
    WindowSlots view(w);
    haures(view);
}

void datell(kezdo& w)
{
    WindowSlots view(w);
    datell(view);
}

// The session's current value is the starting value, so it survives when no code box is grey. It
// is then always written back: unchanged in that case, otherwise the digit of the grey slot.
void aktell(kezdo& w)
{
    WindowSlots view(w);
    QString slot = w.session.highlightedSlot();
    aktell(view, slot);
    w.session.highlightSlot(slot);
}

} // namespace entry
