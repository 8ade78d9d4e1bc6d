// CarvePicture with planes: they ride the seams taken out, grow with those inserted, and come
// back as the planes of the part that CarvedPart gives (the whole surface with keep-size). The
// full-depth plane changes no seam: without frames the pixels are what they are without planes,
// and with frames what the frames alone make them (an animation's seams are chosen on all its
// frames). The planes are made from the pixels, so the result's planes must be those of the
// result's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/IEBitmap.h"
#include "support/Pictures.h"
#include "carving/carvePicture.h"

namespace {

// The pixels of the part CarvedPart gives, as a picture of their own.
TIEBitmap PartPicture(const TCarvedPart& part)
{
    TIEBitmap picture(part.width, part.height, ie24RGB);
    for (int32_t row = 0; row < part.height; ++row)
        std::memcpy(picture.GetScanLine(row),
                    part.bitmap.GetScanLine(part.top + row) + 3 * size_t(part.left),
                    3 * size_t(part.width));
    return picture;
}

struct PlanesCase {
    const char* name;
    std::optional<int32_t> columns, rows, width, height;
    bool keepSize;
    TEnergyKind energy;
};

const PlanesCase planesCases[] = {
    {"Narrower", 5, 3, std::nullopt, std::nullopt, false, TEnergyKind::Gradient},
    {"KeepSize", 4, 6, std::nullopt, std::nullopt, true, TEnergyKind::Forward},
    {"WiderAndLower", std::nullopt, std::nullopt, 31, 12, false, TEnergyKind::Gradient},
    {"NarrowerAndHigher", std::nullopt, std::nullopt, 17, 24, false, TEnergyKind::Forward},
};

class CarvePicturePlanes : public testing::TestWithParam<PlanesCase> {};

TEST_P(CarvePicturePlanes, ComeBackAsThePlanesOfTheResult)
{
    const PlanesCase& c = GetParam();
    TCarveOrder order;
    order.pictureName = "planes.png";
    order.columns = c.columns;
    order.rows = c.rows;
    order.width = c.width;
    order.height = c.height;
    order.keepSize = c.keepSize;
    order.energy = c.energy;
    TIEBitmap picture = RandomFlatPicture(22, 16, 9);
    TPicturePlanes planes = PlanesOfPixels(picture, false, 2);
    // The same carve without planes, with the full-depth plane alone and with the frames alone.
    const auto carvedWith = [&](TPicturePlanes* given) {
        TIEBitmap copy = RandomFlatPicture(22, 16, 9);
        const TCarved carvedCopy = CarvePicture(copy, order, {}, given);
        return PartPicture(CarvedPart(carvedCopy, copy, c.keepSize));
    };
    TPicturePlanes fullAlone = PlanesOfPixels(picture, false, 0);
    TPicturePlanes framesAlone = planes;
    framesAlone.full = {};
    const TCarved carved = CarvePicture(picture, order, {}, &planes);
    const TIEBitmap result = PartPicture(CarvedPart(carved, picture, c.keepSize));
    EXPECT_EQ(RowsOf(carvedWith(&fullAlone)), RowsOf(carvedWith(nullptr)));
    EXPECT_EQ(RowsOf(result), RowsOf(carvedWith(&framesAlone)));
    EXPECT_EQ(planes, PlanesOfPixels(result, false, 2));
}

INSTANTIATE_TEST_SUITE_P(Cases, CarvePicturePlanes, testing::ValuesIn(planesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
