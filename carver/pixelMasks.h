#pragma once
// Marks over a picture and where the marked pixels lie: what the window paints, the tool reads
// from mask files and the face detector finds, and what the carver steers by. Header only, so
// that code which only makes or reads marks needs no carver library.
#include <algorithm>
#include <cstdint>
#include <vector>

// What a pixel is marked as.
enum TMark : uint8_t { Unmarked = 0, Protected = 1, Removed = 2 };

// Marks over the picture as it was loaded, one byte a pixel, the top row first: a pixel is
// marked where its byte is not 0. An empty mask (no marks at all) marks nothing.
struct TPixelMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> marks;
};

// Where the pixels marked for removal lie in the picture in use: how many are left and how many
// columns and rows their bounding box spans (all 0 when none is left).
struct TMarkedExtent {
    int32_t pixels = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

// How the pixels marked for removal are spread over the lines of the picture in use: how many
// are left, and the most of them in any one row and in any one column. A vertical seam takes
// one pixel of each row, so at least fullestRow vertical seams are still needed to take them
// all; at least fullestColumn horizontal ones.
struct TMarkedLines {
    int64_t pixels = 0;
    int32_t fullestRow = 0;
    int32_t fullestColumn = 0;
};

// Counts the marked pixels of a mask (every byte that is not 0) the same way.
inline TMarkedLines MarkedLinesOf(const TPixelMask& mask)
{
    TMarkedLines lines;
    std::vector<int32_t> columnCounts(size_t(mask.marks.empty() ? 0 : mask.width), 0);
    for (int32_t row = 0; row < mask.height && !mask.marks.empty(); ++row) {
        const uint8_t* const marks = &mask.marks[size_t(row) * size_t(mask.width)];
        int32_t rowCount = 0;
        for (int32_t column = 0; column < mask.width; ++column)
            if (marks[column] != 0) {
                ++rowCount;
                lines.fullestColumn = std::max(lines.fullestColumn, ++columnCounts[size_t(column)]);
            }
        lines.pixels += rowCount;
        lines.fullestRow = std::max(lines.fullestRow, rowCount);
    }
    return lines;
}

// Builds a TMarkedExtent from marked pixels given one at a time, in any order.
class TExtentBuilder {
public:
    void Add(int32_t row, int32_t column)
    {
        ++pixels;
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }

    TMarkedExtent Extent() const
    {
        if (pixels == 0)
            return {};
        return {pixels, lastColumn - firstColumn + 1, lastRow - firstRow + 1};
    }

private:
    int32_t pixels = 0;
    int32_t firstRow = INT32_MAX;
    int32_t lastRow = INT32_MIN;
    int32_t firstColumn = INT32_MAX;
    int32_t lastColumn = INT32_MIN;
};

// Which seams take a marked object out with fewer of them: vertical ones when the object is no
// wider than it is high (as many seams as it is wide), else horizontal ones.
enum class TSeamDirection { Columns, Rows };

inline TSeamDirection ObjectRemovalDirection(const TMarkedExtent& extent)
{
    return extent.columns <= extent.rows ? TSeamDirection::Columns : TSeamDirection::Rows;
}
