// The saliency map: nothing in a flat picture, the most on an object and its outline, in both
// its halves (detail, and colour that stands out of the picture).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "support/Pictures.h"
#include "warp/warpSaliency.h"

namespace {

// The map's value over the picture's pixel (row from the top, column).
float ValueAt(const TSaliencyMap& map, int32_t row, int32_t column)
{
    return map.values[size_t(row / map.scale) * size_t(map.width) + size_t(column / map.scale)];
}

TEST(WarpSaliency, AFlatPictureHoldsNothing)
{
    const TIEBitmap picture = SolidPicture(300, 200, 40, 90, 200);
    const TSaliencyMap map = Saliency(picture, WarpGrid(300, 200));
    for (const float value : map.values)
        ASSERT_EQ(value, 0.0f);
}

struct ObjectCase {
    const char* name;
    bool speckledBackground;   // the background as detailed as the object's outline
};
void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.name; }
const ObjectCase objectCases[] = {{"OnFlat", false}, {"OnSpeckles", true}};

class WarpSaliencyObject : public testing::TestWithParam<ObjectCase> {};

// A bright square in the middle: its place weighs more than the far corner's, whether the
// background is flat or full of specks.
TEST_P(WarpSaliencyObject, WeighsMoreThanTheBackground)
{
    const ObjectCase& c = GetParam();
    TIEBitmap picture = SolidPicture(400, 300, 30, 60, 40);
    for (int32_t row = 0; row < 300; ++row)
        for (int32_t column = 0; column < 400; ++column) {
            const bool inside = row >= 100 && row < 200 && column >= 150 && column < 250;
            if (inside)
                SetPixel(picture, 299 - row, column, {230, 240, 250});
            else if (c.speckledBackground && (row * 31 + column * 17) % 7 == 0)
                SetPixel(picture, 299 - row, column, {90, 130, 80});
        }
    const TSaliencyMap map = Saliency(picture, WarpGrid(400, 300));
    EXPECT_GT(ValueAt(map, 150, 200), ValueAt(map, 20, 20) + 0.15f);
    EXPECT_GT(ValueAt(map, 100, 200), ValueAt(map, 20, 20) + 0.15f);   // the outline
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, WarpSaliencyObject, testing::ValuesIn(objectCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
