#pragma once
// What the warp should keep: a saliency map and the grid's cells with their importance.
//
// The map is half the gradient energy the carver steers by (the squared differences of each
// pixel's neighbours, channel by channel), taken on a copy of the picture averaged down to a few
// pixels a cell and then blurred over about a cell: the averaging and the blur let a texture of
// fine detail (grass, leaves, water) read as the surface it is rather than as an object, while
// an object's outline and inner structure stand out over a larger area. The other half is how
// far each blurred colour lies from the picture's mean colour: what stands out of the whole
// picture, such as a bright flower against grass that is as detailed as the flower. Each half
// is normalised per picture, so that a dim picture's objects count as much as a bright one's.
#include <cstdint>
#include <vector>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"

// Values in 0..1, rows from the top, over the picture averaged down by scale pixels a side.
struct TSaliencyMap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t scale = 1;
    std::vector<float> values;
};

// The grid a picture of width x height is cut into: cells of about cellSide pixels, square
// where the sizes allow, at most some hundred and fifty a side.
struct TWarpGrid {
    int32_t columns = 1;
    int32_t rows = 1;
    double cellSide = 1;
};
TWarpGrid WarpGrid(int32_t width, int32_t height);

TSaliencyMap Saliency(const TIEBitmap& picture, const TWarpGrid& grid);

// The cells' importance (row-major, grid.rows x grid.columns): the mean of saliency over each,
// above a small floor; and each cell's share of pixels that protect and remove mark (both empty
// or the picture's size).
struct TCellWeights {
    std::vector<double> importance;
    std::vector<double> protectedShare;
    std::vector<double> removedShare;
};
TCellWeights CellWeights(const TSaliencyMap& saliency, const TWarpGrid& grid, int32_t width,
                         int32_t height, const TPixelMask& protect, const TPixelMask& remove);

// The map as a grey picture (white important), for looking at what a warp went by.
TIEBitmap SaliencyPicture(const TSaliencyMap& saliency);
