/*
 * Holds the form rules both programs share: how dates, register numbers, TAJ numbers and outcome
 * codes are judged, the code tables the lists show, the text forms times and identifiers are
 * stored in, and the save checks. Each …Problem check gives an optional Message, none meaning the
 * value passes, so the caller either shows it or goes on. runSaveChecks chains the save checks in
 * a fixed order. Refusals that need no answer come first, then the clerk's confirmation through
 * the caller's callback, then the missing-field checks, where the first failure names the control
 * to focus.
 */
#include "app/common/episoderules.h"

#include "platform/ui/msgbox.h"

#include <QRegularExpression>

namespace episode {

using platform::Critical;
using platform::OkOnly;
using platform::Question;
using platform::YesNo;
using platform::DefaultButton2;

QString captionOf(Mode mode)
{
    // Other gives a null QString.
    switch (mode) {
    case Mode::Manual:
        return kManualCaption;
    case Mode::Processing:
        return kProcessingCaption;
    case Mode::Review:
        return kReviewCaption;
    case Mode::Other:
        break;
    }
    return QString();
}

bool isBlank(const QString& text)
{
    // Only the space character counts as blank: an empty string is blank, a tab or a line break is
    // not.
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// ---- dates and times --------------------------------------------------

std::optional<QDate> readDate(const QString& text)
{
    // Four, two and two digits joined by dots, with one optional final dot; a text that matches
    // but names no real day, such as month 13 or a 30th of February, reads as none.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2})\\.?$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool dischargeTimeRefused(const QString& admissionDate, const QString& admissionTime,
                          const QString& dischargeDate, const QString& dischargeTime)
{
    const auto admitted = readDate(admissionDate);
    const auto left = readDate(dischargeDate);
    // The times are compared only when both dates read and fall on the same day; on any other pair
    // the time is not refused, and unreadable dates are left to their own checks.
    if (!admitted || !left || *admitted != *left)
        return false;
    // Hours are the first two characters, minutes the last two; compared as
    // texts so that a blank position sorts before any digit.
    const QString admH = admissionTime.left(2), admM = admissionTime.right(2);
    const QString disH = dischargeTime.left(2), disM = dischargeTime.right(2);
    // Worked: admitted "08:30" and leaving "08:30" gives equal hours and "30" <= "30", so it is
    // refused; leaving "09:05" has the later hour and passes, whatever the minutes.
    if (disH < admH)
        return true;
    return disH == admH && disM <= admM;
}

std::optional<Message> admissionDateProblem(const QString& admissionDate)
{
    if (!readDate(admissionDate))
        return Message{QStringLiteral("Hibás a felviteli dátum, kérem javítsa!"), QStringLiteral("Hiba!"),
                       Critical};
    return std::nullopt;
}

std::optional<Message> dischargeDateProblem(const QString& admissionDate, const QString& dischargeDate)
{
    const auto left = readDate(dischargeDate);
    // An unreadable discharge date is refused first. An unreadable admission date skips the order
    // check. A discharge on the admission day passes, since only a strictly earlier day is
    // refused.
    if (!left)
        return Message{QStringLiteral("Hibás a felviteli dátum, kérem javítsa!"), QStringLiteral("Hiba!"),
                       Critical};
    const auto admitted = readDate(admissionDate);
    if (admitted && *admitted > *left)
        return Message{QStringLiteral("A távozási dátum nem lehet kisebb a felvételi dátumnál!"),
                       QStringLiteral("Figyelmeztetés!"), Critical};
    return std::nullopt;
}

std::optional<Message> dischargeTimeProblem(const QString& admissionDate, const QString& admissionTime,
                                            const QString& dischargeDate, const QString& dischargeTime)
{
    if (dischargeTimeRefused(admissionDate, admissionTime, dischargeDate, dischargeTime))
        return Message{QStringLiteral("Nem lehet ugyanazon a napon a távozási idő kisebb vagy egyenlő a "
                                      "fevételi idővel!"),
                       QStringLiteral("Figyelmeztetés!"), Critical};
    return std::nullopt;
}

// ---- register number, TAJ, sequence, outcome ---------------------------

std::optional<Message> registerNumberProblem(const QString& registerNumber)
{
    // Only a length under nine is refused; longer numbers and any characters pass.
    if (registerNumber.size() < 9)
        return Message{QStringLiteral("A törzsszámnak 9 hosszúnak kell lenni!"), QString(), Critical};
    return std::nullopt;
}

TajVerdict checkTaj(const QString& taj)
{
    if (taj.size() != 9)
        return TajVerdict::WrongLength;
    // Odd positions first, then even ones, then the check digit: the first
    // character that is not a decimal digit ends the check.
    static constexpr int order[] = {0, 2, 4, 6, 1, 3, 5, 7, 8};
    int digits[9] = {};
    for (int i : order) {
        const QChar c = taj.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return TajVerdict::NotDigits;
        digits[i] = c.unicode() - '0';
    }
    // Indices 0, 2, 4 and 6 weigh 3, indices 1, 3, 5 and 7 weigh 7, and the last digit must equal
    // the sum's last digit: for "111111110" the sum is 12 + 28 = 40, so the check digit 0 is
    // valid.
    const int sum = 3 * (digits[0] + digits[2] + digits[4] + digits[6])
                    + 7 * (digits[1] + digits[3] + digits[5] + digits[7]);
    return digits[8] == sum % 10 ? TajVerdict::Valid : TajVerdict::WrongCheckDigit;
}

std::optional<Message> tajProblem(const QString& taj)
{
    // Non-digits are told with no title and only an OK button, the other two faults as critical
    // errors.
    switch (checkTaj(taj)) {
    case TajVerdict::Valid:
        return std::nullopt;
    case TajVerdict::WrongLength:
        return Message{QStringLiteral("A TAJ számnak 9 számjegyűnek kell lennie !"), QStringLiteral("Hiba!"),
                       Critical};
    case TajVerdict::NotDigits:
        return Message{QStringLiteral("Ez a Taj. nem felel meg az előírásoknak!"), QString(), OkOnly};
    case TajVerdict::WrongCheckDigit:
        return Message{QStringLiteral("Hibás a TAJ szám, kérem javítsa!"), QStringLiteral("Hiba!"), Critical};
    }
    return std::nullopt;
}

QString normalisedSequence(const QString& text)
{
    // Empty or whitespace-only text becomes "0"; any other text is kept as typed, surrounding
    // spaces included.
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

bool isValidOutcome(const QString& code)
{
    // Case-sensitive, so "a" and "b" are not valid; "0" is not an outcome here, though
    // isStorableOutcome lets it be stored.
    static const QStringList codes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"};
    return codes.contains(code, Qt::CaseSensitive);
}

std::optional<Message> outcomeProblem(const QString& code)
{
    if (!isValidOutcome(code))
        return Message{QStringLiteral("Nem helyes érték!"), QStringLiteral("Hiba"), Critical};
    return std::nullopt;
}

bool isStorableOutcome(const QString& code)
{
    // Besides the eleven valid codes, a box left blank or holding "0" may be stored.
    return isBlank(code) || code == QLatin1String("0") || isValidOutcome(code);
}

// ---- code tables -------------------------------------------------------

const std::array<CareType, 12>& careTypes()
{
    // Each text starts with its own key followed by " = ".
    static const std::array<CareType, 12> table = {{
        {"1", QStringLiteral("1 = aktív fekvőbeteg ellátás")},
        {"2", QStringLiteral("2 = járóbeteg-szakellátás, központi diagnosztika, terápia")},
        {"3", QStringLiteral("3 = nappali kórház")},
        {"4", QStringLiteral("4 = szanatórium")},
        {"5", QStringLiteral("5 = egyéb egészségügyi szolgálat")},
        {"A", QStringLiteral("A = ápolási otthon")},
        {"C", QStringLiteral("C = krónikus fekvőbeteg-ellátás")},
        {"E", QStringLiteral("E = egynapos ellátás")},
        {"G", QStringLiteral("G = gondozás")},
        {"K", QStringLiteral("K = kúraszerű ellátás")},
        {"R", QStringLiteral("R = rehabilitáció(fekvő)")},
        {"M", QStringLiteral("M = mátrix")},
    }};
    return table;
}

QString careTypeText(const QString& key)
{
    // An unknown key gives a null QString.
    for (const auto& t : careTypes())
        if (t.key == key)
            return t.text;
    return QString();
}

const QStringList& outcomeList()
{
    // The first entry is empty, so a code's index is one past its place among the codes;
    // outcomeEntry finds it by searching rather than by counting.
    static const QStringList list = {
        QString(),
        QStringLiteral("1. Belső kórházi áthelyezés"),
        QStringLiteral("2. Más kórházba történő áthelyezés"),
        QStringLiteral("3. Otthonába bocsátva"),
        QStringLiteral("4. Meghalt"),
        QStringLiteral("5. Rész-számla"),
        QStringLiteral("6. Otthonába adaptációs szabadságra bocsátva"),
        QStringLiteral("7. Önkényesen távozott"),
        QStringLiteral("8. Szociális otthonba távozott"),
        QStringLiteral("9. Egyéb"),
        QStringLiteral("A. Otthoni szakápolásra átadva"),
        QStringLiteral("B. Otthoni szakápolásra javasolt"),
    };
    return list;
}

int outcomeEntry(const QString& code)
{
    // Worked: "3" gives 3 and "A" gives 10, as the entries start with the code and a dot; an
    // invalid code gives -1 without any search.
    if (!isValidOutcome(code))
        return -1;
    const QStringList& list = outcomeList();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(code + u'.'))
            return i;
    return -1;
}

const QStringList& wardSigns()
{
    static const QStringList list = {
        QStringLiteral("0 - Saját osztály"),
        QStringLiteral("1 - Intézeten belüli osztály"),
        QStringLiteral("2 - Másik intézet"),
    };
    return list;
}

// ---- stored text forms -------------------------------------------------

QString storedTime(const QString& boxText)
{
    // Adds seconds to the box's hours and minutes: "08:30" is stored as "08:30:00", and shownTime
    // takes the first five characters back to "08:30".
    return boxText + QStringLiteral(":00");
}

QString shownTime(const QString& stored)
{
    return stored.left(5);
}

QString firstChar(const QString& text)
{
    return text.left(1);
}

QString institutionIdentifier(const QString& institutionCode, const QString& careTypeCaption,
                              const QString& wardCode)
{
    // When the caption is a careTypes() text, its first character is that type's key; the three
    // parts are joined with nothing between them.
    return institutionCode + firstChar(careTypeCaption) + wardCode;
}

// ---- the save checks ---------------------------------------------------

Message saveConfirmation(SaveButton button)
{
    // The modify button's question keeps its old wording.
    return Message{button == SaveButton::Felvitel ? QStringLiteral("Biztos fel akarja venni?")
                                                  : QStringLiteral("Biztos fe akarja venni?"),
                   QStringLiteral("Kérdés"), Question | YesNo};
}

Message anotherWardQuestion()
{
    return Message{QStringLiteral("Kívánja más osztályhoz is rögzíteni?"), QStringLiteral("Kérdés"),
                   Question | YesNo};
}

Message newEpisodeQuestion()
{
    // DefaultButton2 makes the second of Yes and No the default, unlike the other questions here.
    return Message{QStringLiteral("Biztos újat akar kezdeni?"), QStringLiteral("Kérdés"),
                   Question | YesNo | DefaultButton2};
}

std::optional<Refusal> saveRefusalBeforeQuestion(const EpisodeForm& form, SaveButton button)
{
    // These refusals name no control to focus.
    auto refuse = [](const QString& text) {
        return Refusal{Message{text, QStringLiteral("Hiba"), Critical}, QString()};
    };
    // Only the Felvitel button refuses an already processed record, and only while processing and
    // while its konv row is present.
    if (button == SaveButton::Felvitel && form.mode == Mode::Processing && form.konvRowPresent && form.konvProcessed)
        return refuse(QStringLiteral("Már feldolgozott rekord!"));
    // A slot whose code is not blank needs a duration; a slot with a blank code is skipped,
    // whatever its duration.
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!isBlank(form.codes[slot]) && form.durations[slot] == kEmptyTime)
            return refuse(QStringLiteral("Hiányzó műtéti időtartam!"));
    return std::nullopt;
}

SaveCheckResult runSaveChecks(const EpisodeForm& form, SaveButton button,
                              const std::function<bool(const Message&)>& confirm)
{
    const bool felvitel = button == SaveButton::Felvitel;
    auto refuse = [](const QString& text, const QString& title, const QString& focus) {
        return SaveCheckResult{SaveVerdict::Refused, Refusal{Message{text, title, Critical}, focus}};
    };

    // These two refusals come before the question, so the clerk is never asked to confirm a save
    // they would stop.
    if (std::optional<Refusal> early = saveRefusalBeforeQuestion(form, button))
        return SaveCheckResult{SaveVerdict::Refused, *early};

    // A No ends the save with no refusal to show, told apart from a refusal by
    // SaveVerdict::Declined.
    if (!confirm(saveConfirmation(button)))
        return SaveCheckResult{SaveVerdict::Declined, {}};

    // From here the first missing field wins, and its refusal names the control to focus by its
    // form name.
    if (isBlank(form.institutionCode))
        return refuse(QStringLiteral("Hiányzik az intézetkód!"), QString(), QStringLiteral("Text6"));
    if (isBlank(form.registerNumber))
        return refuse(QStringLiteral("Hiányzik a törzsszám!"), QString(), QStringLiteral("Text3"));
    // The ward code is read from the combo in manual entry and from the box in processing; review
    // checks neither.
    if (form.mode == Mode::Manual && isBlank(form.wardCombo))
        return refuse(QStringLiteral("Hiányzik az osztálykód!"), QString(), QStringLiteral("Text3"));
    if (form.mode == Mode::Processing && isBlank(form.wardBox))
        return refuse(QStringLiteral("Hiányzik az osztálykód!"), QString(), QStringLiteral("Text3"));
    if (isBlank(form.wardSign))
        return refuse(QStringLiteral("Hiányzik az ellátást végző osztály jele!"), QString(),
                      QStringLiteral("Text3"));
    // Dates and times count as empty only when they equal kEmptyDate or kEmptyTime exactly; partly
    // filled ones pass here.
    if (form.admissionDate == kEmptyDate)
        return refuse(QStringLiteral("Üres felvételi dátum!"), QString(), QStringLiteral("MaskEdBox1"));
    if (form.dischargeDate == kEmptyDate)
        return refuse(QStringLiteral("Üres távozási dátum!"), QString(), QStringLiteral("MaskEdBox3"));
    if (form.admissionTime == kEmptyTime)
        return refuse(QStringLiteral("Üres felvételi idő!"), QString(), QStringLiteral("MaskEdBox2"));
    if (form.dischargeTime == kEmptyTime)
        return refuse(QStringLiteral("Üres távozási idő!"), QString(), QStringLiteral("MaskEdBox4"));
    // The code box is checked when it is left, but a paste or a drop into
    // the outcome list fills it without the clerk ever being in it.
    if (!isStorableOutcome(form.outcome))
        return refuse(QStringLiteral("Nem helyes érték!"), QStringLiteral("Hiba"), QStringLiteral("Text25"));
    // Checked after every field check: Felvitel on a form that counts as stored is refused even
    // when all fields are filled, while the other button skips this check.
    if (felvitel && form.stored)
        return refuse(QStringLiteral("Feldolgozott rekordot nem lehet újra felvinni!"),
                      QStringLiteral("Figyelmeztetés"), QString());

    // Go carries an empty refusal.
    return SaveCheckResult{SaveVerdict::Go, {}};
}

} // namespace episode
