// Masks (and the energy) with the worker, as the window will set them: before Start, or under
// the carver's lock together with the restored picture and the Reset. Either way the worker's
// seams are the ones a carver without a worker takes with the same masks and energy, and a
// Reset puts the marks back.
#include "WorkerHarness.h"

using namespace worker_tests;

namespace {

// A block of rows and columns from the top left, marked in a mask of the picture's size.
TPixelMask Block(int32_t width, int32_t height, int32_t top, int32_t bottom, int32_t left,
                 int32_t right)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = left; column <= right; ++column)
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    return mask;
}

TIEBitmap MaskedReference(const TIEBitmap& pristine, const TPixelMask& protect,
                          const TPixelMask& remove, int32_t columns,
                          TEnergyKind energy = TEnergyKind::Gradient)
{
    TIEBitmap picture(pristine);
    TSeamCarver reference(true, pristine, picture, nullptr);
    reference.SetMasks(protect, remove);
    reference.SetEnergy(energy);
    reference.ResetPass();
    for (int32_t seam = 0; seam < columns; ++seam)
        reference.RemoveColumnSeam();
    return picture;
}

const TPixelMask protect = Block(31, 19, 2, 15, 12, 20);
const TPixelMask remove = Block(31, 19, 5, 9, 3, 5);

TEST(WorkerMasks, SetBeforeStartSteerEverySeam)
{
    TCarverRig rig(31, 19, 3);
    TSeamCarver& carver = *rig.carver;
    carver.SetMasks(protect, remove);
    carver.SetMode(TSeamCarver::Reset);
    carver.QueueColumns(7);
    carver.SetMode(TSeamCarver::CarveColumns);
    carver.Start();
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(WaitUntilIdle(carver));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, MaskedReference(rig.pristine, protect, remove, 7)));
    EXPECT_EQ(carver.MarkedExtent().pixels, 0);
}

// The window's Reset, with the masks (and the energy) set in the same hold, while the worker
// runs; forward energy is chosen the same way.
struct ResetHoldCase {
    const char* name;
    TEnergyKind energy;
    int32_t before;   // columns carved before the Reset
    int32_t after;    // and after it
    uint32_t seed;
};

class WorkerMasksInTheResetHold : public testing::TestWithParam<ResetHoldCase> {};

TEST_P(WorkerMasksInTheResetHold, SteerTheSeamsAfterTheReset)
{
    const ResetHoldCase& c = GetParam();
    TCarverRig rig(31, 19, c.seed);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    carver.QueueColumns(c.before);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(WaitUntilIdle(carver));
    {
        TLockHold hold(carver);
        rig.pristine.CopyRectTo(rig.viewBitmap, 0, 0, 0, 0, 31, 19);
        carver.SetMasks(protect, remove);
        carver.SetEnergy(c.energy);
        carver.SetMode(TSeamCarver::Reset);
    }
    carver.QueueColumns(c.after);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 2));
    ASSERT_TRUE(WaitUntilIdle(carver));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap,
                           MaskedReference(rig.pristine, protect, remove, c.after, c.energy)));
    if (c.energy == TEnergyKind::Forward) {
        EXPECT_FALSE(
            SamePixels(rig.viewBitmap, MaskedReference(rig.pristine, protect, remove, c.after)))
            << "the two energies carve this picture alike, so the case shows nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Energies, WorkerMasksInTheResetHold,
                         testing::Values(ResetHoldCase{"Gradient", TEnergyKind::Gradient, 4, 5, 4},
                                         ResetHoldCase{"Forward", TEnergyKind::Forward, 3, 6, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
