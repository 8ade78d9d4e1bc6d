#pragma once
// One picture carved as a TCarveOrder asks, in memory: the marked object taken out
// (objectRemoval.h), the seams taken out, seams inserted where the size asked is larger.
//
// The carver starts as a Load leaves it (a fresh carver whose first pass is the Reset pass),
// and each seam is taken out by the same RemoveColumnSeam/RemoveRowSeam that the worker calls,
// so the result matches the window's picture after the same number of seams. seamcarve, the
// Python module and the window's Resize all carve through here, and so get the same pixels.
#include <cstdint>
#include <memory>
#include <optional>

#include "carving/carveOrder.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

class TSeamCarver;

// What carving made: the seams taken out of the picture in place, and a new, larger picture
// when the size asked for needed seams inserted. protectedLost counts the protected pixels that
// went with the seams: the protection steers the seams around them while any way is left, so
// these are the ones that no seam could go around. The combined method's result is always
// the new picture; columns and rows then count the seams it took out before the warp.
struct TCarved {
    int32_t columns = 0;
    int32_t rows = 0;
    std::optional<TIEBitmap> enlarged;
    int64_t protectedLost = 0;
};

// Carves picture as order asks; its masks are the picture's size or empty. Throws Exception,
// naming the picture and the object by their names in the order, and whatever the listener
// throws. planes, when given, are the picture's planes (platform/PicturePlanes.h, the picture's
// size): they ride the seams taken out and grow with the seams inserted, and on return are
// those of the result as CarvedPart gives it (the whole surface, bands cleared, with keep-size).
TCarved CarvePicture(TIEBitmap& picture, const TCarveOrder& order,
                     const TCarveListener& listener = {}, TPicturePlanes* planes = nullptr);

// The same for a caller that keeps picture as it is: the carver is made over picture and carves
// work, a bitmap of picture's size holding the same pixels. When kept is given and no seam had
// to be inserted, the carver is handed over as the carve left it, its Reset pass done and every
// seam taken out of work, so that it can go on from there (it was never started). planes, when
// given, are picture's and are carved as above. marks, when given and seams had to be inserted,
// are set to the marks of the larger picture (TMark values, pixelMasks.h): the pixels still
// protected or marked for removal keep their marks, and each inserted pixel carries the mark of
// the pixel it was made from; empty when nothing marked is left. Left as they are otherwise.
TCarved CarvePicture(const TIEBitmap& picture, TIEBitmap& work, const TCarveOrder& order,
                     const TCarveListener& listener, std::unique_ptr<TSeamCarver>* kept,
                     TPicturePlanes* planes = nullptr, TPixelMask* marks = nullptr);

// Where the result lies after CarvePicture: which bitmap, and its part in use (rows from the
// top). Keep-size shows the whole picture with the removed seams as black bands.
struct TCarvedPart {
    const TIEBitmap& bitmap;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

TCarvedPart CarvedPart(const TCarved& carved, const TIEBitmap& picture, bool keepSize);
