#pragma once
// Reading and writing picture files through libvips, at the edge where the library's errors
// become one Exception whose message names the file and the reason. libvips stays inside
// PictureReader.cpp: callers see only the bitmap, these functions and the format lists.
//
// Every picture the reader takes becomes a 24-bit ie24RGB bitmap in sRGB, upright (its EXIF or
// TIFF orientation applied): grey, palette, 1-bit, 16-bit-per-channel and CMYK pictures are
// converted, colours are taken from the file's ICC profile where it has one, and a picture with
// transparency is flattened onto white, so that what is carved is what is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IEBitmap.h"

// Pictures whose header declares more pixels than this are refused before any pixel is decoded.
constexpr int64_t MaxPicturePixels = int64_t(1) << 28;   // 268 million, e.g. 20000 x 13000

// What each pixel of a picture costs while the window carves it: the view's and the pristine
// 24-bit bitmaps (3 + 3 bytes), the carver's four tables (16) and the window's 32-bit paint
// buffer (4).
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
TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels = PictureLimit(),
                      TPictureFacts* facts = nullptr);

// How WritePicture encodes.
struct TWriteOptions {
    // For the lossy formats (JPEG, WebP, HEIF, AVIF, JPEG XL): 1..100. Lossless ones ignore it.
    int quality = 92;
    // An EXIF block to store with the picture (from TPictureFacts); its orientation is set to
    // 1, since the pixels are already upright. Formats without EXIF leave it out.
    std::string exif;
};

// Writes columns firstColumn.. and rows firstRow.. (rows from the top) of a 24-bit bitmap to path,
// in the format its extension names, as 8-bit sRGB. Goes through a temporary file beside the
// target that is flushed to disk and then renamed over it, so a failure never leaves a
// half-written file and writing over the input is safe. A format that cannot hold the picture
// at its size is refused, never scaled.
void WritePicture(const TIEBitmap& bitmap, const std::string& path, int32_t firstColumn = 0,
                  int32_t firstRow = 0, int32_t columns = -1, int32_t rows = -1,
                  const TWriteOptions& options = {});

// Throws the Exception that WritePicture would throw for a path that is a folder or whose
// extension names no writable format, so that a caller can refuse it before doing any work.
void CheckWritablePath(const std::string& path);

// One entry for each format: its name and its file extensions (without dots), by name.
struct TPictureFormat {
    std::string name;
    std::vector<std::string> extensions;
};
std::vector<TPictureFormat> ReadableFormats();
std::vector<TPictureFormat> WritableFormats();

// The version of the picture library in use, e.g. "libvips 8.14.1".
std::string PictureLibraryVersion();
