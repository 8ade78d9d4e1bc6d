// The warp's map from the result back to the picture: one-to-one and monotone for every size
// from 1 pixel to twice the picture, with or without marks, and lines parallel to the axes
// straight in the resampled picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "support/Pictures.h"
#include "warp/Warp.h"
#include "warp/warpResample.h"

namespace {

// A mask over width x height marking the rectangle [left, right) x [top, bottom).
TPixelMask RectangleMask(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                         int32_t bottom)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    for (int32_t row = top; row < bottom; ++row)
        for (int32_t column = left; column < right; ++column)
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    return mask;
}

// What is wrong with one direction of a map asked to be target pixels: empty when nothing is.
std::string AxisFaults(const TWarpAxis& axis, int32_t source, int32_t target)
{
    if (axis.SourceSize() != source || axis.TargetSize() != target)
        return "sizes " + std::to_string(axis.SourceSize()) + " to " +
               std::to_string(axis.TargetSize());
    const std::vector<double>& sizes = axis.Sizes();
    for (const double size : sizes)
        if (!(size > 0))
            return "a cell of size " + std::to_string(size);
    const double sum = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    if (std::abs(sum - target) > 1e-9 * target)
        return "cells summing to " + std::to_string(sum);
    if (axis.SourceOf(0) != 0 || std::abs(axis.SourceOf(target) - source) > 1e-9 * source)
        return "ends not held";
    // Strictly increasing at every pixel's edge and centre, and the inverse of TargetOf.
    double previous = -1;
    for (int32_t half = 0; half <= 2 * target; ++half) {
        const double at = half / 2.0;
        const double from = axis.SourceOf(at);
        if (!(from > previous))
            return "not increasing at " + std::to_string(at);
        if (std::abs(axis.TargetOf(from) - at) > 1e-9 * (target + source))
            return "TargetOf is not the inverse at " + std::to_string(at);
        previous = from;
    }
    return "";
}

// What is wrong with the taps of an axis: weights summing to one, sources inside the picture.
std::string TapFaults(const TWarpAxis& axis)
{
    const TWarpTaps taps = WarpTaps(axis);
    for (int32_t pixel = 0; pixel < axis.TargetSize(); ++pixel) {
        const int32_t start = taps.start[size_t(pixel)];
        const int32_t count = taps.start[size_t(pixel) + 1] - start;
        int32_t sum = 0;
        for (int32_t tap = 0; tap < count; ++tap) {
            if (taps.weights[size_t(start + tap)] < 0)
                return "a negative weight at " + std::to_string(pixel);
            sum += taps.weights[size_t(start + tap)];
        }
        if (sum != 1 << weightBits || count < 1 || taps.first[size_t(pixel)] < 0 ||
            taps.first[size_t(pixel)] + count > axis.SourceSize())
            return "taps of pixel " + std::to_string(pixel);
    }
    return "";
}

struct MarksCase {
    const char* name;
    bool protect;
    bool remove;
    TWarpEnergy energy;
};
void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.name; }

const MarksCase marksCases[] = {
    {"Plain", false, false, TWarpEnergy::AsSimilarAsPossible},
    {"Protected", true, false, TWarpEnergy::AsSimilarAsPossible},
    {"Removed", false, true, TWarpEnergy::AsSimilarAsPossible},
    {"BothMarks", true, true, TWarpEnergy::AsSimilarAsPossible},
    {"RigidBothMarks", true, true, TWarpEnergy::AsRigidAsPossible},
};

class WarpMapSizes : public testing::TestWithParam<MarksCase> {};

// What is wrong with the map of picture to width x height, with the marks of c.
std::string MapFaults(const TIEBitmap& picture, const MarksCase& c, int32_t targetWidth,
                      int32_t targetHeight)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TWarpRequest request;
    request.energy = c.energy;
    request.width = targetWidth;
    request.height = targetHeight;
    if (c.protect)
        request.protect = RectangleMask(width, height, width / 9, height / 12, width * 7 / 18,
                                        height / 2);
    if (c.remove)
        request.remove = RectangleMask(width, height, width * 5 / 9, height * 5 / 12,
                                       width * 5 / 6, height * 11 / 12);
    const TWarpMap map = PlanWarp(picture, request);
    return AxisFaults(map.columns, width, targetWidth) +
           AxisFaults(map.rows, height, targetHeight) + TapFaults(map.columns) +
           TapFaults(map.rows);
}

// A small picture (a grid of 4 x 2 cells) at every pair of sizes.
TEST_P(WarpMapSizes, OneToOneForEverySizeUpToTwiceThePicture)
{
    const MarksCase& c = GetParam();
    constexpr int32_t width = 36, height = 24;
    const TIEBitmap picture = RandomFlatPicture(width, height, 7);
    for (int32_t targetWidth = 1; targetWidth <= 2 * width; ++targetWidth)
        for (int32_t targetHeight = 1; targetHeight <= 2 * height; ++targetHeight)
            ASSERT_EQ(MapFaults(picture, c, targetWidth, targetHeight), "")
                << targetWidth << " x " << targetHeight;
}

// A larger one (16 x 10 cells): every width beside a few heights, and every height beside a few
// widths.
TEST_P(WarpMapSizes, OneToOneForEveryWidthAndEveryHeightOfAFinerGrid)
{
    const MarksCase& c = GetParam();
    constexpr int32_t width = 160, height = 100;
    const TIEBitmap picture = RandomFlatPicture(width, height, 8);
    for (int32_t targetWidth = 1; targetWidth <= 2 * width; ++targetWidth)
        for (const int32_t targetHeight : {1, 37, height, 2 * height})
            ASSERT_EQ(MapFaults(picture, c, targetWidth, targetHeight), "")
                << targetWidth << " x " << targetHeight;
    for (int32_t targetHeight = 1; targetHeight <= 2 * height; ++targetHeight)
        for (const int32_t targetWidth : {1, 83, width, 2 * width})
            ASSERT_EQ(MapFaults(picture, c, targetWidth, targetHeight), "")
                << targetWidth << " x " << targetHeight;
}

INSTANTIATE_TEST_SUITE_P(Marks, WarpMapSizes, testing::ValuesIn(marksCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Columns of greys that differ (each column one grey down the whole picture), or the same
// turned: rows of greys. Its lines parallel to the axes must come out straight: every row of
// the result the same, or every column.
TIEBitmap StripedPicture(int32_t width, int32_t height, bool vertical)
{
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const int32_t along = vertical ? column : row;
            // Fine stripes in one third, broad flat bands elsewhere: a map far from uniform.
            const uint8_t grey = along % 30 < 10 ? uint8_t(along % 2 ? 20 : 230)
                                                 : uint8_t(40 + 60 * (along / 30 % 3));
            SetPixel(picture, row, column, {grey, grey, uint8_t(255 - grey)});
        }
    return picture;
}

struct LinesCase {
    const char* name;
    bool vertical;
    int32_t width, height;
};
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

const LinesCase linesCases[] = {
    {"VerticalNarrower", true, 70, 60},   {"VerticalWider", true, 160, 60},
    {"VerticalLowerAndNarrower", true, 50, 30}, {"HorizontalLower", false, 120, 40},
    {"HorizontalHigher", false, 120, 110}, {"HorizontalBothWays", false, 60, 90},
};

class WarpLines : public testing::TestWithParam<LinesCase> {};

TEST_P(WarpLines, StayStraight)
{
    const LinesCase& c = GetParam();
    const TIEBitmap picture = StripedPicture(120, 60, c.vertical);
    TWarpRequest request;
    request.width = c.width;
    request.height = c.height;
    const TIEBitmap warped = WarpPicture(picture, request);
    ASSERT_EQ(warped.GetWidth(), c.width);
    ASSERT_EQ(warped.GetHeight(), c.height);
    const PixelRows rows = RowsOf(warped);
    for (int32_t row = 0; row < c.height; ++row)
        for (int32_t column = 0; column < c.width; ++column) {
            const Bgr expected = c.vertical ? rows[0][size_t(column)] : rows[size_t(row)][0];
            ASSERT_EQ(rows[size_t(row)][size_t(column)], expected) << row << ", " << column;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WarpLines, testing::ValuesIn(linesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarpPicture, SameSizeOfAFlatPictureIsTheSamePicture)
{
    const TIEBitmap picture = SolidPicture(50, 30, 10, 120, 240);
    TWarpRequest request;
    request.width = 50;
    request.height = 30;
    EXPECT_EQ(RowsOf(WarpPicture(picture, request)), RowsOf(picture));
}

TEST(WarpPicture, RefusesNoSizeAndMarksOfAnotherSize)
{
    const TIEBitmap picture = SolidPicture(20, 10, 1, 2, 3);
    TWarpRequest request;
    request.height = 10;
    EXPECT_THROW(PlanWarp(picture, request), Exception);
    request.width = 10;
    request.protect = RectangleMask(19, 10, 0, 0, 2, 2);
    EXPECT_THROW(PlanWarp(picture, request), Exception);
}

}   // namespace
