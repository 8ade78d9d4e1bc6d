#pragma once
// Content-aware resizing by an axis-aligned warp: the picture is cut into a grid of columns and
// rows, each column gets a new width and each row a new height, and the picture is resampled
// through that separable, piecewise-linear map. Columns and rows that hold little (by the
// saliency map: the blurred gradient energy, the Protect and Remove marks) give most of the
// change, so shapes stay whole, and lines parallel to the axes stay straight by construction.
// Every cell keeps a positive size, so the map is strictly increasing in both directions: no
// part of the picture folds over another or vanishes.
//
// No widgets and no terminal: seamcarve and the window are layers over WarpPicture.
#include <cstdint>
#include <vector>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

// What a cell's deformation costs. As-similar-as-possible: an important cell should scale the
// same in x and in y (it may grow or shrink whole), with an equal share of the as-rigid energy
// beside it so that empty rows do not take up what full ones give. As-rigid-as-possible alone:
// it should keep its size.
enum class TWarpEnergy { AsSimilarAsPossible, AsRigidAsPossible };

// A warp asked for: the size of the result (1 pixel or more on each side, larger enlarges) and
// the marks steering it, each empty or the picture's size. Protected pixels keep their size as
// far as the rest can give (faces found are marked here, as the carver's protection takes them);
// the cells of pixels marked for removal take the most shrinking.
struct TWarpRequest {
    int32_t width = 0;
    int32_t height = 0;
    TWarpEnergy energy = TWarpEnergy::AsSimilarAsPossible;
    TPixelMask protect;
    TPixelMask remove;
};

// One direction of the map: the source's sourceSize pixels are cut into cells of equal size,
// and cell j becomes sizes[j] wide in the result (all positive, summing to targetSize).
// Coordinates are continuous: pixel p covers [p, p + 1).
class TWarpAxis {
public:
    TWarpAxis() = default;
    TWarpAxis(int32_t sourceSize, int32_t targetSize, std::vector<double> sizes);

    int32_t SourceSize() const { return sourceSize; }
    int32_t TargetSize() const { return targetSize; }
    const std::vector<double>& Sizes() const { return sizes; }
    // Where a coordinate of the result comes from in the source, and back; both strictly
    // increasing, 0 to 0 and one size to the other.
    double SourceOf(double target) const;
    double TargetOf(double source) const;

private:
    int32_t sourceSize = 0;
    int32_t targetSize = 0;
    std::vector<double> sizes;
    std::vector<double> starts;   // where each cell starts in the result, one past the last too
};

struct TWarpMap {
    TWarpAxis columns;
    TWarpAxis rows;
};

// The map for picture as request asks: the grid, its importance and the solve. Throws
// Exception for a size below 1 pixel or a mask that is not the picture's size.
TWarpMap PlanWarp(const TIEBitmap& picture, const TWarpRequest& request);

// The picture resampled through map, each pixel of the result an average of the source it
// covers (so columns shrunk strongly do not alias) or, where it enlarges, interpolated between
// its neighbours. planes, when given, are the picture's and are resampled through the same map
// into the result's size; transparent pixels lend no colour to their neighbours.
TIEBitmap ApplyWarp(const TWarpMap& map, const TIEBitmap& picture,
                    TPicturePlanes* planes = nullptr);

// PlanWarp, then ApplyWarp.
TIEBitmap WarpPicture(const TIEBitmap& picture, const TWarpRequest& request,
                      TPicturePlanes* planes = nullptr);

// The size that takes out the object remove marks when no size is asked: the picture narrower
// by the marked pixels' width, or lower by their height, whichever is fewer pixels (as object
// removal by seams chooses), at least 1 pixel. The picture's own size when nothing is marked.
struct TWarpSize {
    int32_t width = 0;
    int32_t height = 0;
};
TWarpSize RemovalSize(const TPixelMask& remove, int32_t width, int32_t height);
