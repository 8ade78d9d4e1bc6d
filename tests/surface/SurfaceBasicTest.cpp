// The layout arithmetic of a pixel surface and the row tables it builds: stride and padding,
// the one table for each layout, the alpha rows, and that the surface never touches the pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surface/SurfaceTables.h"
#include "surface/Varnosurfacebasic.h"

namespace {

// Runs Setup over a table of layouts and compares what the surface stores and builds with the
// expected numbers. Each entry becomes one run of the parameterised test, which sizes its buffers
// from the expected strides, calls Setup on a fresh surface, then checks the stored arguments, the
// padding and stride, the pixel table and the alpha rows. Three plain tests cover a surface before
// Setup, one worked row address, and the buffers after the surface is gone.
struct LayoutCase {
    const char* name;
    int32_t width, height, channels, bits, order, alignment;
    bool alpha;
    // False in exactly the cases whose table is None, even if alpha rows are still built, as in
    // Bgr8Order2WithAlpha.
    bool built;            // what Setup returns
    // Both in bytes: 5 pixels of 3 channels at 8 bits take 15, so alignment 4 adds 1 of padding
    // and the stride is 16.
    int32_t rowPadding, stride;
    PixelTable table;
    // One byte per pixel rounded up to the same alignment, whatever the colour depth: width 9 at
    // alignment 8 gives 16, while its 16-bit pixels need 24.
    int32_t alphaStride;   // checked when alpha is given
};

const LayoutCase layoutCases[] = {
    {"Bgr8Width5", 5, 3, 3, 8, 1, 4, false, true, 1, 16, PixelTable::Bgr, 0},
    {"Rgb8Width5", 5, 3, 3, 8, 0, 4, false, true, 1, 16, PixelTable::Rgb, 0},
    {"Bgr8Width4", 4, 3, 3, 8, 1, 4, false, true, 0, 12, PixelTable::Bgr, 0},
    {"Bgr8Width1", 1, 2, 3, 8, 1, 4, false, true, 1, 4, PixelTable::Bgr, 0},
    {"Gray8Width5", 5, 2, 1, 8, 0, 4, false, true, 3, 8, PixelTable::Gray8, 0},
    {"Gray16Width3", 3, 3, 1, 16, 0, 4, false, true, 2, 8, PixelTable::Gray16, 0},
    {"Gray32Width3", 3, 3, 1, 32, 0, 4, false, true, 0, 12, PixelTable::Gray32, 0},
    {"Rgb32Width2", 2, 4, 3, 32, 0, 4, false, true, 0, 24, PixelTable::Rgb32, 0},
    {"Cmyk8Width3", 3, 2, 4, 8, 0, 4, false, false, 0, 12, PixelTable::None, 0},
    {"Bgr8Order2WithAlpha", 5, 3, 3, 8, 2, 4, true, false, 1, 16, PixelTable::None, 8},
    {"AlphaWidth5", 5, 3, 3, 8, 1, 4, true, true, 1, 16, PixelTable::Bgr, 8},
    {"AlphaWidth8", 8, 3, 1, 8, 0, 4, true, true, 0, 8, PixelTable::Gray8, 8},
    {"AlphaWidth9Alignment8", 9, 2, 1, 16, 0, 8, true, true, 6, 24, PixelTable::Gray16, 16},
    {"Alignment1NoPadding", 5, 2, 3, 8, 1, 1, true, true, 0, 15, PixelTable::Bgr, 5},
    // Bits per channel are divided by 8 with truncation: 12 bits count as 1 byte, 4 as none.
    {"TwelveBitsTruncate", 5, 2, 1, 12, 0, 4, false, false, 3, 8, PixelTable::None, 0},
    {"FourBitsGiveNoBytes", 5, 2, 1, 4, 0, 4, false, false, 0, 0, PixelTable::None, 0},
    {"HeightZero", 5, 0, 3, 8, 1, 4, true, true, 1, 16, PixelTable::Bgr, 8},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failure prints the raw bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class SurfaceLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SurfaceLayout, FieldsAndRowTables)
{
    const LayoutCase& c = GetParam();
    // Room for every row the tables address, so the addresses stay inside one block.
    std::vector<uint8_t> pixels(size_t(c.stride) * size_t(c.height) + 1);
    // The extra byte keeps the vector from being empty at height 0 or stride 0: data() of an empty
    // vector may be null, and null here stands for no alpha.
    std::vector<uint8_t> alpha(size_t(c.alphaStride) * size_t(c.height) + 1);
    uint8_t* const alphaPixels = c.alpha ? alpha.data() : nullptr;

    TVarnoSurfaceBasic surface;
    EXPECT_EQ(surface.Setup(c.width, c.height, c.channels, c.bits, c.order, c.alignment,
                            pixels.data(), alphaPixels),
              c.built);

    EXPECT_EQ(surface.width, c.width);
    EXPECT_EQ(surface.height, c.height);
    EXPECT_EQ(surface.channels, c.channels);
    EXPECT_EQ(surface.bitsPerChannel, c.bits);
    EXPECT_EQ(surface.channelOrder, c.order);
    EXPECT_EQ(surface.rowAlignment, c.alignment);
    EXPECT_EQ(surface.pixels, pixels.data());
    EXPECT_EQ(surface.alphaPixels, alphaPixels);
    EXPECT_EQ(surface.rowPadding, c.rowPadding);
    EXPECT_EQ(surface.stride, c.stride);

    // The names of all the tables present are joined into one string, so a second, unexpected
    // table fails this as surely as a missing one.
    EXPECT_EQ(PresentTables(surface), NameOf(c.table));
    // TableOf gives the rgb32 table for None as well, so None must not reach it.
    if (c.table != PixelTable::None) {
        const auto& rows = TableOf(surface, c.table);
        for (int32_t row = 0; row < c.height; ++row)
            EXPECT_EQ(rows[row], pixels.data() + size_t(row) * size_t(c.stride)) << "row " << row;
    }

    // ASSERT rather than EXPECT, because the loop below would index a missing table.
    ASSERT_EQ(surface.alphaRows != nullptr, c.alpha);
    if (c.alpha) {
        for (int32_t row = 0; row < c.height; ++row)
            EXPECT_EQ(surface.alphaRows[row], alpha.data() + size_t(row) * size_t(c.alphaStride))
                << "alpha row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceLayout, testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceBasic, NewSurfaceHasNoTables)
{
    const TVarnoSurfaceBasic surface;
    EXPECT_EQ(PresentTables(surface), "");
    // PresentTables looks at the six pixel tables only, so the alpha rows need a check of their
    // own.
    EXPECT_EQ(surface.alphaRows, nullptr);
}

TEST(SurfaceBasic, WorkedExampleAddressesThirdRowThirtyTwoBytesUp)
{
    std::vector<uint8_t> pixels(48);
    TVarnoSurfaceBasic surface;
    ASSERT_TRUE(surface.Setup(5, 3, 3, 8, 1, 4, pixels.data(), nullptr));
    // Row 2 starts at 2 x 16 = 32; the 48 bytes are three such rows.
    EXPECT_EQ(surface.bgrRows[2], pixels.data() + 32);
}

TEST(SurfaceBasic, DestroyingLeavesPixelsAndAlphaAsTheyWere)
{
    std::vector<uint8_t> pixels(48), alpha(24);
    // Stepping by 7 modulo 256 gives 48 different values, so bytes that were moved show up as well
    // as bytes that were cleared.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(7 * i + 1);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = uint8_t(200 - i);
    const std::vector<uint8_t> pixelsBefore = pixels, alphaBefore = alpha;
    {
        // The inner block ends the surface's life before the comparison, so its destructor is
        // covered too.
        TVarnoSurfaceBasic surface;
        surface.Setup(5, 3, 3, 8, 1, 4, pixels.data(), alpha.data());
    }
    EXPECT_EQ(pixels, pixelsBefore);
    EXPECT_EQ(alpha, alphaBefore);
}

}  // namespace
