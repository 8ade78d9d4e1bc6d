/*
 * Enlarges a picture by placing beside each pixel of the carver's seams an average of that pixel
 * and its neighbour. PlainInsertSeams splits the wanted columns and rows into steps and feeds each
 * step's result into the next. Step lets a TPlainCarver remove the seams from its own copy, traces
 * each one back to the picture's original pixels, and then builds the larger picture from the
 * unchanged source. Mask and planes must match the picture in size, so each step grows them along
 * with it.
 */
#include "PlainInsertion.h"

#include <cstring>
#include <vector>

#include "platform/Exception.h"
#include "reference/PlainCarver.h"

namespace {
// Channel k of the pixel at (surface row, column) of a bitmap: surface row 0 is the bottom row.
uint8_t& Channel(TIEBitmap& bitmap, int32_t row, int32_t column, int32_t k)
{
    return bitmap.GetScanLine(bitmap.GetHeight() - 1 - row)[3 * column + k];
}

// Sample k of a plane's value at (surface row, column), 8 or 16 bits.
uint32_t Sample(const TCompanionPlane& plane, int32_t row, int32_t column, int32_t k)
{
    const uint8_t* const at = plane.Row(plane.height - 1 - row) + plane.PixelBytes() * size_t(column) +
                              size_t(k) * size_t(plane.sampleBytes);
    if (plane.sampleBytes == 1)
        return at[0];
    // Copied out rather than read through a cast pointer, since the address need not be aligned
    // for 16 bits.
    uint16_t sample;
    std::memcpy(&sample, at, 2);
    return sample;
}

// Writes where Sample reads. The value is cut to the sample's size, which loses nothing for an
// average of two samples of that size.
void SetSample(TCompanionPlane& plane, int32_t row, int32_t column, int32_t k, uint32_t value)
{
    uint8_t* const at = plane.Row(plane.height - 1 - row) + plane.PixelBytes() * size_t(column) +
                        size_t(k) * size_t(plane.sampleBytes);
    if (plane.sampleBytes == 1) {
        at[0] = uint8_t(value);
        return;
    }
    const uint16_t sample = uint16_t(value);
    std::memcpy(at, &sample, 2);
}

// An empty mask protects nothing, whatever its size. Otherwise marks start at the picture's top
// row: with height 4 and width 5, surface row 0, column 2 is index 3 * 5 + 2 = 17.
bool Protected(const TPixelMask& protect, int32_t row, int32_t column)
{
    if (protect.marks.empty())
        return false;
    return protect.marks[size_t(protect.height - 1 - row) * size_t(protect.width) + size_t(column)];
}

// One step of `seams` seams. vertical: seams of columns, else of rows. protect grows with it.
TIEBitmap Step(const TIEBitmap& picture, TPixelMask& protect, int32_t seams, bool vertical,
               TEnergyKind energy, TPicturePlanes* planes)
{
    TIEBitmap source(picture);
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    // doubled[row][column]: the pixel is on one of the seams.
    std::vector<std::vector<bool>> doubled(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width)));
    TPlainCarver plain(picture);
    plain.SetMasks(protect, {});
    plain.SetEnergy(energy);
    if (planes) {   // an animation's seams are chosen on all its frames
        TPicturePlanes frames;
        frames.frames = planes->frames;
        plain.SetPlanes(frames);
    }
    // Mask, energy and planes take effect only at Reset, so all of them must be set before it.
    plain.Reset();
    // place[row][column]: the picture's own column (row) of the pixel there now, -1 once it is
    // gone; removals move these exactly as they move the pixels.
    std::vector<std::vector<int32_t>> place(static_cast<size_t>(height), std::vector<int32_t>(static_cast<size_t>(width)));
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            place[row][column] = vertical ? column : row;
    for (int32_t seam = 0; seam < seams; ++seam) {
        if (vertical) {
            // Read before the removal: this is the left end of the columns in use while the seam's
            // pixels were still in place, as the trace and the shift need it.
            const int32_t first = plain.removedColumns;
            plain.RemoveColumnSeam();
            int32_t column = plain.seamColumn;
            for (int32_t row = plain.lastRow; row >= 0; --row) {
                // Only the column taken is held inside the part in use; the trace goes on from the
                // column as the steps give it.
                const int32_t taken = column > first ? column : first;
                const int32_t original = place[row][taken];
                if (Protected(protect, row, original))
                    throw Exception("a seam crosses a protected pixel");
                doubled[row][original] = true;
                // Closes the gap from the left. With place 0 1 2 3, first 0 and taken 2, the row
                // becomes -1 0 1 3, so a next seam at column 2 finds original column 1 and no
                // pixel is doubled twice.
                for (int32_t a = taken; a > first; --a)
                    place[row][a] = place[row][a - 1];
                place[row][first] = -1;
                if (row > 0)
                    column = column + plain.columnSteps[row][column];
            }
        } else {
            // The same trace turned on its side: it runs from the last column to the first, and
            // the pixels below the seam move up one surface row.
            const int32_t first = plain.removedRows;
            plain.RemoveRowSeam();
            int32_t row = plain.seamRow;
            for (int32_t column = plain.lastColumn; column >= 0; --column) {
                const int32_t taken = row > first ? row : first;
                const int32_t original = place[taken][column];
                if (Protected(protect, original, column))
                    throw Exception("a seam crosses a protected pixel");
                doubled[original][column] = true;
                for (int32_t a = taken; a > first; --a)
                    place[a][column] = place[a - 1][column];
                place[first][column] = -1;
                if (column > 0)
                    row = row + plain.rowSteps[row][column];
            }
        }
    }
    // The larger picture: every pixel, and after each seam pixel (to its right, or above it)
    // the average of it and its next neighbour that way, or itself at the edge.
    const int32_t newWidth = vertical ? width + seams : width;
    const int32_t newHeight = vertical ? height : height + seams;
    TIEBitmap larger(newWidth, newHeight, ie24RGB);
    TPixelMask grown{newWidth, newHeight, {}};
    if (!protect.marks.empty())
        grown.marks.assign(size_t(newWidth) * size_t(newHeight), 0);
    std::vector<TCompanionPlane*> sourcePlanes;
    std::vector<TCompanionPlane> largerPlanes;
    if (planes)
        sourcePlanes = planes->All();
    for (const TCompanionPlane* plane : sourcePlanes)
        largerPlanes.emplace_back(newWidth, newHeight, plane->samples, plane->sampleBytes);
    const auto put = [&](int32_t row, int32_t column, int32_t toRow, int32_t toColumn,
                         int32_t nextRow, int32_t nextColumn, bool inserted) {
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t here = Channel(source, row, column, k);
            const int32_t next = Channel(source, nextRow, nextColumn, k);
            // The average rounds halves up: 10 and 13 give 12.
            Channel(larger, toRow, toColumn, k) = uint8_t(inserted ? (here + next + 1) / 2 : here);
        }
        for (size_t plane = 0; plane < sourcePlanes.size(); ++plane)
            for (int32_t k = 0; k < sourcePlanes[plane]->samples; ++k) {
                const uint32_t here = Sample(*sourcePlanes[plane], row, column, k);
                const uint32_t next = Sample(*sourcePlanes[plane], nextRow, nextColumn, k);
                SetSample(largerPlanes[plane], toRow, toColumn, k,
                          inserted ? (here + next + 1) / 2 : here);
            }
        // Only original pixels hand on their protection. Inserted ones keep 0, so a seam of a
        // later step may cross them.
        if (!protect.marks.empty() && !inserted)
            grown.marks[size_t(newHeight - 1 - toRow) * size_t(newWidth) + size_t(toColumn)] =
                Protected(protect, row, column);
    };
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            // How many seam pixels come before this one in its row (column).
            int32_t before = 0;
            if (vertical)
                for (int32_t c = 0; c < column; ++c)
                    before += doubled[row][c];
            else
                for (int32_t r = 0; r < row; ++r)
                    before += doubled[r][column];
            // Each seam pixel already passed pushes this one a place further. With columns 1 and 3
            // doubled in a row of 5, the originals land at 0, 1, 3, 4 and 6, and the new pixels
            // fill 2 and 5.
            const int32_t toRow = vertical ? row : row + before;
            const int32_t toColumn = vertical ? column + before : column;
            put(row, column, toRow, toColumn, row, column, false);
            if (!doubled[row][column])
                continue;
            // At the edge the pixel is its own neighbour, and the average (2 * here + 1) / 2 gives
            // back its value.
            if (vertical)
                put(row, column, toRow, toColumn + 1, row, column + 1 < width ? column + 1 : column,
                    true);
            else
                put(row, column, toRow + 1, toColumn, row + 1 < height ? row + 1 : row, column,
                    true);
        }
    if (!protect.marks.empty())
        protect = grown;
    // The caller's planes are replaced only after the last pixel is placed, since put reads the
    // old ones throughout.
    for (size_t plane = 0; plane < sourcePlanes.size(); ++plane)
        *sourcePlanes[plane] = std::move(largerPlanes[plane]);
    return larger;
}
}  // namespace

TIEBitmap PlainInsertSeams(const TIEBitmap& picture, const TPixelMask& protect, int32_t columns,
                           int32_t rows, bool rowsFirst, TEnergyKind energy,
                           TPicturePlanes* planes)
{
    TIEBitmap current(picture);
    TPixelMask mask = protect;
    for (int32_t pass = 0; pass < 2; ++pass) {
        // With rowsFirst false, pass 0 inserts columns and pass 1 rows; with it true, the two
        // swap.
        const bool vertical = (pass == 0) != rowsFirst;
        int32_t seams = vertical ? columns : rows;
        while (seams > 0) {
            const int32_t size = vertical ? current.GetWidth() : current.GetHeight();
            // The size is measured again for each step. Adding 9 columns to a width of 10 takes 5,
            // then 4, because half of 15 is more than what is left. A width of 1 halves to 0 and
            // is raised to 1, or the loop would not end.
            int32_t step = size / 2;
            if (step < 1)
                step = 1;
            if (step > seams)
                step = seams;
            current = Step(current, mask, step, vertical, energy, planes);
            seams -= step;
        }
    }
    return current;
}
