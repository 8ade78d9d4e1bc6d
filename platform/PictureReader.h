#pragma once
// Reading picture files through libvips, at the edge where the library's errors become one
// Exception whose message names the file and the reason. libvips stays inside the picture files
// of platform_io: callers see only the bitmap and these functions.
//
// Every picture the reader takes becomes a 24-bit ie24RGB bitmap in sRGB, upright (its EXIF or
// TIFF orientation applied): grey, palette, 1-bit, 16-bit-per-channel and CMYK pictures are
// converted, colours are taken from the file's ICC profile where it has one, and a picture with
// transparency is flattened onto white, so that what is carved is what is shown. Asked for, the
// reader also gives what that bitmap leaves out, as TPicturePlanes beside it.
#include <cstdint>
#include <string>

#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

// Pictures whose header declares more pixels than this are refused before any pixel is decoded.
constexpr int64_t MaxPicturePixels = int64_t(1) << 28;   // 268 million, e.g. 20000 x 13000

// Nor is a PNG read whose header declares a side longer than this, libvips' largest coordinate,
// which it sets as libpng's limit.
constexpr int64_t MaxPictureSide = 10000000;

// What each pixel of a picture costs while the window carves it: the view's and the pristine
// 24-bit bitmaps (3 + 3 bytes), the carver's four tables (16) and the window's 32-bit paint
// buffer (4). A picture read with its planes costs twice the planes' bytes a pixel on top (the
// planes carved and their pristine copy), and the limits below count it so: maxPixels pixels
// of CarvingBytesPerPixel bytes each is the memory a picture may take.
constexpr int64_t CarvingBytesPerPixel = 26;

// The pixel limit on a machine with memoryBytes of memory: MaxPicturePixels, or fewer where
// carving a picture that large would take more than three quarters of the memory, so that a
// picture this machine cannot carve is refused up front instead of pushing it into swap.
int64_t PictureLimitFor(uint64_t memoryBytes);

// PictureLimitFor this machine's physical memory.
int64_t PictureLimit();

// What a picture file holds besides its pixels that a carved copy should carry on.
struct TPictureFacts {
    // The file's EXIF block as stored (camera, date, place...), empty when it has none.
    std::string exif;
};

// Reads path into a new bitmap. Throws Exception on any failure, naming the file and the
// reason (no such file, a folder, not readable, empty, not a picture or an unknown format,
// damaged or cut short, more than maxPixels); nothing else is touched. The picture is decoded
// from top to bottom straight into the bitmap, so peak memory is the bitmap and a few rows.
// When facts is given, it receives what the file says besides the pixels.
//
// When planes is given, it receives what the bitmap leaves out (PicturePlanes.h): the first
// frame's own samples in sRGB, upright as the bitmap, with alpha where the picture has
// transparency and at 16 bits where the file holds more than 8; and every further frame of an
// animated GIF or WebP, each composed onto the animation's canvas as a viewer shows it, with the
// delays and the loop count. The bitmap is the same as without planes. A file whose planes would
// take more memory than maxPixels allows is refused from its header, before any pixel is
// decoded, and a GIF is then checked for being complete in every frame, not only the first.
TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels = PictureLimit(),
                      TPictureFacts* facts = nullptr, TPicturePlanes* planes = nullptr);

// The bitmap that ReadPicture makes of a picture file in sRGB, upright, whose samples are these
// (rows from the top; 3 a pixel, or 4 with alpha, of 8 or 16 bits): transparency flattened onto
// white and 16 bits rounded to 8 by the very libvips calls that read such a file, so that the
// two agree to the last bit. full receives the full plane that the file's
// planes would hold: the samples, less an alpha that is opaque everywhere, and empty where the
// bitmap holds them all. So a picture handed over as its samples (the Python module's arrays)
// carves and writes exactly as its file does. Throws Exception for samples that no picture has
// (another count or depth, no pixels, bytes that do not fill the plane).
TIEBitmap PictureFromSamples(const TCompanionPlane& samples, TCompanionPlane& full);
