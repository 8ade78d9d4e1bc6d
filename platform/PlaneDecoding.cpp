#include "PlaneDecoding_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pictures {
namespace {

// Whether the picture's own samples hold what the 8-bit bitmap cannot: transparency or more than
// 8 bits. Only whole-number samples of 8 or 16 bits are kept; other depths (floating point, 32
// bits) are rare enough to be read as the bitmap alone.
bool HasFullSamples(const vips::VImage& first)
{
    const VipsBandFormat format = first.format();
    if (format == VIPS_FORMAT_USHORT)
        return true;
    return format == VIPS_FORMAT_UCHAR && first.has_alpha();
}

// A plane whose alpha turned out to be opaque everywhere holds no more than its colours: it
// loses its alpha, and all of itself when 8-bit colours are what the bitmap holds already.
void DropOpaqueAlpha(TCompanionPlane& plane)
{
    if (plane.samples != 4)
        return;
    const size_t pixels = size_t(plane.width) * size_t(plane.height);
    const size_t sampleBytes = size_t(plane.sampleBytes);
    const uint8_t* const bytes = plane.bytes.data();
    for (size_t pixel = 0; pixel < pixels; ++pixel)
        for (size_t byte = 0; byte < sampleBytes; ++byte)
            if (bytes[(pixel * 4 + 3) * sampleBytes + byte] != 0xFF)
                return;
    if (sampleBytes == 1) {
        plane = TCompanionPlane();
        return;
    }
    TCompanionPlane colours(plane.width, plane.height, 3, plane.sampleBytes);
    for (size_t pixel = 0; pixel < pixels; ++pixel)
        std::memcpy(colours.bytes.data() + pixel * 3 * sampleBytes,
                    bytes + pixel * 4 * sampleBytes, 3 * sampleBytes);
    plane = std::move(colours);
}

// Decodes a picture of plane.samples bands at plane's depth into plane, upright.
void ToPlane(const vips::VImage& picture, const TPlacement& placement, TCompanionPlane& plane)
{
    const size_t pixelBytes = plane.PixelBytes();
    const ptrdiff_t rowLength = ptrdiff_t(plane.RowBytes());
    uint8_t* const top = plane.bytes.data();
    const int32_t width = picture.width();
    DecodeUpright(picture, placement,
                  [&](const uint8_t* from, int32_t column, int32_t row, int32_t columnStep,
                      int32_t rowStep) {
                      const ptrdiff_t step =
                          columnStep * ptrdiff_t(pixelBytes) + rowStep * rowLength;
                      uint8_t* to = top + row * rowLength + column * ptrdiff_t(pixelBytes);
                      for (int32_t index = 0; index < width; ++index) {
                          std::memcpy(to, from, pixelBytes);
                          to += step;
                          from += pixelBytes;
                      }
                  });
}

// Decodes the first frame into the bitmap and its full samples into plane in one pass: both come
// from one libvips picture, the bitmap's three bands first (widened to the plane's depth), so
// that a file read sequentially is read once.
template <typename Sample>
void ToBitmapAndPlane(const vips::VImage& joined, const TPlacement& placement, TIEBitmap& bitmap,
                      TCompanionPlane& plane)
{
    const ptrdiff_t bitmapRowLength = -ptrdiff_t(bitmap.GetRowLen());   // bottom-up
    uint8_t* const bitmapTop = bitmap.GetScanLine(0);
    const ptrdiff_t planeRowLength = ptrdiff_t(plane.RowBytes());
    uint8_t* const planeTop = plane.bytes.data();
    const size_t planePixelBytes = plane.PixelBytes();
    const size_t samples = size_t(plane.samples);
    const int32_t width = joined.width();
    DecodeUpright(joined, placement,
                  [&](const uint8_t* fromBytes, int32_t column, int32_t row, int32_t columnStep,
                      int32_t rowStep) {
                      const Sample* from = reinterpret_cast<const Sample*>(fromBytes);
                      const ptrdiff_t bitmapStep = columnStep * 3 + rowStep * bitmapRowLength;
                      const ptrdiff_t planeStep =
                          columnStep * ptrdiff_t(planePixelBytes) + rowStep * planeRowLength;
                      uint8_t* toBitmap = bitmapTop + row * bitmapRowLength + column * 3;
                      uint8_t* toPlane = planeTop + row * planeRowLength +
                                         column * ptrdiff_t(planePixelBytes);
                      for (int32_t index = 0; index < width; ++index) {
                          toBitmap[0] = uint8_t(from[2]);   // the bitmap's values are 0..255
                          toBitmap[1] = uint8_t(from[1]);
                          toBitmap[2] = uint8_t(from[0]);
                          std::memcpy(toPlane, from + 3, planePixelBytes);
                          from += 3 + samples;
                          toBitmap += bitmapStep;
                          toPlane += planeStep;
                      }
                  });
}

}   // namespace

bool ReadsAnimations(const char* loader)
{
    const std::string name = loader;
    return name == "gifload" || name == "webpload";
}

int32_t FrameCount(const vips::VImage& image)
{
    const int32_t pageHeight = vips_image_get_page_height(image.get_image());
    return pageHeight > 0 ? image.height() / pageHeight : 1;
}

vips::VImage FirstFrame(const vips::VImage& image)
{
    if (FrameCount(image) <= 1)
        return image;
    return image.extract_area(0, 0, image.width(), vips_image_get_page_height(image.get_image()));
}

int64_t PlaneBytesPerPixel(const vips::VImage& first, int32_t frames)
{
    int64_t bytes = int64_t(frames - 1) * 4;
    if (HasFullSamples(first))
        bytes += (first.has_alpha() ? 4 : 3) * (first.format() == VIPS_FORMAT_USHORT ? 2 : 1);
    return bytes;
}

TIEBitmap ReadWithPlanes(const vips::VImage& image, const TPlacement& placement,
                         TPicturePlanes& planes)
{
    using vips::VImage;
    planes = TPicturePlanes();
    const int32_t width = placement.UprightWidth();
    const int32_t height = placement.UprightHeight();
    const VImage first = FirstFrame(image);
    TIEBitmap bitmap;
    if (HasFullSamples(first)) {
        const bool sixteen = first.format() == VIPS_FORMAT_USHORT;
        const VImage full = ToSrgbPlane(first, sixteen);
        const VImage shown = ToSrgb8(first);
        planes.full = TCompanionPlane(width, height, full.bands(), sixteen ? 2 : 1);
        bitmap = TIEBitmap(width, height, ie24RGB);
        if (sixteen)
            ToBitmapAndPlane<uint16_t>(shown.cast(VIPS_FORMAT_USHORT).bandjoin(full), placement,
                                       bitmap, planes.full);
        else
            ToBitmapAndPlane<uint8_t>(shown.bandjoin(full), placement, bitmap, planes.full);
        DropOpaqueAlpha(planes.full);
    } else {
        bitmap = ToBitmap(ToSrgb8(first), placement);
    }
    const int32_t frames = FrameCount(image);
    if (frames <= 1)
        return bitmap;
    // Further frames in file order, which is the order a sequential read allows.
    const int32_t pageHeight = first.height();
    for (int32_t frame = 1; frame < frames; ++frame) {
        VImage rgba = ToSrgbPlane(image.extract_area(0, frame * pageHeight, image.width(),
                                                     pageHeight),
                                  false);
        if (rgba.bands() == 3)
            rgba = rgba.bandjoin_const({255.0});
        planes.frames.emplace_back(width, height, 4, 1);
        ToPlane(rgba, placement, planes.frames.back());
    }
    // Delays as the file gives them; a frame it gives none for gets UnsaidFrameDelay.
    planes.delays.assign(size_t(frames), UnsaidFrameDelay);
    if (image.get_typeof("delay") != 0) {
        const std::vector<int> delays = image.get_array_int("delay");
        std::copy_n(delays.begin(), std::min(delays.size(), planes.delays.size()),
                    planes.delays.begin());
    }
    planes.loop = image.get_typeof("loop") != 0 ? std::max(0, image.get_int("loop")) : 0;
    return bitmap;
}

}   // namespace pictures
