#pragma once
// For the picture files of platform_io only: cheap checks of a picture file's length against
// what its header promises, made before a decoder is let near a file that lies about its size: a
// few bytes that declare a huge picture must not make a decoder allocate or work for long before
// it finds out. Only the file's first bytes and its length are read (for JPEG, GIF and XBM one
// pass over the bytes), never any pixel decoded.
#include <cstdint>
#include <string>
#include <utility>

#include "PicturePrivate_p.h"

namespace pictures {

// The width and height that a PNG's header chunk declares; 0 x 0 when it has none.
std::pair<int64_t, int64_t> PngDeclaredSize(const std::string& path);

// Whether the file at path is long enough for what its header promises, for the libvips loader
// that claimed it ("jpegload", "pngload", "gifload", or "magickload" for BMP, XBM and, by the
// extension, TGA); true where that cannot be told cheaply, leaving the verdict to the decoder.
// Only the first frame of an animation is checked unless everyFrame.
bool IsComplete(const std::string& path, const std::string& loader, const std::string& extension,
                bool everyFrame = false);

// Whether a PNM file (P1 to P6) holds as many samples as its header declares: binary ones at
// their size, plain ones as decimal numbers apart; and whether its header is one (decimal
// sizes and a largest value of 1 to 65535, between whitespace and comments). Enough for PFM and
// PAM, leaving the verdict to the decoder. Asked after the declared size has passed the pixel
// limit, so that a file too large for memory is refused for that, its first reason.
enum class TPnmLength { Enough, Short, BadHeader };
TPnmLength PnmLength(const std::string& path);

}   // namespace pictures
