#pragma once
// One picture carved as the command line asks: read INPUT (and the masks), take the seams out
// with the program's carver, insert seams where the size asked for is larger, write OUTPUT.
//
// The carver starts as a Load leaves it (a fresh carver whose first pass is the Reset pass),
// and each seam is taken out by the same RemoveColumnSeam/RemoveRowSeam that the worker calls,
// so the output matches the window's picture after the same number of seams.
//
// CarvePicture is the carving alone, on a picture and masks already in memory, so that the
// Python module carves by the very same steps as seamcarve and gets the same pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "tools/seamcarve/options.h"

// Carves options.input into options.output and returns the exit status (0); throws
// std::exception with a message a user can act on. A batch passes batchProgress, which hears
// how far the picture has got (0 to 1), and draws the bar itself; alone, the picture draws its
// own bar.
int Run(const TOptions& options, const std::function<void(double)>& batchProgress = {});

// How a carve tells how far it has got: seamcarve alone draws its bar on a terminal and says
// how many faces it found, a batch hears batchProgress and draws one bar for all its pictures,
// and the Python module, a library, says nothing.
struct TCarveReports {
    bool bar = false;
    bool faceCount = false;
    std::function<void(double)> batchProgress;
};

// What carving made: the seams taken out of the picture in place, and a new, larger picture
// when the size asked for needed seams inserted. protectedLost counts the protected pixels that
// went with the seams: the protection steers the seams around them while any way is left, so
// these are the ones that no seam could go around.
struct TCarved {
    int32_t columns = 0;
    int32_t rows = 0;
    std::optional<TIEBitmap> enlarged;
    int64_t protectedLost = 0;
};

// The size that carving a picture of width x height as options ask makes, as far as it is known
// before any carving. A side that object removal alone decides (no size or count asked for it)
// is the most it can be, the picture's, and exact is false; with keep-size it is the picture's,
// the only size keep-size makes.
struct TCarvedSize {
    int64_t width = 0;
    int64_t height = 0;
    bool exact = true;
};
TCarvedSize CarvedSize(const TOptions& options, int32_t width, int32_t height);

// The most pixels a picture that carving makes may have: as many as the reader takes of a file
// with such planes (PictureReader.h: limit, MaxPicturePixels at most, each pixel counting the
// planes' bytes twice beside CarvingBytesPerPixel), since the result is carved, held and written
// as a picture read is, and an enlargement's tables grow with it. planes may be null or empty.
int64_t LargestCarvedPixels(const TPicturePlanes* planes, int64_t limit = PictureLimit());

// Throws Exception, naming options.input, for a size of more pixels than LargestCarvedPixels
// allows, so that a front end refuses it before any carving, which would otherwise grow for hours
// towards a picture that this machine cannot hold.
void CheckCarvedSize(const TOptions& options, const TCarvedSize& size,
                     const TPicturePlanes* planes, int64_t limit = PictureLimit());

// Carves picture as options ask (sizes, order, energy, faces, keep-size), steered by protect and
// remove, which are the picture's size or empty. options.removeMask says whether an object is
// to be taken out, and with options.input names things in the refusals. Throws Exception.
// planes, when given, are the picture's planes (platform/PicturePlanes.h, the picture's size):
// they ride the seams taken out and grow with the seams inserted, and on return are those of
// the result as CarvedPart gives it (the whole surface, bands cleared, with keep-size).
TCarved CarvePicture(TIEBitmap& picture, const TOptions& options, TPixelMask protect,
                     const TPixelMask& remove, const TCarveReports& reports,
                     TPicturePlanes* planes = nullptr);

// The same for a caller that keeps picture as it is: the carver is made over picture and carves
// work, a bitmap of picture's size holding the same pixels. When kept is given and no seam had
// to be inserted, the carver is handed over as the carve left it, its Reset pass done and every
// seam taken out of work, so that it can go on from there (it was never started). planes, when
// given, are picture's and are carved as above.
TCarved CarvePicture(const TIEBitmap& picture, TIEBitmap& work, const TOptions& options,
                     TPixelMask protect, const TPixelMask& remove, const TCarveReports& reports,
                     std::unique_ptr<TSeamCarver>* kept, TPicturePlanes* planes = nullptr);

// A mask file, kind ("protect" or "remove") naming it in refusals: every pixel that is not black
// marks. It must be the size of options.input (width x height), as read (upright); throws
// Exception for a file that is not a picture or has another size.
TPixelMask ReadMask(const std::string& path, const char* kind, const TOptions& options,
                    int32_t width, int32_t height);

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
