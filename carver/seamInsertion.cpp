#include "seamInsertion.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace {
// The pixel inserted beside seam pixel a, towards its neighbour b.
void Average(const uint8_t* a, const uint8_t* b, uint8_t* to)
{
    for (int k = 0; k < 3; ++k)
        to[k] = uint8_t((a[k] + b[k] + 1) / 2);
}

bool Marked(const TPixelMask& mask, int32_t pictureRow, int32_t column)
{
    return !mask.marks.empty() && mask.marks[size_t(pictureRow) * size_t(mask.width) + column];
}

[[noreturn]] void RefuseProtected(const char* grow)
{
    throw Exception(std::string("Every further seam crosses protected pixels, so the picture "
                                "cannot be made ") +
                    grow + " without inserting pixels into the protected region.");
}
}  // namespace

TIEBitmap InsertColumnSeams(const TIEBitmap& picture, TPixelMask& protect, int32_t seams,
                            TEnergyKind energy)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    // chosen[surfaceRow * width + column]: the pixels of the seams, in the picture's columns.
    std::vector<uint8_t> chosen(size_t(width) * size_t(height));
    {
        TIEBitmap work(picture);
        TSeamCarver carver(true, work, work, nullptr);
        carver.SetMasks(protect, {});
        carver.SetEnergy(energy);
        carver.ResetPass();
        // The picture's column of each pixel in use: position p of a row is column
        // removedColumns + p.
        std::vector<std::vector<int32_t>> original(height, std::vector<int32_t>(width));
        for (std::vector<int32_t>& row : original)
            std::iota(row.begin(), row.end(), 0);
        for (int32_t seam = 0; seam < seams; ++seam) {
            const int32_t first = carver.removedColumns;
            carver.RemoveColumnSeam();
            const std::span<const int32_t> path = carver.LastSeam();
            for (int32_t row = 0; row < height; ++row) {
                // A trace into the removed band takes the first pixel in use of its row.
                std::vector<int32_t>& columns = original[size_t(row)];
                const auto at = columns.begin() + (std::max(path[size_t(row)], first) - first);
                const int32_t taken = *at;
                columns.erase(at);
                if (Marked(protect, height - 1 - row, taken))
                    RefuseProtected("wider");
                chosen[size_t(row) * size_t(width) + size_t(taken)] = 1;
            }
        }
    }
    TIEBitmap wider(width + seams, height, ie24RGB);
    TPixelMask grown{width + seams, height, {}};
    for (int32_t pictureRow = 0; pictureRow < height; ++pictureRow) {
        const uint8_t* const from = picture.GetScanLine(pictureRow);
        uint8_t* to = wider.GetScanLine(pictureRow);
        const uint8_t* const seamPixels = &chosen[size_t(height - 1 - pictureRow) * size_t(width)];
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* const pixel = from + 3 * column;
            std::copy(pixel, pixel + 3, to);
            to += 3;
            if (!protect.marks.empty())
                grown.marks.push_back(Marked(protect, pictureRow, column));
            if (!seamPixels[column])
                continue;
            Average(pixel, column + 1 < width ? pixel + 3 : pixel, to);
            to += 3;
            if (!protect.marks.empty())
                grown.marks.push_back(0);
        }
    }
    if (!protect.marks.empty())
        protect = std::move(grown);
    return wider;
}

TIEBitmap InsertRowSeams(const TIEBitmap& picture, TPixelMask& protect, int32_t seams,
                         TEnergyKind energy)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    std::vector<uint8_t> chosen(size_t(width) * size_t(height));   // [surfaceRow * width + column]
    {
        TIEBitmap work(picture);
        TSeamCarver carver(true, work, work, nullptr);
        carver.SetMasks(protect, {});
        carver.SetEnergy(energy);
        carver.ResetPass();
        // The picture's surface row of each pixel in use: position p of a column is row
        // removedRows + p.
        std::vector<std::vector<int32_t>> original(width, std::vector<int32_t>(height));
        for (std::vector<int32_t>& column : original)
            std::iota(column.begin(), column.end(), 0);
        for (int32_t seam = 0; seam < seams; ++seam) {
            const int32_t first = carver.removedRows;
            carver.RemoveRowSeam();
            const std::span<const int32_t> path = carver.LastSeam();
            for (int32_t column = 0; column < width; ++column) {
                std::vector<int32_t>& rows = original[size_t(column)];
                const auto at = rows.begin() + (std::max(path[size_t(column)], first) - first);
                const int32_t taken = *at;
                rows.erase(at);
                if (Marked(protect, height - 1 - taken, column))
                    RefuseProtected("higher");
                chosen[size_t(taken) * size_t(width) + size_t(column)] = 1;
            }
        }
    }
    // Column by column in surface rows (row 0 at the bottom): each seam pixel gets its new
    // pixel just above it.
    const int32_t newHeight = height + seams;
    TIEBitmap higher(width, newHeight, ie24RGB);
    TPixelMask grown{width, newHeight, {}};
    if (!protect.marks.empty())
        grown.marks.assign(size_t(width) * size_t(newHeight), 0);
    for (int32_t column = 0; column < width; ++column) {
        int32_t next = 0;   // the next surface row of the higher picture
        const auto at = [&](const TIEBitmap& bitmap, int32_t bitmapHeight, int32_t surfaceRow) {
            return bitmap.GetScanLine(bitmapHeight - 1 - surfaceRow) + 3 * column;
        };
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* const pixel = at(picture, height, row);
            std::copy(pixel, pixel + 3, const_cast<uint8_t*>(at(higher, newHeight, next)));
            if (!protect.marks.empty())
                grown.marks[size_t(newHeight - 1 - next) * size_t(width) + size_t(column)] =
                    Marked(protect, height - 1 - row, column);
            ++next;
            if (!chosen[size_t(row) * size_t(width) + size_t(column)])
                continue;
            const uint8_t* const above = row + 1 < height ? at(picture, height, row + 1) : pixel;
            Average(pixel, above, const_cast<uint8_t*>(at(higher, newHeight, next)));
            ++next;
        }
    }
    if (!protect.marks.empty())
        protect = std::move(grown);
    return higher;
}

TIEBitmap InsertSeams(const TIEBitmap& picture, const TPixelMask& protect, int32_t columns,
                      int32_t rows, bool rowsFirst, TEnergyKind energy)
{
    TIEBitmap current(picture);
    TPixelMask mask = protect;
    const auto grow = [&](int32_t seams, bool vertical) {
        while (seams > 0) {
            const int32_t size = vertical ? current.GetWidth() : current.GetHeight();
            const int32_t step = std::min(seams, std::max(size / 2, 1));
            current = vertical ? InsertColumnSeams(current, mask, step, energy)
                               : InsertRowSeams(current, mask, step, energy);
            seams -= step;
        }
    };
    if (rowsFirst) {
        grow(rows, false);
        grow(columns, true);
    } else {
        grow(columns, true);
        grow(rows, false);
    }
    return current;
}
