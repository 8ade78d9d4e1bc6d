#include "Warp.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <numeric>
#include <string>
#include <utility>

#include "platform/Exception.h"
#include "warp/warpPlan.h"
#include "warp/warpResample.h"
#include "warp/warpSaliency.h"
#include "warp/warpSolver.h"

namespace {

// The least share of the uniform scale a cell may keep: small enough to let unimportant cells
// give nearly all, large enough that every cell still holds a positive size.
constexpr double leastScale = 0.1;
// The as-similar energy alone lets a picture full of detail shrink whole and give its height to
// the few rows that hold nothing (a sky grows tall when only the width is asked smaller); an
// equal share of the as-rigid energy keeps the rows near their height then, and the other way
// round, while the salient cells still scale alike in both directions where they can.
constexpr double rigidShare = 1;
// How much more a protected cell's size counts than the most salient content's shape.
constexpr double protectWeight = 40;
// How hard a cell marked for removal is pulled to the least size, against the same.
constexpr double removeWeight = 16;
// A small pull of every column and row towards the uniform scale, against a cell of the
// lowest importance: it makes the minimiser unique where cells carry no weight at all.
constexpr double regularityShare = 0.01;

void CheckMask(const TPixelMask& mask, const TIEBitmap& picture, const char* kind)
{
    if (mask.marks.empty())
        return;
    if (mask.width != picture.GetWidth() || mask.height != picture.GetHeight() ||
        mask.marks.size() != size_t(mask.width) * size_t(mask.height))
        throw Exception("The " + std::string(kind) + " marks are " + std::to_string(mask.width) +
                        " x " + std::to_string(mask.height) + " pixels, but the picture is " +
                        std::to_string(picture.GetWidth()) + " x " +
                        std::to_string(picture.GetHeight()) + ".");
}

TSampleRows BitmapRows(TIEBitmap& bitmap)
{
    TSampleRows rows;
    rows.width = bitmap.GetWidth();
    for (int32_t row = 0; row < bitmap.GetHeight(); ++row)
        rows.rows.push_back(bitmap.GetScanLine(row));
    return rows;
}

TSampleRows PlaneRows(TCompanionPlane& plane)
{
    TSampleRows rows;
    rows.width = plane.width;
    rows.samples = plane.samples;
    rows.sampleBytes = plane.sampleBytes;
    // Grey with alpha, or RGBA: the last sample is the coverage.
    rows.alpha = plane.samples == 2 || plane.samples == 4;
    for (int32_t row = 0; row < plane.height; ++row)
        rows.rows.push_back(plane.Row(row));
    return rows;
}

}   // namespace

TWarpAxis::TWarpAxis(int32_t sourceSize, int32_t targetSize, std::vector<double> cellSizes)
    : sourceSize(sourceSize), targetSize(targetSize), sizes(std::move(cellSizes))
{
    assert(sourceSize > 0 && targetSize > 0 && !sizes.empty() && "a map between real sizes");
    // The sizes are scaled to sum to the target exactly, whatever the solve's rounding left.
    const double sum = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    for (double& size : sizes)
        size *= targetSize / sum;
    starts.resize(sizes.size() + 1);
    starts[0] = 0;
    for (size_t cell = 0; cell < sizes.size(); ++cell)
        starts[cell + 1] = starts[cell] + sizes[cell];
    starts.back() = targetSize;
}

double TWarpAxis::SourceOf(double target) const
{
    const double cellSource = double(sourceSize) / double(sizes.size());
    target = std::clamp(target, 0.0, double(targetSize));
    const size_t cell = std::min<size_t>(
        sizes.size() - 1, size_t(std::upper_bound(starts.begin(), starts.end(), target) -
                                 starts.begin() - 1));
    return double(cell) * cellSource + (target - starts[cell]) * cellSource / sizes[cell];
}

double TWarpAxis::TargetOf(double source) const
{
    const double cellSource = double(sourceSize) / double(sizes.size());
    source = std::clamp(source, 0.0, double(sourceSize));
    const size_t cell = std::min<size_t>(sizes.size() - 1, size_t(source / cellSource));
    return starts[cell] + (source - double(cell) * cellSource) * sizes[cell] / cellSource;
}

TWarpPlan WarpPlan(const TIEBitmap& picture, const TWarpRequest& request)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    if (width < 1 || height < 1)
        throw Exception("An empty picture cannot be warped.");
    if (request.width < 1 || request.height < 1)
        throw Exception("A warp needs a size of at least 1 x 1 pixels, not " +
                        std::to_string(request.width) + " x " + std::to_string(request.height) +
                        ".");
    CheckMask(request.protect, picture, "protect");
    CheckMask(request.remove, picture, "remove");

    TWarpPlan plan;
    plan.width = width;
    plan.height = height;
    plan.targetWidth = request.width;
    plan.targetHeight = request.height;
    const TWarpGrid grid = WarpGrid(width, height);
    const TCellWeights weights = CellWeights(Saliency(picture, grid), grid, width, height,
                                             request.protect, request.remove);
    TWarpProblem& problem = plan.problem;
    problem.columns = grid.columns;
    problem.rows = grid.rows;
    problem.energy = request.energy;
    problem.rigidShare = rigidShare;
    problem.meanU = double(request.width) / width;
    problem.meanV = double(request.height) / height;
    problem.lowU = leastScale * problem.meanU;
    problem.lowV = leastScale * problem.meanV;
    const size_t cells = weights.importance.size();
    problem.importance.resize(cells);
    for (size_t cell = 0; cell < cells; ++cell) {
        // What is marked for removal weighs nothing.
        const double kept = weights.removedShare.empty() ? 1 : 1 - weights.removedShare[cell];
        problem.importance[cell] = weights.importance[cell] * weights.importance[cell] * kept;
    }
    if (!weights.protectedShare.empty()) {
        problem.keep.resize(cells);
        for (size_t cell = 0; cell < cells; ++cell)
            problem.keep[cell] = protectWeight * weights.protectedShare[cell];
    }
    // A removal pulls its cells to the least size along each direction that shrinks.
    if (!weights.removedShare.empty()) {
        if (request.width < width) {
            problem.shrinkU.resize(cells);
            for (size_t cell = 0; cell < cells; ++cell)
                problem.shrinkU[cell] = removeWeight * weights.removedShare[cell];
        }
        if (request.height < height) {
            problem.shrinkV.resize(cells);
            for (size_t cell = 0; cell < cells; ++cell)
                problem.shrinkV[cell] = removeWeight * weights.removedShare[cell];
        }
    }
    const double floor = *std::min_element(weights.importance.begin(), weights.importance.end());
    problem.regularity = regularityShare * floor * floor;

    return plan;
}

TWarpMap PlanMap(const TWarpPlan& plan, const TWarpSolution& solution)
{
    const double cellWidth = double(plan.width) / plan.problem.columns;
    const double cellHeight = double(plan.height) / plan.problem.rows;
    std::vector<double> columnSizes(solution.u.size()), rowSizes(solution.v.size());
    for (size_t column = 0; column < columnSizes.size(); ++column)
        columnSizes[column] = solution.u[column] * cellWidth;
    for (size_t row = 0; row < rowSizes.size(); ++row)
        rowSizes[row] = solution.v[row] * cellHeight;
    return {TWarpAxis(plan.width, plan.targetWidth, std::move(columnSizes)),
            TWarpAxis(plan.height, plan.targetHeight, std::move(rowSizes))};
}

TWarpMap PlanWarp(const TIEBitmap& picture, const TWarpRequest& request)
{
    const TWarpPlan plan = WarpPlan(picture, request);
    return PlanMap(plan, SolveWarp(plan.problem));
}

TIEBitmap ApplyWarp(const TWarpMap& map, const TIEBitmap& picture, TPicturePlanes* planes)
{
    assert(map.columns.SourceSize() == picture.GetWidth() &&
           map.rows.SourceSize() == picture.GetHeight() && "a map made for this picture");
    const int32_t width = map.columns.TargetSize();
    const int32_t height = map.rows.TargetSize();
    const TWarpTaps across = WarpTaps(map.columns);
    const TWarpTaps down = WarpTaps(map.rows);
    TIEBitmap warped(width, height, ie24RGB);
    // The rows are only read: the bitmap hands out writable rows alone.
    ResampleRows(BitmapRows(const_cast<TIEBitmap&>(picture)), BitmapRows(warped), across, down);
    if (!planes)
        return warped;
    for (TCompanionPlane* const plane : planes->All()) {
        TCompanionPlane result(width, height, plane->samples, plane->sampleBytes);
        ResampleRows(PlaneRows(*plane), PlaneRows(result), across, down);
        *plane = std::move(result);
    }
    return warped;
}

TIEBitmap WarpPicture(const TIEBitmap& picture, const TWarpRequest& request,
                      TPicturePlanes* planes)
{
    return ApplyWarp(PlanWarp(picture, request), picture, planes);
}

TWarpSize RemovalSize(const TPixelMask& remove, int32_t width, int32_t height)
{
    TExtentBuilder extent;
    for (int32_t row = 0; row < remove.height; ++row)
        for (int32_t column = 0; column < remove.width; ++column)
            if (remove.marks[size_t(row) * size_t(remove.width) + size_t(column)] != 0)
                extent.Add(row, column);
    const TMarkedExtent marked = extent.Extent();
    if (marked.pixels == 0)
        return {width, height};
    if (ObjectRemovalDirection(marked) == TSeamDirection::Columns)
        return {std::max(1, width - marked.columns), height};
    return {width, std::max(1, height - marked.rows)};
}
