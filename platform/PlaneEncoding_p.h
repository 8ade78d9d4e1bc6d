#pragma once
// For the picture files of platform_io only: the picture an encoder is given when planes come
// with the bitmap, holding as much of them as the format can: alpha, 16-bit samples, and the
// further frames with their delays and loop count. What the format cannot hold is left out, and
// the bitmap (transparency flattened onto white, 8-bit) stands in for it.
#include <cstdint>
#include <string>

#include <vips/vips8>

#include "platform/PicturePlanes.h"
#include "PictureFormats_p.h"
#include "PicturePrivate_p.h"

namespace pictures {

// The part of the picture to write: columns x rows from firstColumn, firstRow (rows from the top).
struct TCut {
    int32_t firstColumn = 0;
    int32_t firstRow = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

// Why planes cannot go with a bitmap of width x height (a plane of another size or an unknown
// layout); empty when they can.
std::string PlanesMismatch(const TPicturePlanes& planes, int32_t width, int32_t height);

// Whether writing part of planes in format flattens transparency onto white: the full plane
// has alpha, some pixel of the part is not opaque, and the format holds no alpha.
bool FlattensTransparency(const TPicturePlanes& planes, const TFormatEntry& format,
                          const TCut& part);

// The picture to encode in format: shown (the bitmap's part, 8-bit RGB) or the full plane, and
// below it the further frames where the format holds them. framesWritten says how many frames
// it holds.
vips::VImage WithPlanes(const vips::VImage& shown, const TPicturePlanes& planes,
                        const TFormatEntry& format, const TCut& part, int32_t& framesWritten);

}   // namespace pictures
