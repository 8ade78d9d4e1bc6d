#include "PictureReader.h"

#include <vips/vips8>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "platform/Exception.h"
#include "PictureDecoding_p.h"
#include "PictureFormats_p.h"
#include "PictureLengthChecks_p.h"
#include "PictureLibrary_p.h"
#include "PicturePaths_p.h"
#include "PictureRefusals_p.h"
#include "PlaneDecoding_p.h"

using namespace pictures;

namespace {

std::string TooLarge(int64_t width, int64_t height, int64_t maxPixels)
{
    const std::string start = "the picture is too large (" + SizeText(width, height) + "); ";
    if (maxPixels >= MaxPicturePixels)
        return start + "this program reads pictures of at most " +
               std::to_string(MaxPicturePixels / 1000000) + " million pixels";
    const double gigabytes = double(width) * double(height) * CarvingBytesPerPixel / 1e9;
    char needed[32];
    std::snprintf(needed, sizeof needed, "%.1f", gigabytes);
    return start + "carving it would take about " + needed +
           " GB, and this computer's memory allows pictures of at most " +
           std::to_string(maxPixels / 1000000) + " million pixels";
}

// The refusal of a picture whose planes would not fit: pixels of bytesPerPixel each, planes
// included, against maxPixels of CarvingBytesPerPixel.
std::string TooLargeWithPlanes(int64_t width, int64_t height, int32_t frames,
                               int64_t bytesPerPixel, int64_t maxPixels)
{
    const std::string what =
        frames > 1 ? "the animation is too large (" + std::to_string(frames) + " frames of " +
                         SizeText(width, height) + ")"
                   : "the picture is too large with its transparency and depth (" +
                         SizeText(width, height) + ")";
    char needed[32];
    std::snprintf(needed, sizeof needed, "%.1f",
                  double(width) * double(height) * double(bytesPerPixel) / 1e9);
    char allowed[32];
    std::snprintf(allowed, sizeof allowed, "%.1f", double(maxPixels) * CarvingBytesPerPixel / 1e9);
    return what + "; carving it would take about " + needed + " GB, and " +
           (maxPixels >= MaxPicturePixels ? "this program" : "this computer's memory") +
           " allows at most " + allowed + " GB";
}

static_assert(MaxPictureSide == VIPS_MAX_COORD, "the side limit is libvips' own");

// The refusal of a picture with a side longer than any this program reads, which libpng would
// put as "Image height exceeds user limit in IHDR".
std::string TooLong(int64_t width, int64_t height)
{
    const std::string side = std::to_string(MaxPictureSide);
    return "the picture is " + SizeText(width, height) +
           ", more than the largest this program reads (at most " + side + " pixels wide and " +
           side + " high)";
}

const std::string endsEarly =
    "the file ends before the picture does; it may have been copied or downloaded only in part";

// Whether the library's words say that the data ran out, in the phrases libjpeg, libpng,
// libtiff, libwebp, libheif and libvips use for it.
bool SaysCutShort(const std::string& detail)
{
    const std::string text = Lower(detail);
    for (const char* phrase : {"premature end", "truncated", "unexpected end", "not enough data",
                               "end of file", "out of data", "read error on strip",
                               "read error at scanline", "short read", "insufficient image data"})
        if (text.find(phrase) != std::string::npos)
            return true;
    return false;
}

}   // namespace

int64_t PictureLimitFor(uint64_t memoryBytes)
{
    const uint64_t affordable = memoryBytes / 4 * 3 / CarvingBytesPerPixel;
    return int64_t(std::min<uint64_t>(affordable, MaxPicturePixels));
}

int64_t PictureLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A system that will not say gets the fixed limit alone.
    if (pages <= 0 || pageSize <= 0)
        return MaxPicturePixels;
    return PictureLimitFor(uint64_t(pages) * uint64_t(pageSize));
}

TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels, TPictureFacts* facts,
                      TPicturePlanes* planes)
{
    maxPixels = std::min(maxPixels, MaxPicturePixels);
    if (path.empty())
        throw Exception("Cannot read a picture: no file name was given.");
    const TPathFacts file = FactsOf(path);
    if (!file.exists)
        RefuseToRead(path, "there is no such file");
    if (file.folder)
        RefuseToRead(path, "it is a folder, not a picture file");
    if (!file.regular)
        RefuseToRead(path, "it is not a regular file");
    if (!file.readable)
        RefuseToRead(path, "you have no permission to read it");
    if (file.size == 0)
        RefuseToRead(path, "the file is empty");

    StartLibrary();
    const std::string extension = ExtensionOf(path);
    const TFormatEntry* named = FormatForExtension(extension, false);
    // The content decides, so a JPEG named .png still reads; the name only explains a refusal.
    const char* const loader = LoaderFor(path);
    if (!loader) {
        if (named)
            RefuseToRead(path, "it is not a " + std::string(named->name) +
                                   " picture, or the picture is damaged");
        RefuseToRead(path, "it is not a picture, or not in a format this program can read");
    }
    // libpng reads every chunk before the picture data along with the header, so a PNG's
    // length is checked before libvips reads its header; its size is taken from the header
    // chunk first, which says more about a file that promises too much.
    if (std::string(loader) == "pngload") {
        const auto [width, height] = PngDeclaredSize(path);
        // Divided, not multiplied: two declared sides of 32 bits can overflow 64.
        if (height > 0 && width > maxPixels / height)
            RefuseToRead(path, TooLarge(width, height, maxPixels));
        if (width > MaxPictureSide || height > MaxPictureSide)
            RefuseToRead(path, TooLong(width, height));
    }
    if (!IsComplete(path, loader, extension))
        RefuseToRead(path, endsEarly);
    const bool everyFrame = planes && ReadsAnimations(loader);

    TWarningCapture capture;
    vips_error_clear();   // so that a refusal quotes only what went wrong with this file
    std::string formatName = FormatNameOf(loader, nullptr, path);
    try {
        // Only the header is read here; the pixels are decoded strip by strip into the bitmap,
        // and a file that ends early is an error rather than a picture padded with grey.
        vips::VImage image;
        vips::VOption* const loading = vips::VImage::option()
                                           ->set("filename", path.c_str())
                                           ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                           ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        if (everyFrame)
            loading->set("n", -1);
        vips::VImage::call(loader, loading->set("out", &image));
        formatName = FormatNameOf(loader, &image, path);
        if (std::string(loader) == "magickload") {
            const std::string magick = StringField(image, "magick-format");
            if (!FormatForMagick(magick))
                RefuseToRead(path, "it is " + (magick.empty() ? "not a picture" : "a " + magick +
                                                                   " file") +
                                       ", not in a format this program reads");
        }
        const vips::VImage first = FirstFrame(image);
        const TPlacement placement(OrientationOf(image), first.width(), first.height());
        const int64_t width = placement.UprightWidth();
        const int64_t height = placement.UprightHeight();
        if (width < 1 || height < 1)
            RefuseToRead(path, "the picture has no pixels (" + SizeText(width, height) + ")");
        if (width * height > maxPixels)
            RefuseToRead(path, TooLarge(width, height, maxPixels));
        if (planes) {
            const int32_t frames = FrameCount(image);
            const int64_t bytesPerPixel =
                CarvingBytesPerPixel + 2 * PlaneBytesPerPixel(first, frames);
            if (width * height > maxPixels * CarvingBytesPerPixel / bytesPerPixel)
                RefuseToRead(path, TooLargeWithPlanes(width, height, frames, bytesPerPixel,
                                                      maxPixels));
        }
        if (std::string(loader) == "ppmload") {
            const TPnmLength length = PnmLength(path);
            if (length == TPnmLength::Short)
                RefuseToRead(path, endsEarly);
            if (length == TPnmLength::BadHeader)
                RefuseToRead(path, "its PNM header is damaged: it must give the width, height and "
                                   "largest value (1 to 65535) as numbers");
        }
        // The further frames are checked once the header has said how large they are, so that a
        // file declaring more frames than memory holds is refused for that, its first reason.
        if (everyFrame && !IsComplete(path, loader, extension, true))
            RefuseToRead(path, endsEarly);
        if (facts) {
            facts->exif.clear();
            if (image.get_typeof(VIPS_META_EXIF_NAME) != 0) {
                size_t length = 0;
                const void* exif = image.get_blob(VIPS_META_EXIF_NAME, &length);
                facts->exif.assign(static_cast<const char*>(exif), length);
            }
        }
        if (!planes)
            return ToBitmap(ToSrgb8(image), placement);
        // Read into planes of its own, so that a file that fails half-way leaves the caller's
        // planes as they were.
        TPicturePlanes read;
        TIEBitmap bitmap = ReadWithPlanes(image, placement, read);
        *planes = std::move(read);
        return bitmap;
    } catch (const vips::VError& error) {
        const std::string detail = LibraryDetail(error.what(), capture.warning);
        // Some formats have weak signatures (an icon starts with four bytes that a broken TGA
        // can also start with), so a file that is not what its name says may be taken for
        // another format: name both, or the reason would puzzle whoever named the file.
        if (named && named->name != formatName)
            RefuseToRead(path, "it is not a " + std::string(named->name) + " picture, and as " +
                                   formatName + " it is damaged or incomplete (" + detail + ")");
        if (SaysCutShort(detail))
            RefuseToRead(path, endsEarly + " (" + detail + ")");
        RefuseToRead(path, "the " + formatName + " data is damaged or incomplete (" + detail +
                               ")");
    } catch (const std::bad_alloc&) {
        RefuseToRead(path, "there is not enough memory to hold the picture");
    }
}

TIEBitmap PictureFromSamples(const TCompanionPlane& samples, TCompanionPlane& full)
{
    const bool layout = (samples.samples == 3 || samples.samples == 4) &&
                        (samples.sampleBytes == 1 || samples.sampleBytes == 2) &&
                        samples.width > 0 && samples.height > 0 &&
                        samples.bytes.size() == size_t(samples.height) * samples.RowBytes();
    if (!layout)
        throw Exception("Cannot make a picture of " + SizeText(samples.width, samples.height) +
                        " with " + std::to_string(samples.samples) + " samples of " +
                        std::to_string(samples.sampleBytes * 8) + " bits a pixel in " +
                        std::to_string(samples.bytes.size()) +
                        " bytes: a picture has 3 samples a pixel, or 4 with alpha, of 8 or 16 "
                        "bits, and at least one pixel.");
    StartLibrary();
    const bool sixteen = samples.sampleBytes == 2;
    try {
        // libvips only reads the samples: the picture is made over them, not copied.
        const vips::VImage image =
            vips::VImage::new_from_memory(const_cast<uint8_t*>(samples.bytes.data()),
                                          samples.bytes.size(), samples.width, samples.height,
                                          samples.samples,
                                          sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set(
                    "interpretation",
                    sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB));
        TPicturePlanes planes;
        TIEBitmap bitmap = ReadWithPlanes(image, TPlacement(1, samples.width, samples.height),
                                          planes);
        full = std::move(planes.full);
        return bitmap;
    } catch (const vips::VError& error) {
        throw Exception("Cannot make a picture of " + SizeText(samples.width, samples.height) +
                        ": " + LibraryDetail(error.what(), std::string()) + ".");
    }
}
