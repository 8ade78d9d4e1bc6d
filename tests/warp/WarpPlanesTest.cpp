// Transparency, 16-bit samples and an animation's frames ride the same map as the colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/Pictures.h"
#include "warp/Warp.h"

namespace {

// The picture's own pixels as a plane: RGB or RGBA (opaque), 8-bit, or 16-bit (each sample the
// channel times 257).
TCompanionPlane PlaneOf(const TIEBitmap& picture, int32_t samples, int32_t sampleBytes)
{
    TCompanionPlane plane(picture.GetWidth(), picture.GetHeight(), samples, sampleBytes);
    for (int32_t row = 0; row < picture.GetHeight(); ++row) {
        const uint8_t* const line = picture.GetScanLine(row);
        uint8_t* const out = plane.Row(row);
        for (int32_t column = 0; column < picture.GetWidth(); ++column)
            for (int32_t sample = 0; sample < samples; ++sample) {
                // BGR in the bitmap, RGB in the plane.
                const uint8_t value = sample < 3 ? line[3 * column + 2 - sample] : 255;
                const size_t at = size_t(column * samples + sample);
                if (sampleBytes == 1) {
                    out[at] = value;
                } else {
                    const uint16_t wide = uint16_t(value * 257);
                    std::memcpy(out + 2 * at, &wide, 2);
                }
            }
    }
    return plane;
}

// Sample of a plane's pixel, as a number.
int32_t SampleAt(const TCompanionPlane& plane, int32_t row, int32_t column, int32_t sample)
{
    const size_t at = size_t(column * plane.samples + sample);
    if (plane.sampleBytes == 1)
        return plane.Row(row)[at];
    uint16_t wide = 0;
    std::memcpy(&wide, plane.Row(row) + 2 * at, 2);
    return wide;
}

// Where a plane made by PlaneOf differs from the colours warped beside it; 16-bit samples
// are compared at their 8 bits, within the step that rounding each pass apart leaves.
std::string PlaneFaults(const TCompanionPlane& plane, const TIEBitmap& colours, const char* name)
{
    if (plane.width != colours.GetWidth() || plane.height != colours.GetHeight())
        return std::string(name) + ": another size\n";
    for (int32_t row = 0; row < plane.height; ++row) {
        const uint8_t* const line = colours.GetScanLine(row);
        for (int32_t column = 0; column < plane.width; ++column)
            for (int32_t sample = 0; sample < plane.samples; ++sample) {
                const int32_t expected = sample < 3 ? line[3 * column + 2 - sample] : 255;
                const int32_t value = SampleAt(plane, row, column, sample);
                const bool same = plane.sampleBytes == 1 ? value == expected
                                                         : std::abs(value - expected * 257) <= 258;
                if (!same)
                    return std::string(name) + " differs at " + std::to_string(row) + ", " +
                           std::to_string(column) + "\n";
            }
    }
    return "";
}

struct PlanesCase {
    const char* name;
    int32_t samples, sampleBytes, frames;
    int32_t width, height;
};
void PrintTo(const PlanesCase& c, std::ostream* out) { *out << c.name; }

const PlanesCase planesCases[] = {
    {"AlphaNarrower", 4, 1, 0, 45, 30},
    {"DeepWiderAndLower", 3, 2, 0, 70, 20},
    {"DeepAlphaBoth", 4, 2, 0, 33, 41},
    {"AnimationNarrowerAndLower", 4, 1, 3, 30, 25},
};

class WarpPlanes : public testing::TestWithParam<PlanesCase> {};

TEST_P(WarpPlanes, FollowTheColoursMap)
{
    const PlanesCase& c = GetParam();
    const TIEBitmap picture = RandomFlatPicture(60, 40, 5);
    TPicturePlanes planes;
    planes.full = PlaneOf(picture, c.samples, c.sampleBytes);
    for (int32_t frame = 0; frame < c.frames; ++frame)
        planes.frames.push_back(PlaneOf(picture, 4, 1));
    planes.delays.assign(size_t(c.frames ? c.frames + 1 : 0), 40);
    TWarpRequest request;
    request.width = c.width;
    request.height = c.height;
    request.protect.width = 60;
    request.protect.height = 40;
    request.protect.marks.assign(60 * 40, 0);
    request.protect.marks[20 * 60 + 10] = 1;   // a map far from uniform
    const TIEBitmap warped = WarpPicture(picture, request, &planes);
    std::string faults = PlaneFaults(planes.full, warped, "full");
    for (const TCompanionPlane& frame : planes.frames)
        faults += PlaneFaults(frame, warped, "frame");
    EXPECT_EQ(faults, "");
    EXPECT_EQ(planes.frames.size(), size_t(c.frames));
    EXPECT_EQ(planes.delays.size(), size_t(c.frames ? c.frames + 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WarpPlanes, testing::ValuesIn(planesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opaque blue on the left, transparent red on the right: the transparent colour lends nothing,
// so every pixel with any coverage stays blue, while the coverage itself blends at the edge.
TEST(WarpPlanes, TransparentPixelsLendNoColour)
{
    constexpr int32_t width = 40, height = 10;
    const TIEBitmap picture = SolidPicture(width, height, 255, 255, 255);
    TPicturePlanes planes;
    planes.full = TCompanionPlane(width, height, 4, 1);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            uint8_t* const pixel = planes.full.Row(row) + 4 * column;
            const bool left = column < width / 2;
            pixel[0] = left ? 0 : 255;
            pixel[1] = 0;
            pixel[2] = left ? 255 : 0;
            pixel[3] = left ? 255 : 0;
        }
    TWarpRequest request;
    request.width = 17;
    request.height = 7;
    WarpPicture(picture, request, &planes);
    bool blended = false;
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 17; ++column) {
            const uint8_t* const pixel = planes.full.Row(row) + 4 * column;
            blended = blended || (pixel[3] > 0 && pixel[3] < 255);
            if (pixel[3] > 0) {
                ASSERT_TRUE(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255)
                    << row << ", " << column << ": " << int(pixel[0]) << " " << int(pixel[2]);
            }
        }
    EXPECT_TRUE(blended);
}

}   // namespace
