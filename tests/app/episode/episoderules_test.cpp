// The episode header's checks and the save's check order, without a window.
#include "app/common/episoderules.h"
#include "app/common/episodestore.h"
#include "app/common/konvmapping.h"
#include "platform/ui/msgbox.h"

#include <gtest/gtest.h>

using namespace episode;

namespace {

// One identifier text and the verdict expected for it.
struct TajCase {
    const char* taj;
    TajVerdict verdict;
};

TEST(TajCheck, verdicts)
{
    // The existing sum 188 ends in 8, the ninth digit, and the same digits ending in 7 give
    // WrongCheckDigit. All zeros sums to 0 and passes. Length is judged before content, so the
    // empty text is WrongLength rather than NotDigits.
    const TajCase cases[] = {
        {"123456788", TajVerdict::Valid},          // 3*16 + 7*20 = 188
        {"000000000", TajVerdict::Valid},
        {"123456787", TajVerdict::WrongCheckDigit},
        {"12345678", TajVerdict::WrongLength},
        {"1234567888", TajVerdict::WrongLength},
        {"", TajVerdict::WrongLength},
        {"12345a788", TajVerdict::NotDigits},
        {"12345678x", TajVerdict::NotDigits},      // the check digit is read too
        {"1234 6788", TajVerdict::NotDigits},
        {"١٢٣٤٥٦٧٨٨", TajVerdict::NotDigits},      // only decimal digits 0-9 count
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkTaj(QString::fromUtf8(c.taj)), c.verdict) << c.taj;
}

TEST(TajCheck, messages)
{
    // Problems come back as optional messages, and an empty optional means the text passes.
    EXPECT_FALSE(tajProblem("123456788"));
    EXPECT_EQ(*tajProblem("12345678"),
              (Message{"A TAJ számnak 9 számjegyűnek kell lennie !", "Hiba!", platform::Critical}));
    // A letter: a plain box under the program's own title.
    EXPECT_EQ(*tajProblem("1234567a8"), (Message{"Ez a Taj. nem felel meg az előírásoknak!", "", platform::OkOnly}));
    EXPECT_EQ(*tajProblem("123456787"), (Message{"Hibás a TAJ szám, kérem javítsa!", "Hiba!", platform::Critical}));
}

TEST(DateText, readsOnlyExistingDatesInYearMonthDayOrder)
{
    // Only the strict yyyy.mm.dd form with two-digit parts is read, with or without the final
    // point. A leading blank, a one-digit month or a day that does not exist all fail.
    EXPECT_EQ(readDate("2005.08.24."), QDate(2005, 8, 24));
    EXPECT_EQ(readDate("2005.08.24"), QDate(2005, 8, 24)); // converted records carry no closing point
    EXPECT_EQ(readDate("2004.02.29."), QDate(2004, 2, 29));
    for (const char* bad : {"    .  .  .", "2005.02.29.", "2005.13.01.", "2005.00.10.", "2005.08.  .",
                            "24.08.2005.", "2005-08-24.", "2005.8.24.", " 2005.08.24."})
        EXPECT_FALSE(readDate(bad)) << bad;
}

TEST(DateChecks, admissionAndDischargeDates)
{
    const Message unreadable{"Hibás a felviteli dátum, kérem javítsa!", "Hiba!", platform::Critical};
    const Message order{"A távozási dátum nem lehet kisebb a felvételi dátumnál!", "Figyelmeztetés!",
                        platform::Critical};
    // kEmptyDate is the blank masked date, and it counts as unreadable.
    EXPECT_EQ(admissionDateProblem(kEmptyDate), unreadable);
    EXPECT_FALSE(admissionDateProblem("2005.08.24."));

    struct Case {
        const char* admission;
        const char* discharge;
        std::optional<Message> expected;
    };
    // An unreadable discharge gets only its own message, with no order check. An unreadable
    // admission leaves nothing to compare against, so the discharge passes.
    const Case cases[] = {
        {"2005.08.24.", "2005.08.24.", std::nullopt},   // same day passes
        {"2005.08.24.", "2005.08.25.", std::nullopt},
        {"2005.08.24.", "2005.08.23.", order},
        {"2005.08.24.", "2004.12.31.", order},
        {"2005.08.24.", "2005.08.  .", unreadable},     // unreadable: only its own message
        {"    .  .  .", "2005.08.23.", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dischargeDateProblem(c.admission, c.discharge), c.expected) << c.admission << " " << c.discharge;
}

TEST(DateChecks, sameDayDischargeTimeMustBeLater)
{
    struct Case {
        const char* admDate;
        const char* admTime;
        const char* disDate;
        const char* disTime;
        bool refused;
    };
    // Times are refused only on the same day and only when the discharge time is not later. The
    // blank time "  :  " is refused because it sorts before "08:30". If either date is unreadable,
    // nothing is refused.
    const Case cases[] = {
        {"2005.08.24.", "08:30", "2005.08.24.", "08:30", true},
        {"2005.08.24.", "08:30", "2005.08.24.", "08:29", true},
        {"2005.08.24.", "08:30", "2005.08.24.", "07:59", true},
        {"2005.08.24.", "08:30", "2005.08.24.", "08:31", false},
        {"2005.08.24.", "08:30", "2005.08.24.", "09:00", false},
        {"2005.08.24.", "08:30", "2005.08.24.", "  :  ", true},   // blanks sort before digits
        {"2005.08.24.", "23:59", "2005.08.25.", "00:00", false},  // other day: any times
        {"2005.08.24.", "08:30", "    .  .  .", "07:00", false},  // unreadable date: no refusal
        {"2005.08.  .", "08:30", "2005.08.24.", "07:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dischargeTimeRefused(c.admDate, c.admTime, c.disDate, c.disTime), c.refused)
            << c.admDate << " " << c.admTime << " / " << c.disDate << " " << c.disTime;
    // The refusal comes back as a message whose text is checked here.
    EXPECT_EQ(dischargeTimeProblem("2005.08.24.", "08:30", "2005.08.24.", "08:30")->text,
              "Nem lehet ugyanazon a napon a távozási idő kisebb vagy egyenlő a fevételi idővel!");
}

TEST(HeaderChecks, registerSequenceAndOutcome)
{
    // Only the length of nine is required, so "ABC 45678" passes. An empty text fails with the
    // same message as eight digits.
    EXPECT_EQ(*registerNumberProblem("12345678"),
              (Message{"A törzsszámnak 9 hosszúnak kell lenni!", "", platform::Critical}));
    EXPECT_EQ(*registerNumberProblem(""), (Message{"A törzsszámnak 9 hosszúnak kell lenni!", "", platform::Critical}));
    EXPECT_FALSE(registerNumberProblem("ABC 45678"));

    // A blank or empty sequence is stored as "0".
    EXPECT_EQ(normalisedSequence(""), "0");
    EXPECT_EQ(normalisedSequence("  "), "0");
    EXPECT_EQ(normalisedSequence("5"), "5");

    // Only "1" to "9", "A" and "B" pass. "0", lower-case letters, "C" and blanks are refused.
    for (const char* ok : {"1", "9", "A", "B"})
        EXPECT_FALSE(outcomeProblem(ok)) << ok;
    for (const char* bad : {"", "0", "a", "b", "C", "x", " "})
        EXPECT_EQ(outcomeProblem(bad), (Message{"Nem helyes érték!", "Hiba", platform::Critical})) << bad;
}

TEST(CodeTables, careTypesOutcomesAndWardSigns)
{
    // The lookup is exact and case-sensitive, so "e" and "1 " find nothing.
    EXPECT_EQ(careTypeText("E"), "E = egynapos ellátás");
    EXPECT_EQ(careTypeText("R"), "R = rehabilitáció(fekvő)");
    EXPECT_EQ(careTypeText("e"), "");  // exact and with case
    EXPECT_EQ(careTypeText("1 "), "");
    for (const auto& t : careTypes())
        EXPECT_EQ(firstChar(t.text), t.key);

    // Entry 0 is the empty line. Each of entries 1 to 11 is found again from its first character,
    // and any other text gives -1.
    ASSERT_EQ(outcomeList().size(), 12);
    EXPECT_EQ(outcomeList().first(), "");
    EXPECT_EQ(outcomeList()[4], "4. Meghalt");
    EXPECT_EQ(outcomeList().last(), "B. Otthoni szakápolásra javasolt");
    for (int entry = 1; entry < outcomeList().size(); ++entry)
        EXPECT_EQ(outcomeEntry(firstChar(outcomeList()[entry])), entry);
    for (const char* none : {"", "0", " ", "a", "C", "1."})
        EXPECT_EQ(outcomeEntry(none), -1) << none;
    EXPECT_EQ(wardSigns(), (QStringList{"0 - Saját osztály", "1 - Intézeten belüli osztály", "2 - Másik intézet"}));

    // The code is followed by the care type's first character and then the ward. An empty
    // care-type text adds nothing between them.
    EXPECT_EQ(institutionIdentifier("1234", "E = egynapos ellátás", "0101"), "1234E0101");
    EXPECT_EQ(institutionIdentifier("1234", "", "0101"), "12340101");
}

// ---- the save's checks --------------------------------------------------

EpisodeForm validForm(Mode mode)
{
    // Passes every check in the given mode. Only slot 0 holds a surgery, and every other duration
    // is the blank time. The ward box differs from the ward combo, so the row tests can see which
    // of the two was stored.
    EpisodeForm f;
    f.mode = mode;
    f.identifier = "7";
    f.institutionCode = "1234";
    f.careTypeCaption = "1 = aktív fekvőbeteg ellátás";
    f.konvCareType = "E";
    f.registerNumber = "123456789";
    f.taj = "123456788";
    f.admissionDate = "2005.08.24.";
    f.admissionTime = "08:30";
    f.dischargeDate = "2005.08.26.";
    f.dischargeTime = "10:00";
    f.wardCombo = "0101";
    f.wardBox = "0202";
    f.wardSign = "0 - Saját osztály";
    f.sequence = "1";
    f.outcome = "3";
    f.durations.fill(kEmptyTime);
    f.codes[0] = "12345";
    f.durations[0] = "01:30";
    f.konvRowPresent = mode == Mode::Processing;
    return f;
}

// spoil usually breaks one check and also a later one, so the expected message shows which check
// runs first. focus names the control left focused, and confirmationAsked tells whether the
// refusal came after the question.
struct CheckCase {
    const char* name;
    Mode mode;
    SaveButton button;
    std::function<void(EpisodeForm&)> spoil;
    const char* text;
    const char* title;
    const char* focus;
    bool confirmationAsked;
};

TEST(SaveChecks, firstFailingStepInOrder)
{
    const auto M = Mode::Manual, P = Mode::Processing, R = Mode::Review;
    const auto F = SaveButton::Felvitel, Mo = SaveButton::Modosit;
    // The cases fix this order: the processed row, then the missing duration, both before the
    // question. After the question come institution code, register, ward, ward sign, the two
    // dates, the two times, outcome, and last the already-stored check. A code in slot 9 without a
    // duration is refused even though slot 0 holds no code.
    const CheckCase cases[] = {
        {"processed konv row", P, F, [](EpisodeForm& f) { f.konvProcessed = true; f.institutionCode = ""; },
         "Már feldolgozott rekord!", "Hiba", "", false},
        {"duration missing in slot 9 only", M, F,
         [](EpisodeForm& f) { f.codes[0] = ""; f.codes[9] = "99999"; },
         "Hiányzó műtéti időtartam!", "Hiba", "", false},
        {"duration missing before a blank register", M, F,
         [](EpisodeForm& f) { f.durations[0] = kEmptyTime; f.registerNumber = ""; },
         "Hiányzó műtéti időtartam!", "Hiba", "", false},
        {"institution code", M, F, [](EpisodeForm& f) { f.institutionCode = "   "; f.registerNumber = ""; },
         "Hiányzik az intézetkód!", "", "Text6", true},
        {"register number", M, F, [](EpisodeForm& f) { f.registerNumber = " "; f.wardCombo = ""; },
         "Hiányzik a törzsszám!", "", "Text3", true},
        {"ward combo in manual entry", M, F, [](EpisodeForm& f) { f.wardCombo = ""; },
         "Hiányzik az osztálykód!", "", "Text3", true},
        {"ward box in processing", P, F, [](EpisodeForm& f) { f.wardBox = ""; },
         "Hiányzik az osztálykód!", "", "Text3", true},
        {"ward sign", M, F, [](EpisodeForm& f) { f.wardSign = ""; f.admissionDate = kEmptyDate; },
         "Hiányzik az ellátást végző osztály jele!", "", "Text3", true},
        {"admission date", M, F, [](EpisodeForm& f) { f.admissionDate = kEmptyDate; f.dischargeDate = kEmptyDate; },
         "Üres felvételi dátum!", "", "MaskEdBox1", true},
        {"discharge date", M, F, [](EpisodeForm& f) { f.dischargeDate = kEmptyDate; f.admissionTime = kEmptyTime; },
         "Üres távozási dátum!", "", "MaskEdBox3", true},
        {"admission time", M, F, [](EpisodeForm& f) { f.admissionTime = kEmptyTime; f.dischargeTime = kEmptyTime; },
         "Üres felvételi idő!", "", "MaskEdBox2", true},
        {"discharge time", M, F, [](EpisodeForm& f) { f.dischargeTime = kEmptyTime; f.stored = true; },
         "Üres távozási idő!", "", "MaskEdBox4", true},
        {"outcome pasted into the list, on entry", M, F, [](EpisodeForm& f) { f.outcome = "X"; f.stored = true; },
         "Nem helyes érték!", "Hiba", "Text25", true},
        {"outcome in small letters, processing", P, F, [](EpisodeForm& f) { f.outcome = "a"; },
         "Nem helyes érték!", "Hiba", "Text25", true},
        {"outcome no code, modify", R, Mo, [](EpisodeForm& f) { f.outcome = "C"; },
         "Nem helyes érték!", "Hiba", "Text25", true},
        {"already stored", M, F, [](EpisodeForm& f) { f.stored = true; },
         "Feldolgozott rekordot nem lehet újra felvinni!", "Figyelmeztetés", "", true},
        {"modify ignores ward fields in review", R, Mo,
         [](EpisodeForm& f) { f.wardCombo = ""; f.wardBox = ""; f.wardSign = ""; },
         "Hiányzik az ellátást végző osztály jele!", "", "Text3", true},
    };
    for (const auto& c : cases) {
        EpisodeForm form = validForm(c.mode);
        c.spoil(form);
        bool asked = false;
        // The confirmation always answers yes here, so any refusal after it is still reached. A
        // refusal before it leaves asked false.
        const auto result = runSaveChecks(form, c.button, [&](const Message&) { asked = true; return true; });
        ASSERT_EQ(result.verdict, SaveVerdict::Refused) << c.name;
        EXPECT_EQ(result.refusal.message.text, c.text) << c.name;
        EXPECT_EQ(result.refusal.message.title, c.title) << c.name;
        // Every refusal listed here uses the critical style, whatever its title.
        EXPECT_EQ(result.refusal.message.style, platform::Critical) << c.name;
        EXPECT_EQ(result.refusal.focus, c.focus) << c.name;
        EXPECT_EQ(asked, c.confirmationAsked) << c.name;
    }
}

TEST(SaveChecks, passingFormsAndTheConfirmation)
{
    for (Mode mode : {Mode::Manual, Mode::Processing}) {
        QList<Message> asked;
        const auto ok = runSaveChecks(validForm(mode), SaveButton::Felvitel, [&](const Message& m) {
            asked.append(m);
            return true;
        });
        EXPECT_EQ(ok.verdict, SaveVerdict::Go);
        ASSERT_EQ(asked.size(), 1);
        // Each mode asks the same single question, and a yes gives Go.
        EXPECT_EQ(asked[0], (Message{"Biztos fel akarja venni?", "Kérdés", platform::Question | platform::YesNo}));
    }

    // "Módosít" skips the stored and processed checks and keeps its own wording.
    EpisodeForm stored = validForm(Mode::Review);
    // With the Módosít button, even an episode marked stored goes through.
    stored.stored = true;
    QString question;
    EXPECT_EQ(runSaveChecks(stored, SaveButton::Modosit, [&](const Message& m) { question = m.text; return true; })
                  .verdict,
              SaveVerdict::Go);
    EXPECT_EQ(question, "Biztos fe akarja venni?");

    // Every outcome that names an entry passes, and so does a blank, which
    // is stored as "0", and that "0" shown again.
    for (const char* outcome : {"1", "9", "A", "B", "", " ", "0"})
        for (SaveButton button : {SaveButton::Felvitel, SaveButton::Modosit}) {
            // Módosít is tried in review, and Felvitel in manual entry.
            EpisodeForm f = validForm(button == SaveButton::Felvitel ? Mode::Manual : Mode::Review);
            f.outcome = outcome;
            EXPECT_EQ(runSaveChecks(f, button, [](const Message&) { return true; }).verdict, SaveVerdict::Go)
                << '"' << outcome << '"';
        }

    // No at the confirmation: nothing further is checked or reported.
    EpisodeForm blank = validForm(Mode::Manual);
    // A blank register would be refused after the question. Answering no returns Declined before
    // that check is reached.
    blank.registerNumber = "";
    EXPECT_EQ(runSaveChecks(blank, SaveButton::Felvitel, [](const Message&) { return false; }).verdict,
              SaveVerdict::Declined);

    // A duration without a code is neither refused nor stored; a code of blanks counts as none.
    EpisodeForm loose = validForm(Mode::Manual);
    // Blanks in slot 3's code count as no code, so its blank duration is not required.
    loose.codes[3] = "     ";
    // Slot 4 has a duration but no code. It is neither refused nor stored.
    loose.durations[4] = "02:00";
    EXPECT_EQ(runSaveChecks(loose, SaveButton::Felvitel, [](const Message&) { return true; }).verdict,
              SaveVerdict::Go);
    // Only slot 0 becomes a row, with seconds added to its duration.
    EXPECT_EQ(surgeriesFromForm(loose), (QList<SurgeryRow>{{"12345", "01:30:00", 0}}));
}

// ---- the stored forms ---------------------------------------------------

TEST(StoredForms, manualAndProcessingRows)
{
    EpisodeForm f = validForm(Mode::Manual);
    f.sequence = " ";
    f.outcome = "";
    f.wardSign = "2 - Másik intézet";
    f.examination = true;
    f.admissionTime = "08:0 "; // a partly typed time is stored as shown
    // In manual mode, the care type is taken from the first character of the caption, the ward
    // from the combo, and the sign's first character is kept. ":00" is appended to the time as
    // typed, so "08:0 " becomes "08:0 :00". A blank sequence and a blank outcome are both stored
    // as "0".
    const EpisodeRow manual = rowFromForm(f);
    EXPECT_EQ(manual.azonosito, 7);
    EXPECT_EQ(manual.intTipus, "1");
    EXPECT_EQ(manual.okod, "0101");
    EXPECT_EQ(manual.ojele, "2");
    EXPECT_EQ(manual.fido, "08:0 :00");
    EXPECT_EQ(manual.tido, "10:00:00");
    EXPECT_EQ(manual.tsor, "0");
    EXPECT_EQ(manual.tovsors, "0");
    EXPECT_TRUE(manual.vjel);
    EXPECT_TRUE(manual.manualis);
    EXPECT_FALSE(manual.withImport);

    KonvRecord k;
    k.betegseg = QString("A01");
    k.beavatkoz = QString(320, ' ');
    // In processing, the care type comes from the converted record's field, the ward from the box,
    // and the disease field from the record.
    const EpisodeRow processed = rowFromForm(validForm(Mode::Processing), &k);
    EXPECT_EQ(processed.intTipus, "E");
    EXPECT_EQ(processed.okod, "0202");
    EXPECT_FALSE(processed.manualis);
    EXPECT_TRUE(processed.withImport);
    EXPECT_EQ(processed.betegseg.toString(), "A01");

    // Review keeps the typed-in forms: a modified imported episode stores
    // Manuális True and the care type of the care-type text.
    const EpisodeRow reviewed = rowFromForm(validForm(Mode::Review), &k);
    // Review stores the typed-in forms even though a record is passed.
    EXPECT_TRUE(reviewed.manualis);
    EXPECT_EQ(reviewed.intTipus, "1");
    EXPECT_FALSE(reviewed.withImport);
}

TEST(KonvMapping, fieldsAndSurgeryCodes)
{
    // The field is read as ten blocks of 32 characters, with each code in the five characters
    // starting at offset 24 of its block. Slot 9 starts at 9*32+24 = 312.
    QString beav(320, ' ');
    beav.replace(24, 5, "11111");
    beav.replace(32 + 24, 5, "2222 ");
    beav.replace(9 * 32 + 24, 5, "ZZZZZ");
    KonvRecord r;
    r.munkahelyAzon = "1234E0101";
    r.torzsszam = "987654321";
    r.szemelyaz = "123456788";
    r.sorszam = "02";
    r.felvDat = "2005.08.24";
    r.felvTim = "08:05:00";
    r.tavDat = "2005.08.30";
    r.tavTim = "12:40:00";
    r.tovSors = "3";
    r.feldolgozva = true;
    r.beavatkoz = beav;
    const KonvFormFields f = mapKonv(r);
    // "1234E0101" splits into the first four characters, the fifth, and the rest.
    EXPECT_EQ(f.text6, "1234");
    EXPECT_EQ(f.label6, "E");
    EXPECT_EQ(f.text11, "0101");
    // Times are cut to hours and minutes. The date is copied without adding the closing point.
    EXPECT_EQ(f.maskEdBox2, "08:05");
    EXPECT_EQ(f.maskEdBox4, "12:40");
    EXPECT_EQ(f.maskEdBox1, "2005.08.24");
    EXPECT_TRUE(f.ssCheck1);
    EXPECT_EQ(f.codes[0], "11111");
    // Codes are kept as found, including trailing blanks and an all-blank slot.
    EXPECT_EQ(f.codes[1], "2222 ");
    EXPECT_EQ(f.codes[2], "     ");
    EXPECT_EQ(f.codes[9], "ZZZZZ");

    // A null field gives ten empty codes.
    EXPECT_EQ(surgeryCodes(QVariant()), (std::array<QString, kSlotCount>{}));
    // In a 40-character field, slot 0's offsets 24 to 28 fit, while slot 1 would start at 56, so
    // it comes back empty.
    const auto shortField = surgeryCodes(QString(40, 'x'));
    EXPECT_EQ(shortField[0], "xxxxx");
    EXPECT_EQ(shortField[1], "");
}

TEST(SlotsFromSurgeries, durationsStopAtFirstEmptyAndExtraRowsAreNotShown)
{
    QList<SurgeryRow> rows;
    rows.append(SurgeryRow{"A0001", "01:30:00"});
    rows.append(SurgeryRow{"A0002", ""});
    rows.append(SurgeryRow{"A0003", "00:45:00"});
    // Codes are copied for every row, but durations stop at the first empty one. Row 3's 00:45 is
    // therefore not shown, although its code is.
    const SlotContents s = slotsFromSurgeries(rows);
    EXPECT_EQ(s.codes[0], "A0001");
    EXPECT_EQ(s.codes[2], "A0003");
    EXPECT_EQ(s.codes[3], "");
    EXPECT_EQ(s.durations[0], "01:30");
    EXPECT_EQ(s.durations[1], kEmptyTime);
    EXPECT_EQ(s.durations[2], kEmptyTime);

    QList<SurgeryRow> many;
    for (int i = 0; i < 13; ++i)
        many.append(SurgeryRow{QString("C%1").arg(i, 4, 10, QChar('0')), "00:10:00"});
    const SlotContents m = slotsFromSurgeries(many);
    // All 13 rows are counted as read, but only the first ten fill slots, ending with C0009 in
    // slot 9.
    EXPECT_EQ(m.rowsRead, 13);
    EXPECT_EQ(m.codes[9], "C0009");
    EXPECT_EQ(m.durations[9], "00:10");
}

} // namespace
