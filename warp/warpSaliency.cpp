#include "warpSaliency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "warp/warpThreads.h"

namespace {

// Cells of at least this many pixels a side: smaller ones would hold too little of the picture
// for their mean saliency to say what they show.
constexpr double leastCellSide = 10;
// At most this many cells a side, so that the solve stays within milliseconds.
constexpr double mostCells = 150;
// Pixels of the averaged copy along a cell's side: enough for a cell's mean to be steady.
constexpr double samplesPerCell = 5;
// A cell with nothing in it still costs this much to deform, so none is free to vanish.
constexpr double importanceFloor = 0.08;
// The share of the map's values at or below the value taken as full saliency: a few strong
// edges do not flatten everything else.
constexpr double fullQuantile = 0.98;
// The share of the colour's distance from the picture's mean in the map, beside the gradient.
constexpr float distinctShare = 0.5f;

int32_t CellCount(int32_t size, double side)
{
    return std::clamp(int32_t(std::lround(size / side)), 1, size);
}

// Three passes of a box blur of the given radius along one direction, borders held: close to
// a Gaussian of about that deviation.
void BoxBlur(std::vector<float>& values, int32_t width, int32_t height, int32_t radius,
             bool alongRows)
{
    const int32_t length = alongRows ? width : height;
    const int32_t lines = alongRows ? height : width;
    const size_t step = alongRows ? 1 : size_t(width);
    std::vector<float> line(static_cast<size_t>(length)), sums(static_cast<size_t>(length) + 1);
    for (int32_t lineIndex = 0; lineIndex < lines; ++lineIndex) {
        float* const start = values.data() + (alongRows ? size_t(lineIndex) * size_t(width)
                                                        : size_t(lineIndex));
        for (int32_t at = 0; at < length; ++at)
            line[size_t(at)] = start[size_t(at) * step];
        for (int32_t pass = 0; pass < 3; ++pass) {
            sums[0] = 0;
            for (int32_t at = 0; at < length; ++at)
                sums[size_t(at) + 1] = sums[size_t(at)] + line[size_t(at)];
            for (int32_t at = 0; at < length; ++at) {
                const int32_t low = at - radius;
                const int32_t high = at + radius;
                // Beyond the border the edge's value repeats.
                float total = sums[size_t(std::min(high, length - 1)) + 1] -
                              sums[size_t(std::max(low, 0))];
                if (low < 0)
                    total += float(-low) * line[0];
                if (high > length - 1)
                    total += float(high - length + 1) * line[size_t(length - 1)];
                line[size_t(at)] = total / float(2 * radius + 1);
            }
        }
        for (int32_t at = 0; at < length; ++at)
            start[size_t(at) * step] = line[size_t(at)];
    }
}

// Values divided by the one at fullQuantile, held to 1; all 0 when that is 0.
void Normalise(std::vector<float>& values)
{
    std::vector<float> sorted = values;
    const size_t quantile =
        std::min(sorted.size() - 1, size_t(double(sorted.size()) * fullQuantile));
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(quantile), sorted.end());
    const float full = sorted[quantile];
    for (float& value : values)
        value = full > 0 ? std::min(1.0f, value / full) : 0.0f;
}

// Per pixel of the picture, the cell it falls in along one direction.
std::vector<int32_t> CellOfPixel(int32_t size, int32_t cells)
{
    std::vector<int32_t> cellOf(static_cast<size_t>(size));
    for (int32_t pixel = 0; pixel < size; ++pixel)
        cellOf[size_t(pixel)] =
            std::min(cells - 1, int32_t((int64_t(pixel) * 2 + 1) * cells / (int64_t(size) * 2)));
    return cellOf;
}

std::vector<double> MarkedShare(const TPixelMask& mask, const TWarpGrid& grid,
                                const std::vector<int32_t>& columnCell,
                                const std::vector<int32_t>& rowCell)
{
    if (mask.marks.empty())
        return {};
    const size_t cells = size_t(grid.columns) * size_t(grid.rows);
    std::vector<double> marked(cells, 0), pixels(cells, 0);
    for (int32_t row = 0; row < mask.height; ++row) {
        const uint8_t* const marks = &mask.marks[size_t(row) * size_t(mask.width)];
        const size_t cellRow = size_t(rowCell[size_t(row)]) * size_t(grid.columns);
        for (int32_t column = 0; column < mask.width; ++column) {
            const size_t cell = cellRow + size_t(columnCell[size_t(column)]);
            pixels[cell] += 1;
            marked[cell] += marks[column] != 0;
        }
    }
    for (size_t cell = 0; cell < cells; ++cell)
        marked[cell] /= std::max(pixels[cell], 1.0);
    return marked;
}

}   // namespace

TWarpGrid WarpGrid(int32_t width, int32_t height)
{
    const double side = std::max(leastCellSide, std::max(width, height) / mostCells);
    return {CellCount(width, side), CellCount(height, side), side};
}

TSaliencyMap Saliency(const TIEBitmap& picture, const TWarpGrid& grid)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TSaliencyMap map;
    map.scale = std::max(1, int32_t(grid.cellSide / samplesPerCell));
    const int32_t scale = map.scale;
    map.width = (width + scale - 1) / scale;
    map.height = (height + scale - 1) / scale;
    const size_t samples = size_t(map.width) * size_t(map.height);

    // The averaged copy, three channels a pixel; its rows on threads of their own.
    std::vector<float> colours(samples * 3);
    ForLines(map.height, [&](int32_t begin, int32_t end) {
        std::vector<uint32_t> sums(size_t(map.width) * 3);
        for (int32_t small = begin; small < end; ++small) {
            std::fill(sums.begin(), sums.end(), 0u);
            const int32_t firstRow = small * scale;
            const int32_t lastRow = std::min(height, firstRow + scale);
            for (int32_t row = firstRow; row < lastRow; ++row) {
                const uint8_t* const line = picture.GetScanLine(row);
                for (int32_t block = 0; block < map.width; ++block) {
                    uint32_t* const sum = &sums[size_t(block) * 3];
                    const int32_t blockEnd = std::min(width, (block + 1) * scale);
                    for (int32_t column = block * scale; column < blockEnd; ++column) {
                        sum[0] += line[3 * column];
                        sum[1] += line[3 * column + 1];
                        sum[2] += line[3 * column + 2];
                    }
                }
            }
            for (int32_t column = 0; column < map.width; ++column) {
                const int32_t across = std::min(width, (column + 1) * scale) - column * scale;
                const float count = float(across * (lastRow - firstRow));
                float* const colour =
                    &colours[(size_t(small) * size_t(map.width) + size_t(column)) * 3];
                for (int32_t channel = 0; channel < 3; ++channel)
                    colour[channel] = float(sums[size_t(column) * 3 + size_t(channel)]) / count;
            }
        }
    });

    // The gradient energy's magnitude, the picture's edges held (not black beyond them, which
    // would make every border look like an object).
    map.values.assign(samples, 0);
    const auto at = [&](int32_t row, int32_t column) {
        row = std::clamp(row, 0, map.height - 1);
        column = std::clamp(column, 0, map.width - 1);
        return &colours[(size_t(row) * size_t(map.width) + size_t(column)) * 3];
    };
    for (int32_t row = 0; row < map.height; ++row)
        for (int32_t column = 0; column < map.width; ++column) {
            const float* const left = at(row, column - 1);
            const float* const right = at(row, column + 1);
            const float* const up = at(row - 1, column);
            const float* const down = at(row + 1, column);
            float energy = 0;
            for (int32_t channel = 0; channel < 3; ++channel) {
                const float across = right[channel] - left[channel];
                const float along = down[channel] - up[channel];
                energy += across * across + along * along;
            }
            map.values[size_t(row) * size_t(map.width) + size_t(column)] = std::sqrt(energy);
        }

    const int32_t radius = std::max(1, int32_t(std::lround(grid.cellSide / scale / 2)));
    BoxBlur(map.values, map.width, map.height, radius, true);
    BoxBlur(map.values, map.width, map.height, radius, false);

    Normalise(map.values);
    // How far each blurred colour lies from the picture's mean colour: what stands out of the
    // picture as a whole, which the gradient alone does not tell from a texture behind it.
    std::vector<float> blurred(samples * 3);
    std::vector<float> channel(samples);
    double mean[3] = {0, 0, 0};
    for (int32_t c = 0; c < 3; ++c) {
        for (size_t at = 0; at < samples; ++at) {
            channel[at] = colours[at * 3 + size_t(c)];
            mean[c] += channel[at];
        }
        mean[c] /= double(samples);
        BoxBlur(channel, map.width, map.height, radius, true);
        BoxBlur(channel, map.width, map.height, radius, false);
        for (size_t at = 0; at < samples; ++at)
            blurred[at * 3 + size_t(c)] = channel[at];
    }
    std::vector<float> distinct(samples);
    for (size_t at = 0; at < samples; ++at) {
        float distance = 0;
        for (int32_t c = 0; c < 3; ++c) {
            const float apart = blurred[at * 3 + size_t(c)] - float(mean[c]);
            distance += apart * apart;
        }
        distinct[at] = std::sqrt(distance);
    }
    Normalise(distinct);
    for (size_t at = 0; at < samples; ++at)
        map.values[at] = (1 - distinctShare) * map.values[at] + distinctShare * distinct[at];
    return map;
}

TCellWeights CellWeights(const TSaliencyMap& saliency, const TWarpGrid& grid, int32_t width,
                         int32_t height, const TPixelMask& protect, const TPixelMask& remove)
{
    const size_t cells = size_t(grid.columns) * size_t(grid.rows);
    std::vector<double> sums(cells, 0), counts(cells, 0);
    for (int32_t row = 0; row < saliency.height; ++row) {
        // The cell that the sample's centre falls in.
        const double centreRow = (row + 0.5) * saliency.scale;
        const int32_t cellRow =
            std::min(grid.rows - 1, int32_t(centreRow * grid.rows / height));
        for (int32_t column = 0; column < saliency.width; ++column) {
            const double centreColumn = (column + 0.5) * saliency.scale;
            const int32_t cellColumn =
                std::min(grid.columns - 1, int32_t(centreColumn * grid.columns / width));
            const size_t cell = size_t(cellRow) * size_t(grid.columns) + size_t(cellColumn);
            sums[cell] += saliency.values[size_t(row) * size_t(saliency.width) + size_t(column)];
            counts[cell] += 1;
        }
    }
    TCellWeights weights;
    weights.importance.resize(cells);
    for (size_t cell = 0; cell < cells; ++cell)
        weights.importance[cell] =
            importanceFloor + (1 - importanceFloor) * sums[cell] / std::max(counts[cell], 1.0);
    const std::vector<int32_t> columnCell = CellOfPixel(width, grid.columns);
    const std::vector<int32_t> rowCell = CellOfPixel(height, grid.rows);
    weights.protectedShare = MarkedShare(protect, grid, columnCell, rowCell);
    weights.removedShare = MarkedShare(remove, grid, columnCell, rowCell);
    return weights;
}

TIEBitmap SaliencyPicture(const TSaliencyMap& saliency)
{
    TIEBitmap picture(saliency.width, saliency.height, ie24RGB);
    for (int32_t row = 0; row < saliency.height; ++row) {
        uint8_t* const line = picture.GetScanLine(row);
        for (int32_t column = 0; column < saliency.width; ++column) {
            const float value =
                saliency.values[size_t(row) * size_t(saliency.width) + size_t(column)];
            const uint8_t grey = uint8_t(std::lround(255 * value));
            line[3 * column] = line[3 * column + 1] = line[3 * column + 2] = grey;
        }
    }
    return picture;
}
