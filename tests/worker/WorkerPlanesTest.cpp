// Planes with the worker: set before Start, or in the window's Reset hold, they ride every seam
// of the worker's batches as the pixels do, and a Reset puts the loaded ones back. The planes
// are made from the pixels (alpha equal to red, 16-bit samples the pixel's times 257, frames),
// so that at any moment between two seams they must still be that function of the pixels.
#include "WorkerHarness.h"

#include "support/Pictures.h"

using namespace worker_tests;

namespace {

struct PlanesCase {
    const char* name;
    bool wide;
    int32_t frames;
};

class WorkerPlanes : public testing::TestWithParam<PlanesCase> {};

TEST_P(WorkerPlanes, RideTheBatchesAndComeBackAtReset)
{
    const PlanesCase& c = GetParam();
    TCarverRig rig(23, 17, 11);
    TSeamCarver& carver = *rig.carver;
    const TPicturePlanes loaded = PlanesOfPixels(rig.pristine, c.wide, c.frames);
    carver.SetPlanes(loaded);
    carver.SetMode(TSeamCarver::Reset);
    carver.QueueColumns(5);
    carver.QueueRows(4);
    carver.SetMode(TSeamCarver::CarveColumns);
    carver.Start();
    ASSERT_TRUE(ServeRefreshes(rig.view, 2));
    ASSERT_TRUE(WaitUntilIdle(carver));
    {
        TLockHold hold(carver);
        ASSERT_EQ(carver.State().columns, 18);
        ASSERT_EQ(carver.State().rows, 13);
        EXPECT_EQ(carver.CopySurfacePlanes(), PlanesOfPixels(rig.viewBitmap, c.wide, c.frames));
        EXPECT_EQ(carver.CopyPlanesInUse(),
                  PlanesOfPixels(carver.CopyPictureInUse(), c.wide, c.frames));
    }
    rig.RestorePristine();
    EXPECT_EQ(carver.CopySurfacePlanes(), loaded) << "a posted Reset counts as done";
    ASSERT_TRUE(WaitUntilIdle(carver));
    EXPECT_EQ(carver.CopySurfacePlanes(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Planes, WorkerPlanes,
                         testing::Values(PlanesCase{"AlphaEqualToRed", false, 0},
                                         PlanesCase{"SixteenBitWithFrames", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's Reset hold gives a newly loaded picture's planes with its pixels; the requests
// after it carve both.
TEST(WorkerPlanesInTheResetHold, RideTheSeamsAfterTheReset)
{
    TCarverRig rig(19, 21, 4);
    TSeamCarver& carver = *rig.carver;
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    carver.QueueRows(3);
    carver.SetMode(TSeamCarver::CarveRows);
    ASSERT_TRUE(ServeRefreshes(rig.view, 1));
    ASSERT_TRUE(WaitUntilIdle(carver));
    EXPECT_TRUE(carver.CopySurfacePlanes().Empty());
    {
        TLockHold hold(carver);
        rig.pristine.CopyRectTo(rig.viewBitmap, 0, 0, 0, 0, 19, 21);
        carver.SetPlanes(PlanesOfPixels(rig.pristine, false, 1));
        carver.SetMode(TSeamCarver::Reset);
    }
    carver.QueueRows(4);
    carver.SetMode(TSeamCarver::CarveRows);
    carver.QueueColumns(3);
    ASSERT_TRUE(ServeRefreshes(rig.view, 3));
    ASSERT_TRUE(WaitUntilIdle(carver));
    TLockHold hold(carver);
    EXPECT_EQ(carver.State().rows, 17);
    EXPECT_EQ(carver.State().columns, 16);
    EXPECT_EQ(carver.CopySurfacePlanes(), PlanesOfPixels(rig.viewBitmap, false, 1));
}

}  // namespace
