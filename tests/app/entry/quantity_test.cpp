#include "app/entry/quantity.h"

#include <gtest/gtest.h>

using namespace entry;

TEST(Quantity, formats_two_decimals_with_comma_and_grouped_thousands)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2,50"},     {3, "3,00"},          {0, "0,00"},          {0.125, "0,13"},
        {1.005, "1,01"},   {1234.5, "1 234,50"}, {999999.99, "999 999,99"},
        {1234567, "1 234 567,00"}, {-2.5, "-2,50"}, {-0.001, "0,00"},
        // Every digit of a large quantity, never a cent more.
        {5000000000, "5 000 000 000,00"}, {9999999999, "9 999 999 999,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatQuantity(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(Quantity, parses_what_it_formats_and_what_clerks_type)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2,5", 2.5},       {"2,50", 2.5},         {" 3 ", 3.0},       {"1 234,50", 1234.5},
        {"1234,5", 1234.5}, {"12.25", 12.25},      {"0,125", 0.125},   {"1\u00a0234,50", 1234.5},
        {"", std::nullopt}, {"   ", std::nullopt}, {"-2", std::nullopt}, {"1,5,0", std::nullopt},
        {"1.5,0", std::nullopt}, {"$2,50", std::nullopt}, {"($2,50)", std::nullopt},
        {"abc", std::nullopt}, {"+2", std::nullopt},
        // A separator with digits on one side only reads as the display
        // format reads it; alone it is nothing.
        {"2,", 2.0}, {",5", 0.5}, {".5", 0.5}, {"1 234,", 1234.0}, {",", std::nullopt}, {" , ", std::nullopt},
        {",5,", std::nullopt}, {"1 ,5", std::nullopt}, {"-,5", std::nullopt},
        {"12 34", std::nullopt}, {"1 2345", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseQuantity(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Quantity, every_formatted_value_reads_back_as_the_same_number)
{
    for (double v : {0.0, 0.01, 1.5, 99.99, 1234.5, 100000.0, 999999.99})
        EXPECT_DOUBLE_EQ(*parseQuantity(formatQuantity(v)), v) << v;
}

TEST(Quantity, field_hands_on_formatted_text_or_the_refusable_typing)
{
    EXPECT_EQ(quantityTextFromField("2,5"), "2,50");
    EXPECT_EQ(quantityTextFromField("3"), "3,00");
    EXPECT_EQ(quantityTextFromField(""), "");
    // Never a word missing its first letter or a currency sign kept.
    EXPECT_EQ(quantityTextFromField("abc"), "abc");
    EXPECT_EQ(quantityTextFromField("-2"), "-2");
    // A typed "$" is kept: no character of the typing is dropped.
    EXPECT_EQ(quantityTextFromField("$92999998."), "$92999998.");
    EXPECT_EQ(quantityTextFromField(" $4991,995 "), "$4991,995");
}

// What a quantity box shows once it is left, and the quantity text it hands
// on: the shown text less its "$", with the stored text's plain blank.
TEST(Quantity, box_shows_its_display_format_and_hands_on_the_shown_text_less_its_first_character)
{
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"2,5", "$2,50"},          {"3", "$3,00"},
        {"1234,5", "$1 234,50"},   {"1 234,5", "$1 234,50"},
        {"999999,99", "$999 999,99"}, {"0,005", "$0,01"},
        {"-2", "($2,00)"},         {"-1234,5", "($1 234,50)"},
        {"-0", "$0,00"},           {"", ""},
        {"abc", "abc"},            {"1,5,0", "1,5,0"},
        {"007", "$7,00"},          {"999999,995", "$1 000 000,00"},
        {",5", "$0,50"},           {"5,", "$5,00"},
        {"-,5", "($0,50)"},        {",", ","},
        {"5000000000", "$5 000 000 000,00"}, {"9999999999", "$9 999 999 999,00"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(displayQuantity(typed), shown) << c.typed;
        if (shown.startsWith(u'$'))
            EXPECT_EQ(quantityTextFromField(typed), shown.mid(1)) << c.typed;
        EXPECT_FALSE(shown.contains(QChar(0x00A0))) << c.typed;
    }
}

// Only the form a box shows for a number is stored, and only when the
// stored column and the export's quantity piece both take it.
TEST(Quantity, acceptable_only_in_the_shown_form_that_fits_the_column_and_the_export)
{
    const struct {
        const char* text;
        bool acceptable;
    } cases[] = {
        {"2,50", true},           {"0,00", true},
        {"999 999,99", true},     // ten characters
        {"1 000 000,00", false},  // too long for the column
        {"1,5,0", false},         {"", false},
        {"92999998.", false},     // reads as a number, exported "92999998,00": too wide
        {"4991,995", false},      // valued at 4991,995, exported as 4992,00
        {"1,5", false},           {"12.25", false},
        {"1234,50", false},       {"007,00", false},
        {" 2,50", false},         {"$2,50", false},
        {"9999999,99", false},    // fits the export, not the shown form
    };
    for (const auto& c : cases)
        EXPECT_EQ(quantityTextAcceptable(QString::fromUtf8(c.text)), c.acceptable) << c.text;
}
