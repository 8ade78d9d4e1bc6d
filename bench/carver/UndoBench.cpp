// What Undo and Redo cost on a photograph: a vertical carve of N seams (1000 by default) at
// 6000 x 4000 (the larger sample scaled up), undone and redone by putting the carver's
// snapshots back, against copying the picture and the carver's four tables once, the floor of
// any way back that rewrites them. Also the snapshot taken when a step begins (into fresh
// memory, and into the block a snapshot gone before left), and the memory a kept state holds,
// in all and for each seam.
//
//   undo_bench [--seams N] [--repeats R] [--size WIDTHxHEIGHT]
//
// Each figure is the best of R runs (3 by default); the carve itself is not timed.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "carver/carverSnapshot.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

namespace {
double Now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

template <class TRun>
double BestOf(int32_t repeats, TRun run)
{
    double best = 1e300;
    for (int32_t repeat = 0; repeat < repeats; ++repeat) {
        const double start = Now();
        run();
        best = std::min(best, Now() - start);
    }
    return best;
}

TIEBitmap Photograph(int32_t width, int32_t height)
{
    const QImage image = QImage(SAMPLES_DIR "/dandelions-1920x1080.jpg")
                             .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) {
        std::fprintf(stderr, "undo_bench: cannot read the sample photograph\n");
        std::exit(1);
    }
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(picture.GetScanLine(row), image.constScanLine(row), 3 * size_t(width));
    return picture;
}
}  // namespace

int main(int argc, char** argv)
{
    int32_t seams = 1000;
    int32_t repeats = 3;
    int32_t width = 6000;
    int32_t height = 4000;
    for (int arg = 1; arg + 1 < argc; arg += 2) {
        const std::string name = argv[arg];
        if (name == "--seams")
            seams = std::atoi(argv[arg + 1]);
        else if (name == "--repeats")
            repeats = std::max(std::atoi(argv[arg + 1]), 1);
        else if (name == "--size" && std::sscanf(argv[arg + 1], "%dx%d", &width, &height) == 2)
            continue;
        else {
            std::fprintf(stderr, "usage: undo_bench [--seams N] [--repeats R] [--size WxH]\n");
            return 2;
        }
    }
    const TIEBitmap pristine = Photograph(width, height);
    TIEBitmap view(pristine);
    TSeamCarver carver(true, pristine, view, nullptr);
    carver.ResetPass();

    // The first snapshot touches fresh memory; the next ones take the block the last one left.
    std::shared_ptr<const TCarverSnapshot> before;
    const double freshSnapshot = BestOf(1, [&] { before = carver.Snapshot(); });
    const double snapshot = BestOf(repeats, [&] { before = carver.Snapshot(); });
    std::printf("%d x %d, %d vertical seams, best of %d\n", width, height, seams, repeats);
    const double carveStart = Now();
    for (int32_t seam = 0; seam < seams; ++seam)
        carver.RemoveColumnSeam();
    std::printf("carve (not part of the figures): %.0f ms\n", Now() - carveStart);
    const auto after = carver.Snapshot();
    const TIEBitmap carved(view);

    // The floor: the picture and the four tables copied once into memory already touched.
    const size_t entries = size_t(width) * size_t(height);
    std::vector<uint8_t> pixels(3 * entries);
    std::vector<int32_t> tables(4 * entries);
    std::fill(pixels.begin(), pixels.end(), 1);
    std::fill(tables.begin(), tables.end(), 1);
    const double copy = BestOf(repeats, [&] {
        const size_t rowBytes = 3 * size_t(width);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(&pixels[size_t(row) * rowBytes], view.GetScanLine(row), rowBytes);
        const TCarverTable* const all[] = {&carver.energy, &carver.cumulative, &carver.rowSteps,
                                           &carver.columnSteps};
        for (size_t table = 0; table < 4; ++table)
            for (int32_t row = 0; row < height; ++row)
                std::memcpy(&tables[table * entries + size_t(row) * size_t(width)],
                            (*all[table])[row], sizeof(int32_t) * size_t(width));
    });
    const double undo = BestOf(repeats, [&] { carver.Restore(*before); });
    const bool undoneExact = carver.State().removedColumns == 0 &&
                             std::memcmp(view.GetScanLine(0), pristine.GetScanLine(0), 3 * size_t(width)) == 0;
    const double redo = BestOf(repeats, [&] { carver.Restore(*after); });
    bool redoneExact = carver.State().removedColumns == seams;
    for (int32_t row = 0; row < height && redoneExact; ++row)
        redoneExact = std::memcmp(view.GetScanLine(row), carved.GetScanLine(row), 3 * size_t(width)) == 0;

    std::printf("copy of picture and tables: %8.1f ms\n", copy);
    std::printf("undo (restore before):      %8.1f ms  %.2f x the copy%s\n", undo, undo / copy,
                undoneExact ? "" : "  NOT EXACT");
    std::printf("redo (restore after):       %8.1f ms  %.2f x the copy%s\n", redo, redo / copy,
                redoneExact ? "" : "  NOT EXACT");
    std::printf("snapshot when a step begins: %7.1f ms  %.2f x the copy (fresh memory: %.1f ms)\n",
                snapshot, snapshot / copy, freshSnapshot);
    std::printf("a kept state: %.1f MB, of which the seam log %.1f MB (%.1f KB a seam)\n",
                double(after->Bytes()) / 1e6, double(after->seams.Bytes()) / 1e6,
                double(after->seams.Bytes()) / 1e3 / std::max(seams, 1));
    return undoneExact && redoneExact ? 0 : 1;
}
