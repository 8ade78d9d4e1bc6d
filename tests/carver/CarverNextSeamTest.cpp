// NextColumnSeam and NextRowSeam: the seam they trace is the one the removal takes next, seam
// after seam, whatever the energy and the masks; and where no seam goes around the protection
// they trace none, while the removal still takes one through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/Pictures.h"

namespace {

// A mask over columns first..last of rows top..bottom (from the top).
TPixelMask ColumnsMask(int32_t width, int32_t height, int32_t first, int32_t last, int32_t top,
                       int32_t bottom)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = first; column <= last; ++column)
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    return mask;
}

struct NextSeamCase {
    const char* name;
    TEnergyKind energy;
    bool vertical;
    bool masks;
};
void PrintTo(const NextSeamCase& c, std::ostream* out) { *out << c.name; }

const NextSeamCase nextSeamCases[] = {
    {"GradientColumns", TEnergyKind::Gradient, true, false},
    {"ForwardColumns", TEnergyKind::Forward, true, false},
    {"ForwardRows", TEnergyKind::Forward, false, false},
    {"GradientRowsMasked", TEnergyKind::Gradient, false, true},
    {"ForwardColumnsMasked", TEnergyKind::Forward, true, true},
    {"ForwardRowsMasked", TEnergyKind::Forward, false, true},
};

class CarverNextSeam : public testing::TestWithParam<NextSeamCase> {};

TEST_P(CarverNextSeam, IsTheSeamTheRemovalTakes)
{
    const NextSeamCase& c = GetParam();
    for (const uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SuspendedCarver suspended(RandomFlatPicture(17, 13, seed));
        TSeamCarver& carver = *suspended.carver;
        if (c.masks)
            carver.SetMasks(ColumnsMask(17, 13, 6, 8, 2, 5), ColumnsMask(17, 13, 12, 12, 0, 12));
        carver.SetEnergy(c.energy);
        carver.ResetPass();
        std::vector<int32_t> trace;
        // Columns and rows taken in turn: each search starts where the other left the tables.
        for (int32_t seam = 0; seam < 8; ++seam) {
            SCOPED_TRACE("seam " + std::to_string(seam));
            const bool vertical = (seam % 3 != 2) == c.vertical;
            if (vertical) {
                carver.NextColumnSeam(trace);
                carver.RemoveColumnSeam();
            } else {
                carver.NextRowSeam(trace);
                carver.RemoveRowSeam();
            }
            const std::span<const int32_t> taken = carver.LastSeam();
            EXPECT_EQ(trace, std::vector<int32_t>(taken.begin(), taken.end()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarverNextSeam, testing::ValuesIn(nextSeamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarverNextSeamBlocked, TracesNoneThroughTheProtection)
{
    SuspendedCarver suspended(RandomFlatPicture(9, 6, 5));
    TSeamCarver& carver = *suspended.carver;
    // A protected row across the whole picture: every vertical seam crosses it.
    carver.SetMasks(ColumnsMask(9, 6, 0, 8, 3, 3), {});
    carver.SetEnergy(TEnergyKind::Forward);
    carver.ResetPass();
    std::vector<int32_t> trace = {1, 2, 3};
    EXPECT_EQ(carver.NextColumnSeam(trace), NoCost);
    EXPECT_TRUE(trace.empty());
    // A horizontal seam goes around it.
    EXPECT_LT(carver.NextRowSeam(trace), NoCost);
    EXPECT_EQ(trace.size(), 9u);
    // The removal still takes a vertical seam, through the protection.
    carver.RemoveColumnSeam();
    EXPECT_EQ(carver.State().removedColumns, 1);
}

}  // namespace
