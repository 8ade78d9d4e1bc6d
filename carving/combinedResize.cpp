#include "combinedResize.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "warp/warpSaliency.h"

TPixelMask ContentMask(const TIEBitmap& picture, const TPixelMask& protect,
                       const TPixelMask& remove, double level)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    assert((protect.marks.empty() || (protect.width == width && protect.height == height)) &&
           (remove.marks.empty() || (remove.width == width && remove.height == height)) &&
           "masks of the picture's size");
    const TSaliencyMap saliency = Saliency(picture, WarpGrid(width, height));
    TPixelMask content{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row) {
        const float* const values =
            &saliency.values[size_t(row / saliency.scale) * size_t(saliency.width)];
        uint8_t* const line = &content.marks[size_t(row) * size_t(width)];
        for (int32_t column = 0; column < width; ++column)
            line[column] = values[column / saliency.scale] >= float(level);
    }
    // What is marked decides over the map: protected pixels are to be kept whatever they show,
    // and pixels marked for removal are there to be taken.
    for (size_t at = 0; at < protect.marks.size(); ++at)
        content.marks[at] |= protect.marks[at] != 0;
    for (size_t at = 0; at < remove.marks.size(); ++at)
        if (remove.marks[at] != 0)
            content.marks[at] = 0;
    return content;
}

TSeamMask::TSeamMask(TPixelMask mask)
    : width(mask.width), height(mask.height), stride(mask.width), marks(std::move(mask.marks))
{
}

double TSeamMask::ColumnSeamShare(std::span<const int32_t> trace, int32_t removedColumns,
                                  int32_t removedRows, int32_t surfaceHeight) const
{
    if (marks.empty())
        return 0;
    int32_t marked = 0;
    for (int32_t surfaceRow = removedRows; surfaceRow < surfaceHeight; ++surfaceRow)
        marked += marks[size_t(surfaceHeight - 1 - surfaceRow) * size_t(stride) +
                        size_t(trace[size_t(surfaceRow)] - removedColumns)] != 0;
    return double(marked) / double(height);
}

double TSeamMask::RowSeamShare(std::span<const int32_t> trace, int32_t removedColumns,
                               int32_t surfaceHeight) const
{
    if (marks.empty())
        return 0;
    int32_t marked = 0;
    for (int32_t column = 0; column < width; ++column)
        marked += marks[size_t(surfaceHeight - 1 - trace[size_t(removedColumns + column)]) *
                            size_t(stride) +
                        size_t(column)] != 0;
    return double(marked) / double(width);
}

// The carver moves the pixels left of the seam one to the right, into the band: the pixels in
// use keep their order, so here the ones right of the seam move one to the left. A vertical
// seam's trace holds a column for every surface row; the rows in use are removedRows up, picture
// row surfaceHeight - 1 - surfaceRow.
void TSeamMask::RemoveColumnSeam(std::span<const int32_t> trace, int32_t removedColumns,
                                 int32_t removedRows, int32_t surfaceHeight)
{
    if (marks.empty())
        return;
    for (int32_t surfaceRow = removedRows; surfaceRow < surfaceHeight; ++surfaceRow) {
        uint8_t* const line = &marks[size_t(surfaceHeight - 1 - surfaceRow) * size_t(stride)];
        const int32_t column = trace[size_t(surfaceRow)] - removedColumns;
        std::memmove(line + column, line + column + 1, size_t(width - 1 - column));
    }
    --width;
}

// Likewise the rows below a horizontal seam move one up in each column; taken row by row, each
// row takes the marks of the row below it in the columns where the seam lies above.
void TSeamMask::RemoveRowSeam(std::span<const int32_t> trace, int32_t removedColumns,
                              int32_t surfaceHeight)
{
    if (marks.empty())
        return;
    std::vector<int32_t> seamRows(static_cast<size_t>(width));
    for (int32_t column = 0; column < width; ++column)
        seamRows[size_t(column)] = surfaceHeight - 1 - trace[size_t(removedColumns + column)];
    for (int32_t row = 0; row + 1 < height; ++row) {
        uint8_t* const line = &marks[size_t(row) * size_t(stride)];
        const uint8_t* const below = line + stride;
        for (int32_t column = 0; column < width; ++column)
            if (row >= seamRows[size_t(column)])
                line[column] = below[column];
    }
    --height;
}

TPixelMask TSeamMask::Mask() const
{
    if (marks.empty())
        return {};
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&mask.marks[size_t(row) * size_t(width)], &marks[size_t(row) * size_t(stride)],
                    size_t(width));
    return mask;
}

TMargins EmptyMargins(const TPixelMask& content, bool columns, int32_t wanted)
{
    if (content.marks.empty())
        return {};
    const int32_t lines = columns ? content.width : content.height;
    const int32_t across = columns ? content.height : content.width;
    const auto empty = [&](int32_t line) {
        for (int32_t at = 0; at < across; ++at) {
            const int32_t row = columns ? at : line;
            const int32_t column = columns ? line : at;
            if (content.marks[size_t(row) * size_t(content.width) + size_t(column)] != 0)
                return false;
        }
        return true;
    };
    int32_t first = 0;
    while (first < lines && empty(first))
        ++first;
    if (first == lines)
        return {};
    int32_t last = 0;
    while (empty(lines - 1 - last))
        ++last;
    wanted = std::max(wanted, 0);
    if (first + last <= wanted)
        return {first, last};
    // Both sides give in proportion to what they have, so the content stays where it stood
    // within what is left.
    const int32_t fromFirst = int32_t(int64_t(wanted) * first / (first + last));
    return {fromFirst, wanted - fromFirst};
}
