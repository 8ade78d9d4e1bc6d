#pragma once
// For the picture files of platform_io only: what a file holds beyond the 24-bit bitmap (alpha,
// samples of more than 8 bits, the further frames of an animation) read into TPicturePlanes
// beside the bitmap, in the same pass over the file, each plane upright as the bitmap is.
#include <cstdint>

#include <vips/vips8>

#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "PictureDecoding_p.h"
#include "PicturePrivate_p.h"

namespace pictures {

// How long a frame is shown when nobody says, in milliseconds.
constexpr int32_t UnsaidFrameDelay = 100;

// Whether the loader reads animations, whose frames are asked for with n = -1 and come one
// below the other, each composed onto the animation's canvas as a viewer shows it.
bool ReadsAnimations(const char* loader);

// The frames of a picture loaded with every page, and the first of them.
int32_t FrameCount(const vips::VImage& image);
vips::VImage FirstFrame(const vips::VImage& image);

// The bytes a pixel of the planes will take (full and frames), from the header alone, so that a
// file whose planes would not fit is refused before anything is decoded.
int64_t PlaneBytesPerPixel(const vips::VImage& first, int32_t frames);

// Decodes the first frame into the bitmap (exactly as ToBitmap(ToSrgb8(first)) would) and the
// planes beside it, which it empties first; image is the whole file as loaded, every frame of it.
TIEBitmap ReadWithPlanes(const vips::VImage& image, const TPlacement& placement,
                         TPicturePlanes& planes);

}   // namespace pictures
