#include "seamInsertion.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "carver/carverPlanes.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace {
// The pixel inserted beside seam pixel a, towards its neighbour b.
void Average(const uint8_t* a, const uint8_t* b, uint8_t* to)
{
    for (int k = 0; k < 3; ++k)
        to[k] = uint8_t((a[k] + b[k] + 1) / 2);
}

// One sample of a plane's value: 8 or 16 bits (the machine's order, read bytewise so that no
// alignment is assumed).
uint32_t SampleAt(const uint8_t* value, int32_t sample, int32_t sampleBytes)
{
    if (sampleBytes == 1)
        return value[sample];
    uint16_t wide;
    std::memcpy(&wide, value + 2 * sample, 2);
    return wide;
}

void SetSample(uint8_t* value, int32_t sample, int32_t sampleBytes, uint32_t to)
{
    if (sampleBytes == 1) {
        value[sample] = uint8_t(to);
        return;
    }
    const uint16_t wide = uint16_t(to);
    std::memcpy(value + 2 * sample, &wide, 2);
}

// The value inserted beside seam value a, towards its neighbour b: each sample rounded as
// Average rounds a pixel's channels, so that a plane that equals its pixels stays equal.
void AverageValue(const TCompanionPlane& plane, const uint8_t* a, const uint8_t* b, uint8_t* to)
{
    for (int32_t sample = 0; sample < plane.samples; ++sample)
        SetSample(to, sample, plane.sampleBytes,
                  (SampleAt(a, sample, plane.sampleBytes) + SampleAt(b, sample, plane.sampleBytes) + 1) / 2);
}

// The plane made as InsertColumnSeams makes the picture: after every value of the seams (chosen,
// in surface rows) its average with its right neighbour, or with itself at the edge.
void GrowPlaneColumns(TCompanionPlane& plane, const std::vector<uint8_t>& chosen, int32_t seams)
{
    const int32_t width = plane.width;
    const int32_t height = plane.height;
    const size_t pixel = plane.PixelBytes();
    TCompanionPlane wider(width + seams, height, plane.samples, plane.sampleBytes);
    for (int32_t pictureRow = 0; pictureRow < height; ++pictureRow) {
        const uint8_t* const from = plane.Row(pictureRow);
        uint8_t* to = wider.Row(pictureRow);
        const uint8_t* const seamPixels = &chosen[size_t(height - 1 - pictureRow) * size_t(width)];
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* const value = from + pixel * size_t(column);
            to = std::copy(value, value + pixel, to);
            if (!seamPixels[column])
                continue;
            AverageValue(plane, value, column + 1 < width ? value + pixel : value, to);
            to += pixel;
        }
    }
    plane = std::move(wider);
}

// As InsertRowSeams makes the picture: above every value of the seams its average with the one
// above it, or with itself at the top. Row by row in surface order (row 0 at the bottom), each
// column keeping the next row of the higher plane it fills.
void GrowPlaneRows(TCompanionPlane& plane, const std::vector<uint8_t>& chosen, int32_t seams)
{
    const int32_t width = plane.width;
    const int32_t height = plane.height;
    const int32_t newHeight = height + seams;
    const size_t pixel = plane.PixelBytes();
    TCompanionPlane higher(width, newHeight, plane.samples, plane.sampleBytes);
    std::vector<int32_t> next(size_t(width), 0);   // surface rows of the higher plane
    const auto at = [&](int32_t surfaceRow, int32_t column) {
        return higher.Row(newHeight - 1 - surfaceRow) + pixel * size_t(column);
    };
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = plane.Row(height - 1 - row);
        const uint8_t* const above = plane.Row(height - 1 - std::min(row + 1, height - 1));
        const uint8_t* const seamPixels = &chosen[size_t(row) * size_t(width)];
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* const value = line + pixel * size_t(column);
            std::copy(value, value + pixel, at(next[size_t(column)]++, column));
            if (seamPixels[column])
                AverageValue(plane, value, above + pixel * size_t(column),
                             at(next[size_t(column)]++, column));
        }
    }
    plane = std::move(higher);
}

void GrowPlanes(TPicturePlanes* planes, const std::vector<uint8_t>& chosen, int32_t seams,
                bool vertical)
{
    if (!planes)
        return;
    for (TCompanionPlane* plane : planes->All())
        (vertical ? GrowPlaneColumns : GrowPlaneRows)(*plane, chosen, seams);
}

// Carried marks made as InsertColumnSeams makes the picture: after every mark of the seams its
// own copy.
void CarryColumns(TPixelMask* carried, const std::vector<uint8_t>& chosen, int32_t seams)
{
    if (!carried || carried->marks.empty())
        return;
    const int32_t width = carried->width;
    const int32_t height = carried->height;
    TPixelMask wider{width + seams, height, {}};
    wider.marks.reserve(size_t(width + seams) * size_t(height));
    for (int32_t pictureRow = 0; pictureRow < height; ++pictureRow) {
        const uint8_t* const marks = &carried->marks[size_t(pictureRow) * size_t(width)];
        const uint8_t* const seamPixels = &chosen[size_t(height - 1 - pictureRow) * size_t(width)];
        for (int32_t column = 0; column < width; ++column) {
            wider.marks.push_back(marks[column]);
            if (seamPixels[column])
                wider.marks.push_back(marks[column]);
        }
    }
    *carried = std::move(wider);
}

// As InsertRowSeams makes the picture: above every mark of the seams its own copy, column by
// column in surface rows (row 0 at the bottom).
void CarryRows(TPixelMask* carried, const std::vector<uint8_t>& chosen, int32_t seams)
{
    if (!carried || carried->marks.empty())
        return;
    const int32_t width = carried->width;
    const int32_t height = carried->height;
    const int32_t newHeight = height + seams;
    TPixelMask higher{width, newHeight, std::vector<uint8_t>(size_t(width) * size_t(newHeight))};
    for (int32_t column = 0; column < width; ++column) {
        int32_t next = 0;   // the next surface row of the higher marks
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t mark = carried->marks[size_t(height - 1 - row) * size_t(width) + size_t(column)];
            const int32_t copies = chosen[size_t(row) * size_t(width) + size_t(column)] ? 2 : 1;
            for (int32_t copy = 0; copy < copies; ++copy, ++next)
                higher.marks[size_t(newHeight - 1 - next) * size_t(width) + size_t(column)] = mark;
        }
    }
    *carried = std::move(higher);
}

// An animation's frames alone, for the carver that finds the seams: it chooses them on every
// frame, as removal does, and the other planes need not ride its seams.
TPicturePlanes FramesOf(const TPicturePlanes* planes)
{
    TPicturePlanes frames;
    if (planes)
        frames.frames = planes->frames;
    return frames;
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
                            TEnergyKind energy, TPicturePlanes* planes, TPixelMask* carried,
                            const std::function<void()>& seamFound)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    if (planes)
        CheckPlanes(*planes, width, height);
    // chosen[surfaceRow * width + column]: the pixels of the seams, in the picture's columns.
    std::vector<uint8_t> chosen(size_t(width) * size_t(height));
    {
        TIEBitmap work(picture);
        TSeamCarver carver(true, work, work, nullptr);
        carver.SetMasks(protect, {});
        carver.SetEnergy(energy);
        carver.SetPlanes(FramesOf(planes));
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
            if (seamFound)
                seamFound();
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
    GrowPlanes(planes, chosen, seams, true);
    CarryColumns(carried, chosen, seams);
    return wider;
}

TIEBitmap InsertRowSeams(const TIEBitmap& picture, TPixelMask& protect, int32_t seams,
                         TEnergyKind energy, TPicturePlanes* planes, TPixelMask* carried,
                         const std::function<void()>& seamFound)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    if (planes)
        CheckPlanes(*planes, width, height);
    std::vector<uint8_t> chosen(size_t(width) * size_t(height));   // [surfaceRow * width + column]
    {
        TIEBitmap work(picture);
        TSeamCarver carver(true, work, work, nullptr);
        carver.SetMasks(protect, {});
        carver.SetEnergy(energy);
        carver.SetPlanes(FramesOf(planes));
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
            if (seamFound)
                seamFound();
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
    GrowPlanes(planes, chosen, seams, false);
    CarryRows(carried, chosen, seams);
    return higher;
}

TIEBitmap InsertSeams(const TIEBitmap& picture, const TPixelMask& protect, int32_t columns,
                      int32_t rows, bool rowsFirst, TEnergyKind energy, TPicturePlanes* planes,
                      TPixelMask* carried, const std::function<void()>& seamFound)
{
    TIEBitmap current(picture);
    TPixelMask mask = protect;
    const auto grow = [&](int32_t seams, bool vertical) {
        while (seams > 0) {
            const int32_t size = vertical ? current.GetWidth() : current.GetHeight();
            const int32_t step = std::min(seams, std::max(size / 2, 1));
            current = vertical ? InsertColumnSeams(current, mask, step, energy, planes, carried,
                                                   seamFound)
                               : InsertRowSeams(current, mask, step, energy, planes, carried,
                                                seamFound);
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
