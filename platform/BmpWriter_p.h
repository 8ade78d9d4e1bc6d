#pragma once
// For the picture files of platform_io only: BMP written by the program itself.
#include <cstdint>
#include <string>

#include "platform/IEBitmap.h"
#include "PicturePrivate_p.h"

namespace pictures {

// Writes columns firstColumn.. and rows firstRow.. of a 24-bit bitmap to file as a BMP. libvips
// has no BMP writer of its own and hands BMP to ImageMagick, which first copies the picture into
// its 16-bit pixel cache, about 2.2 s for 24 megapixels. The format is a 54-byte header and the
// rows from the bottom up, blue, green, red, each padded to four bytes: the rows are written as
// they lie in the bitmap. false when the file could not be written whole (errno says why).
bool WriteBmp(const TIEBitmap& bitmap, const std::string& file, int32_t firstColumn,
              int32_t firstRow, int32_t columns, int32_t rows);

}   // namespace pictures
