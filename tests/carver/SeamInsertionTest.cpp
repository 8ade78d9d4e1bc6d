// Enlarging by seam insertion: the same pixels as the plain reference, bit for bit; every
// original pixel kept, in order; the doubled pixels exactly the ones that as many removals take;
// no new pixel inside a protected region; and steps of at most half the size.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "platform/Exception.h"
#include "support/Pictures.h"
#include "reference/PlainInsertion.h"

namespace {

Bgr Average(Bgr a, Bgr b)
{
    return {uint8_t((a.b + b.b + 1) / 2), uint8_t((a.g + b.g + 1) / 2),
            uint8_t((a.r + b.r + 1) / 2)};
}

// Rows (firstRow..lastRow from the bottom) by columns, marked in a mask whose rows run from the
// top, as the carver takes masks.
TPixelMask MaskOf(int32_t width, int32_t height, int32_t firstRow, int32_t lastRow,
                  int32_t firstColumn, int32_t lastColumn)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width * height))};
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            mask.marks[size_t((height - 1 - row) * width + column)] = 1;
    return mask;
}

struct InsertCase {
    const char* name;
    int32_t width, height, columns, rows;
    bool protect;   // a block in the middle third of the picture
};

void PrintTo(const InsertCase& c, std::ostream* out) { *out << c.name; }

const InsertCase insertCases[] = {
    {"WiderByOne", 20, 12, 1, 0, false},
    {"WiderByExactlyHalf", 20, 12, 10, 0, false},
    {"WiderByMoreThanHalf", 20, 12, 25, 0, false},   // steps of 10 and 15
    {"FourTimesAsWide", 6, 5, 18, 0, false},         // steps of 3, 4, 6 and 5
    {"HigherByOne", 12, 20, 0, 1, false},
    {"HigherByExactlyHalf", 12, 20, 0, 10, false},
    {"HigherByMoreThanHalf", 12, 20, 0, 25, false},
    {"OnePixelWide", 1, 9, 5, 0, false},             // steps of 1, 1, 1 and 2
    {"OnePixelHigh", 9, 1, 0, 3, false},
    {"OnePixelWideAndHigh", 1, 1, 2, 2, false},
    {"BothWays", 16, 10, 5, 7, false},
    {"WiderBesideProtection", 24, 12, 8, 0, true},
    {"HigherBesideProtection", 12, 24, 0, 8, true},
};

class SeamInsertion : public testing::TestWithParam<InsertCase> {};

TEST_P(SeamInsertion, MatchesThePlainReferenceAndKeepsEveryPixelInOrder)
{
    const InsertCase& c = GetParam();
    const TPixelMask protect =
        c.protect ? MaskOf(c.width, c.height, c.height / 3, 2 * c.height / 3, c.width / 3,
                           2 * c.width / 3)
                  : TPixelMask{};
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat areas" : "tagged noise");
        const TIEBitmap picture =
            flat ? RandomFlatPicture(c.width, c.height, 7) : TaggedPicture(c.width, c.height);
        const TIEBitmap larger = InsertSeams(picture, protect, c.columns, c.rows);
        ASSERT_EQ(larger.GetWidth(), c.width + c.columns);
        ASSERT_EQ(larger.GetHeight(), c.height + c.rows);
        EXPECT_EQ(RowsOf(larger), RowsOf(PlainInsertSeams(picture, protect, c.columns, c.rows)));
        // Forward energy finds its seams by the same search, so it enlarges the same way.
        EXPECT_EQ(RowsOf(InsertSeams(picture, protect, c.columns, c.rows, false,
                                     TEnergyKind::Forward)),
                  RowsOf(PlainInsertSeams(picture, protect, c.columns, c.rows, false,
                                          TEnergyKind::Forward)))
            << "with forward energy";
        if (flat || (c.columns && c.rows))
            continue;
        // Each original row (column) is in the larger one in order, and every pixel between
        // is the average of the original before it and the next one, or a copy at the edge.
        const bool vertical = c.columns > 0;
        const int32_t lines = vertical ? c.height : c.width;
        const int32_t length = vertical ? c.width : c.height;
        for (int32_t line = 0; line < lines; ++line) {
            const auto at = [&](const TIEBitmap& bitmap, int32_t position) {
                return vertical ? PixelAt(bitmap, line, position) : PixelAt(bitmap, position, line);
            };
            int32_t next = 0;   // the next original pixel to find
            for (int32_t position = 0; position < length + c.columns + c.rows; ++position) {
                const Bgr pixel = at(larger, position);
                if (next < length && pixel == at(picture, next)) {
                    ++next;
                    continue;
                }
                ASSERT_GT(next, 0) << "line " << line << " begins with a new pixel";
                // On a later step a new pixel may sit beside an earlier one: this check holds
                // for the first step's pixels, so it is made for single steps only.
                if (c.columns + c.rows <= length / 2 || length == 1) {
                    const Bgr before = at(picture, next - 1);
                    const Bgr after = next < length ? at(picture, next) : before;
                    EXPECT_EQ(pixel, Average(before, after)) << "line " << line;
                }
            }
            EXPECT_EQ(next, length) << "line " << line << " lost an original pixel";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Insertion, SeamInsertion, testing::ValuesIn(insertCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The doubled pixels of one step are exactly those that as many removals take.
TEST(SeamInsertionSeams, AreTheSeamsThatRemovalTakes)
{
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "columns" : "rows");
        const int32_t width = vertical ? 18 : 11, height = vertical ? 11 : 18, seams = 6;
        const TIEBitmap picture = TaggedPicture(width, height);
        SuspendedCarver carving(picture);
        carving.carver->ResetPass();
        for (int32_t seam = 0; seam < seams; ++seam)
            vertical ? carving.carver->RemoveColumnSeam() : carving.carver->RemoveRowSeam();
        std::set<std::pair<int32_t, int32_t>> left;   // (row, column) of the originals left
        const TSeamCarver& carver = *carving.carver;
        for (int32_t row = carver.removedRows; row < height; ++row)
            for (int32_t column = carver.removedColumns; column < width; ++column) {
                const Bgr pixel = PixelAt(carving.view, row, column);
                for (int32_t index = 0; index < width * height; ++index)
                    if (Tag(uint32_t(index)) == pixel)
                        left.insert({index / width, index % width});
            }
        TPixelMask none;
        const TIEBitmap larger = vertical ? InsertColumnSeams(picture, none, seams)
                                          : InsertRowSeams(picture, none, seams);
        // In the larger picture each original pixel keeps its place among the others, and a
        // removed one is followed by its new neighbour; any other by the next original.
        const int32_t length = vertical ? width : height;
        for (int32_t line = 0; line < (vertical ? height : width); ++line) {
            const auto original = [&](int32_t position) {
                return vertical ? PixelAt(picture, line, position) : PixelAt(picture, position, line);
            };
            const auto enlarged = [&](int32_t position) {
                return vertical ? PixelAt(larger, line, position) : PixelAt(larger, position, line);
            };
            int32_t shift = 0;   // removed pixels before this one
            for (int32_t position = 0; position < length; ++position) {
                const bool removed = vertical ? !left.count({line, position})
                                              : !left.count({position, line});
                ASSERT_EQ(enlarged(position + shift), original(position)) << position;
                const Bgr next = position + 1 < length ? original(position + 1) : original(position);
                if (removed) {
                    EXPECT_EQ(enlarged(position + shift + 1), Average(original(position), next))
                        << "line " << line << ", position " << position;
                    ++shift;
                } else if (position + 1 < length) {
                    EXPECT_EQ(enlarged(position + shift + 1), next)
                        << "line " << line << ", position " << position;
                }
            }
            EXPECT_EQ(shift, seams) << "line " << line;
        }
    }
}

TEST(SeamInsertionSeams, NeverInsideAProtectedRegion)
{
    // Protected pixels are never doubled, and the protection grows with the picture.
    const TIEBitmap picture = TaggedPicture(20, 10);
    TPixelMask protect = MaskOf(20, 10, 0, 9, 4, 11);
    const TIEBitmap larger = InsertColumnSeams(picture, protect, 8);
    ASSERT_EQ(protect.width, 28);
    ASSERT_EQ(protect.marks.size(), size_t(28 * 10));
    for (int32_t row = 0; row < 10; ++row) {
        // The protected columns keep their pixels side by side, no new one between them.
        const int32_t pictureRow = 9 - row;
        int32_t marked = 0, firstMarked = -1;
        for (int32_t column = 0; column < 28; ++column)
            if (protect.marks[size_t(pictureRow * 28 + column)]) {
                if (firstMarked < 0)
                    firstMarked = column;
                ++marked;
            }
        ASSERT_EQ(marked, 8) << "row " << row;
        for (int32_t k = 0; k < 8; ++k)
            EXPECT_EQ(PixelAt(larger, row, firstMarked + k), PixelAt(picture, row, 4 + k));
    }
}

TEST(SeamInsertionSeams, RefusedWhereEverySeamCrossesProtection)
{
    // A protected row across the picture: every vertical seam must cross it.
    const TIEBitmap picture = RandomFlatPicture(12, 8, 1);
    const TPixelMask protect = MaskOf(12, 8, 3, 3, 0, 11);
    EXPECT_THROW(InsertSeams(picture, protect, 2, 0), Exception);
    EXPECT_THROW(PlainInsertSeams(picture, protect, 2, 0), Exception);
    // Across the other way it is no obstacle.
    EXPECT_EQ(RowsOf(InsertSeams(picture, protect, 0, 3)),
              RowsOf(PlainInsertSeams(picture, protect, 0, 3)));
}

TEST(SeamInsertionSeams, ForwardEnergyDoublesItsOwnSeams)
{
    // The energy reaches the search: on noise the cheapest seams by the two energies differ.
    const TIEBitmap picture = TaggedPicture(20, 12);
    EXPECT_NE(RowsOf(InsertSeams(picture, {}, 6, 0)),
              RowsOf(InsertSeams(picture, {}, 6, 0, false, TEnergyKind::Forward)));
    EXPECT_NE(RowsOf(PlainInsertSeams(picture, {}, 0, 4)),
              RowsOf(PlainInsertSeams(picture, {}, 0, 4, false, TEnergyKind::Forward)));
}

// Marks carried through an insertion: every original pixel keeps its own, and each new pixel
// has the mark of the seam pixel it was made from. Each pixel is marked with its column (a
// vertical seam) or its surface row (a horizontal one), so that the larger marks name, pixel
// by pixel, which original each comes from; the pixels there must be that original, or for a
// second one its average with the next, as insertion makes them.
TEST(SeamInsertionMarks, EachNewPixelCarriesTheMarkOfTheSeamPixelItWasMadeFrom)
{
    constexpr int32_t width = 12;
    constexpr int32_t height = 9;
    constexpr int32_t seams = 4;
    const TIEBitmap picture = TaggedPicture(width, height);
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        TPixelMask carried{width, height, std::vector<uint8_t>(size_t(width) * height)};
        for (int32_t row = 0; row < height; ++row)   // surface rows
            for (int32_t column = 0; column < width; ++column)
                carried.marks[size_t(height - 1 - row) * width + column] =
                    uint8_t((vertical ? column : row) + 1);
        TPixelMask none;
        const TIEBitmap larger =
            vertical ? InsertColumnSeams(picture, none, seams, TEnergyKind::Gradient, nullptr, &carried)
                     : InsertRowSeams(picture, none, seams, TEnergyKind::Gradient, nullptr, &carried);
        ASSERT_EQ(carried.width, larger.GetWidth());
        ASSERT_EQ(carried.height, larger.GetHeight());
        ASSERT_EQ(carried.marks.size(), size_t(carried.width) * size_t(carried.height));
        const int32_t length = vertical ? width : height;
        for (int32_t line = 0; line < (vertical ? height : width); ++line) {
            const auto original = [&](int32_t position) {
                return vertical ? PixelAt(picture, line, position) : PixelAt(picture, position, line);
            };
            const auto enlarged = [&](int32_t position) {
                return vertical ? PixelAt(larger, line, position) : PixelAt(larger, position, line);
            };
            const auto markAt = [&](int32_t position) {
                const int32_t row = vertical ? line : position;
                const int32_t column = vertical ? position : line;
                return int32_t(carried.marks[size_t(carried.height - 1 - row) * carried.width + column]);
            };
            int32_t previous = 0;
            int32_t doubled = 0;
            for (int32_t position = 0; position < length + seams; ++position) {
                const int32_t from = markAt(position) - 1;
                ASSERT_TRUE(from == previous || from == previous + 1 || (position == 0 && from == 0))
                    << "line " << line << ", position " << position << " carries " << from;
                if (position > 0 && from == previous) {
                    const Bgr next = from + 1 < length ? original(from + 1) : original(from);
                    EXPECT_EQ(enlarged(position), Average(original(from), next))
                        << "line " << line << ", position " << position;
                    ++doubled;
                } else {
                    EXPECT_EQ(enlarged(position), original(from))
                        << "line " << line << ", position " << position;
                }
                previous = from;
            }
            EXPECT_EQ(doubled, seams) << "line " << line;
        }
    }
    // Over several steps in both directions they grow with the picture.
    TPixelMask carried{width, height, std::vector<uint8_t>(size_t(width) * height, 7)};
    const TIEBitmap larger = InsertSeams(picture, {}, 20, 11, false, TEnergyKind::Gradient,
                                         nullptr, &carried);
    EXPECT_EQ(carried.width, larger.GetWidth());
    EXPECT_EQ(carried.height, larger.GetHeight());
    EXPECT_EQ(carried.marks, std::vector<uint8_t>(size_t(width + 20) * (height + 11), 7));
}

}  // namespace
