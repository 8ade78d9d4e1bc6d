// The formats offered: the common ones with all their extensions, sorted by name, and those
// without an encoder here read only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PictureFormats.h"

namespace {

const TPictureFormat* Find(const std::vector<TPictureFormat>& formats, const std::string& name)
{
    for (const TPictureFormat& format : formats)
        if (format.name == name)
            return &format;
    return nullptr;
}

TEST(PictureFormats, ListTheCommonFormatsWithAllTheirExtensions)
{
    const std::vector<TPictureFormat> readable = ReadableFormats();
    for (const char* name :
         {"PNG", "JPEG", "BMP", "GIF", "PPM", "PGM", "PBM", "TIFF", "WEBP", "TGA"}) {
        EXPECT_NE(Find(readable, name), nullptr) << name;
    }
    const TPictureFormat* jpeg = Find(readable, "JPEG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->extensions, (std::vector<std::string>{"jpe", "jpeg", "jpg"}));
    const TPictureFormat* tiff = Find(readable, "TIFF");
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(tiff->extensions, (std::vector<std::string>{"tif", "tiff"}));
    // Formats with no encoder here are read only; the list is sorted by name.
    const std::vector<TPictureFormat> writable = WritableFormats();
    EXPECT_NE(Find(writable, "PNG"), nullptr);
    EXPECT_NE(Find(writable, "GIF"), nullptr);
    EXPECT_EQ(Find(writable, "TGA"), nullptr);
    EXPECT_TRUE(std::is_sorted(readable.begin(), readable.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

}   // namespace
