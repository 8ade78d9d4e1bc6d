// How much of a vertical seam search changes from one seam to the next: the measurement behind
// a search that would recompute only what changed. After each seam, the full search's tables
// (cumulative costs and steps) are compared with the previous search's tables moved as the
// pixels move (each row's cells left of the seam one column on). Prints the share of the cells
// in use whose cost or step changed, the share an interval per row covering them would span,
// the widest such interval, and the bytes per cell such a search would move against today's.
// Bytes alone do not settle it: moving a table one entry on is an overlapping copy, slower per
// byte than the search's straight run down the rows. So it also times the two: the full search,
// and the move of the two tables that such a search would need before it computed anything,
// on as many threads as the carver removes a seam with (two for a photograph on two cores).
//
//   search_band [WIDTHxHEIGHT] [SEAMS]      (default 6000x4000 20: the larger sample scaled)
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "carver/carverKernels.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

namespace {
// Bytes a cell costs, write-allocate counted: the removal moves 3 pixel and 4 energy bytes over
// half a row on average, read and written; the full search reads the energy and writes the cost
// and the step. A search that recomputes only a band must also move the costs and steps left of
// the seam with their pixels (read and written, half a row on average) and then write the band.
constexpr double RemovalBytes = (3 + 4) * 2 * 0.5;
constexpr double FullSearchBytes = 4 + 2 * 8;
constexpr double MovedTableBytes = (4 + 4) * 2 * 0.5;

struct TTables {
    std::vector<int32_t> costs;
    std::vector<int32_t> steps;
};
}  // namespace

int main(int argc, char** argv)
{
    int32_t width = 6000, height = 4000, seams = 20;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: search_band [WIDTHxHEIGHT] [SEAMS]\n");
        return 2;
    }
    if (argc > 2)
        seams = std::max(2, std::atoi(argv[2]));
    const QImage image = QImage(SAMPLES_DIR "/dandelions-1920x1080.jpg")
                             .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_BGR888);
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(picture.GetScanLine(row), image.constScanLine(row), size_t(3 * width));
    TIEBitmap viewBitmap(picture);
    TSeamCarver carver(true, picture, viewBitmap, nullptr);
    carver.ResetPass();

    const size_t cells = size_t(width) * size_t(height);
    TTables before{std::vector<int32_t>(cells), std::vector<int32_t>(cells)};
    std::vector<int32_t> seamColumns(static_cast<size_t>(height));
    double inUse = 0, changed = 0, banded = 0;
    int32_t widest = 0;
    // The carver's own choice of threads for this size, asked of a scratch area of its size.
    const int32_t lanes = TCarverScratch(width, height).lanes;
    double searchMs = 0, moveMs = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int32_t seam = 0; seam < seams; ++seam) {
        const auto searchStart = std::chrono::steady_clock::now();
        carver.FindColumnSeam();
        if (seam > 0)   // the first search also pays for first touching the tables
            searchMs += since(searchStart);
        if (seam > 0) {
            const int32_t first = carver.removedColumns;
            for (int32_t row = 1; row < height; ++row) {
                const int32_t* const oldCosts = &before.costs[size_t(row) * size_t(width)];
                const int32_t* const oldSteps = &before.steps[size_t(row) * size_t(width)];
                int32_t low = width, high = -1;
                for (int32_t column = first; column < width; ++column)
                    if (carver.cumulative[row][column] != oldCosts[column] ||
                        carver.columnSteps[row][column] != oldSteps[column]) {
                        ++changed;
                        low = std::min(low, column);
                        high = std::max(high, column);
                    }
                inUse += width - first;
                if (high >= low) {
                    banded += high - low + 1;
                    widest = std::max(widest, high - low + 1);
                }
            }
        }
        // This search's tables, then moved as the removal moves the pixels: the seam traced
        // from the last row, and in each row the cells from the first in use up to the seam
        // one column on.
        const int32_t first = carver.removedColumns;
        int32_t column = carver.seamColumn;
        for (int32_t row = height - 1; row >= 0; --row) {
            seamColumns[size_t(row)] = column;
            if (row > 0)
                column += carver.columnSteps[row][column];
        }
        // Copied whole first, so that the timed move finds the tables in memory, as it would
        // find the carver's own.
        for (int32_t row = 0; row < height; ++row) {
            std::memcpy(&before.costs[size_t(row) * size_t(width)], carver.cumulative[row],
                        sizeof(int32_t) * size_t(width));
            std::memcpy(&before.steps[size_t(row) * size_t(width)], carver.columnSteps[row],
                        sizeof(int32_t) * size_t(width));
        }
        const auto moveRows = [&](int32_t firstRow, int32_t endRow) {
            for (int32_t row = firstRow; row < endRow; ++row) {
                int32_t* const costs = &before.costs[size_t(row) * size_t(width)];
                int32_t* const steps = &before.steps[size_t(row) * size_t(width)];
                const size_t moving = size_t(seamColumns[size_t(row)] - first);
                std::memmove(costs + first + 1, costs + first, sizeof(int32_t) * moving);
                std::memmove(steps + first + 1, steps + first, sizeof(int32_t) * moving);
            }
        };
        const auto moveStart = std::chrono::steady_clock::now();
        if (lanes > 1) {
            std::thread helper(moveRows, height / 2, height);
            moveRows(0, height / 2);
            helper.join();
        } else {
            moveRows(0, height);
        }
        if (seam > 0)
            moveMs += since(moveStart);
        carver.RemoveColumnSeam();   // searches again, the same seam, and takes it out
    }
    const double bandShare = banded / inUse;
    const double today = RemovalBytes + FullSearchBytes;
    const double withBand = RemovalBytes + MovedTableBytes + bandShare * FullSearchBytes;
    std::printf("%dx%d, %d vertical seams: cells changed %.1f %%, band %.1f %% of the cells "
                "in use (widest %d columns)\n",
                width, height, seams, 100 * changed / inUse, 100 * bandShare, widest);
    std::printf("bytes a cell: today %.1f, with a band search %.1f (%.2f of today)\n", today,
                withBand, withBand / today);
    std::printf("ms a seam: the full search %.2f; moving the costs and steps with the pixels "
                "(%d thread%s) %.2f, before a band search computed anything\n",
                searchMs / (seams - 1), lanes, lanes > 1 ? "s" : "", moveMs / (seams - 1));
    return 0;
}
