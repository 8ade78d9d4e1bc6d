#pragma once
// Reading and writing picture files through Qt's image plugins, at the edge where Qt's error
// codes and null images become one Exception whose message names the file and the reason.
//
// Every picture Qt can read becomes a 24-bit ie24RGB bitmap, upright (EXIF orientation applied):
// grey, palette, 1-bit, 16-bit-per-channel and CMYK pictures are converted, and a picture with
// transparency is flattened onto white, so that what is carved is what is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/IEBitmap.h"

// Pictures whose header declares more pixels than this are refused before any large
// allocation. (Qt's ICNS reader cannot tell the size up front; such icons are held to Qt's
// allocation limit, which this limit sets, and checked after decoding.)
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

// Reads path into a new bitmap. Throws Exception on any failure, naming the file and the
// reason (no such file, a folder, not readable, empty, not a picture or an unknown format,
// damaged or cut short, more than maxPixels); nothing else is touched. Peak memory is the decoded
// picture (4 bytes a pixel for most files) plus the bitmap: the conversion goes strip by strip.
TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels = PictureLimit());

// Writes columns firstColumn.. and rows firstRow.. (rows from the top) of a 24-bit bitmap to path,
// in the format its extension names. Goes through a temporary file that is renamed at the end,
// so a failure never leaves a half-written file and writing over the input is safe.
void WritePicture(const TIEBitmap& bitmap, const std::string& path, int32_t firstColumn = 0,
                  int32_t firstRow = 0, int32_t columns = -1, int32_t rows = -1);

// Throws the Exception that WritePicture would throw for a path whose extension names no
// writable format, so that a caller can refuse it before doing any work.
void CheckWritablePath(const std::string& path);

// One entry for each readable format: its name and its file extensions (without dots).
struct TPictureFormat {
    std::string name;
    std::vector<std::string> extensions;
};
std::vector<TPictureFormat> ReadableFormats();
std::vector<TPictureFormat> WritableFormats();
