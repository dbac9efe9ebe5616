/*
 * Checks the arithmetic that turns a printer's resolution, size and margins into page and print
 * rectangles in twips, and the rule that ends the page loop. Hand-worked layouts run as one
 * parameterised test, so a wrong rectangle is reported under the name of its row. The other tests
 * take the small helpers alone: unit conversion, end of text, and whether another page follows.
 */
#include "document/print.h"
#include <gtest/gtest.h>

namespace {

// The device's last two numbers are offsets taken off the left and top margins: at 300 dpi, 1440 -
// 50 * 4 = 1240 and 1440 - 60 * 4 = 1200. Right and bottom are measured from the paper edge, as in
// 11905 - 1440 = 10465. A zero margin gives 0, not a negative edge.
struct LayoutCase {
    const char* name;
    PrintDevice device;
    PageSetupChoice setup;
    int tx, ty;
    TwipsRect page, print;
};

// Expected numbers worked out by hand: 1440/600 = 2 (not 2.4), 1440/300 = 4
// (not 4.8), 1440/1200 = 1; 8268 thousandths = 11905 twips, 11693 = 16837.
const LayoutCase kLayouts[] = {
    {"600dpi_no_setup", {600, 600, 4960, 7016, 100, 120}, {},
     2, 2, {0, 0, 9920, 14032}, {0, 0, 9920, 14032}},
    {"300dpi_no_setup_uses_device_size", {300, 300, 2480, 3508, 50, 60}, {},
     4, 4, {0, 0, 9920, 14032}, {0, 0, 9920, 14032}},
    {"1200dpi_no_setup", {1200, 1200, 9920, 14032, 0, 0}, {},
     1, 1, {0, 0, 9920, 14032}, {0, 0, 9920, 14032}},
    {"300dpi_one_inch_margins", {300, 300, 2480, 3508, 50, 60}, {8268, 11693, 1000, 1000, 1000, 1000},
     4, 4, {0, 0, 11905, 16837}, {1240, 1200, 10465, 15397}},
    {"600dpi_one_inch_margins", {600, 600, 4960, 7016, 100, 120}, {8268, 11693, 1000, 1000, 1000, 1000},
     2, 2, {0, 0, 11905, 16837}, {1240, 1200, 10465, 15397}},
    {"1200dpi_one_inch_margins", {1200, 1200, 9920, 14032, 200, 240}, {8500, 11000, 1000, 1000, 1000, 1000},
     1, 1, {0, 0, 12240, 15840}, {1240, 1200, 10800, 14400}},
    {"zero_top_margin_starts_at_printable_top", {600, 600, 4960, 7016, 100, 120}, {8268, 11693, 1000, 0, 1000, 1000},
     2, 2, {0, 0, 11905, 16837}, {1240, 0, 10465, 15397}},
    {"zero_margins_with_paper_size", {300, 300, 2480, 3508, 50, 60}, {8500, 11000, 0, 0, 0, 0},
     4, 4, {0, 0, 12240, 15840}, {0, 0, 12240, 15840}},
    {"different_x_and_y_resolution", {600, 300, 4960, 3508, 100, 60}, {0, 0, 500, 500, 250, 250},
     2, 4, {0, 0, 9920, 14032}, {520, 480, 9560, 13672}},
    {"device_without_resolution_gets_no_room", {0, 0, 2480, 3508, 50, 60}, {},
     0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

class PrintLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayoutTable, RectanglesInTwips) {
    const LayoutCase& c = GetParam();
    PrintLayout got = ComputePrintLayout(c.device, c.setup);
    EXPECT_EQ(got.twipsPerPixelX, c.tx);
    EXPECT_EQ(got.twipsPerPixelY, c.ty);
    EXPECT_EQ(got.page, c.page) << got.page.right << "x" << got.page.bottom;
    EXPECT_EQ(got.print, c.print) << got.print.left << "," << got.print.top << " " << got.print.right << ","
                                  << got.print.bottom;
}

// GoogleTest builds the test's name from this string, so each row needs its own, made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Print, PrintLayoutTable, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// The product comes before the division: 999 / 1000 first would give 0. For the last value the
// product is far beyond 32 bits, though the result still fits.
TEST(PrintLayout, ThousandthsDropTheRemainder) {
    EXPECT_EQ(ThousandthsToTwips(1000), 1440);
    EXPECT_EQ(ThousandthsToTwips(1), 1);      // 1.44
    EXPECT_EQ(ThousandthsToTwips(999), 1438); // 1438.56
    EXPECT_EQ(ThousandthsToTwips(0), 0);
    // A huge value must not overflow on the way to twips.
    EXPECT_EQ(ThousandthsToTwips(1000000000), 1440000000);
}

// Two error answers of -1 must not add up to an end of -2.
TEST(PrintLayout, TextEndIsLastLineStartPlusLength) {
    EXPECT_EQ(TextEnd(0, 0), 0);        // empty document
    EXPECT_EQ(TextEnd(12, 5), 17);
    EXPECT_EQ(TextEnd(-1, -1), 0);      // a control that answers with an error
}

// Another page follows just when next lies beyond start and before end, as 100 does between 0 and
// 250.
struct LoopCase {
    int32_t start, next, end;
    bool more;
};
const LoopCase kLoop[] = {
    {0, 0, 0, false},        // empty document: the one blank page was the last
    {0, 100, 250, true},     // more text after this page
    {100, 250, 250, false},  // reached the end
    {100, 260, 250, false},  // beyond the end
    {100, 100, 250, false},  // nothing fitted: stop instead of repeating the page
    {100, 40, 250, false},   // went backwards: stop too
    {0, -1, 250, false},     // an error from the control
};

TEST(PrintLayout, PageLoopAlwaysEnds) {
    for (const LoopCase& c : kLoop)
        EXPECT_EQ(MorePages(c.start, c.next, c.end), c.more) << c.start << " " << c.next << " " << c.end;
}

}  // namespace
