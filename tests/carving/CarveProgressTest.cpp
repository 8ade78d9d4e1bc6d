// What a carve tells its listener: every seam, those taken out and those found to put in alike,
// counted against all the carve will take; and a listener that throws stops the carve with its
// own exception, which is how a front end cancels, whichever way the picture goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "carving/carvePicture.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "support/Pictures.h"

namespace {

struct ProgressCase {
    const char* name;
    std::optional<int32_t> width, height;   // of a 60 x 40 picture
    int64_t seams;                          // all the carve takes out and puts in
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

const ProgressCase progressCases[] = {
    {"Narrower", 45, std::nullopt, 15},
    {"Wider", 72, std::nullopt, 12},
    {"NarrowerAndHigher", 50, 47, 17},
    {"WiderAndLower", 66, 31, 15},
};

class CarveProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(CarveProgress, CountsEverySeamAgainstAllOfThem)
{
    const ProgressCase& c = GetParam();
    TIEBitmap picture = RandomFlatPicture(60, 40, 71);
    TCarveOrder order;
    order.width = c.width;
    order.height = c.height;
    std::vector<TCarveProgress> heard;
    TCarveListener listener;
    listener.progress = [&](const TCarveProgress& step) { heard.push_back(step); };
    CarvePicture(picture, order, listener);
    ASSERT_EQ(int64_t(heard.size()), c.seams);
    for (size_t seam = 0; seam < heard.size(); ++seam) {
        EXPECT_EQ(heard[seam].stage, TCarveStage::Size);
        EXPECT_EQ(heard[seam].done, int64_t(seam) + 1);
        EXPECT_EQ(heard[seam].total, c.seams);
    }
}

TEST_P(CarveProgress, AListenerThatThrowsStopsTheCarveWithItsOwnException)
{
    const ProgressCase& c = GetParam();
    TIEBitmap picture = RandomFlatPicture(60, 40, 71);
    TCarveOrder order;
    order.pictureName = "picture.png";
    order.width = c.width;
    order.height = c.height;
    int64_t heard = 0;
    TCarveListener listener;
    listener.progress = [&](const TCarveProgress& step) {
        ++heard;
        if (step.done == c.seams - 2)
            throw Exception("stopped by the listener");   // as the window's cancel throws
    };
    try {
        CarvePicture(picture, order, listener);
        ADD_FAILURE() << "the carve went on";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "stopped by the listener");
    }
    EXPECT_EQ(heard, c.seams - 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CarveProgress, testing::ValuesIn(progressCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
