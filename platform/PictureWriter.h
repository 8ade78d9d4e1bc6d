#pragma once
// Writing picture files through libvips (BMP by the program itself), at the edge where the
// library's errors become one Exception whose message names the file and the reason. libvips
// stays inside the picture files of platform_io: callers see only the bitmap and these functions.
#include <cstdint>
#include <string>

#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

// How WritePicture encodes.
struct TWriteOptions {
    // For the lossy formats (JPEG, WebP, HEIF, AVIF, JPEG XL): 1..100. Lossless ones ignore it.
    int quality = 92;
    // An EXIF block to store with the picture (from TPictureFacts); its orientation is set to
    // 1, since the pixels are already upright. Formats without EXIF leave it out.
    std::string exif;
};

// What WritePicture wrote of an animation: all its frames, or the first alone where the format
// holds no more; and whether transparency went, flattened onto white, into a format without it.
struct TPictureWritten {
    int32_t frames = 1;        // frames written
    int32_t framesGiven = 1;   // the bitmap's frame and the planes' further ones
    // The planes' first frame has pixels that are not opaque in the part written, and the
    // format holds no alpha: the file has them over white, as the bitmap shows them.
    bool transparencyFlattened = false;
    bool FramesDropped() const { return frames < framesGiven; }
};

// What a person is told when an animation went into a file that holds a single picture, the
// file named as name: that only its first frame was written.
std::string FramesDroppedNote(const std::string& name, const TPictureWritten& written);
// What a person is told when transparency went into a file that holds none, the file named as
// name: that it was flattened onto white.
std::string TransparencyFlattenedNote(const std::string& name);

// Writes columns firstColumn.. and rows firstRow.. (rows from the top) of a 24-bit bitmap to path,
// in the format its extension names, as 8-bit sRGB. Goes through a temporary file beside the
// target that is flushed to disk and then renamed over it, so a failure or an interruption
// (SIGINT, SIGTERM, SIGHUP) never leaves a half-written file or the temporary one, and writing
// over the input is safe. The file keeps its permissions, and its owner and group as far as the
// process may set them; a symbolic link stays a link and the file it leads to is written; a hard
// link's other names keep the old picture. A format that cannot hold the picture at its size is
// refused, never scaled.
//
// planes, when given, are the bitmap's planes, laid out like it (the same size; the same part
// is written of them), and the file keeps what its format holds of them: alpha in PNG, WebP,
// TIFF, HEIF, AVIF, JPEG XL and JPEG 2000 (GIF: a pixel is transparent or not); 16-bit samples
// in PNG, TIFF, PPM, PGM, JPEG XL and JPEG 2000 (8-bit elsewhere); every frame with its delay
// and the loop count in GIF and WebP. Transparency that a format cannot hold is written
// flattened onto white, as the bitmap holds it. The result tells whether frames were left out
// and whether transparency was flattened.
TPictureWritten WritePicture(const TIEBitmap& bitmap, const std::string& path,
                             int32_t firstColumn = 0, int32_t firstRow = 0, int32_t columns = -1,
                             int32_t rows = -1, const TWriteOptions& options = {},
                             const TPicturePlanes* planes = nullptr);

// Throws the Exception that WritePicture would throw for a path that is a folder or whose
// extension names no writable format, so that a caller can refuse it before doing any work.
void CheckWritablePath(const std::string& path);

// Throws the Exception that WritePicture would throw for writing a picture of width x height to
// path, for the path itself or for a size larger than its format holds, so that a caller who
// knows the size before making the picture can refuse it before doing that work.
void CheckWritableSize(const std::string& path, int64_t width, int64_t height);
