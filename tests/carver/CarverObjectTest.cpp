// A new carver: its size, zeroed tables, empty request block and Reset mode, a work surface over
// the view's bitmap, and the pictures it refuses.
#include <gtest/gtest.h>

#include <string>

#include "carver/seamCarver.h"
#include "platform/Control.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "support/Pictures.h"
#include "surface/Varnosurfaceien.h"

namespace {

// A control whose Update does nothing, so the carver can be given a real, non-null view without
// any window behind it. The test needs its address only, to compare with the carver's view field.
class NullView : public TControl {
public:
    void Update() override {}
};

// Counts the non-zero cells and checks the total once, so a table full of leftovers gives one
// failure with the table's name instead of one for every cell.
void ExpectZero(const TCarverTable& table, int32_t width, int32_t height, const char* name)
{
    int32_t nonZero = 0;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            nonZero += table[row][column] != 0;
    EXPECT_EQ(nonZero, 0) << name;
}

struct SizeCase {
    const char* name;
    int32_t width, height;
};
// GoogleTest finds this overload through the argument's type and prints the case's name in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class NewCarver : public testing::TestWithParam<SizeCase> {};

TEST_P(NewCarver, StartsZeroedInResetModeOverTheViewBitmap)
{
    // The binding goes by position, so these three names must keep the order of SizeCase's fields.
    const auto [name, width, height] = GetParam();
    const TIEBitmap pristine = RandomFlatPicture(width, height, 5);
    TIEBitmap view(pristine);
    NullView control;
    const TSeamCarver carver(true, pristine, view, &control);

    EXPECT_EQ(carver.width, width);
    EXPECT_EQ(carver.height, height);
    EXPECT_EQ(carver.lastColumn, width - 1);
    EXPECT_EQ(carver.lastRow, height - 1);
    EXPECT_EQ(carver.view, &control);
    EXPECT_FALSE(carver.Started());

    ExpectZero(carver.energy, width, height, "energy");
    ExpectZero(carver.cumulative, width, height, "cumulative");
    ExpectZero(carver.rowSteps, width, height, "rowSteps");
    ExpectZero(carver.columnSteps, width, height, "columnSteps");
    EXPECT_EQ(carver.minColumnCost, 0);
    EXPECT_EQ(carver.minRowCost, 0);
    EXPECT_EQ(carver.seamColumn, 0);
    EXPECT_EQ(carver.seamRow, 0);
    EXPECT_EQ(carver.removedColumns, 0);
    EXPECT_EQ(carver.removedRows, 0);

    EXPECT_EQ(carver.columnRequestCount, 0);
    EXPECT_EQ(carver.columnRequestNext, 0);
    EXPECT_EQ(carver.rowRequestCount, 0);
    EXPECT_EQ(carver.rowRequestNext, 0);
    // Both request arrays are scanned to their full capacity, not just up to the counts, which are
    // zero here and would leave the slots unchecked.
    int32_t queued = 0;
    for (int32_t i = 0; i < TSeamCarver::RequestCapacity; ++i)
        queued += (carver.columnRequests[i] != 0) + (carver.rowRequests[i] != 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(carver.mode.load(), TSeamCarver::Reset);

    // The surface lies over the view's bitmap, bottom row first, not over the pristine copy.
    ASSERT_NE(carver.workSurface, nullptr);
    // Asserted rather than expected, because the loop below indexes this array and must not run on
    // a null pointer.
    ASSERT_NE(carver.workSurface->bgrRows, nullptr);
    for (int32_t row = 0; row < height; ++row)
        EXPECT_EQ(carver.workSurface->bgrRows[row], view.GetScanLine(height - 1 - row));
    EXPECT_EQ(RowsOf(view), RowsOf(pristine)) << "construction changes no pixel";
}

// The one-pixel sizes cover the edge where lastColumn, lastRow or both are 0.
INSTANTIATE_TEST_SUITE_P(Sizes, NewCarver,
                         testing::Values(SizeCase{"Picture7x4", 7, 4},
                                         SizeCase{"OnePixelWide", 1, 5},
                                         SizeCase{"OnePixelHigh", 5, 1},
                                         SizeCase{"OnePixel", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two bitmaps have separate sizes but share one format, so a format case cannot be refused for
// a mismatch between them.
struct RefusedCase {
    const char* name;
    int32_t pristineWidth, pristineHeight;
    TIEPixelFormat format;
    int32_t viewWidth, viewHeight;
    const char* reason;   // found in the message
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// The carver walks 24-bit rows of the pristine copy's size: anything else is refused before a
// single row is read.
const RefusedCase refusedCases[] = {
    {"Gray8", 4, 3, ie8g, 4, 3, "24-bit"},
    {"Palette8", 4, 3, ie8p, 4, 3, "24-bit"},
    {"Gray1", 4, 3, ie1g, 4, 3, "this one has 1 bit per pixel."},
    {"Gray16", 4, 3, ie16g, 4, 3, "this one has 16 bits per pixel."},
    {"Float32", 4, 3, ie32f, 4, 3, "24-bit"},
    {"Cmyk", 4, 3, ieCMYK, 4, 3, "24-bit"},
    {"Rgb48", 4, 3, ie48RGB, 4, 3, "24-bit"},
    {"Rgb32", 4, 3, ie32RGB, 4, 3, "24-bit"},
    {"NullFormat", 4, 3, ienull, 4, 3, "24-bit"},
    {"Empty", 0, 0, ie24RGB, 0, 0, "empty"},
    {"NoRows", 5, 0, ie24RGB, 5, 0, "empty"},
    {"NoColumns", 0, 5, ie24RGB, 0, 5, "empty"},
    {"ViewWiderThanPristine", 4, 3, ie24RGB, 5, 3, "size"},
    {"ViewLowerThanPristine", 4, 3, ie24RGB, 4, 2, "size"},
};

class RefusedPicture : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPicture, ThrowsAClearException)
{
    const RefusedCase& c = GetParam();
    const TIEBitmap pristine(c.pristineWidth, c.pristineHeight, c.format);
    TIEBitmap view(c.viewWidth, c.viewHeight, c.format);
    // Caught by hand because the message is checked as well as the type. If construction succeeds,
    // FAIL ends the test; an exception of another type passes this handler and GoogleTest reports
    // it as a failure.
    try {
        TSeamCarver carver(true, pristine, view, nullptr);
        FAIL() << "the carver was built";
    } catch (const Exception& error) {
        // A substring is enough, so the wording around it may change. The Gray1 and Gray16 cases
        // pin more of it: "1 bit" in the singular, "16 bits" in the plural.
        EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
    }
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Pictures, RefusedPicture, testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
