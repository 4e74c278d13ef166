// How a course looks: its colour code and its icon on the card and in the header, as tables.
#include "features/courses/widgets/course_visuals.h"

#include <gtest/gtest.h>

namespace {

// Checks two lookups by table: a colour code read as a QRgb value, and an icon name turned into a
// symbol name for the card or the header. Input that is not understood gives a fixed fallback,
// 0xFF0F4376 for colours and "school" for icons.
TEST(CourseColour, ParsesSixAndEightDigitCodesElseTheDefault)
{
    struct Row {
        const char *code;
        QRgb expected;
    };
    // A # is dropped wherever it stands, so "12#3456" reads as 123456. Six digits get alpha FF in
    // front, while eight bring their own. "#12" is short but still parses: it becomes FF12, hence
    // 0x0000FF12. A sign, a 0x prefix or too many digits give the default.
    for (const Row &r :
         {Row{"#0f4376", 0xFF0F4376}, Row{"#800f4376", 0x800F4376}, Row{"0f4376", 0xFF0F4376}, Row{"", 0xFF0F4376},
          Row{"red", 0xFF0F4376}, Row{"#12", 0x0000FF12}, Row{"#ggg000", 0xFF0F4376}, Row{"-0f4376", 0xFF0F4376},
          Row{"#0x1234", 0xFF0F4376}, Row{"12#3456", 0xFF123456}, Row{"#10b981 ", 0xFF10B981},
          Row{"#FF0891B2", 0xFF0891B2}, Row{"#1234567890abcdef", 0xFF0F4376}}) {
        EXPECT_EQ(course_visuals::parseColor(QString::fromLatin1(r.code)), r.expected) << r.code;
    }
}

TEST(CourseIcons, CardAndHeaderUseTheirOwnTables)
{
    struct Row {
        const char *name, *card, *header;
    };
    // The header knows fewer names than the card, as "book-open" shows. Names must match exactly,
    // case included, so "Book" gets the fallback in both.
    for (const Row &r :
         {Row{"book", "menu_book", "menu_book"}, Row{"book-open", "menu_book", "school"},
          Row{"calculator", "calculate", "calculate"}, Row{"chart-line", "show_chart", "show_chart"},
          Row{"chart-bar", "show_chart", "school"}, Row{"shapes", "category", "category"},
          Row{"square-root-alt", "functions", "school"}, Row{"infinity", "all_inclusive", "school"},
          Row{"percent", "percent", "school"}, Row{"ruler", "straighten", "school"},
          Row{"cube", "view_in_ar", "school"}, Row{"brain", "psychology", "school"}, Row{"Book", "school", "school"},
          Row{"fas book", "school", "school"}, Row{"", "school", "school"}}) {
        EXPECT_EQ(course_visuals::cardIcon(QString::fromLatin1(r.name)), QString::fromLatin1(r.card)) << r.name;
        EXPECT_EQ(course_visuals::headerIcon(QString::fromLatin1(r.name)), QString::fromLatin1(r.header)) << r.name;
    }
}

} // namespace
