// The carver's worked examples: energies of known pictures, the seam search's cumulative costs,
// steps and ends (ties included), and what a seam removal moves, clears and computes again.
//
// Search and removal tests are written once for vertical seams and run for horizontal seams on
// the transposed picture: a seam runs along "lines" (rows for a vertical seam, columns for a
// horizontal one) and is removed from "positions" (columns, or rows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "reference/CellRules.h"
#include "support/Pictures.h"
#include "surface/Varnosurfaceien.h"

namespace {

using Matrix = std::vector<std::vector<int32_t>>;

// The energy of (row, column) computed from the picture alone: squared differences of the
// left and right neighbours and of the neighbours in the rows below and above, each channel
// alike, with a neighbour outside the picture reading 0.
int32_t ExpectedEnergy(const TIEBitmap& picture, int32_t row, int32_t column)
{
    const auto channel = [&](int32_t r, int32_t c, int k) -> int32_t {
        if (r < 0 || r >= picture.GetHeight() || c < 0 || c >= picture.GetWidth())
            return 0;
        const Bgr pixel = PixelAt(picture, r, c);
        return k == 0 ? pixel.b : k == 1 ? pixel.g : pixel.r;
    };
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t across = channel(row, column - 1, k) - channel(row, column + 1, k);
        const int32_t along = channel(row - 1, column, k) - channel(row + 1, column, k);
        sum += across * across + along * along;
    }
    return sum;
}

// --- Energy map

TEST(CarverEnergy, UniformGreyHasEnergyOnlyAtTheBorders)
{
    SuspendedCarver setup(SolidPicture(5, 4, 128, 128, 128));
    TSeamCarver& carver = *setup.carver;
    carver.ResetPass();
    const Matrix expected = {
        {98304, 49152, 49152, 49152, 98304},
        {49152, 0, 0, 0, 49152},
        {49152, 0, 0, 0, 49152},
        {98304, 49152, 49152, 49152, 98304},
    };
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 5; ++column)
            EXPECT_EQ(carver.energy[row][column], expected[row][column])
                << "(" << row << ", " << column << ")";
}

struct UniformCase {
    const char* name;
    int32_t width, height;
    Bgr colour;
};
void PrintTo(const UniformCase& c, std::ostream* out) { *out << c.name; }

class CarverUniformEnergy : public testing::TestWithParam<UniformCase> {};

// A pixel of a uniform picture gets b² + g² + r² for each direction in which exactly one of its
// two neighbours is missing: a picture one pixel wide has both missing across, so nothing.
TEST_P(CarverUniformEnergy, CountsTheDirectionsWithOneMissingNeighbour)
{
    const UniformCase& c = GetParam();
    SuspendedCarver setup(SolidPicture(c.width, c.height, c.colour.b, c.colour.g, c.colour.r));
    TSeamCarver& carver = *setup.carver;
    carver.ResetPass();
    const int32_t square = c.colour.b * c.colour.b + c.colour.g * c.colour.g +
                           c.colour.r * c.colour.r;
    const auto oneMissing = [](int32_t index, int32_t last) {
        return last > 0 && (index == 0 || index == last);
    };
    for (int32_t row = 0; row <= carver.lastRow; ++row)
        for (int32_t column = 0; column <= carver.lastColumn; ++column) {
            const int32_t directions =
                oneMissing(column, carver.lastColumn) + oneMissing(row, carver.lastRow);
            EXPECT_EQ(carver.energy[row][column], directions * square)
                << "(" << row << ", " << column << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CarverUniformEnergy,
    testing::Values(UniformCase{"Grey2x2AllCorners", 2, 2, {128, 128, 128}},
                    UniformCase{"Colour6x3", 6, 3, {10, 20, 30}},
                    UniformCase{"OneColumn", 1, 4, {128, 128, 128}},
                    UniformCase{"OneRow", 4, 1, {128, 128, 128}},
                    UniformCase{"OnePixel", 1, 1, {255, 255, 255}},
                    UniformCase{"White", 3, 3, {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarverEnergy, BlackBeforeAndWhiteAfterGivesTheLargestEnergy)
{
    // Pixel (1, 1): left and previous-row neighbours black, right and next-row ones white;
    // the second picture has them the other way round.
    const Bgr grey{128, 128, 128}, white{255, 255, 255};
    const PixelRows forward = {{grey, black, grey}, {black, grey, white}, {grey, white, grey}};
    const PixelRows backward = {{grey, white, grey}, {white, grey, black}, {grey, black, grey}};
    for (const PixelRows& rows : {forward, backward}) {
        SuspendedCarver setup(PictureFromRows(rows));
        TSeamCarver& carver = *setup.carver;
        carver.ResetPass();
        EXPECT_EQ(HorizontalGradient(carver, *carver.workSurface, 1, 1), 195075);
        EXPECT_EQ(VerticalGradient(carver, *carver.workSurface, 1, 1), 195075);
        EXPECT_EQ(carver.energy[1][1], 390150);
    }
}

TEST(CarverEnergy, MatchesThePictureOnRandomPictures)
{
    struct Size {
        int32_t width, height;
    };
    for (const Size size : {Size{9, 7}, Size{1, 6}, Size{6, 1}, Size{2, 2}, Size{13, 4}})
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                         ", seed " + std::to_string(seed));
            SuspendedCarver setup(RandomFlatPicture(size.width, size.height, seed));
            TSeamCarver& carver = *setup.carver;
            carver.ResetPass();
            for (int32_t row = 0; row <= carver.lastRow; ++row)
                for (int32_t column = 0; column <= carver.lastColumn; ++column) {
                    ASSERT_EQ(carver.energy[row][column], ExpectedEnergy(setup.view, row, column))
                        << "(" << row << ", " << column << ")";
                    // Both neighbours missing across a one-wide (or along a one-high) picture.
                    if (size.width == 1) {
                        ASSERT_EQ(HorizontalGradient(carver, *carver.workSurface, row, column), 0);
                    }
                    if (size.height == 1) {
                        ASSERT_EQ(VerticalGradient(carver, *carver.workSurface, row, column), 0);
                    }
                }
        }
}

// Marks every energy entry with a value no computation gives (energies are never negative).
void MarkEnergies(TSeamCarver& carver)
{
    for (int32_t row = 0; row <= carver.lastRow; ++row)
        for (int32_t column = 0; column <= carver.lastColumn; ++column)
            carver.energy[row][column] = -1 - (100 * row + column);
}

// Expects the marks where `computed` says no and the picture's energy where it says yes.
template <typename Computed>
void ExpectComputedWhere(const SuspendedCarver& setup, Computed computed)
{
    const TSeamCarver& carver = *setup.carver;
    for (int32_t row = 0; row <= carver.lastRow; ++row)
        for (int32_t column = 0; column <= carver.lastColumn; ++column)
            EXPECT_EQ(carver.energy[row][column], computed(row, column)
                                                      ? ExpectedEnergy(setup.view, row, column)
                                                      : -1 - (100 * row + column))
                << "(" << row << ", " << column << ")";
}

// The picture after two vertical and two horizontal seams: the bands are black.
TIEBitmap PictureWithBands()
{
    TIEBitmap picture = RandomFlatPicture(7, 6, 21);
    for (int32_t row = 0; row < 6; ++row)
        for (int32_t column = 0; column < 7; ++column)
            if (row < 2 || column < 2)
                SetPixel(picture, row, column, black);
    return picture;
}

TEST(CarverEnergy, ComputeEnergyLeavesTheRemovedColumnsAndCoversEveryRow)
{
    SuspendedCarver setup(PictureWithBands());
    TSeamCarver& carver = *setup.carver;
    MarkEnergies(carver);
    carver.removedColumns = 2;
    carver.removedRows = 2;
    carver.ComputeEnergy();
    ExpectComputedWhere(setup, [](int32_t, int32_t column) { return column >= 2; });
    // The first column in use sees the black band at its left, as column 0 sees the edge:
    // its gradient across is its right neighbour's squares.
    const Bgr right = PixelAt(setup.view, 4, 3);
    EXPECT_EQ(HorizontalGradient(carver, *carver.workSurface, 4, 2),
              right.b * right.b + right.g * right.g + right.r * right.r);
}

TEST(CarverEnergy, RefreshComputesExactlyItsRangeInEveryRowAndColumn)
{
    SuspendedCarver setup(PictureWithBands());
    TSeamCarver& carver = *setup.carver;
    carver.removedColumns = 2;
    carver.removedRows = 2;

    MarkEnergies(carver);
    carver.RefreshEnergyColumns(5, 4);
    carver.RefreshEnergyRows(3, 2);
    ExpectComputedWhere(setup, [](int32_t, int32_t) { return false; });

    MarkEnergies(carver);
    carver.RefreshEnergyColumns(3, 3);   // the removed rows included
    ExpectComputedWhere(setup, [](int32_t, int32_t column) { return column == 3; });

    MarkEnergies(carver);
    carver.RefreshEnergyRows(1, 1);      // a removed row, in every column
    ExpectComputedWhere(setup, [](int32_t row, int32_t) { return row == 1; });

    MarkEnergies(carver);
    carver.RefreshEnergyColumns(0, 6);
    carver.RefreshEnergyRows(4, 5);
    ExpectComputedWhere(setup, [](int32_t, int32_t) { return true; });
}

// --- Both seam directions through one set of examples

enum class Seams { Vertical, Horizontal };
void PrintTo(Seams seams, std::ostream* out)
{
    *out << (seams == Seams::Vertical ? "Vertical" : "Horizontal");
}

struct Axis {
    Seams seams;
    bool Vertical() const { return seams == Seams::Vertical; }

    // A picture `lines` long along the seam and `positions` across it.
    TIEBitmap Picture(int32_t lines, int32_t positions) const
    {
        return Vertical() ? SolidPicture(positions, lines, 60, 70, 80)
                          : SolidPicture(lines, positions, 60, 70, 80);
    }
    int32_t& At(TCarverTable& table, int32_t line, int32_t position) const
    {
        return Vertical() ? table[line][position] : table[position][line];
    }
    Bgr Pixel(const TIEBitmap& picture, int32_t line, int32_t position) const
    {
        return Vertical() ? PixelAt(picture, line, position) : PixelAt(picture, position, line);
    }
    void Set(TIEBitmap& picture, int32_t line, int32_t position, Bgr pixel) const
    {
        Vertical() ? SetPixel(picture, line, position, pixel)
                   : SetPixel(picture, position, line, pixel);
    }
    int32_t Energy(const TIEBitmap& picture, int32_t line, int32_t position) const
    {
        return Vertical() ? ExpectedEnergy(picture, line, position)
                          : ExpectedEnergy(picture, position, line);
    }
    TCarverTable& Steps(TSeamCarver& carver) const
    {
        return Vertical() ? carver.columnSteps : carver.rowSteps;
    }
    int32_t& Removed(TSeamCarver& carver) const
    {
        return Vertical() ? carver.removedColumns : carver.removedRows;
    }
    int32_t& Seam(TSeamCarver& carver) const
    {
        return Vertical() ? carver.seamColumn : carver.seamRow;
    }
    int32_t& MinCost(TSeamCarver& carver) const
    {
        return Vertical() ? carver.minColumnCost : carver.minRowCost;
    }
    void Find(TSeamCarver& carver) const
    {
        Vertical() ? carver.FindColumnSeam() : carver.FindRowSeam();
    }
    void Remove(TSeamCarver& carver) const
    {
        Vertical() ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
    }
};

// A carver over a picture `lines` x `positions`, after the worker's Reset pass (so both minima
// are NoCost), with the given energies written over the computed ones.
struct Example {
    Example(const Axis& axis, const TIEBitmap& picture, const Matrix& energies = {})
        : setup(picture), carver(*setup.carver)
    {
        carver.ResetPass();
        for (size_t line = 0; line < energies.size(); ++line)
            for (size_t position = 0; position < energies[line].size(); ++position)
                axis.At(carver.energy, int32_t(line), int32_t(position)) =
                    energies[line][position];
    }
    SuspendedCarver setup;
    TSeamCarver& carver;
};

std::vector<int32_t> Line(const Axis& axis, TCarverTable& table, int32_t line, int32_t first,
                          int32_t last)
{
    std::vector<int32_t> values;
    for (int32_t position = first; position <= last; ++position)
        values.push_back(axis.At(table, line, position));
    return values;
}

class CarverSearch : public testing::TestWithParam<Seams> {
protected:
    const Axis axis{GetParam()};
};

TEST_P(CarverSearch, WorkedExample)
{
    Example example(axis, axis.Picture(3, 3), {{9, 9, 0}, {9, 0, 9}, {0, 9, 9}});
    TSeamCarver& carver = example.carver;
    axis.Find(carver);
    EXPECT_EQ(Line(axis, carver.cumulative, 0, 0, 2), (std::vector<int32_t>{9, 9, 0}));
    EXPECT_EQ(Line(axis, carver.cumulative, 1, 0, 2), (std::vector<int32_t>{18, 0, 9}));
    EXPECT_EQ(Line(axis, carver.cumulative, 2, 0, 2), (std::vector<int32_t>{0, 9, 9}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 1, 0, 2), (std::vector<int32_t>{0, +1, 0}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 2, 0, 2), (std::vector<int32_t>{+1, 0, -1}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 0, 0, 2), (std::vector<int32_t>{0, 0, 0}))
        << "line 0 has no predecessor and keeps its zero steps";
    EXPECT_EQ(axis.MinCost(carver), 0);
    EXPECT_EQ(axis.Seam(carver), 0);
}

struct TieCase {
    const char* name;
    Matrix energies;                  // two lines
    std::vector<int32_t> steps;       // of line 1
    std::vector<int32_t> cumulative;  // of line 1
    int32_t seam, minCost;
};
void PrintTo(const TieCase& c, std::ostream* out) { *out << c.name; }

// The straight predecessor beats a diagonal one of equal cost, the left (or lower) diagonal
// beats the right (or upper) one, and the first of equal ends is the seam's end.
const TieCase tieCases[] = {
    {"StraightWinsThenLeft", {{5, 1, 1, 5}, {3, 3, 3, 3}}, {+1, 0, 0, -1}, {4, 4, 4, 4}, 0, 4},
    {"LeftBeatsRight", {{1, 5, 1}, {3, 0, 3}}, {0, -1, 0}, {4, 1, 4}, 1, 1},
    {"FirstOfEqualEnds", {{2, 2, 2}, {5, 1, 1}}, {0, 0, 0}, {7, 3, 3}, 1, 3},
    {"StrictlyLowerNeighbourWins", {{3, 2, 1}, {0, 0, 0}}, {+1, +1, 0}, {2, 1, 1}, 1, 1},
};

class CarverTies : public testing::TestWithParam<std::tuple<Seams, TieCase>> {};

TEST_P(CarverTies, FirstCandidateWins)
{
    const Axis axis{std::get<0>(GetParam())};
    const TieCase& c = std::get<1>(GetParam());
    const int32_t positions = int32_t(c.energies[0].size());
    Example example(axis, axis.Picture(2, positions), c.energies);
    TSeamCarver& carver = example.carver;
    axis.Find(carver);
    EXPECT_EQ(Line(axis, axis.Steps(carver), 1, 0, positions - 1), c.steps);
    EXPECT_EQ(Line(axis, carver.cumulative, 1, 0, positions - 1), c.cumulative);
    EXPECT_EQ(axis.Seam(carver), c.seam);
    EXPECT_EQ(axis.MinCost(carver), c.minCost);
}

const auto seamNames = [](Seams seams) {
    return std::string(seams == Seams::Vertical ? "Vertical" : "Horizontal");
};

INSTANTIATE_TEST_SUITE_P(Examples, CarverTies,
                         testing::Combine(testing::Values(Seams::Vertical, Seams::Horizontal),
                                          testing::ValuesIn(tieCases)),
                         [](const auto& info) {
                             return seamNames(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

// A picture whose pixels all differ, so that every move can be seen.
TIEBitmap DistinctPicture(const Axis& axis, int32_t lines, int32_t positions)
{
    TIEBitmap picture = axis.Picture(lines, positions);
    for (int32_t line = 0; line < lines; ++line)
        for (int32_t position = 0; position < positions; ++position)
            axis.Set(picture, line, position,
                     {uint8_t(1 + line), uint8_t(1 + position), uint8_t(50 + 13 * line + position)});
    return picture;
}

// Five positions, three lines, the first two positions removed. What an earlier search left in
// the removed band stays there and is weighed like any other candidate.
struct RemovedBandExample : Example {
    explicit RemovedBandExample(const Axis& axis)
        : Example(axis, DistinctPicture(axis, 3, 5), {{0, 0, 5, 5, 5}, {0, 0, 5, 5, 5}, {0, 0, 5, 5, 5}})
    {
        axis.Removed(carver) = 2;
        for (int32_t line = 0; line < 3; ++line) {
            axis.At(carver.cumulative, line, 0) = 100 + line;
            axis.At(carver.cumulative, line, 1) = line < 2 ? 0 : 300;
            axis.At(axis.Steps(carver), line, 0) = +1;
            axis.At(axis.Steps(carver), line, 1) = -1;
        }
        for (int32_t line = 0; line < 3; ++line)
            for (int32_t position = 0; position < 2; ++position)
                axis.Set(setup.view, line, position, black);
    }
};

TEST_P(CarverSearch, RemovedBandCandidatesWeighWhatIsLeftThere)
{
    RemovedBandExample example(axis);
    TSeamCarver& carver = example.carver;
    axis.Find(carver);
    for (int32_t line = 0; line < 3; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_EQ(axis.At(carver.cumulative, line, 0), 100 + line);
        EXPECT_EQ(axis.At(carver.cumulative, line, 1), line < 2 ? 0 : 300);
        EXPECT_EQ(axis.At(axis.Steps(carver), line, 0), +1);
        EXPECT_EQ(axis.At(axis.Steps(carver), line, 1), -1);
    }
    // Position 2 takes the leftover 0 of position 1 over its own 5: its seams come from the
    // removed band.
    EXPECT_EQ(Line(axis, carver.cumulative, 0, 2, 4), (std::vector<int32_t>{5, 5, 5}));
    EXPECT_EQ(Line(axis, carver.cumulative, 1, 2, 4), (std::vector<int32_t>{5, 10, 10}));
    EXPECT_EQ(Line(axis, carver.cumulative, 2, 2, 4), (std::vector<int32_t>{5, 10, 15}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 1, 2, 4), (std::vector<int32_t>{-1, 0, 0}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 2, 2, 4), (std::vector<int32_t>{-1, -1, 0}));
    EXPECT_EQ(axis.Seam(carver), 2);
    EXPECT_EQ(axis.MinCost(carver), 5);
}

TEST_P(CarverSearch, SingleLineWritesLineZeroAndFindsNoEnd)
{
    Example example(axis, axis.Picture(1, 5), {{7, 8, 9, 10, 11}});
    TSeamCarver& carver = example.carver;
    axis.Removed(carver) = 1;
    axis.Seam(carver) = 3;   // from an earlier search
    axis.At(carver.cumulative, 0, 0) = 42;
    axis.Find(carver);
    EXPECT_EQ(Line(axis, carver.cumulative, 0, 0, 4), (std::vector<int32_t>{42, 8, 9, 10, 11}));
    EXPECT_EQ(axis.MinCost(carver), NoCost);
    EXPECT_EQ(axis.Seam(carver), 3);
}

TEST_P(CarverSearch, SinglePositionLeftWeighsStraightAndTheRemovedNeighbour)
{
    Example example(axis, axis.Picture(3, 3), {{0, 0, 4}, {0, 0, 6}, {0, 0, 8}});
    TSeamCarver& carver = example.carver;
    axis.Removed(carver) = 2;
    axis.At(carver.cumulative, 0, 1) = 1;          // cheaper than line 0's own 4
    axis.At(carver.cumulative, 1, 1) = NoCost;     // never a predecessor
    axis.Find(carver);
    EXPECT_EQ(Line(axis, carver.cumulative, 0, 2, 2), (std::vector<int32_t>{4}));
    EXPECT_EQ(Line(axis, carver.cumulative, 1, 2, 2), (std::vector<int32_t>{7}));
    EXPECT_EQ(Line(axis, carver.cumulative, 2, 2, 2), (std::vector<int32_t>{15}));
    EXPECT_EQ(axis.At(axis.Steps(carver), 1, 2), -1);
    EXPECT_EQ(axis.At(axis.Steps(carver), 2, 2), 0);
    EXPECT_EQ(axis.Seam(carver), 2);
    EXPECT_EQ(axis.MinCost(carver), 15);
}

TEST_P(CarverSearch, CostsOfNoCostOrMoreAreNeverChosen)
{
    // Every predecessor of line 1 costs NoCost: each cell takes NoCost with step 0, and no end
    // below NoCost exists, so the end from an earlier search stays.
    Example example(axis, axis.Picture(2, 3), {{NoCost, NoCost, NoCost}, {3, 1, 2}});
    TSeamCarver& carver = example.carver;
    axis.Seam(carver) = 2;
    axis.At(axis.Steps(carver), 1, 1) = -1;   // stale: the search must write 0
    axis.Find(carver);
    EXPECT_EQ(Line(axis, carver.cumulative, 1, 0, 2),
              (std::vector<int32_t>{NoCost + 3, NoCost + 1, NoCost + 2}));
    EXPECT_EQ(Line(axis, axis.Steps(carver), 1, 0, 2), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(axis.MinCost(carver), NoCost);
    EXPECT_EQ(axis.Seam(carver), 2);
}

INSTANTIATE_TEST_SUITE_P(Both, CarverSearch,
                         testing::Values(Seams::Vertical, Seams::Horizontal),
                         [](const auto& info) { return seamNames(info.param); });

// --- Seam removal

class CarverRemoval : public testing::TestWithParam<Seams> {
protected:
    const Axis axis{GetParam()};
};

TEST_P(CarverRemoval, WorkedExample)
{
    const TIEBitmap before = DistinctPicture(axis, 3, 3);
    Example example(axis, before, {{9, 9, 0}, {9, 0, 9}, {0, 9, 9}});
    TSeamCarver& carver = example.carver;
    const TIEBitmap& after = example.setup.view;
    axis.Remove(carver);

    const auto was = [&](int32_t line, int32_t position) {
        return axis.Pixel(before, line, position);
    };
    // Seam (2, 0), (1, 1), (0, 2): line 2 moves nothing, line 1 moves one pixel, line 0 two.
    const PixelRows expected = {{black, was(0, 0), was(0, 1)},
                                {black, was(1, 0), was(1, 2)},
                                {black, was(2, 1), was(2, 2)}};
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t position = 0; position < 3; ++position)
            EXPECT_EQ(axis.Pixel(after, line, position), expected[line][position])
                << "(" << line << ", " << position << ")";
    EXPECT_EQ(axis.Removed(carver), 1);
    EXPECT_EQ(axis.MinCost(carver), NoCost);
    EXPECT_EQ(axis.Seam(carver), 0);
    // low 0, high 2: every energy computed again from the new pixels.
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t position = 0; position < 3; ++position)
            EXPECT_EQ(axis.At(carver.energy, line, position), axis.Energy(after, line, position))
                << "(" << line << ", " << position << ")";
}

struct StraightCase {
    const char* name;
    int32_t lines, positions, removed, seam;
};
void PrintTo(const StraightCase& c, std::ostream* out) { *out << c.name; }

// A seam straight down one position: the pixels between the first position in use and the seam
// move one position on, the first is cleared, and only the seam's own position is computed
// again. Energies move with their pixels; the entry of the cleared pixel keeps its value.
const StraightCase straightCases[] = {
    {"FirstInUse", 4, 6, 0, 0},
    {"FirstInUseAfterTwoRemoved", 4, 6, 2, 2},
    {"Column7", 5, 12, 0, 7},
    {"Column7AfterThreeRemoved", 5, 12, 3, 7},
    {"Last", 4, 6, 0, 5},
    {"LastAfterFourRemoved", 4, 6, 4, 5},
};

class CarverStraightSeam : public testing::TestWithParam<std::tuple<Seams, StraightCase>> {};

TEST_P(CarverStraightSeam, MovesClearsAndRefreshesOnlyTheSeamPosition)
{
    const Axis axis{std::get<0>(GetParam())};
    const StraightCase& c = std::get<1>(GetParam());
    TIEBitmap before = DistinctPicture(axis, c.lines, c.positions);
    for (int32_t line = 0; line < c.lines; ++line)
        for (int32_t position = 0; position < c.removed; ++position)
            axis.Set(before, line, position, black);
    const auto mark = [](int32_t line, int32_t position) { return 1000 + 37 * line + position; };
    Matrix energies(size_t(c.lines), std::vector<int32_t>(size_t(c.positions)));
    for (int32_t line = 0; line < c.lines; ++line)
        for (int32_t position = 0; position < c.positions; ++position)
            energies[line][position] = position == c.seam ? 0 : mark(line, position);

    Example example(axis, before, energies);
    TSeamCarver& carver = example.carver;
    axis.Removed(carver) = c.removed;
    axis.Remove(carver);

    const TIEBitmap& after = example.setup.view;
    for (int32_t line = 0; line < c.lines; ++line)
        for (int32_t position = 0; position < c.positions; ++position) {
            SCOPED_TRACE("(" + std::to_string(line) + ", " + std::to_string(position) + ")");
            const bool moved = position > c.removed && position <= c.seam;
            const Bgr pixel = position == c.removed ? black
                              : moved              ? axis.Pixel(before, line, position - 1)
                                                   : axis.Pixel(before, line, position);
            EXPECT_EQ(axis.Pixel(after, line, position), pixel);
            const int32_t energy = position == c.seam ? axis.Energy(after, line, position)
                                   : position > c.removed && position < c.seam
                                       ? mark(line, position - 1)
                                       : mark(line, position);
            EXPECT_EQ(axis.At(carver.energy, line, position), energy);
        }
    EXPECT_EQ(axis.Removed(carver), c.removed + 1);
    EXPECT_EQ(axis.Seam(carver), c.seam);
    EXPECT_EQ(axis.MinCost(carver), NoCost);
}

INSTANTIATE_TEST_SUITE_P(Examples, CarverStraightSeam,
                         testing::Combine(testing::Values(Seams::Vertical, Seams::Horizontal),
                                          testing::ValuesIn(straightCases)),
                         [](const auto& info) {
                             return seamNames(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

TEST_P(CarverRemoval, SeamThroughTheRemovedBandTakesOnePixelFromEveryLine)
{
    RemovedBandExample example(axis);
    TSeamCarver& carver = example.carver;
    const TIEBitmap before(example.setup.view);
    // The seam: (2, 2), then (1, 1) and (0, 0) in the removed band, by the steps left there.
    axis.Remove(carver);
    const TIEBitmap& after = example.setup.view;
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t position = 0; position < 5; ++position) {
            SCOPED_TRACE("(" + std::to_string(line) + ", " + std::to_string(position) + ")");
            EXPECT_EQ(axis.Pixel(after, line, position),
                      position <= 2 ? black : axis.Pixel(before, line, position));
            // low 0, high 2: computed again; the rest keeps the energies written.
            EXPECT_EQ(axis.At(carver.energy, line, position),
                      position <= 2 ? axis.Energy(after, line, position) : 5);
        }
    EXPECT_EQ(axis.Removed(carver), 3);
}

TEST_P(CarverRemoval, SingleLineRemovesThePixelAtTheEarlierEnd)
{
    const TIEBitmap before = DistinctPicture(axis, 1, 6);
    Example example(axis, before, {{11, 12, 13, 14, 15, 16}});
    TSeamCarver& carver = example.carver;
    axis.Set(example.setup.view, 0, 0, black);
    axis.Removed(carver) = 1;
    axis.Seam(carver) = 4;   // the search finds no end on one line and leaves this
    axis.Remove(carver);
    const TIEBitmap& after = example.setup.view;
    const std::vector<Bgr> pixels = {black,
                                     black,
                                     axis.Pixel(before, 0, 1),
                                     axis.Pixel(before, 0, 2),
                                     axis.Pixel(before, 0, 3),
                                     axis.Pixel(before, 0, 5)};
    for (int32_t position = 0; position < 6; ++position)
        EXPECT_EQ(axis.Pixel(after, 0, position), pixels[position]) << "position " << position;
    // low = high = 4: position 4 alone is computed again.
    EXPECT_EQ(Line(axis, carver.energy, 0, 0, 3), (std::vector<int32_t>{11, 12, 12, 13}));
    EXPECT_EQ(axis.At(carver.energy, 0, 4), axis.Energy(after, 0, 4));
    EXPECT_EQ(axis.At(carver.energy, 0, 5), 16);
    EXPECT_EQ(axis.Removed(carver), 2);
    EXPECT_EQ(axis.Seam(carver), 4);
}

INSTANTIATE_TEST_SUITE_P(Both, CarverRemoval,
                         testing::Values(Seams::Vertical, Seams::Horizontal),
                         [](const auto& info) { return seamNames(info.param); });

}  // namespace
