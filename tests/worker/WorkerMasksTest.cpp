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

TEST(WorkerMasks, SetUnderTheLockWithAResetWhileTheWorkerRuns)
{
    TCarverRig rig(31, 19, 4);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    carver.QueueColumns(4);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(WaitUntilIdle(carver));
    {
        // The window's Reset, with the masks set in the same hold.
        TLockHold hold(carver);
        rig.pristine.CopyRectTo(rig.viewBitmap, 0, 0, 0, 0, 31, 19);
        carver.SetMasks(protect, remove);
        carver.SetMode(TSeamCarver::Reset);
    }
    carver.QueueColumns(5);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 2));
    ASSERT_TRUE(WaitUntilIdle(carver));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, MaskedReference(rig.pristine, protect, remove, 5)));
}

// Forward energy is chosen the same way: in the hold that asks for the Reset, with the masks.
TEST(WorkerMasks, ForwardEnergySetUnderTheLockWithAResetWhileTheWorkerRuns)
{
    TCarverRig rig(31, 19, 5);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    carver.QueueColumns(3);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(WaitUntilIdle(carver));
    {
        TLockHold hold(carver);
        rig.pristine.CopyRectTo(rig.viewBitmap, 0, 0, 0, 0, 31, 19);
        carver.SetMasks(protect, remove);
        carver.SetEnergy(TEnergyKind::Forward);
        carver.SetMode(TSeamCarver::Reset);
    }
    carver.QueueColumns(6);
    carver.SetMode(TSeamCarver::CarveColumns);
    ASSERT_TRUE(ServeRefreshes(rig.view, 2));
    ASSERT_TRUE(WaitUntilIdle(carver));
    TLockHold hold(carver);
    EXPECT_TRUE(SamePixels(rig.viewBitmap, MaskedReference(rig.pristine, protect, remove, 6,
                                                           TEnergyKind::Forward)));
    EXPECT_FALSE(SamePixels(rig.viewBitmap, MaskedReference(rig.pristine, protect, remove, 6)))
        << "the two energies carve this picture alike, so the case shows nothing";
}

}  // namespace
