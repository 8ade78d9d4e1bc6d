#pragma once
// The size a carve makes, known before any carving, and the largest this program makes: each
// front end refuses a larger one before it starts, rather than growing for hours towards a
// picture that this machine cannot hold.
#include <cstdint>

#include "carving/carveOrder.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"

// The size that carving a picture of width x height as order asks makes, as far as it is known
// before any carving. A side that object removal alone decides (no size or count asked for it)
// is the most it can be, the picture's, and exact is false; with keep-size it is the picture's,
// the only size keep-size makes.
struct TCarvedSize {
    int64_t width = 0;
    int64_t height = 0;
    bool exact = true;
};
TCarvedSize CarvedSize(const TCarveOrder& order, int32_t width, int32_t height);

// The most pixels a picture that carving makes may have: as many as the reader takes of a file
// with such planes (PictureReader.h: limit, MaxPicturePixels at most, each pixel counting the
// planes' bytes twice beside CarvingBytesPerPixel), since the result is carved, held and written
// as a picture read is, and an enlargement's tables grow with it. planes may be null or empty.
int64_t LargestCarvedPixels(const TPicturePlanes* planes, int64_t limit = PictureLimit());

// Throws Exception, naming the picture by pictureName, for a size of more pixels than
// LargestCarvedPixels allows.
void CheckCarvedSize(const std::string& pictureName, const TCarvedSize& size,
                     const TPicturePlanes* planes, int64_t limit = PictureLimit());
