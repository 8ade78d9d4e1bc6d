// Planes that ride the seams: after every seam the carver's planes are what the plain carver's
// make of them, moving one byte at a time beside its pixels (both directions, masks, forward
// energy, the removal on two threads), a Reset pass puts the loaded planes back, Undo's
// snapshot takes them along, and seam insertion grows them as the plain insertion does. Planes
// made from the pixels stay that function of the pixels through all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "carver/carverKernels.h"
#include "carver/carverSnapshot.h"
#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "platform/Exception.h"
#include "reference/PlainCarver.h"
#include "reference/PlainInsertion.h"
#include "support/Pictures.h"

namespace {

using TRandom = std::mt19937;

int32_t Draw(TRandom& random, int32_t low, int32_t high)
{
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

// The layout of the planes a case carves: the full-depth plane's samples and their bytes (no
// full-depth plane for 0 samples) and the number of frames.
struct TPlaneLayout {
    int32_t samples;
    int32_t sampleBytes;
    int32_t frames;
};

// Values drawn at random, none of them tied to the pixels: only the seams move them.
TPicturePlanes RandomPlanes(int32_t width, int32_t height, const TPlaneLayout& layout,
                            TRandom& random)
{
    TPicturePlanes planes;
    if (layout.samples > 0)
        planes.full = TCompanionPlane(width, height, layout.samples, layout.sampleBytes);
    planes.frames.assign(size_t(layout.frames), TCompanionPlane(width, height, 4, 1));
    planes.delays.assign(size_t(layout.frames) + 1, 100);
    planes.loop = 3;
    for (TCompanionPlane* plane : planes.All())
        for (uint8_t& byte : plane->bytes)
            byte = uint8_t(Draw(random, 1, 255));
    return planes;
}

// A mask of a few random rectangles, or none.
TPixelMask RectanglesMask(int32_t width, int32_t height, int32_t rectangles, TRandom& random)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    while (rectangles-- > 0) {
        const int32_t top = Draw(random, 0, height - 1), left = Draw(random, 0, width - 1);
        const int32_t bottom = Draw(random, top, height - 1), right = Draw(random, left, width - 1);
        for (int32_t row = top; row <= bottom; ++row)
            std::fill_n(&mask.marks[size_t(row) * size_t(width) + size_t(left)], right - left + 1,
                        uint8_t(1));
    }
    return mask;
}

// 'C' a vertical seam, 'R' a horizontal one; at least one column and one row stay.
std::string SeamPlan(int32_t width, int32_t height, TRandom& random)
{
    std::string plan = std::string(size_t(width - 1), 'C') + std::string(size_t(height - 1), 'R');
    std::shuffle(plan.begin(), plan.end(), random);
    plan.resize(size_t(Draw(random, 0, int32_t(plan.size()))));
    return plan;
}

template <class TCarver>
void Remove(TCarver& carver, char seam)
{
    if (seam == 'C')
        carver.RemoveColumnSeam();
    else
        carver.RemoveRowSeam();
}

// The part of surface planes in use, value by value: columns removedColumns.., rows from the
// top down to the removed band.
TPicturePlanes PlainInUse(TPicturePlanes planes, int32_t removedColumns, int32_t removedRows)
{
    for (TCompanionPlane* plane : planes.All()) {
        TCompanionPlane part(plane->width - removedColumns, plane->height - removedRows,
                             plane->samples, plane->sampleBytes);
        for (int32_t row = 0; row < part.height; ++row)
            for (size_t byte = 0; byte < part.RowBytes(); ++byte)
                part.Row(row)[byte] = plane->Row(row)[byte + plane->PixelBytes() * size_t(removedColumns)];
        *plane = part;
    }
    return planes;
}

// The product and the plain carver over one picture with the same planes, masks and energy,
// each after its Reset pass.
struct TPlanePair {
    TPlanePair(const TIEBitmap& picture, const TPicturePlanes& planes, TEnergyKind energy,
               const TPixelMask& protect, const TPixelMask& remove)
        : product(picture), plain(picture)
    {
        product.carver->SetPlanes(planes);
        product.carver->SetMasks(protect, remove);
        product.carver->SetEnergy(energy);
        product.carver->ResetPass();
        plain.SetPlanes(planes);
        plain.SetMasks(protect, remove);
        plain.SetEnergy(energy);
        plain.Reset();
    }

    // Runs plan on both, the planes compared after every seam; false at the first difference.
    bool Follow(const std::string& plan)
    {
        for (size_t seam = 0; seam < plan.size(); ++seam) {
            Remove(*product.carver, plan[seam]);
            Remove(plain, plan[seam]);
            SCOPED_TRACE("seam " + std::to_string(seam) + " of " + plan);
            // Planes that follow the wrong seam would still agree with the plain ones only by
            // chance: the pixels show that both took the same seam.
            EXPECT_EQ(RowsOf(product.view), RowsOf(plain.pixels));
            EXPECT_EQ(product.carver->CopySurfacePlanes(), plain.planes);
            if (testing::Test::HasFailure())
                return false;
        }
        return true;
    }

    SuspendedCarver product;
    TPlainCarver plain;
};

struct TRideCase {
    const char* name;
    TEnergyKind energy;
    bool masks;
    int32_t lanes;   // threads of the vertical seams' removal; 2 needs 8 rows or more
    TPlaneLayout layout;
};

const TRideCase rideCases[] = {
    {"GradientAlpha8", TEnergyKind::Gradient, false, 1, {1, 1, 0}},
    {"GradientRgba16TwoFrames", TEnergyKind::Gradient, false, 1, {4, 2, 2}},
    {"ForwardRgb16", TEnergyKind::Forward, false, 1, {3, 2, 0}},
    {"MasksGreyAlpha16OneFrame", TEnergyKind::Gradient, true, 1, {2, 2, 1}},
    {"ForwardMasksRgba8", TEnergyKind::Forward, true, 1, {4, 1, 1}},
    {"FramesOnly", TEnergyKind::Gradient, true, 1, {0, 1, 3}},
    // Named as the ThreadSanitizer run picks out the two threads' cases.
    {"Rgba8TwoFrames_twoThreads", TEnergyKind::Gradient, false, 2, {4, 1, 2}},
};

class PlanesRide : public testing::TestWithParam<TRideCase> {
protected:
    void SetUp() override { UseCarverSearchLanes(GetParam().lanes); }
    void TearDown() override { UseCarverSearchLanes(0); }
};

TEST_P(PlanesRide, AsThePlainCarverMovesThemAfterEverySeamAndBackAtReset)
{
    const TRideCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        TRandom random(seed);
        const int32_t width = Draw(random, 1, 24);
        const int32_t height = Draw(random, c.lanes > 1 ? 8 : 1, 24);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(width) + " x " +
                     std::to_string(height));
        const TPicturePlanes loaded = RandomPlanes(width, height, c.layout, random);
        const int32_t rectangles = c.masks ? 2 : 0;
        TPlanePair pair(RandomFlatPicture(width, height, seed), loaded, c.energy,
                        RectanglesMask(width, height, rectangles, random),
                        RectanglesMask(width, height, rectangles / 2, random));
        ASSERT_EQ(pair.product.carver->CopySurfacePlanes(), loaded);
        ASSERT_TRUE(pair.Follow(SeamPlan(width, height, random)));
        const TSeamCarver& carver = *pair.product.carver;
        EXPECT_EQ(carver.CopyPlanesInUse(),
                  PlainInUse(pair.plain.planes, carver.removedColumns, carver.removedRows));

        pair.product.carver->ResetPass();
        pair.plain.Reset();
        EXPECT_EQ(carver.CopySurfacePlanes(), loaded);
        ASSERT_TRUE(pair.Follow(SeamPlan(width, height, random))) << "after the Reset pass";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanesRide, testing::ValuesIn(rideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Undo: a snapshot holds the planes as they were, and carving on from its restore moves them as
// carving on did the first time.
TEST(PlanesUndo, RestoreBringsThePlanesBackAndCarvingOnMatchesThePlainCarver)
{
    for (uint32_t seed = 20; seed < 26; ++seed) {
        TRandom random(seed);
        const int32_t width = Draw(random, 4, 20), height = Draw(random, 4, 20);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string plan = SeamPlan(width, height, random) + "CR";
        TPlanePair pair(RandomFlatPicture(width, height, seed),
                        RandomPlanes(width, height, {4, 2, 1}, random),
                        seed % 2 ? TEnergyKind::Forward : TEnergyKind::Gradient,
                        RectanglesMask(width, height, 1, random), {});
        TSeamCarver& carver = *pair.product.carver;
        const size_t middle = plan.size() / 2;
        ASSERT_TRUE(pair.Follow(plan.substr(0, middle)));
        const std::shared_ptr<const TCarverSnapshot> snapshot = carver.Snapshot();
        const TPicturePlanes atSnapshot = carver.CopySurfacePlanes();
        std::vector<TPicturePlanes> after;   // the planes after each seam of the rest
        for (const char seam : plan.substr(middle)) {
            Remove(carver, seam);
            after.push_back(carver.CopySurfacePlanes());
        }
        ASSERT_NE(after.back(), atSnapshot) << "the rest of the plan moves nothing";
        carver.Restore(*snapshot);
        EXPECT_EQ(carver.CopySurfacePlanes(), atSnapshot);
        ASSERT_TRUE(pair.Follow(plan.substr(middle)));
        EXPECT_EQ(carver.CopySurfacePlanes(), after.back());
    }
}

TEST(PlanesUndo, APostedResetShowsTheLoadedPlanes)
{
    TRandom random(7);
    const TPicturePlanes loaded = RandomPlanes(9, 6, {1, 1, 1}, random);
    SuspendedCarver carved(RandomFlatPicture(9, 6, 7));
    TSeamCarver& carver = *carved.carver;
    carver.SetPlanes(loaded);
    carver.ResetPass();
    carver.RemoveColumnSeam();
    carver.RemoveRowSeam();
    ASSERT_NE(carver.CopySurfacePlanes(), loaded);
    carver.SetMode(TSeamCarver::Reset);   // never started: the pass waits, the planes do not
    EXPECT_EQ(carver.CopySurfacePlanes(), loaded);
    EXPECT_EQ(carver.CopyPlanesInUse(), loaded);
}

// Planes made from the pixels stay made from them, seam after seam, bands included: a cleared
// value is 0 where a removed pixel is black.
struct TFollowCase {
    const char* name;
    TEnergyKind energy;
    bool wide;
    int32_t frames;
};

const TFollowCase followCases[] = {
    {"AlphaEqualToRed", TEnergyKind::Gradient, false, 0},
    {"SixteenBitPixelTimes257", TEnergyKind::Gradient, true, 0},
    {"ForwardWithFrames", TEnergyKind::Forward, false, 2},
    {"SixteenBitWithFrames", TEnergyKind::Forward, true, 1},
};

class PlanesOfPixelsStay : public testing::TestWithParam<TFollowCase> {};

TEST_P(PlanesOfPixelsStay, WhileTheSeamsGo)
{
    const TFollowCase& c = GetParam();
    for (uint32_t seed = 40; seed < 44; ++seed) {
        TRandom random(seed);
        const int32_t width = Draw(random, 2, 24), height = Draw(random, 2, 24);
        SCOPED_TRACE("seed " + std::to_string(seed));
        SuspendedCarver carved(RandomFlatPicture(width, height, seed));
        TSeamCarver& carver = *carved.carver;
        carver.SetPlanes(PlanesOfPixels(carved.view, c.wide, c.frames));
        carver.SetEnergy(c.energy);
        carver.ResetPass();
        for (const char seam : SeamPlan(width, height, random)) {
            Remove(carver, seam);
            ASSERT_EQ(carver.CopySurfacePlanes(), PlanesOfPixels(carved.view, c.wide, c.frames));
        }
        EXPECT_EQ(carver.CopyPlanesInUse(),
                  PlanesOfPixels(carver.CopyPictureInUse(), c.wide, c.frames));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanesOfPixelsStay, testing::ValuesIn(followCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Insertion: the planes grow as the plain insertion grows them, sample by sample.
struct TGrowCase {
    const char* name;
    int32_t columns;
    int32_t rows;
    bool rowsFirst;
    TEnergyKind energy;
    bool protect;
    TPlaneLayout layout;
};

const TGrowCase growCases[] = {
    {"ColumnsAlpha8", 5, 0, false, TEnergyKind::Gradient, false, {1, 1, 0}},
    {"RowsRgba16", 0, 6, false, TEnergyKind::Gradient, false, {4, 2, 0}},
    {"BothRowsFirstFrames", 7, 4, true, TEnergyKind::Gradient, false, {3, 2, 2}},
    {"ManyStepsForward", 19, 13, false, TEnergyKind::Forward, false, {4, 1, 1}},
    {"ProtectedGrey16", 4, 3, false, TEnergyKind::Gradient, true, {2, 2, 1}},
};

class PlanesGrow : public testing::TestWithParam<TGrowCase> {};

TEST_P(PlanesGrow, AsThePlainInsertionGrowsThem)
{
    const TGrowCase& c = GetParam();
    for (uint32_t seed = 60; seed < 64; ++seed) {
        TRandom random(seed);
        const int32_t smallest = c.protect ? 3 : 1;
        const int32_t width = Draw(random, smallest, 16), height = Draw(random, smallest, 16);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TIEBitmap picture = RandomFlatPicture(width, height, seed);
        // The top left pixel protected, which the seams of either direction can go around.
        TPixelMask protect;
        if (c.protect) {
            protect = {width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
            protect.marks[0] = 1;
        }
        TPicturePlanes planes = RandomPlanes(width, height, c.layout, random);
        TPicturePlanes plainPlanes = planes;
        const TIEBitmap larger =
            InsertSeams(picture, protect, c.columns, c.rows, c.rowsFirst, c.energy, &planes);
        const TIEBitmap plainLarger = PlainInsertSeams(picture, protect, c.columns, c.rows,
                                                       c.rowsFirst, c.energy, &plainPlanes);
        ASSERT_EQ(RowsOf(larger), RowsOf(plainLarger));
        EXPECT_EQ(planes, plainPlanes);
        for (const TCompanionPlane* plane : planes.All()) {
            EXPECT_EQ(plane->width, width + c.columns);
            EXPECT_EQ(plane->height, height + c.rows);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanesGrow, testing::ValuesIn(growCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 8-bit samples are rounded as the pixels' channels, so alpha equal to red stays equal to red.
TEST(PlanesGrowWithPixels, EightBitPlanesOfPixelsStayPlanesOfPixels)
{
    const TIEBitmap picture = RandomFlatPicture(13, 9, 3);
    TPicturePlanes planes = PlanesOfPixels(picture, false, 2);
    const TIEBitmap larger = InsertSeams(picture, {}, 8, 5, false, TEnergyKind::Gradient, &planes);
    EXPECT_EQ(planes, PlanesOfPixels(larger, false, 2));
}

TEST(PlanesOfAnotherSize, AreRefused)
{
    SuspendedCarver carved(SolidPicture(6, 4, 10, 20, 30));
    TPicturePlanes planes;
    planes.full = TCompanionPlane(6, 5, 4, 1);
    EXPECT_THROW(carved.carver->SetPlanes(planes), Exception);
    planes.full = TCompanionPlane(6, 4, 4, 1);
    planes.frames.push_back(TCompanionPlane(5, 4, 4, 1));
    EXPECT_THROW(carved.carver->SetPlanes(planes), Exception);
    EXPECT_THROW(InsertSeams(SolidPicture(6, 4, 1, 2, 3), {}, 2, 0, false, TEnergyKind::Gradient,
                             &planes),
                 Exception);
    planes.frames.clear();
    planes.full.bytes.pop_back();
    EXPECT_THROW(carved.carver->SetPlanes(planes), Exception);
}

// An animation's seams are chosen on all its frames: they go around an object wherever it
// stands in any frame, where the first frame alone would cut it where it stands in another.
// Every frame loses the same seams, so the background that stands still in the animation stands
// still in the result. With forward energy the first frame alone costs nothing anywhere on the
// background, the second frame's bar included, and takes its seams from the left edge; the
// bars of the other frames make new edges there.
void ExpectSeamsAroundTheMovingBar(TEnergyKind energy)
{
    const MovingBar animation = MovingBarAnimation();
    constexpr int32_t seams = 4;
    const auto carve = [&](const TPicturePlanes& planes) {
        auto carved = std::make_unique<SuspendedCarver>(animation.picture);
        carved->carver->SetEnergy(energy);
        carved->carver->SetPlanes(planes);
        carved->carver->ResetPass();
        for (int32_t seam = 0; seam < seams; ++seam)
            carved->carver->RemoveColumnSeam();
        return carved;
    };

    // The first frame alone takes pixels of the second frame's bar.
    const std::unique_ptr<SuspendedCarver> alone = carve({});
    int32_t barPixelsTaken = 0;
    for (int32_t row = 0; row < MovingBar::height; ++row)
        for (int32_t column = MovingBar::barColumns[1]; column <= MovingBar::barColumns[1] + 1;
             ++column)
            barPixelsTaken += !alone->carver->Seams().FromLoaded({row, column}).has_value();
    ASSERT_GT(barPixelsTaken, 0) << "the first frame alone does not cut the second one's bar";

    // With every frame: each frame keeps its whole bar, two columns wide in every row, and the
    // pixels that none of the bars covers are the same in every frame.
    const std::unique_ptr<SuspendedCarver> animated = carve(animation.planes);
    EXPECT_EQ(MovingBarFaults(animated->carver->CopyPictureInUse(),
                              animated->carver->CopyPlanesInUse()),
              "");
}

TEST(AnimationSeams, GoAroundAnObjectWhereverItStandsInAnyFrame)
{
    ExpectSeamsAroundTheMovingBar(TEnergyKind::Gradient);
}

TEST(AnimationSeams, WithForwardEnergyGoAroundAnObjectWhereverItStandsInAnyFrame)
{
    ExpectSeamsAroundTheMovingBar(TEnergyKind::Forward);
}

// Frames that all show the first frame count as the first frame alone: the same energies, the
// same seams, seam after seam, whatever the first frame's transparency (the bitmap holds it
// flattened onto white, as the reader makes it, and the frames are flattened the same way).
// The layout's frames are those beside the first, all showing it; its other fields are unused.
const TRideCase sameFramesCases[] = {
    {"Gradient", TEnergyKind::Gradient, false, 1, {0, 1, 2}},
    {"GradientMasks", TEnergyKind::Gradient, true, 1, {0, 1, 3}},
    {"Forward", TEnergyKind::Forward, true, 1, {0, 1, 2}},
    {"Gradient_twoThreads", TEnergyKind::Gradient, false, 2, {0, 1, 2}},
};

class AnimationOfOneFrame : public PlanesRide {};

TEST_P(AnimationOfOneFrame, CarvesAsThePictureAlone)
{
    const TRideCase& c = GetParam();
    for (uint32_t seed = 80; seed < 86; ++seed) {
        TRandom random(seed);
        const int32_t width = Draw(random, 1, 24);
        const int32_t height = Draw(random, c.lanes > 1 ? 8 : 1, 24);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(width) + " x " +
                     std::to_string(height));
        TCompanionPlane frame(width, height, 4, 1);
        TIEBitmap picture(width, height, ie24RGB);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                uint8_t* const rgba = frame.Row(row) + 4 * size_t(column);
                for (int k = 0; k < 3; ++k)
                    rgba[k] = uint8_t(Draw(random, 0, 255));
                rgba[3] = uint8_t(Draw(random, 0, 2) == 0 ? Draw(random, 0, 255) : 255);
                uint8_t* const bgr = picture.GetScanLine(row) + 3 * column;
                for (int k = 0; k < 3; ++k)
                    bgr[k] = FlattenOnWhite(rgba[2 - k], rgba[3]);
            }
        TPicturePlanes planes;
        planes.full = frame;
        planes.frames.assign(size_t(c.layout.frames), frame);
        planes.delays.assign(size_t(c.layout.frames) + 1, 50);
        const int32_t rectangles = c.masks ? 2 : 0;
        const TPixelMask protect = RectanglesMask(width, height, rectangles, random);
        const TPixelMask remove = RectanglesMask(width, height, rectangles / 2, random);
        SuspendedCarver animated(picture), alone(picture);
        for (SuspendedCarver* carved : {&animated, &alone}) {
            carved->carver->SetMasks(protect, remove);
            carved->carver->SetEnergy(c.energy);
        }
        animated.carver->SetPlanes(planes);
        animated.carver->ResetPass();
        alone.carver->ResetPass();
        const std::string plan = SeamPlan(width, height, random);
        for (size_t seam = 0; seam < plan.size(); ++seam) {
            Remove(*animated.carver, plan[seam]);
            Remove(*alone.carver, plan[seam]);
            const std::span<const int32_t> animatedSeam = animated.carver->LastSeam();
            const std::span<const int32_t> aloneSeam = alone.carver->LastSeam();
            ASSERT_TRUE(std::equal(animatedSeam.begin(), animatedSeam.end(), aloneSeam.begin(),
                                   aloneSeam.end()))
                << "seam " << seam << " of " << plan;
            for (int32_t row = 0; row < height; ++row)
                ASSERT_TRUE(std::equal(animated.carver->energy[row],
                                       animated.carver->energy[row] + width,
                                       alone.carver->energy[row]))
                    << "energy row " << row << " after seam " << seam << " of " << plan;
        }
        EXPECT_EQ(RowsOf(animated.view), RowsOf(alone.view));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationOfOneFrame, testing::ValuesIn(sameFramesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An object moving across a still, textured background: a ball of 797 pixels in 8 frames, each
// frame's a little further along, with a texture of its own over a grey one that no frame
// changes. Seams chosen on the frames together must leave the ball its size in every frame,
// wherever it stands, both when they go (30 % of the picture's length along the motion) and
// when they are doubled (as many inserted). A seam through the ball takes one of its pixels in
// every row it crosses there, 2 to 4 % of the ball. With each pixel's energy (or step's cost)
// the mean of its frames', the ball passing through a place counted for little there: it kept
// 570 to 766 of its pixels, and insertion made 829 to 982 of them. The picture runs along the
// motion from left to right, or, turned, from the top down, for horizontal seams.
struct TMovingBallCase {
    const char* name;
    TEnergyKind energy;
    bool rows;       // the ball moves down and horizontal seams go, else it moves right
    bool insert;     // the seams are doubled rather than taken out
    int32_t lanes;   // threads of the horizontal search and the vertical removal
};
void PrintTo(const TMovingBallCase& c, std::ostream* out) { *out << c.name; }

const TMovingBallCase movingBallCases[] = {
    {"GradientColumns", TEnergyKind::Gradient, false, false, 1},
    {"GradientRows", TEnergyKind::Gradient, true, false, 1},
    {"ForwardColumns", TEnergyKind::Forward, false, false, 1},
    {"ForwardRows", TEnergyKind::Forward, true, false, 1},
    {"GradientColumnsInserted", TEnergyKind::Gradient, false, true, 1},
    {"ForwardRowsInserted", TEnergyKind::Forward, true, true, 1},
    // Named as the ThreadSanitizer run picks out the two threads' cases.
    {"GradientColumns_twoThreads", TEnergyKind::Gradient, false, false, 2},
    {"GradientRows_twoThreads", TEnergyKind::Gradient, true, false, 2},
    {"ForwardRows_twoThreads", TEnergyKind::Forward, true, false, 2},
};

constexpr int32_t ballFrames = 8;
constexpr int32_t ballLength = 300;    // along the motion
constexpr int32_t ballBreadth = 80;    // across it
constexpr int32_t ballRadius = 16;
constexpr int32_t ballPixels = 797;    // of that radius

// The ball's pixel at dAlong, dAcross from its centre, or nothing outside it: reddish, never
// grey, with a texture of its own that moves with it, a scramble of the pixel's place.
std::optional<Bgr> BallPixel(int32_t dAlong, int32_t dAcross)
{
    if (dAlong * dAlong + dAcross * dAcross > ballRadius * ballRadius)
        return std::nullopt;
    const uint32_t place = uint32_t((dAlong + ballRadius) * (2 * ballRadius + 1) + dAcross +
                                    ballRadius);
    const int32_t shade = int32_t((place * 2654435761u) >> 24) % 41;   // 0..40
    return Bgr{uint8_t(40 + shade), uint8_t(70 + shade), uint8_t(170 + shade)};
}

// The animation's first frame; planes gets the further ones.
TIEBitmap MovingBallAnimation(bool rows, TPicturePlanes& planes)
{
    const int32_t width = rows ? ballBreadth : ballLength, height = rows ? ballLength : ballBreadth;
    TIEBitmap picture(width, height, ie24RGB);
    planes = {};
    planes.frames.assign(ballFrames - 1, TCompanionPlane(width, height, 4, 1));
    planes.delays.assign(ballFrames, 60);
    TRandom random(3);
    for (int32_t pictureRow = 0; pictureRow < height; ++pictureRow)
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t grey = uint8_t(Draw(random, 110, 150));
            const int32_t along = rows ? pictureRow : column, across = rows ? column : pictureRow;
            for (int32_t frame = 0; frame < ballFrames; ++frame) {
                const Bgr shown = BallPixel(along - (30 + 18 * frame), across - ballBreadth / 2)
                                      .value_or(Bgr{grey, grey, grey});
                if (frame == 0) {
                    uint8_t* const bgr = picture.GetScanLine(pictureRow) + 3 * column;
                    bgr[0] = shown.b, bgr[1] = shown.g, bgr[2] = shown.r;
                    continue;
                }
                uint8_t* const rgba =
                    planes.frames[size_t(frame - 1)].Row(pictureRow) + 4 * size_t(column);
                rgba[0] = shown.r, rgba[1] = shown.g, rgba[2] = shown.b, rgba[3] = 255;
            }
        }
    return picture;
}

// The ball's pixels in each frame, the first frame's from the bitmap: those that are not grey.
std::vector<int32_t> BallPixels(const TIEBitmap& first, const TPicturePlanes& further)
{
    std::vector<int32_t> counts(further.frames.size() + 1, 0);
    for (int32_t pictureRow = 0; pictureRow < first.GetHeight(); ++pictureRow)
        for (int32_t column = 0; column < first.GetWidth(); ++column) {
            const uint8_t* const bgr = first.GetScanLine(pictureRow) + 3 * column;
            counts[0] += bgr[2] != bgr[1];
            for (size_t frame = 0; frame < further.frames.size(); ++frame) {
                const uint8_t* const rgba = further.frames[frame].Row(pictureRow) + 4 * size_t(column);
                counts[frame + 1] += rgba[0] != rgba[1];
            }
        }
    return counts;
}

class MovingBall : public testing::TestWithParam<TMovingBallCase> {
protected:
    void SetUp() override { UseCarverSearchLanes(GetParam().lanes); }
    void TearDown() override { UseCarverSearchLanes(0); }
};

TEST_P(MovingBall, KeepsItsSizeInEveryFrame)
{
    const TMovingBallCase& c = GetParam();
    TPicturePlanes planes;
    const TIEBitmap picture = MovingBallAnimation(c.rows, planes);
    const std::vector<int32_t> loaded = BallPixels(picture, planes);
    ASSERT_EQ(loaded, std::vector<int32_t>(ballFrames, ballPixels)) << "the animation is not as drawn";
    constexpr int32_t seams = ballLength * 3 / 10;

    TIEBitmap carved;
    TPicturePlanes carvedPlanes;
    if (c.insert) {
        carvedPlanes = planes;
        TPixelMask none;
        carved = c.rows ? InsertRowSeams(picture, none, seams, c.energy, &carvedPlanes)
                        : InsertColumnSeams(picture, none, seams, c.energy, &carvedPlanes);
    } else {
        SuspendedCarver carver(picture);
        carver.carver->SetEnergy(c.energy);
        carver.carver->SetPlanes(planes);
        carver.carver->ResetPass();
        for (int32_t seam = 0; seam < seams; ++seam)
            Remove(*carver.carver, c.rows ? 'R' : 'C');
        carved = carver.carver->CopyPictureInUse();
        carvedPlanes = carver.carver->CopyPlanesInUse();
    }
    ASSERT_EQ(c.rows ? carved.GetHeight() : carved.GetWidth(),
              ballLength + (c.insert ? seams : -seams));
    const std::vector<int32_t> kept = BallPixels(carved, carvedPlanes);
    ASSERT_EQ(kept.size(), size_t(ballFrames));
    for (int32_t frame = 0; frame < ballFrames; ++frame)
        EXPECT_NEAR(kept[size_t(frame)], ballPixels, ballPixels * 3 / 100)
            << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingBall, testing::ValuesIn(movingBallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanesNone, CarveAsWithoutAndGiveNoPlanes)
{
    SuspendedCarver carved(RandomFlatPicture(10, 8, 5));
    SuspendedCarver bare(RandomFlatPicture(10, 8, 5));
    carved.carver->SetPlanes(TPicturePlanes{});
    carved.carver->ResetPass();
    bare.carver->ResetPass();
    for (const char seam : std::string("CRCCR")) {
        Remove(*carved.carver, seam);
        Remove(*bare.carver, seam);
    }
    EXPECT_EQ(RowsOf(carved.view), RowsOf(bare.view));
    EXPECT_TRUE(carved.carver->CopyPlanesInUse().Empty());
    EXPECT_TRUE(carved.carver->CopySurfacePlanes().Empty());
}

}  // namespace
