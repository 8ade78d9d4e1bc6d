/*
 * Turns a bitmap's part and its planes into the single libvips picture that a saver is given.
 * PlanesMismatch comes first: the other functions index a plane by the bitmap's size and trust its
 * layout without checking again. HoldsOf turns a format's saver into what it can store, and both
 * FlattensTransparency and WithPlanes decide by it, so the report about flattened transparency
 * agrees with the picture built. Pictures made from planes read the planes' memory instead of
 * copying it, so the planes must stay alive and unchanged until the result has been encoded.
 */
#include "PlaneEncoding_p.h"

#include <cstddef>
#include <string>
#include <vector>

#include "PictureRefusals_p.h"
#include "PlaneDecoding_p.h"

namespace pictures {
namespace {

// What a format holds beyond 8-bit RGB, through this libvips' savers. GIF's alpha is one bit:
// its saver makes a pixel transparent or opaque.
struct THolds {
    bool alpha = false;
    bool sixteen = false;
    bool frames = false;
};

// Goes by the saver, so formats that share one get the same answer. A saver named in none of the
// lists holds plain 8-bit RGB alone.
THolds HoldsOf(const TFormatEntry& format)
{
    const std::string saver = format.saver;
    THolds holds;
    holds.alpha = saver == "pngsave" || saver == "webpsave" || saver == "tiffsave" ||
                  saver == "heifsave" || saver == "jxlsave" || saver == "jp2ksave" ||
                  saver == "gifsave";
    // HEIF and AVIF hold 12 bits at most and are written at 8, as without planes.
    holds.sixteen = saver == "pngsave" || saver == "tiffsave" || saver == "ppmsave" ||
                    saver == "jxlsave" || saver == "jp2ksave";
    holds.frames = saver == "gifsave" || saver == "webpsave";
    return holds;
}

// The part of a plane as a libvips picture that reads the plane's own memory.
vips::VImage OverPlane(const TCompanionPlane& plane, const TCut& part)
{
    using vips::VImage;
    const bool sixteen = plane.sampleBytes == 2;
    const VImage whole = VImage::new_from_memory(
        const_cast<uint8_t*>(plane.bytes.data()), plane.bytes.size(), plane.width, plane.height,
        plane.samples, sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    // Raw memory carries no colour meaning, so the copy labels the samples as sRGB or 16-bit RGB;
    // it changes no sample value.
    return whole.extract_area(part.firstColumn, part.firstRow, part.columns, part.rows)
        .copy(VImage::option()->set("interpretation", sixteen ? VIPS_INTERPRETATION_RGB16
                                                              : VIPS_INTERPRETATION_sRGB));
}

// 16-bit samples rounded to 8, as the reader rounds them for the bitmap.
vips::VImage ToEightBits(const vips::VImage& picture)
{
    if (picture.format() == VIPS_FORMAT_UCHAR)
        return picture;
    // 257 is 65535 / 255, and the cast drops the fraction, so adding 0.5 first rounds to nearest:
    // 65535 becomes 255.5 and then 255, 128 becomes 0, 129 becomes 1.
    return picture.linear(1.0 / 257.0, 0.5)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}   // namespace

std::string PlanesMismatch(const TPicturePlanes& planes, int32_t width, int32_t height)
{
    // The exact byte count matters as much as the size, since later reads run to the last row
    // without a bounds check.
    const auto fits = [&](const TCompanionPlane& plane, bool frame) {
        const bool layout = frame ? plane.samples == 4 && plane.sampleBytes == 1
                                  : (plane.samples == 3 || plane.samples == 4) &&
                                        (plane.sampleBytes == 1 || plane.sampleBytes == 2);
        return layout && plane.width == width && plane.height == height &&
               plane.bytes.size() == size_t(height) * plane.RowBytes();
    };
    if (planes.HasFull() && !fits(planes.full, false))
        return "its full samples (" + std::to_string(planes.full.samples) + " of " +
               std::to_string(planes.full.sampleBytes * 8) + " bits, " +
               SizeText(planes.full.width, planes.full.height) + ") do not fit the " +
               SizeText(width, height) + " picture";
    // The list starts at the animation's second frame, so index 0 is reported as frame 2.
    for (size_t frame = 0; frame < planes.frames.size(); ++frame)
        if (!fits(planes.frames[frame], true))
            return "its frame " + std::to_string(frame + 2) + " (" +
                   SizeText(planes.frames[frame].width, planes.frames[frame].height) +
                   ", " + std::to_string(planes.frames[frame].samples) +
                   " samples) does not fit the " + SizeText(width, height) +
                   " picture in RGBA";
    return {};
}

bool FlattensTransparency(const TPicturePlanes& planes, const TFormatEntry& format,
                          const TCut& part)
{
    const TCompanionPlane& full = planes.full;
    if (!planes.HasFull() || full.samples != 4 || HoldsOf(format).alpha)
        return false;
    const size_t pixelBytes = full.PixelBytes();
    // Alpha follows three colour samples: byte 3 of 4 at 8 bits, byte 6 of 8 at 16 bits.
    const size_t alphaAt = 3 * size_t(full.sampleBytes);
    for (int32_t row = part.firstRow; row < part.firstRow + part.rows; ++row) {
        const uint8_t* pixel = full.Row(row) + pixelBytes * size_t(part.firstColumn);
        for (int32_t column = 0; column < part.columns; ++column, pixel += pixelBytes) {
            // Opaque is 255, or 65535 in two bytes of either order: every byte at 255.
            for (size_t byte = 0; byte < size_t(full.sampleBytes); ++byte)
                if (pixel[alphaAt + byte] != 255)
                    return true;
        }
    }
    return false;
}

vips::VImage WithPlanes(const vips::VImage& shown, const TPicturePlanes& planes,
                        const TFormatEntry& format, const TCut& part, int32_t& framesWritten)
{
    using vips::VImage;
    const THolds holds = HoldsOf(format);
    framesWritten = 1;
    VImage first = shown;
    if (planes.HasFull()) {
        const bool alpha = planes.full.samples == 4;
        const bool sixteen = planes.full.sampleBytes == 2;
        // Transparency that the format cannot hold is left flattened, as the bitmap has it.
        if (alpha ? holds.alpha : holds.sixteen) {
            // 16-bit RGBA bound for webpsave gets here for its alpha and is then reduced to 8
            // bits; bound for ppmsave it doesn't, and the flattened 8-bit bitmap is kept.
            first = OverPlane(planes.full, part);
            if (sixteen && !holds.sixteen)
                first = ToEightBits(first);
        }
    }
    if (planes.frames.empty() || !holds.frames)
        return first;

    // An animation: every frame 8-bit RGBA, one below the other.
    first = ToEightBits(first);
    // Further frames have four bands, so a first frame without alpha gets an opaque one to match
    // them.
    if (first.bands() == 3)
        first = first.bandjoin_const({255.0});
    std::vector<VImage> pages = {first};
    for (const TCompanionPlane& frame : planes.frames)
        pages.push_back(OverPlane(frame, part));
    // One picture across stacks the pages in a single column: three frames of 40 rows make 120
    // rows, which the page-height of 40 set below divides again.
    VImage animation = VImage::arrayjoin(pages, VImage::option()->set("across", 1))
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    framesWritten = int32_t(pages.size());
    // Entry 0 belongs to the first frame. A short list leaves the rest at the default and surplus
    // entries are ignored: delays of 40 and 70 for three pages give 40, 70, 100.
    std::vector<int> delays(pages.size(), UnsaidFrameDelay);
    for (size_t frame = 0; frame < delays.size() && frame < planes.delays.size(); ++frame)
        delays[frame] = planes.delays[frame];
    animation.set("page-height", part.rows);
    vips_image_set_array_int(animation.get_image(), "delay", delays.data(), int(delays.size()));
    animation.set("loop", planes.loop);
    return animation;
}

}   // namespace pictures
