// Forward energy: each step of a seam costs the new edges that taking its pixel out would make,
// the pixels' own energies are out of the sum (only the masks' weights stay in the energy
// table), and a neighbour outside the picture in use is the pixel itself. Worked examples by
// hand, seams keeping off busy edges, the mirror between the two directions, and the choice
// taking effect only at the Reset pass. The equivalence tests compare the vector searches with
// the plain reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "support/Pictures.h"

namespace {

std::vector<int32_t> TableRow(const TCarverTable& table, int32_t row, int32_t width)
{
    return std::vector<int32_t>(table[row], table[row] + width);
}

// Grey pictures: d of two pixels is 3 x (difference)^2. Worked by hand, surface row 0 first:
//   row 0:  0  0  0     every cost of row 0 is its energy, 0
//   row 1: 40  0  0     (1,0): its left neighbour is past the edge, so the pixel itself:
//                       C_U = d(40, 0) = 4800, C_R = 4800 + d(up 0, 0) = 4800; straight 4800
//                       ties right 0 + 4800: straight. (1,1): C_U = d(40, 0) = 4800, C_L =
//                       4800 + d(up 0, 40) = 9600, C_R = 4800: straight 4800 ties right,
//                       straight wins. (1,2): C_U = d(0, 0 itself) = 0, C_L = 0: straight 0.
//   row 2:  0 10 20     (2,0): C_U = d(0 itself, 10) = 300, C_R = 300 + d(up 40, 10) = 3000;
//                       straight 4800 + 300 beats right 4800 + 3000. (2,1): C_U = d(0, 20) =
//                       1200, C_L = 1200 + d(up 0, 0) = 1200, C_R = 1200 + d(up 0, 20) = 2400;
//                       candidates 4800 + 1200, 4800 + 1200, 0 + 2400: right. (2,2): C_U =
//                       d(10, 20 itself) = 300, C_L = 300 + d(up 0, 10) = 600; straight 0 + 300
//                       beats left 4800 + 600.
TEST(CarverForward, WorkedExampleOfAVerticalSearch)
{
    SuspendedCarver suspended(GreyPicture({{0, 0, 0}, {40, 0, 0}, {0, 10, 20}}));
    TSeamCarver& carver = *suspended.carver;
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(TableRow(carver.energy, row, 3), std::vector<int32_t>(3, 0)) << "row " << row;
    carver.FindColumnSeam();
    EXPECT_EQ(TableRow(carver.cumulative, 1, 3), (std::vector<int32_t>{4800, 4800, 0}));
    EXPECT_EQ(TableRow(carver.columnSteps, 1, 3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(TableRow(carver.cumulative, 2, 3), (std::vector<int32_t>{5100, 2400, 300}));
    EXPECT_EQ(TableRow(carver.columnSteps, 2, 3), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(carver.minColumnCost, 300);
    EXPECT_EQ(carver.seamColumn, 2);
}

// After a seam, the first column in use has no left neighbour in use: the black band beside it
// is not taken, the pixel itself stands in for it. The search alone weighs the band at the
// costs it finds there (a removal sets them to NoCost first). Surface rows, column 0 the band:
//   row 0: 0 100 100    leftover cumulative costs in column 0: -5, 9, 11 by row
//   row 1: 0 100 130    (1,1): C_U = d(100 itself, 130) = 2700, C_L = 2700 + d(up 100, 100
//                       itself) = 2700, C_R = 2700 + d(up 100, 130) = 5400; the removed column
//                       is a candidate at the cost set there: left -5 + 2700 beats straight
//                       0 + 2700. (1,2): C_U = d(100, 130 itself) = 2700, C_L = 2700 +
//                       d(up 100, 100) = 2700 ties straight: straight.
//   row 2: 0 110 120    (2,1): C_U = d(110 itself, 120) = 300, C_L = 300 + d(up 100, 110) =
//                       600, C_R = 300 + d(up 100, 120) = 1500; left 9 + 600 beats straight
//                       2695 + 300 and right 2700 + 1500. (2,2): C_U = d(110, 120 itself) =
//                       300, C_L = 300 + d(up 130, 110) = 1500; straight 2700 + 300 beats left
//                       2695 + 1500.
TEST(CarverForward, RemovedColumnsRepeatTheEdge)
{
    SuspendedCarver suspended(GreyPicture({{0, 100, 100}, {0, 100, 130}, {0, 110, 120}}));
    TSeamCarver& carver = *suspended.carver;
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    carver.removedColumns = 1;
    const int32_t leftovers[3] = {-5, 9, 11};
    for (int32_t row = 0; row < 3; ++row)
        carver.cumulative[row][0] = leftovers[row];
    carver.FindColumnSeam();
    EXPECT_EQ(TableRow(carver.cumulative, 1, 3), (std::vector<int32_t>{9, 2695, 2700}));
    EXPECT_EQ(TableRow(carver.columnSteps, 1, 3), (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(TableRow(carver.cumulative, 2, 3), (std::vector<int32_t>{11, 609, 3000}));
    EXPECT_EQ(TableRow(carver.columnSteps, 2, 3), (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(carver.minColumnCost, 609);
    EXPECT_EQ(carver.seamColumn, 1);
}

// A picture whose edges are busy and whose middle is flat: every seam goes through the flat
// middle, in both directions. Were a pixel past the edge to make no edge, a seam down the
// edge would cost nothing, however busy, and forward energy would crop the picture there.
TEST(CarverForward, SeamsKeepOffBusyEdges)
{
    constexpr int32_t across = 16, along = 9, busy = 3, seams = 5;
    // Grey level at (position across the seams, position along them): the middle is a flat
    // grey; in the busy bands the two neighbours across of every pixel differ, and so do a
    // pixel and its neighbour across. (A checkerboard would not do: taking a pixel out there
    // joins two of the same colour.)
    const auto level = [](int32_t at, int32_t on) -> uint8_t {
        if (at >= busy && at < across - busy)
            return 128;
        return uint8_t((at * 7 + on * 3) % 5 * 60);
    };
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "vertical seams" : "horizontal seams");
        const int32_t width = columns ? across : along;
        const int32_t height = columns ? along : across;
        std::vector<std::vector<uint8_t>> greys(static_cast<size_t>(height),
                                                std::vector<uint8_t>(static_cast<size_t>(width)));
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                greys[row][column] = columns ? level(column, row) : level(row, column);
        SuspendedCarver suspended(GreyPicture(greys));
        TSeamCarver& carver = *suspended.carver;
        carver.SetEnergy(TEnergyKind::Forward);
        carver.ResetPass();
        for (int32_t seam = 0; seam < seams; ++seam)
            columns ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
        // What is left in use: the two busy bands whole, with the narrower grey between.
        for (int32_t on = 0; on < along; ++on)
            for (int32_t at = seams; at < across; ++at) {
                const int32_t from = at - seams < busy ? at - seams : at;
                const uint8_t expected = level(from, on);
                const Bgr pixel = columns ? PixelAt(suspended.view, on, at)
                                          : PixelAt(suspended.view, at, on);
                ASSERT_EQ(pixel, (Bgr{expected, expected, expected}))
                    << "at " << at << ", " << on;
            }
    }
}

// A step into the removed band would take out the first pixel in use of its row at the band's
// leftover cost from the search before, blind to what that costs now. Here the first seam
// takes out one of the two equal columns at the left for nothing, leaving the band's costs at
// 0; were the band still a candidate, the next seams would step into it after a single row of
// cost and crop the picture at the left. Every seam traced back from where its search ended
// must keep to the picture in use, in both directions.
TEST(CarverForward, SeamsKeepOutOfTheRemovedBand)
{
    const std::vector<uint8_t> ramp = {50, 50, 60, 70, 80, 90, 100, 110, 120, 130};
    constexpr int32_t along = 8, seams = 4;
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "vertical seams" : "horizontal seams");
        std::vector<std::vector<uint8_t>> greys;
        if (columns)
            greys.assign(static_cast<size_t>(along), ramp);
        else
            for (const uint8_t level : ramp)
                greys.emplace_back(static_cast<size_t>(along), level);
        SuspendedCarver suspended(GreyPicture(greys));
        TSeamCarver& carver = *suspended.carver;
        carver.SetEnergy(TEnergyKind::Forward);
        carver.ResetPass();
        for (int32_t seam = 0; seam < seams; ++seam) {
            const int32_t firstInUse = columns ? carver.removedColumns : carver.removedRows;
            columns ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
            int32_t at = columns ? carver.seamColumn : carver.seamRow;
            for (int32_t on = along - 1; on >= 0; --on) {
                ASSERT_GE(at, firstInUse) << "seam " << seam << " at " << on;
                if (on > 0)
                    at += columns ? carver.columnSteps[on][at] : carver.rowSteps[at][on];
            }
        }
    }
}

// A horizontal seam's costs mirror a vertical seam's: on the transposed picture the
// horizontal search writes the transposed tables, rowSteps where the other writes columnSteps,
// and ends in the same place.
TEST(CarverForward, HorizontalSearchMirrorsTheVerticalOne)
{
    std::mt19937 random(12);
    for (const auto& [width, height] : {std::pair{7, 5}, std::pair{19, 33}, std::pair{40, 3}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        using TGreys = std::vector<std::vector<uint8_t>>;
        TGreys rows(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
        TGreys turned(static_cast<size_t>(width),
                      std::vector<uint8_t>(static_cast<size_t>(height)));
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                rows[row][column] = turned[column][row] = uint8_t(random() % 4 * 60);
        SuspendedCarver upright(GreyPicture(rows));
        SuspendedCarver transposed(GreyPicture(turned));
        for (SuspendedCarver* each : {&upright, &transposed}) {
            each->carver->SetEnergy(TEnergyKind::Forward);
            each->carver->ResetPass();
        }
        upright.carver->FindColumnSeam();
        transposed.carver->FindRowSeam();
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                ASSERT_EQ(upright.carver->cumulative[row][column],
                          transposed.carver->cumulative[column][row])
                    << "cumulative at row " << row << ", column " << column;
                ASSERT_EQ(upright.carver->columnSteps[row][column],
                          transposed.carver->rowSteps[column][row])
                    << "step at row " << row << ", column " << column;
            }
        EXPECT_EQ(upright.carver->seamColumn, transposed.carver->seamRow);
        EXPECT_EQ(upright.carver->minColumnCost, transposed.carver->minRowCost);
    }
}

// The choice waits for the Reset pass, as the masks do: until then the tables hold gradient
// energies and the searches use them.
TEST(CarverForward, TakesEffectAtTheResetPass)
{
    const TIEBitmap picture = RandomFlatPicture(24, 16, 3);
    SuspendedCarver gradient(picture);
    SuspendedCarver switched(picture);
    gradient.carver->ResetPass();
    switched.carver->ResetPass();
    switched.carver->SetEnergy(TEnergyKind::Forward);
    EXPECT_EQ(switched.carver->Energy(), TEnergyKind::Gradient);
    gradient.carver->RemoveColumnSeam();
    switched.carver->RemoveColumnSeam();
    EXPECT_EQ(RowsOf(switched.view), RowsOf(gradient.view));
    switched.carver->ResetPass();
    EXPECT_EQ(switched.carver->Energy(), TEnergyKind::Forward);
    EXPECT_EQ(TableRow(switched.carver->energy, 5, 24), std::vector<int32_t>(24, 0));
    switched.carver->SetEnergy(TEnergyKind::Gradient);
    switched.carver->ResetPass();
    gradient.carver->ResetPass();   // the refreshes after a seam leave some energies as they were
    EXPECT_EQ(TableRow(switched.carver->energy, 5, 24), TableRow(gradient.carver->energy, 5, 24));
}

}  // namespace
