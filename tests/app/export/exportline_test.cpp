// The export line, piece by piece, as the receiver reads it by position.
#include "app/exchange/exportline.h"

#include "tests/support/qtprinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace exchange;

namespace {

// Builds the episode whose fixed pieces make up kHead below. The stored dates "yyyy.mm.dd." become
// yyyymmdd and the times "hh:mm:ss" become hhmm. The sequence "1" is padded to " 1". It has no
// surgeries, and its examination sign is set, so the surgical line carries "1" before the outcome
// "2".
ExportEpisode episode()
{
    ExportEpisode e;
    e.azonosito = QStringLiteral("17");
    e.intKod = QStringLiteral("1234");
    e.intTipus = QStringLiteral("1");
    e.tSzam = QStringLiteral("123456789");
    e.taj = QStringLiteral("987654321");
    e.tsor = QStringLiteral("1");
    e.fdat = QStringLiteral("2005.08.01.");
    e.fido = QStringLiteral("08:30:00");
    e.okod = QStringLiteral("0101");
    e.tdat = QStringLiteral("2005.08.05.");
    e.tido = QStringLiteral("14:05:00");
    e.ojele = QStringLiteral("0");
    e.tovsors = QStringLiteral("2");
    e.vjel = true;
    return e;
}

// Pieces 1 to 11 of episode().
const QString kHead = QStringLiteral("1234" "1" "123456789" "987654321" " 1" "20050801" "0830" "0101" "20050805"
                                     "1405" "0");
// Five surgery pieces of five blanks each (25 blanks), which is what an episode with no surgery
// writes.
const QString kNoSurgery = QStringLiteral("     ").repeated(5);

// Builds the single line of `item` for episode `e` in format `f`. A fault is reported as a test
// failure, but the text is still returned so the caller's comparison also shows what was written.
QString lineOf(const ExportFormat& f, const ExportEpisode& e, const ExportItem& item)
{
    const EpisodeLines::Line l = EpisodeLines(f, e).line(item);
    EXPECT_FALSE(l.fault.has_value());
    return l.text;
}

} // namespace

// Each case is checked against the whole line, so a piece that moves shifts every later position
// and fails the comparison.
TEST(ExportLine, surgical_line_is_written_piece_by_piece)
{
    ExportEpisode none = episode();
    ExportEpisode two = episode();
    two.surgeries = {QStringLiteral("51000"), QStringLiteral("620")};
    two.vjel = false;
    ExportEpisode seven = episode();
    // Seven surgery codes "1" to "7". Only the first five have pieces, each right-justified in
    // five characters.
    for (int i = 1; i <= 7; ++i)
        seven.surgeries << QString::number(i);
    seven.vjel = std::nullopt; // no value is "0", never another episode's sign

    // The item braces give code, quantity and duration. The quantity is rounded on its decimal
    // digits, for example "0,125" becomes "      0,13", and it is right-justified in ten
    // characters.
    const struct {
        const char* what;
        ExportEpisode episode;
        ExportItem item;
        QString expected;
    } cases[] = {
        {"no surgery, 1,5", none, {"AB3", "1,5", "01:30:00"},
         kHead + "AB3" + "      1,50" + kNoSurgery + "0130" + "1" + "2"},
        {"two surgeries, 0,125", two, {"12345", "0,125", "00:45:00"},
         kHead + "12345" + "      0,13" + "51000" + "  620" + QString(15, u' ') + "0045" + "0" + "2"},
        {"seven surgeries write five, 1,005 and no duration", seven, {"12345", "1,005", QString()},
         kHead + "12345" + "      1,01" + "    1    2    3    4    5" + "    " + "0" + "2"},
        {"a point read as the decimal comma", none, {"12345", "12.25", "00:45:00"},
         kHead + "12345" + "     12,25" + kNoSurgery + "0045" + "1" + "2"},
        {"grouped thousands, an accented code", none, {"ÁRVÍZ1", "1 234,50", "00:45:00"},
         kHead + "ÁRVÍZ1" + "   1234,50" + kNoSurgery + "0045" + "1" + "2"},
        {"empty quantity, a long code as stored", none, {"ABCDEFGHIJKLMNOP", "", "00:45:00"},
         kHead + "ABCDEFGHIJKLMNOP" + QString(10, u' ') + kNoSurgery + "0045" + "1" + "2"},
    };
    for (const auto& c : cases) {
        const QString line = lineOf(surgicalExportFormat(), c.episode, c.item);
        EXPECT_EQ(line, c.expected) << c.what;
        // The item code is the only piece without a fixed width, so the length is 95 fixed
        // characters plus the code. For example, "AB3" gives 98 and "ÁRVÍZ1" gives 101 in QString
        // characters.
        EXPECT_EQ(line.size(), 95 + c.item.rkod.size()) << c.what;
    }
}

// A value that is not there keeps its piece's width in blanks.
TEST(ExportLine, every_fixed_piece_keeps_its_width_when_nothing_is_stored)
{
    // Every value is short, blank or a blank mask. Short values are right-justified in their
    // pieces: "12" becomes "  12" and "1234" becomes "     1234". Missing or masked values become
    // blanks of the full width. The sign is never set, so it goes out as "0", and the empty
    // outcome goes out as one blank.
    ExportEpisode e;
    e.intKod = QStringLiteral("12");
    e.intTipus = QStringLiteral("A");
    e.tSzam = QStringLiteral("1234");
    e.taj = QString();                       // missing: blanks
    e.tsor = QStringLiteral("3");
    e.fdat = QString();
    e.fido = QStringLiteral("  :  ");
    e.okod = QStringLiteral("AB");
    e.tdat = QStringLiteral("    .  .  .");  // the empty date mask
    e.tido = QStringLiteral("  :  :00");
    e.ojele = QString();
    e.tovsors = QString();
    e.surgeries = {QStringLiteral("123")};
    // Code "X", quantity "2" written as "2,00", and the empty duration mask written as four
    // blanks.
    const ExportItem item{QStringLiteral("X"), QStringLiteral("2"), QStringLiteral("  :  :00")};

    const QString line = lineOf(surgicalExportFormat(), e, item);
    EXPECT_EQ(line, QStringLiteral("  12" "A" "     1234" "         " " 3" "        " "    " "  AB" "        " "    "
                                   " " "X" "      2,00" "  123" "                    " "    " "0" " "));
    // 95 fixed characters plus the one-character code "X".
    EXPECT_EQ(line.size(), 96);
}

// datePiece and timePiece check only the stored form. nullopt means the form is wrong; whether the
// date or time is real is checked later, in the line. A date may drop its last dot. Every part
// must be two or four digits, or all blank. A time may carry ":00" seconds but no other seconds.
TEST(ExportLine, date_and_time_pieces_take_the_stored_form_blanks_or_nothing)
{
    const struct {
        const char* stored;
        std::optional<QString> piece;
    } dates[] = {
        {"2005.08.24.", "20050824"}, {"2005.08.24", "20050824"},
        {"", "        "},            {"    .  .  .", "        "}, {"    .  .  ", "        "}, {"   ", "        "},
        {"2005.08.100.", std::nullopt}, {"2005.8.1.", std::nullopt}, {"2005.08.2 .", std::nullopt},
        {"2005-08-24.", std::nullopt},  {"    .08.  .", std::nullopt}, {"2005.08.24.x", std::nullopt},
    };
    for (const auto& c : dates)
        EXPECT_EQ(datePiece(QString::fromUtf8(c.stored)), c.piece) << c.stored;
    const struct {
        const char* stored;
        std::optional<QString> piece;
    } times[] = {
        {"09:05:00", "0905"}, {"09:05", "0905"},  {"99:99:00", "9999"},
        {"", "    "},         {"  :  ", "    "},  {"  :  :00", "    "}, {"        ", "    "},
        {"123:30:00", std::nullopt}, {"1 :30:00", std::nullopt}, {"12: 5:00", std::nullopt},
        {"8:30", std::nullopt},      {"  :30:00", std::nullopt}, {"09:05:0", std::nullopt},
        {"  :  :30", std::nullopt},
    };
    for (const auto& c : times)
        EXPECT_EQ(timePiece(QString::fromUtf8(c.stored)), c.piece) << c.stored;
}

// A date or time not in its stored form, and a control character in any
// stored value, refuse the line as an over-wide value does: in both
// programs, for the episode's fields and the item's own.
TEST(ExportLine, misshapen_date_or_time_and_control_characters_refuse_the_line)
{
    using F = ExportField;
    using K = QuantityFault;
    // `ward` is false for fields the ward line does not carry: the outcome, the surgery codes and
    // the duration. Those cases are run against the surgical format only.
    const struct {
        const char* what;
        std::function<void(ExportEpisode&, ExportItem&)> store;
        F field;
        K kind;
        const char* value;
        bool ward; // the ward line carries the field too
    } cases[] = {
        {"admission date", [](ExportEpisode& e, ExportItem&) { e.fdat = "2005.08.100."; }, F::Fdat, K::Misshapen, "2005.08.100.", true},
        {"discharge date", [](ExportEpisode& e, ExportItem&) { e.tdat = "2005.8.5."; }, F::Tdat, K::Misshapen, "2005.8.5.", true},
        {"admission time", [](ExportEpisode& e, ExportItem&) { e.fido = "123:30:00"; }, F::Fido, K::Misshapen, "123:30:00", true},
        {"discharge time partly typed", [](ExportEpisode& e, ExportItem&) { e.tido = "1 :05:00"; }, F::Tido, K::Misshapen, "1 :05:00", true},
        {"surgery duration", [](ExportEpisode&, ExportItem& i) { i.mido = "123:30:00"; }, F::Mido, K::Misshapen, "123:30:00", false},
        {"surgery duration partly typed", [](ExportEpisode&, ExportItem& i) { i.mido = "1 :30:00"; }, F::Mido, K::Misshapen, "1 :30:00", false},
        {"line feed in the register number", [](ExportEpisode& e, ExportItem&) { e.tSzam = "12\n34"; }, F::TSzam, K::ControlCharacter, "12\n34", true},
        {"carriage return in the TAJ", [](ExportEpisode& e, ExportItem&) { e.taj = "98765432\r"; }, F::Taj, K::ControlCharacter, "98765432\r", true},
        {"tab in the ward code", [](ExportEpisode& e, ExportItem&) { e.okod = "\t01"; }, F::Okod, K::ControlCharacter, "\t01", true},
        {"line feed in a date", [](ExportEpisode& e, ExportItem&) { e.fdat = "2005.08.01\n"; }, F::Fdat, K::ControlCharacter, "2005.08.01\n", true},
        {"line feed in the item code", [](ExportEpisode&, ExportItem& i) { i.rkod = "AB\n3"; }, F::Rkod, K::ControlCharacter, "AB\n3", true},
        {"line feed after the quantity", [](ExportEpisode&, ExportItem& i) { i.rmen = "2,50\n"; }, F::Rmen, K::ControlCharacter, "2,50\n", true},
        {"DEL in the outcome", [](ExportEpisode& e, ExportItem&) { e.tovsors = "\x7f"; }, F::Tovsors, K::ControlCharacter, "\x7f", false},
        {"control in a surgery code", [](ExportEpisode& e, ExportItem&) { e.surgeries = {"51\x01"}; }, F::Surgery1, K::ControlCharacter, "51\x01", false},
        {"line feed in the duration", [](ExportEpisode&, ExportItem& i) { i.mido = "01:30:00\n"; }, F::Mido, K::ControlCharacter, "01:30:00\n", false},
    };
    for (const auto& c : cases) {
        // The ward format is recognised by address, so the test relies on wardExportFormat()
        // returning the same object on each call.
        for (const ExportFormat* format : {&surgicalExportFormat(), &wardExportFormat()}) {
            const bool ward = format == &wardExportFormat();
            if (ward && !c.ward)
                continue;
            ExportEpisode e = episode();
            ExportItem item{QStringLiteral("AB3"), QStringLiteral("1,00"), QStringLiteral("01:30:00")};
            c.store(e, item);
            // The buffer starts with text so the test can show that a refused line adds nothing to
            // it, not even part of a line.
            QString buffer = QStringLiteral("earlier lines");
            const auto fault = EpisodeLines(*format, e).appendLine(item, buffer);
            ASSERT_TRUE(fault.has_value()) << c.what << (ward ? " (ward)" : "");
            EXPECT_EQ(fault->field, c.field) << c.what;
            EXPECT_EQ(fault->kind, c.kind) << c.what;
            EXPECT_EQ(fault->value, QString::fromUtf8(c.value)) << c.what;
            EXPECT_EQ(buffer, "earlier lines") << c.what;
        }
    }
}

// A date or time of its stored form goes out only when it names a real day
// or time of day; the end of the day a converted record carries (24:00)
// and a surgery duration of any two digits each, as the slot takes it,
// still go out.
TEST(ExportLine, a_date_or_time_of_its_form_is_sent_only_when_it_names_a_real_day_or_time)
{
    using F = ExportField;
    // A case with `sent` set must write exactly that piece. A case with nullptr must be refused as
    // Impossible, naming the field and the value as stored.
    const struct {
        const char* what;
        F field;
        const char* stored;
        const char* sent; // the piece, or nullptr: refused as impossible
    } cases[] = {
        {"month 13", F::Tdat, "2005.13.45.", nullptr},
        {"day 45", F::Fdat, "2005.08.45.", nullptr},
        {"31 February", F::Fdat, "2005.02.31.", nullptr},
        {"29 February of a leap year", F::Tdat, "2004.02.29.", "20040229"},
        {"29 February of another year", F::Tdat, "2005.02.29", nullptr},
        {"no date", F::Tdat, "    .  .  .", "        "},
        {"25:61", F::Fido, "25:61:00", nullptr},
        {"minute 60", F::Tido, "10:60:00", nullptr},
        {"the last minute", F::Tido, "23:59:00", "2359"},
        {"the end of the day", F::Tido, "24:00:00", "2400"},
        {"past the end of the day", F::Fido, "24:01:00", nullptr},
        {"no time", F::Fido, "  :  :00", "    "},
        {"a duration of 99:99", F::Mido, "99:99:00", "9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExportEpisode e = episode();
        ExportItem item{QStringLiteral("AB3"), QStringLiteral("1,00"), QStringLiteral("01:30:00")};
        const QString stored = QString::fromUtf8(c.stored);
        // The stored value goes into the field under test. Every field other than the four dates
        // and times is the duration, so the default branch writes the item's mido.
        switch (c.field) {
        case F::Fdat: e.fdat = stored; break;
        case F::Tdat: e.tdat = stored; break;
        case F::Fido: e.fido = stored; break;
        case F::Tido: e.tido = stored; break;
        default: item.mido = stored;
        }
        const EpisodeLines::Line line = EpisodeLines(surgicalExportFormat(), e).line(item);
        if (!c.sent) {
            ASSERT_TRUE(line.fault.has_value());
            EXPECT_EQ(line.fault->field, c.field);
            EXPECT_EQ(line.fault->kind, QuantityFault::Impossible);
            EXPECT_EQ(line.fault->value, stored);
            continue;
        }
        ASSERT_FALSE(line.fault.has_value());
        // Only presence is checked. For example, "2400" must appear somewhere in the line once
        // 24:00:00 is accepted.
        EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.sent)));
    }
}

// The examination sign goes out as 1 or 0 only when it was stored as a
// yes or a no; any other stored value refuses the episode's lines.
TEST(ExportLine, examination_sign_stored_as_neither_yes_nor_no_refuses_the_line)
{
    // `sent` and `unreadable` are exclusive: either the line is written and ends with `sent`, or
    // it is refused naming `unreadable`.
    const struct {
        QVariant stored;
        const char* sent;       // the last piece of the ward line
        const char* unreadable; // or the value the refusal names
    } cases[] = {
        {QVariant(), "0", nullptr},
        {QVariant(qlonglong(0)), "0", nullptr},
        {QVariant(qlonglong(1)), "1", nullptr},
        {QVariant(qlonglong(-1)), "1", nullptr}, // True as the old dialect stores it
        {QVariant(qlonglong(2)), nullptr, "2"},
        {QVariant(QStringLiteral("x")), nullptr, "x"},
        {QVariant(QStringLiteral("1")), nullptr, "1"},
        {QVariant(0.5), nullptr, "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        ExportEpisode e = episode();
        // Takes the sign as stored. A null sign, 0, 1 and -1 are read; a string, even "1", 2 or
        // 0.5 is not.
        examinationSign(c.stored, e);
        const EpisodeLines::Line line =
            EpisodeLines(wardExportFormat(), e).line({QStringLiteral("AB3"), QStringLiteral("1,00"), QString()});
        if (c.unreadable) {
            ASSERT_TRUE(line.fault.has_value());
            EXPECT_EQ(line.fault->field, ExportField::Vjel);
            EXPECT_EQ(line.fault->kind, QuantityFault::Unreadable);
            EXPECT_EQ(line.fault->value, QString::fromUtf8(c.unreadable));
            continue;
        }
        ASSERT_FALSE(line.fault.has_value());
        // The sign is the last piece of the ward line, so only the line's end is compared.
        EXPECT_TRUE(line.text.endsWith(QString::fromUtf8(c.sent)));
    }
}

// A value wider than its piece is never cut into a different value: every
// line of its episode is refused, naming the field and the value as stored.
// A value that fills its piece exactly is written whole.
TEST(ExportLine, value_wider_than_its_piece_refuses_the_line)
{
    // Each case widens one value by a single character beyond its piece. For example, the register
    // number takes 9 characters in both formats, so 11 and 10 characters are both refused.
    const struct {
        const char* what;
        const ExportFormat& format;
        std::function<void(ExportEpisode&)> store;
        ExportField field;
        const char* value;
    } cases[] = {
        {"institution code", surgicalExportFormat(), [](ExportEpisode& e) { e.intKod = "12345"; }, ExportField::IntKod, "12345"},
        {"care type", wardExportFormat(), [](ExportEpisode& e) { e.intTipus = "AB"; }, ExportField::IntTipus, "AB"},
        {"register number", surgicalExportFormat(), [](ExportEpisode& e) { e.tSzam = "12345678901"; }, ExportField::TSzam, "12345678901"},
        {"register number, ward", wardExportFormat(), [](ExportEpisode& e) { e.tSzam = "1234567890"; }, ExportField::TSzam, "1234567890"},
        {"TAJ", surgicalExportFormat(), [](ExportEpisode& e) { e.taj = "9876543210"; }, ExportField::Taj, "9876543210"},
        {"sequence", wardExportFormat(), [](ExportEpisode& e) { e.tsor = "123"; }, ExportField::Tsor, "123"},
        {"ward code", surgicalExportFormat(), [](ExportEpisode& e) { e.okod = "01020"; }, ExportField::Okod, "01020"},
        {"ward code, ward", wardExportFormat(), [](ExportEpisode& e) { e.okod = "01020"; }, ExportField::Okod, "01020"},
        {"ward sign", wardExportFormat(), [](ExportEpisode& e) { e.ojele = "10"; }, ExportField::Ojele, "10"},
        {"outcome", surgicalExportFormat(), [](ExportEpisode& e) { e.tovsors = "10"; }, ExportField::Tovsors, "10"},
        {"third surgery", surgicalExportFormat(),
         [](ExportEpisode& e) { e.surgeries = {"1", "2", "123456"}; }, ExportField::Surgery3, "123456"},
    };
    // Quantity "1" is written as "      1,00". It is valid, so any refusal comes from the widened
    // field.
    const ExportItem item{QStringLiteral("AB3"), QStringLiteral("1"), QStringLiteral("01:30:00")};
    for (const auto& c : cases) {
        ExportEpisode e = episode();
        c.store(e);
        const EpisodeLines lines(c.format, e);
        QString buffer = QStringLiteral("earlier lines");
        // appendLine returns the fault and leaves the buffer as it was. The kind must be TooWide,
        // not a value cut to fit.
        const auto fault = lines.appendLine(item, buffer);
        ASSERT_TRUE(fault.has_value()) << c.what;
        EXPECT_EQ(fault->field, c.field) << c.what;
        EXPECT_EQ(fault->kind, QuantityFault::TooWide) << c.what;
        EXPECT_EQ(fault->value, QString::fromUtf8(c.value)) << c.what;
        EXPECT_EQ(buffer, "earlier lines") << c.what;
    }

    // A sixth surgery is not written, so its length does not matter.
    ExportEpisode sixth = episode();
    // Only five surgery pieces are written, so a seven-character sixth code is never measured.
    sixth.surgeries = {"1", "2", "3", "4", "5", "1234567"};
    EXPECT_FALSE(EpisodeLines(surgicalExportFormat(), sixth).line(item).fault.has_value());
    // Full widths are written whole (the ward line has no outcome).
    ExportEpisode full = episode();
    // The outcome "10" would be too wide for the surgical line but is not written by the ward
    // line. The sequence "12" fills its two characters exactly and must stay unpadded.
    full.tovsors = QStringLiteral("10");
    full.tsor = QStringLiteral("12");
    full.surgeries = {QStringLiteral("12345")};
    EXPECT_TRUE(lineOf(wardExportFormat(), full, item).startsWith(QStringLiteral("1234" "1" "123456789" "987654321" "12")));
    // The outcome is narrowed so the surgical line is accepted. The five-digit surgery code then
    // fills its piece and follows the quantity directly.
    full.tovsors = QStringLiteral("2");
    EXPECT_TRUE(lineOf(surgicalExportFormat(), full, item).contains(QStringLiteral("      1,0012345")));
}

// The ward line is the eleven head pieces, the code, the quantity and the sign. Its fixed width is
// 54 head characters plus 10 plus 1, which makes 65. The surgical line adds 25 surgery characters,
// 4 for the duration and 1 for the outcome, making 95.
TEST(ExportLine, ward_line_has_fourteen_pieces)
{
    ExportEpisode e = episode();
    e.fdat = QStringLiteral("2006.10.05.");
    e.fido = QStringLiteral("08:30:00");
    e.tdat = QStringLiteral("2006.10.09.");
    e.tido = QStringLiteral("14:00:00");
    e.vjel = false;
    e.surgeries = {QStringLiteral("51000")}; // never written by the ward line
    const QString line = lineOf(wardExportFormat(), e, {QStringLiteral("1234567"), QStringLiteral("1.5"), QString()});
    EXPECT_EQ(line, QStringLiteral("1234" "1" "123456789" "987654321" " 1" "20061005" "0830" "0101" "20061009" "1400"
                                   "0" "1234567" "      1,50" "0"));
    // 65 fixed characters plus the seven-character code.
    EXPECT_EQ(line.size(), 72);
    EXPECT_EQ(wardExportFormat().fixedWidth(), 65);
    EXPECT_EQ(surgicalExportFormat().fixedWidth(), 95);
}

// Rounding works on the decimal digits, half up. "99,995" carries into "100,00". "9999999,995"
// carries into eleven characters and is refused as TooWide, and so is "12345678", which becomes
// "12345678,00". Blank groups are dropped and a point counts as the decimal comma, so "1.234,5"
// has two separators and cannot be read. A blank quantity gives ten blanks.
TEST(ExportLine, quantity_is_rounded_on_its_digits_or_refused)
{
    const struct {
        const char* stored;
        const char* written;
        QuantityFault fault;
    } cases[] = {
        {"1,5", "      1,50", QuantityFault::None},
        {"2", "      2,00", QuantityFault::None},
        {"0,125", "      0,13", QuantityFault::None},
        {"1,005", "      1,01", QuantityFault::None},     // a double would give 1,00
        {"2,675", "      2,68", QuantityFault::None},     // and 2,67 here
        {"0,004", "      0,00", QuantityFault::None},
        {"99,995", "    100,00", QuantityFault::None},
        {"007,5", "      7,50", QuantityFault::None},
        {"1234,5", "   1234,50", QuantityFault::None},
        {"1 234,50", "   1234,50", QuantityFault::None},
        {"  ", "          ", QuantityFault::None},
        {",5", "      0,50", QuantityFault::None},
        {"5,", "      5,00", QuantityFault::None},
        {".5", "      0,50", QuantityFault::None},
        {",", "", QuantityFault::Unreadable},
        {"9999999,99", "9999999,99", QuantityFault::None},
        {"9999999,995", "", QuantityFault::TooWide},
        {"12345678", "", QuantityFault::TooWide},
        {"abc", "", QuantityFault::Unreadable},
        {"-2", "", QuantityFault::Unreadable},
        {"1.234,5", "", QuantityFault::Unreadable},
        {"$2,50", "", QuantityFault::Unreadable},
    };
    for (const auto& c : cases) {
        // On a fault the text is empty. Otherwise it is the ten-character piece.
        const QuantityPiece q = quantityPiece(QString::fromUtf8(c.stored));
        EXPECT_EQ(q.fault, c.fault) << c.stored;
        EXPECT_EQ(q.text, QString::fromUtf8(c.written)) << c.stored;
    }
}

// A quantity that cannot be read refuses the whole line. The fault names the Rmen field and the
// value as stored, and no text comes back.
TEST(ExportLine, refused_quantity_refuses_the_line)
{
    const EpisodeLines lines(surgicalExportFormat(), episode());
    const EpisodeLines::Line l = lines.line({QStringLiteral("AB3"), QStringLiteral("sok"), QString()});
    ASSERT_TRUE(l.fault.has_value());
    EXPECT_EQ(l.fault->field, ExportField::Rmen);
    EXPECT_EQ(l.fault->kind, QuantityFault::Unreadable);
    EXPECT_EQ(l.fault->value, "sok");
    EXPECT_TRUE(l.text.isEmpty());
}
