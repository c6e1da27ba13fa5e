/*
 * Maps the ten slots to their control names and one-character digits, and holds the slot rules,
 * which reach the boxes only through a SlotView. The grey code box is the only state these rules
 * share. sotet repaints every box white before greying one pair, so after it at most one slot is
 * current, and currentSlot and aktell read that back. judgeDuration touches no view: it returns a
 * verdict that the caller carries out.
 */
#include "app/entry/slots.h"


namespace entry {

const std::array<SlotControls, kSlotCount>& slotControls()
{
    // Entries are in slot order, so an entry's index is its slot number. slotOfControl relies on
    // this, and the names match the boxes that slotCodeBox and slotDurationBox return for the same
    // slot.
    static const std::array<SlotControls, kSlotCount> controls{{
        {"Text23", "MaskEdBox7"},
        {"Text9", "MaskEdBox11"},
        {"Text29", "MaskEdBox14"},
        {"Text21", "MaskEdBox12"},
        {"Text22", "MaskEdBox13"},
        {"Text27", "MaskEdBox8"},
        {"Text30", "MaskEdBox9"},
        {"Text24", "MaskEdBox10"},
        {"Text8", "MaskEdBox16"},
        {"Text26", "MaskEdBox15"},
    }};
    return controls;
}

QString slotDigit(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return QString();
    // The range check keeps the result to a single character: slot 3 gives '0' + 3, which is "3".
    return QString(QChar(u'0' + slot));
}

int slotFromDigit(const QString& digit)
{
    // "10" or "" fail here, so only one character is examined; every digit it accepts is a valid
    // slot, since kSlotCount is 10.
    if (digit.size() != 1)
        return -1;
    const QChar c = digit.at(0);
    if (c < u'0' || c > u'9')
        return -1;
    return c.unicode() - u'0';
}

int slotOfControl(const QString& controlName)
{
    const auto& controls = slotControls();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (controlName == QLatin1String(controls[slot].codeBox)
            || controlName == QLatin1String(controls[slot].durationBox))
            return slot;
    }
    return -1;
}

void feherit(SlotView& view)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        view.setSlotBackground(slot, kSlotWhite);
}

void sotet(SlotView& view, int slot)
{
    // Whitening first leaves at most one grey pair; a slot outside 0 ... 9 leaves every box white,
    // so no slot is current.
    feherit(view);
    if (slot >= 0 && slot < kSlotCount)
        view.setSlotBackground(slot, kSlotGrey);
}

int currentSlot(const SlotView& view)
{
    int current = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The loop does not stop at the first grey box, so the last grey one in slot order wins.
        if (view.codeBackground(slot) == kSlotGrey)
            current = slot;
    }
    return current;
}

void aktell(const SlotView& view, QString& aktmutet)
{
    const int slot = currentSlot(view);
    if (slot >= 0)
        aktmutet = slotDigit(slot);
}

void haures(SlotView& view)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!view.codeText(slot).trimmed().isEmpty())
            view.enableSlot(slot);
    }
}

void datell(SlotView& view)
{
    haures(view);
}

bool maskell(const SlotView& view, int slot)
{
    // The duration is compared untrimmed and exactly, so only the completely empty mask "  :  "
    // counts; a partly typed "1 :  " gives false.
    return !view.codeText(slot).trimmed().isEmpty() && view.durationText(slot) == kEmptyDuration;
}

bool durationComplete(const QString& durationText)
{
    const QString t = durationText.trimmed();
    // The lambda is called only after t.size() == 5 has held, because && stops at the first false,
    // so at(i) never reads past the end. "01:30" passes; " 1:30" trims to four characters and
    // fails.
    const auto digit = [&t](int i) { return t.at(i) >= u'0' && t.at(i) <= u'9'; };
    return t.size() == 5 && digit(0) && digit(1) && t.at(2) == u':' && digit(3) && digit(4);
}

DurationVerdict judgeDuration(int slot, const QString& durationText, const QString& codeText)
{
    DurationVerdict verdict;
    const bool hasCode = !codeText.trimmed().isEmpty();

    if (!durationComplete(durationText)) {
        verdict.messages << QStringLiteral("Hibás dátumformátum!Helyes dátumformátum: óó:pp");
        if (hasCode) {
            verdict.refocusDuration = true;
            return verdict;
        }
        // Slots 1 and 2 go on to the emptiness test; an incomplete duration
        // without a code goes no further anywhere.
        if ((slot == 1 || slot == 2) && durationText == kEmptyDuration)
            verdict.messages << QStringLiteral("Hiányos dátum!");
        return verdict;
    }

    // A complete duration without a code gives no message and no success: the verdict stays at its
    // defaults.
    if (!hasCode)
        return verdict;

    verdict.success = true;
    // Example: slot 4 unlocks slot 5; slot 9 has no next slot, so it gives -1.
    verdict.nextSlot = slot + 1 < kSlotCount ? slot + 1 : -1;
    verdict.enablesTabsBeforeFocus = slot == 0;
    verdict.enablesTabsAfterFocus = slot == 2;
    return verdict;
}

} // namespace entry
