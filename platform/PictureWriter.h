#pragma once
// Writing picture files through libvips (BMP by the program itself), at the edge where the
// library's errors become one Exception whose message names the file and the reason. libvips
// stays inside the picture files of platform_io: callers see only the bitmap and these functions.
#include <cstdint>
#include <string>

#include "platform/IEBitmap.h"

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
