#include "PictureDecoding_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pictures {
namespace {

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

// Whether the numbers are in a colour space that libvips converts to RGB by formula (without a
// profile, or where the profile could not be used).
bool IsOtherColourSpace(VipsInterpretation meaning)
{
    switch (meaning) {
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
        return true;
    default:
        return false;
    }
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
    if (IsOtherColourSpace(image.interpretation()) && image.bands() >= 3)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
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
    TIEBitmap bitmap(placement.UprightWidth(), placement.UprightHeight(), ie24RGB);
    // Rows of the bitmap lie bottom-up: one row further down the picture is one row length
    // lower in memory.
    const ptrdiff_t rowLength = -ptrdiff_t(bitmap.GetRowLen());
    uint8_t* const topRow = bitmap.GetScanLine(0);
    const int32_t width = picture.width();
    DecodeUpright(picture, placement,
                  [&](const uint8_t* from, int32_t column, int32_t row, int32_t columnStep,
                      int32_t rowStep) {
                      const ptrdiff_t step = ptrdiff_t(columnStep) * 3 + rowStep * rowLength;
                      uint8_t* to = topRow + row * rowLength + ptrdiff_t(column) * 3;
                      for (int32_t index = 0; index < width; ++index, to += step, from += 3) {
                          to[0] = from[2];   // R, G, B in, B, G, R out
                          to[1] = from[1];
                          to[2] = from[0];
                      }
                  });
    return bitmap;
}

vips::VImage ToSrgbPlane(vips::VImage image, bool sixteen)
{
    using vips::VImage;
    const VipsBandFormat format = sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    const VipsInterpretation rgb = sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
    // Scales 8 or 16-bit numbers to the depth asked, rounding on the way down.
    const auto toDepth = [&](const VImage& part) {
        if (part.format() == format)
            return part;
        if (part.format() == VIPS_FORMAT_USHORT)
            return part.linear(1.0 / 257.0, 0.5).cast(format);
        return part.linear(sixteen ? 257.0 : 1.0, 0.0).cast(format);
    };
    // Alpha goes aside while the colours are converted: a profile's transform and a change of
    // colour space are for colours only.
    VImage alpha;
    if (image.has_alpha()) {
        const VipsInterpretation meaning = image.interpretation();
        alpha = toDepth(image.extract_band(image.bands() - 1));
        image = image.extract_band(0, VImage::option()->set("n", image.bands() - 1))
                    .copy(VImage::option()->set("interpretation", meaning));
    }
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0 && !IsOurSrgbProfile(image)) {
        try {
            image = image.icc_transform(
                "srgb", VImage::option()->set("embedded", true)->set("depth", sixteen ? 16 : 8));
        } catch (const vips::VError&) {
            vips_error_clear();   // as in ToSrgb8: the numbers as they are
        }
    }
    if (IsOtherColourSpace(image.interpretation()) && image.bands() >= 3)
        image = image.colourspace(rgb);
    if (image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.bands() < 3) {
        const VImage grey = image.extract_band(0);
        image = VImage::bandjoin({grey, grey, grey});
    }
    image = toDepth(image);
    if (alpha.get_image() != nullptr)
        image = image.bandjoin(alpha);
    return image.copy(VImage::option()->set("interpretation", rgb));
}

}   // namespace pictures
