// The surface laid over a bottom-up bitmap: for every pixel format, with and without an alpha
// channel, which table it builds and that every row address is the bitmap's own scan line.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/IEBitmap.h"
#include "support/Pictures.h"
#include "surface/SurfaceTables.h"
#include "surface/Varnosurfaceien.h"

namespace {

struct FormatCase {
    const char* name;
    TIEPixelFormat format;
    int32_t channels, bitsPerChannel;
    PixelTable table;
};

// 1-bit and 48-bit rows are not width x channels bytes, so those surfaces get no table.
const FormatCase formatCases[] = {
    {"Null", ienull, 0, 8, PixelTable::None},
    {"Gray1", ie1g, 1, 8, PixelTable::None},
    {"Palette8", ie8p, 1, 8, PixelTable::Gray8},
    {"Gray8", ie8g, 1, 8, PixelTable::Gray8},
    {"Gray16", ie16g, 1, 16, PixelTable::Gray16},
    {"Rgb24", ie24RGB, 3, 8, PixelTable::Bgr},
    {"Float32", ie32f, 1, 32, PixelTable::Gray32},
    {"Cmyk", ieCMYK, 4, 8, PixelTable::None},
    {"Rgb48", ie48RGB, 3, 8, PixelTable::None},
    {"CieLab", ieCIELab, 3, 8, PixelTable::Bgr},
    {"Rgb32", ie32RGB, 4, 8, PixelTable::None},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class SurfaceOverBitmap : public testing::TestWithParam<std::tuple<FormatCase, bool>> {};

TEST_P(SurfaceOverBitmap, TablesPointIntoTheBitmapBottomRowFirst)
{
    const auto& [c, withAlpha] = GetParam();
    TIEBitmap bitmap(5, 3, c.format);
    if (withAlpha)
        bitmap.GetAlphaChannel();

    const TVarnoSurfaceIen surface(bitmap);

    EXPECT_EQ(surface.width, 5);
    EXPECT_EQ(surface.height, 3);
    EXPECT_EQ(surface.channels, c.channels);
    EXPECT_EQ(surface.bitsPerChannel, c.bitsPerChannel);
    EXPECT_EQ(surface.channelOrder, 1);
    EXPECT_EQ(surface.rowAlignment, 4);
    EXPECT_EQ(PresentTables(surface), NameOf(c.table));
    if (c.table != PixelTable::None) {
        // The surface's stride is the bitmap's row length whenever a table exists.
        EXPECT_EQ(surface.stride, bitmap.GetRowLen());
        const auto& rows = TableOf(surface, c.table);
        for (int32_t row = 0; row < 3; ++row)
            EXPECT_EQ(rows[row], bitmap.GetScanLine(2 - row)) << "surface row " << row;
    }

    // Asking for the alpha channel would attach one: without alpha it must not be asked for.
    EXPECT_EQ(bitmap.GetHasAlphaChannel(), withAlpha);
    ASSERT_EQ(surface.alphaRows != nullptr, withAlpha);
    if (withAlpha) {
        TIEBitmap& alpha = *bitmap.GetAlphaChannel();
        for (int32_t row = 0; row < 3; ++row)
            EXPECT_EQ(surface.alphaRows[row], alpha.GetScanLine(2 - row)) << "alpha row " << row;
        EXPECT_EQ(surface.alphaRows[1] - surface.alphaRows[0], 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SurfaceOverBitmap, testing::Combine(testing::ValuesIn(formatCases), testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithAlpha" : "");
    });

TEST(SurfaceOverBitmap, WorkedExampleRowsLieSixteenBytesApart)
{
    TIEBitmap bitmap(5, 3, ie24RGB);
    const TVarnoSurfaceIen surface(bitmap);
    EXPECT_EQ(surface.stride, 16);
    EXPECT_EQ(surface.rowPadding, 1);
    EXPECT_EQ(surface.bgrRows[0], bitmap.GetScanLine(2));
    EXPECT_EQ(surface.bgrRows[1], surface.bgrRows[0] + 16);
    EXPECT_EQ(surface.bgrRows[2], bitmap.GetScanLine(0));
}

TEST(SurfaceOverBitmap, PixelsAreBlueGreenRedFromTheLeft)
{
    // Surface row 0, column 1 is the picture's bottom row, second pixel from the left.
    TIEBitmap bitmap = PictureFromRows({{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}});
    const TVarnoSurfaceIen surface(bitmap);
    const uint8_t* pixel = surface.bgrRows[0] + 3;
    EXPECT_EQ((Bgr{pixel[0], pixel[1], pixel[2]}), (Bgr{4, 5, 6}));
    EXPECT_EQ(bitmap.GetScanLine(1)[3], 4);   // the bottom row counted from the top
}

// An empty bitmap has no rows to address: the surface has none, and the bitmap is never asked
// for row -1 (which its debug build would refuse).
struct EmptyCase {
    const char* name;
    int32_t width, height;
    TIEPixelFormat format;
};
const EmptyCase emptyCases[] = {
    {"Default", 0, 0, ienull},
    {"NoRows", 5, 0, ie24RGB},
    {"NoColumns", 0, 3, ie24RGB},
    {"NoGrayColumns", 0, 3, ie8g},
};

void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }

class SurfaceOverEmptyBitmap : public testing::TestWithParam<std::tuple<EmptyCase, bool>> {};

TEST_P(SurfaceOverEmptyBitmap, HasNoRows)
{
    const auto& [c, withAlpha] = GetParam();
    TIEBitmap bitmap(c.width, c.height, c.format);
    if (withAlpha)
        bitmap.GetAlphaChannel();
    const TVarnoSurfaceIen surface(bitmap);
    EXPECT_EQ(surface.width, c.width);
    EXPECT_EQ(surface.height, 0);
    EXPECT_EQ(PresentTables(surface), "");
    EXPECT_EQ(surface.alphaRows, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Empty, SurfaceOverEmptyBitmap,
    testing::Combine(testing::ValuesIn(emptyCases), testing::Bool()), [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithAlpha" : "");
    });

TEST(SurfaceOverBitmap, DestroyingLeavesPixelsAndAlphaUsable)
{
    TIEBitmap bitmap = RandomFlatPicture(7, 4, 11);
    TIEBitmap& alpha = *bitmap.GetAlphaChannel();
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 7; ++column)
            alpha.GetScanLine(row)[column] = uint8_t(10 * row + column);
    TIEBitmap before(bitmap);

    std::unique_ptr<TVarnoSurfaceBasic> surface = std::make_unique<TVarnoSurfaceIen>(bitmap);
    EXPECT_EQ(surface->TypeName(), "TVarnoSurfaceIen");
    surface.reset();

    EXPECT_EQ(std::memcmp(bitmap.GetScanLine(3), before.GetScanLine(3), before.GetByteCount()), 0);
    ASSERT_TRUE(bitmap.GetHasAlphaChannel());
    EXPECT_EQ(std::memcmp(alpha.GetScanLine(3), before.GetAlphaChannel()->GetScanLine(3),
                          alpha.GetByteCount()),
              0);
    SetPixel(bitmap, 0, 0, {1, 2, 3});   // still the caller's to write
    EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bgr{1, 2, 3}));
}

TEST(SurfaceOverBitmap, BasicTypeName)
{
    EXPECT_EQ(TVarnoSurfaceBasic().TypeName(), "TVarnoSurfaceBasic");
}

}  // namespace
