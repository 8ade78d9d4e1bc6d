// Forward energy: each step of a seam costs the new edges that taking its pixel out would make,
// the pixels' own energies are out of the sum (only the masks' weights stay in the energy
// table), and a pixel outside the picture in use makes no edge. Worked examples by hand, the
// mirror between the two directions, and the choice taking effect only at the Reset pass. The
// equivalence tests compare the vector searches with the plain reference.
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
//   row 1: 40  0  0     (1,1): C_U = d(40, 0) = 4800, C_L = 4800 + d(up 0, 40) = 9600,
//                       C_R = 4800 + d(up 0, 0) = 4800: straight 4800 ties right, straight wins.
//                       (1,0): no left neighbour, so C_U = 0 although its right one is bright.
//   row 2:  0 10 20     (2,1): C_U = d(0, 20) = 1200, C_L = 1200 + d(up 0, 0) = 1200,
//                       C_R = 1200 + d(up 0, 20) = 2400; candidates 4800 + 1200, 0 + 1200,
//                       0 + 2400: left. (2,2): no right neighbour, C_U = 0; C_L = d(up 0, 10)
//                       = 300; straight 0 beats left 4800 + 300.
TEST(CarverForward, WorkedExampleOfAVerticalSearch)
{
    SuspendedCarver suspended(GreyPicture({{0, 0, 0}, {40, 0, 0}, {0, 10, 20}}));
    TSeamCarver& carver = *suspended.carver;
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(TableRow(carver.energy, row, 3), std::vector<int32_t>(3, 0)) << "row " << row;
    carver.FindColumnSeam();
    EXPECT_EQ(TableRow(carver.cumulative, 1, 3), (std::vector<int32_t>{0, 4800, 0}));
    EXPECT_EQ(TableRow(carver.columnSteps, 1, 3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(TableRow(carver.cumulative, 2, 3), (std::vector<int32_t>{0, 1200, 0}));
    EXPECT_EQ(TableRow(carver.columnSteps, 2, 3), (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(carver.minColumnCost, 0);
    EXPECT_EQ(carver.seamColumn, 0);
}

// After a seam, the first column in use has no left neighbour: the black band beside it makes
// no edge, however bright the pixels in use are. Surface rows, column 0 the removed band:
//   row 0: 0 100 100    leftover cumulative costs in column 0: -5, 9, 11 by row
//   row 1: 0 100 100    (1,1): C_U = 0, C_L = 0 + 0 (the band pixel is not there), C_R =
//                       d(100, 100) = 0; the removed column is still a candidate at its
//                       leftover cost: left -5 beats straight 0. (1,2): no right neighbour;
//                       C_L = d(up 100, 100) = 0 ties straight 0: straight.
//   row 2: 0 110 120    (2,1): C_R = d(up 100, 120) = 1200; straight -5 beats left 9 and
//                       right 0 + 1200. (2,2): C_L = d(up 100, 110) = 300; straight 0 beats
//                       left -5 + 300.
TEST(CarverForward, RemovedColumnsMakeNoEdge)
{
    SuspendedCarver suspended(GreyPicture({{0, 100, 100}, {0, 100, 100}, {0, 110, 120}}));
    TSeamCarver& carver = *suspended.carver;
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    carver.removedColumns = 1;
    const int32_t leftovers[3] = {-5, 9, 11};
    for (int32_t row = 0; row < 3; ++row)
        carver.cumulative[row][0] = leftovers[row];
    carver.FindColumnSeam();
    EXPECT_EQ(TableRow(carver.cumulative, 1, 3), (std::vector<int32_t>{9, -5, 0}));
    EXPECT_EQ(TableRow(carver.columnSteps, 1, 3), (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(TableRow(carver.cumulative, 2, 3), (std::vector<int32_t>{11, -5, 0}));
    EXPECT_EQ(TableRow(carver.columnSteps, 2, 3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(carver.minColumnCost, -5);
    EXPECT_EQ(carver.seamColumn, 1);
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
