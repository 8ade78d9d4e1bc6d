// The combined resize: the size asked reached exactly in both directions, an empty band's width
// taken by seams, the seams stopped before they cut content and the warp taking the rest, and
// the planes and frames following the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "carving/carvePicture.h"
#include "carving/combinedResize.h"
#include "platform/IEBitmap.h"
#include "support/Pictures.h"

namespace {

constexpr int32_t bandWidth = 64;
constexpr int32_t bandHeight = 16;

// Two objects of upright stripes a pixel wide in three colours, each 8 columns wide and the
// picture's height (columns 10..17 and 46..53), on a flat grey: the grey between them and at
// the sides holds nothing, and every vertical seam past the grey must cut an object.
bool InObject(int32_t column)
{
    return (column >= 10 && column < 18) || (column >= 46 && column < 54);
}

const Bgr stripes[3] = {{20, 20, 230}, {230, 40, 20}, {20, 220, 240}};
const Bgr grey{128, 128, 128};

Bgr BandPixel(int32_t column) { return InObject(column) ? stripes[column % 3] : grey; }

TIEBitmap BandPicture()
{
    PixelRows rows(bandHeight, std::vector<Bgr>(bandWidth));
    for (int32_t row = 0; row < bandHeight; ++row)
        for (int32_t column = 0; column < bandWidth; ++column)
            rows[size_t(row)][size_t(column)] = BandPixel(column);
    return PictureFromRows(rows);
}

TCarveOrder CombinedOrder(std::optional<int32_t> width, std::optional<int32_t> height)
{
    TCarveOrder order;
    order.pictureName = "combined.png";
    order.method = TResizeMethod::Combined;
    order.width = width;
    order.height = height;
    return order;
}

TIEBitmap Combined(const TIEBitmap& picture, const TCarveOrder& order, TCarved* carved = nullptr,
                   TPicturePlanes* planes = nullptr)
{
    TIEBitmap copy = picture;
    TCarved made = CarvePicture(copy, order, {}, planes);
    EXPECT_TRUE(made.enlarged.has_value());
    TIEBitmap result = made.enlarged ? *made.enlarged : TIEBitmap(1, 1, ie24RGB);
    if (carved)
        *carved = std::move(made);
    return result;
}

// The columns of the content mask that hold no content: the seams that can go around it.
int32_t EmptyColumns(const TPixelMask& content)
{
    int32_t empty = 0;
    for (int32_t column = 0; column < content.width; ++column) {
        bool any = false;
        for (int32_t row = 0; row < content.height; ++row)
            any = any || content.marks[size_t(row) * size_t(content.width) + size_t(column)] != 0;
        empty += !any;
    }
    return empty;
}

struct SizeCase {
    const char* name;
    std::optional<int32_t> width, height;
    bool rowsFirst;
    bool protect;
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

const SizeCase sizeCases[] = {
    {"Narrower", 29, std::nullopt, false, false},
    {"Lower", std::nullopt, 17, false, false},
    {"Both", 31, 20, false, false},
    {"BothRowsFirst", 31, 20, true, false},
    {"BothProtected", 25, 19, false, true},
    {"Wider", 53, std::nullopt, false, false},
    {"NarrowerAndHigher", 30, 35, false, false},
    {"OnePixel", 1, 1, false, false},
};

class CombinedSize : public testing::TestWithParam<SizeCase> {};

TEST_P(CombinedSize, IsTheSizeAsked)
{
    const SizeCase& c = GetParam();
    for (const uint32_t seed : {4u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TIEBitmap picture = RandomFlatPicture(40, 28, seed);
        TCarveOrder order = CombinedOrder(c.width, c.height);
        order.rowsFirst = c.rowsFirst;
        if (c.protect) {
            order.protect = {40, 28, std::vector<uint8_t>(40 * 28)};
            for (int32_t row = 5; row < 15; ++row)
                for (int32_t column = 8; column < 20; ++column)
                    order.protect.marks[size_t(row) * 40 + size_t(column)] = 1;
        }
        const TIEBitmap result = Combined(picture, order);
        EXPECT_EQ(result.GetWidth(), c.width.value_or(40));
        EXPECT_EQ(result.GetHeight(), c.height.value_or(28));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CombinedSize, testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombinedContent, IsTheObjectsAndNotTheGrey)
{
    const TPixelMask content = ContentMask(BandPicture(), {}, {});
    for (int32_t column = 0; column < bandWidth; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        if (InObject(column))
            EXPECT_TRUE(content.marks[size_t(column)] != 0);
    }
    // The halo of the blurred map is narrower than the grey between the objects.
    EXPECT_GT(EmptyColumns(content), 20);
}

// The columns of the result that are the objects', each checked to be one of their stripes,
// whole; the others must be grey.
int32_t WholeObjectColumns(const TIEBitmap& result)
{
    int32_t objectColumns = 0;
    for (int32_t column = 0; column < result.GetWidth(); ++column) {
        const Bgr top = PixelAt(result, bandHeight - 1, column);
        if (top == grey)
            continue;
        ++objectColumns;
        EXPECT_TRUE(top == stripes[0] || top == stripes[1] || top == stripes[2]) << column;
        for (int32_t row = 0; row < bandHeight; ++row)
            EXPECT_EQ(PixelAt(result, row, column), top) << "row " << row << ", column " << column;
    }
    return objectColumns;
}

// What the grey can give goes by seams alone: the objects come through pixel for pixel.
TEST(CombinedBand, GivesItsWidthBySeams)
{
    TCarved carved;
    const TIEBitmap result = Combined(BandPicture(), CombinedOrder(54, std::nullopt), &carved);
    ASSERT_EQ(result.GetWidth(), 54);
    EXPECT_EQ(carved.columns, 10);
    EXPECT_EQ(WholeObjectColumns(result), 16);
}

// Asked for more than the grey holds, the seams stop before the first one that would cut an
// object, and the warp takes the rest: those seams alone leave both objects whole.
TEST(CombinedBand, StopsBeforeASeamCutsAnObject)
{
    const TIEBitmap picture = BandPicture();
    TCarved carved;
    const TIEBitmap result = Combined(picture, CombinedOrder(10, std::nullopt), &carved);
    EXPECT_EQ(result.GetWidth(), 10);
    EXPECT_EQ(result.GetHeight(), bandHeight);
    EXPECT_EQ(carved.rows, 0);
    EXPECT_GT(carved.columns, 10);
    EXPECT_LE(carved.columns, EmptyColumns(ContentMask(picture, {}, {})));
    TCarved bySeams;
    const TIEBitmap seamsAlone =
        Combined(picture, CombinedOrder(bandWidth - carved.columns, std::nullopt), &bySeams);
    EXPECT_EQ(bySeams.columns, carved.columns);
    EXPECT_EQ(WholeObjectColumns(seamsAlone), 16);
}

// A red and blue checker 8 columns wide in the middle of a faint noise 80 columns wide: forward
// energy takes a checker's columns for nothing (a pixel's neighbours across have one colour),
// so the cheapest seam cuts the object, and the seams stop before the first. The noise holds
// nothing, so the margins go instead, and the object keeps every pixel.
TIEBitmap CheckerPicture()
{
    PixelRows rows(bandHeight, std::vector<Bgr>(80));
    uint32_t noise = 12345;
    for (int32_t row = 0; row < bandHeight; ++row)
        for (int32_t column = 0; column < 80; ++column) {
            noise = noise * 1103515245u + 12345u;
            const uint8_t level = uint8_t(124 + (noise >> 16) % 9);
            rows[size_t(row)][size_t(column)] =
                column < 36 || column >= 44 ? Bgr{level, level, level}
                : (row + column) % 2 == 0   ? Bgr{20, 20, 230}
                                            : Bgr{230, 40, 20};
        }
    return PictureFromRows(rows);
}

TEST(CombinedMargins, GoWhereTheSeamsWouldCutTheObject)
{
    const TIEBitmap picture = CheckerPicture();
    TPicturePlanes planes = PlanesOfPixels(picture, false, 1);
    TCarved carved;
    const TIEBitmap result = Combined(picture, CombinedOrder(60, std::nullopt), &carved, &planes);
    EXPECT_EQ(carved.columns, 0);
    ASSERT_EQ(result.GetWidth(), 60);
    // The two margins alike: the picture's columns 10..69, untouched.
    TIEBitmap expected(60, bandHeight, ie24RGB);
    picture.CopyRectTo(expected, 10, 0, 0, 0, 60, bandHeight);
    EXPECT_TRUE(RowsOf(result) == RowsOf(expected)) << "not the picture's middle";
    EXPECT_TRUE(planes == PlanesOfPixels(result, false, 1));
}

struct MarginCase {
    const char* name;
    bool columns;
    int32_t first, last;   // the content's first and last line, -1 for none
    int32_t wanted;
    TMargins margins;
};
void PrintTo(const MarginCase& c, std::ostream* out) { *out << c.name; }

const MarginCase marginCases[] = {
    {"AllThereIs", true, 5, 8, 12, {5, 3}},
    {"SharedAsTheSidesHaveThem", true, 6, 8, 4, {2, 2}},
    {"OneSideEmpty", true, 0, 8, 2, {0, 2}},
    {"NoneWanted", true, 5, 8, 0, {0, 0}},
    {"NoContent", true, -1, -1, 6, {0, 0}},
    {"Rows", false, 2, 3, 3, {1, 2}},
};

class CombinedEmptyMargins : public testing::TestWithParam<MarginCase> {};

TEST_P(CombinedEmptyMargins, AreTheLinesWithoutContent)
{
    const MarginCase& c = GetParam();
    // 12 columns by 7 rows; content across the whole other side between first and last.
    TPixelMask content{12, 7, std::vector<uint8_t>(12 * 7)};
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 12; ++column) {
            const int32_t line = c.columns ? column : row;
            content.marks[size_t(row) * 12 + size_t(column)] = line >= c.first && line <= c.last;
        }
    const TMargins margins = EmptyMargins(content, c.columns, c.wanted);
    EXPECT_EQ(margins.first, c.margins.first);
    EXPECT_EQ(margins.last, c.margins.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, CombinedEmptyMargins, testing::ValuesIn(marginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The planes ride the seams as the pixels do, and then go through the warp's map with them.
TEST(CombinedPlanes, FollowThePixels)
{
    const TIEBitmap picture = BandPicture();
    TPicturePlanes planes = PlanesOfPixels(picture, false, 2);
    const TIEBitmap bySeams = Combined(picture, CombinedOrder(54, std::nullopt), nullptr, &planes);
    EXPECT_TRUE(planes == PlanesOfPixels(bySeams, false, 2));
    // The frames equal to the first choose the same seams as the first alone.
    EXPECT_EQ(RowsOf(bySeams), RowsOf(Combined(picture, CombinedOrder(54, std::nullopt))));

    TPicturePlanes warped = PlanesOfPixels(picture, true, 2);
    const TIEBitmap result = Combined(picture, CombinedOrder(10, 12), nullptr, &warped);
    for (TCompanionPlane* const plane : warped.All()) {
        EXPECT_EQ(plane->width, result.GetWidth());
        EXPECT_EQ(plane->height, result.GetHeight());
    }
    EXPECT_EQ(warped.frames.size(), 2u);
    EXPECT_EQ(warped.full.sampleBytes, 2);
}

// The protection asked for follows the seams beside the content's: it must stand where the
// carver's own weights stand, seam after seam in either direction.
TEST(CombinedSeamMask, FollowsTheSeamsAsTheCarversMarks)
{
    const int32_t width = 23;
    const int32_t height = 17;
    TPixelMask protect{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (size_t at = 0; at < protect.marks.size(); at += 7)
        protect.marks[at] = 1;
    SuspendedCarver suspended(RandomFlatPicture(width, height, 6));
    TSeamCarver& carver = *suspended.carver;
    carver.SetMasks(protect, {});
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    TSeamMask followed(protect);
    for (int32_t seam = 0; seam < 10; ++seam) {
        SCOPED_TRACE("seam " + std::to_string(seam));
        const TCarverState state = carver.State();
        if (seam % 3 == 1) {
            carver.RemoveRowSeam();
            followed.RemoveRowSeam(carver.LastSeam(), state.removedColumns, height);
        } else {
            carver.RemoveColumnSeam();
            followed.RemoveColumnSeam(carver.LastSeam(), state.removedColumns, state.removedRows,
                                      height);
        }
        const TPixelMask expected = carver.MaskInUse(Protected);
        const TPixelMask mask = followed.Mask();
        EXPECT_EQ(mask.width, expected.width);
        EXPECT_EQ(mask.height, expected.height);
        EXPECT_TRUE(mask.marks == expected.marks);
    }
}

}  // namespace
