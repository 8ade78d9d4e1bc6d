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
