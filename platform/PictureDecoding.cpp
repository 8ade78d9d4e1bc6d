#include "PictureDecoding_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pictures {
namespace {

// Each strip of the picture is decoded and converted by itself into the bitmap, so reading costs
// about this much memory on top of the bitmap, whatever the picture's size.
constexpr size_t StripBytes = size_t(1) << 20;
constexpr size_t StripRows = 256;

bool IsCmyk(const vips::VImage& image)
{
    return image.interpretation() == VIPS_INTERPRETATION_CMYK;
}

// Whether the picture carries the sRGB profile that WritePicture embeds: its numbers are sRGB
// already, and a transform from sRGB to sRGB would only cost time and round some of them.
bool IsOurSrgbProfile(const vips::VImage& image)
{
    static const std::string ours = [] {
        VipsBlob* profile = nullptr;
        if (vips_profile_load("srgb", &profile, nullptr) != 0) {
            vips_error_clear();
            return std::string();
        }
        size_t length = 0;
        const void* data = vips_blob_get(profile, &length);
        std::string bytes(static_cast<const char*>(data), length);
        vips_area_unref(reinterpret_cast<VipsArea*>(profile));
        return bytes;
    }();
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return !ours.empty() && length == ours.size() && std::memcmp(data, ours.data(), length) == 0;
}

}   // namespace

int OrientationOf(const vips::VImage& image)
{
    if (image.get_typeof(VIPS_META_ORIENTATION) != G_TYPE_INT)
        return 1;
    return image.get_int(VIPS_META_ORIENTATION);
}

vips::VImage ToSrgb8(vips::VImage image)
{
    using vips::VImage;
    const VipsBandFormat format = image.format();
    const bool floating = format == VIPS_FORMAT_FLOAT || format == VIPS_FORMAT_DOUBLE;
    const double largest = format == VIPS_FORMAT_USHORT ? 65535.0 : floating ? 1.0 : 255.0;
    if (image.has_alpha()) {
        // Each channel becomes (c * a + white * (largest - a)) / largest, rounded: the colour
        // covers a parts of the pixel and white the rest. (libvips' own flatten truncates.)
        const double white = IsCmyk(image) ? 0.0 : largest;   // white is no ink
        const VipsInterpretation meaning = image.interpretation();
        const VImage alpha = image.extract_band(image.bands() - 1);
        const VImage colour = image.extract_band(0, VImage::option()->set("n", image.bands() - 1));
        VImage flat = (colour * alpha + (largest - alpha) * white) / largest;
        if (!floating)
            flat = (flat + 0.5).cast(format);
        image = flat.copy(VImage::option()->set("interpretation", meaning));
    }
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0 && !IsOurSrgbProfile(image)) {
        try {
            image = image.icc_transform("srgb",
                                        VImage::option()->set("embedded", true)->set("depth", 8));
        } catch (const vips::VError&) {
            // A profile that lcms cannot use: the numbers are taken as they are, as a viewer
            // without colour management would show them.
            vips_error_clear();
        }
    }
    if (image.format() == VIPS_FORMAT_USHORT) {
        const VipsInterpretation meaning = IsCmyk(image)       ? VIPS_INTERPRETATION_CMYK
                                           : image.bands() >= 3 ? VIPS_INTERPRETATION_sRGB
                                                                : VIPS_INTERPRETATION_B_W;
        image = image.linear(1.0 / 257.0, 0.5)
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(VImage::option()->set("interpretation", meaning));
    }
    switch (image.interpretation()) {
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_LCH:
    case VIPS_INTERPRETATION_CMC:
    case VIPS_INTERPRETATION_XYZ:
    case VIPS_INTERPRETATION_YXY:
    case VIPS_INTERPRETATION_scRGB:
    case VIPS_INTERPRETATION_HSV:
        if (image.bands() >= 3)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        break;
    default:
        break;
    }
    if (image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() < 3) {
        const VImage grey = image.extract_band(0);
        image = VImage::bandjoin({grey, grey, grey});
    }
    return image;
}

TIEBitmap ToBitmap(const vips::VImage& picture, const TPlacement& placement)
{
    const int32_t width = picture.width();
    const int32_t height = picture.height();
    TIEBitmap bitmap(placement.UprightWidth(), placement.UprightHeight(), ie24RGB);
    // Rows of the bitmap lie bottom-up: one row further down the picture is one row length
    // lower in memory.
    const ptrdiff_t rowStep = -ptrdiff_t(bitmap.GetRowLen());
    uint8_t* const topRow = bitmap.GetScanLine(0);
    const vips::VRegion region = picture.region();
    // At most StripRows rows as well: libvips' bookkeeping grows with a strip's height (a
    // strip of 11519 rows of one pixel took over a second), so a narrow picture goes in
    // strips of bounded height.
    const int32_t stripRows =
        int32_t(std::clamp<size_t>(StripBytes / (size_t(width) * 3), 1, StripRows));
    for (int32_t first = 0; first < height; first += stripRows) {
        const int32_t rowCount = std::min(stripRows, height - first);
        region.prepare(0, first, width, rowCount);
        for (int32_t row = first; row < first + rowCount; ++row) {
            const uint8_t* from = region.addr(0, row);   // R, G, B
            // The stored row runs along a straight line of the upright picture: find where it
            // starts and which way one column takes it.
            int32_t startColumn = 0;
            int32_t startRow = 0;
            int32_t nextColumn = 0;
            int32_t nextRow = 0;
            placement.Place(0, row, startColumn, startRow);
            placement.Place(std::min(1, width - 1), row, nextColumn, nextRow);
            const ptrdiff_t step = ptrdiff_t(nextColumn - startColumn) * 3 +
                                   ptrdiff_t(nextRow - startRow) * rowStep;
            uint8_t* to = topRow + ptrdiff_t(startRow) * rowStep + ptrdiff_t(startColumn) * 3;
            for (int32_t column = 0; column < width; ++column, to += step, from += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    }
    return bitmap;
}

}   // namespace pictures
