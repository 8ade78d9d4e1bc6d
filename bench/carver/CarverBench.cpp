// Milliseconds per seam on the sample photographs and on a 6000 x 4000 photograph (the larger
// sample scaled up), side by side in one run: the plain reference, the product and liblqr
// (delta_x 1, rigidity 0) removing the same number of seams from the same picture, in both
// directions. Beside them, the bytes that one seam must move through memory in the tables and
// pixels, and the time this machine takes to stream that many bytes in the same run: the
// product's distance from the memory's floor. Then the steering modes in both directions, each
// against the default: masks, forward energy (alone and with the masks) and enlarging, with
// liblqr's bias and enlarging beside them. Last, planes riding the seams against none: the
// first frame's own samples as the picture reader keeps them (RGBA 8-bit for a transparent
// picture, RGB and RGBA 16-bit for a deeper one) on every picture, and on pictures no larger
// than 640 x 427 an animation of 10 frames, each RGBA 8-bit (the first frame's as the
// full-depth plane, nine further frames), with what each plane byte of a pixel adds to a seam.
// --threads-table runs instead a row for each thread count (1, 2, 4, 8 and the hardware
// threads) at 1920 x 1080 and 6000 x 4000 in both directions, with either energy: ms per seam,
// against one thread, the bytes a seam moves (with the gradient) and the GB/s that makes,
// beside the GB/s this machine reads with one thread and with all, and liblqr's row over the
// same seams.
//
//   carver_bench [--seams N] [--repeats R] [--kernels portable|sse2|avx2|avx512] [--no-peers]
//                [--threads N] [--planes-only | --threads-table] [picture...]
//   carver_bench --write-picture PATH WIDTH HEIGHT
//
// --no-peers leaves out the plain reference and liblqr. On pictures of PhotoPixels and more,
// a run takes a quarter of the seams and liblqr at most two runs, as each of its seams there
// takes most of a second. Keep --seams at 32 or more (64 by default) for photographs: the
// first seam of a run also pays for first touching the carver's fresh tables, and in a
// process's first run, spread over 4 seams (--seams 16), that took a vertical seam at
// 6000 x 4000 from about 17 ms to 73-125 ms. The second form writes the larger sample
// photograph scaled to WIDTH x HEIGHT, the picture for peak-memory.sh and photo-scale.sh.
//
// The product runs the widest kernels the processor has unless --kernels names others.
// Each figure is the best of R runs (the plain one runs once), each run on a fresh carver
// after its Reset pass (liblqr: after lqr_carver_init), which is not timed. Times are elapsed
// times, as the product carves a photograph on every hardware thread (unless --threads N):
// a quiet machine gives the best figures.
#include <QImage>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include <glib.h>
#include <lqr.h>

#include "carver/carverKernels.h"
#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "platform/IEBitmap.h"
#include "reference/PlainCarver.h"

namespace {
// Elapsed time, in milliseconds.
double Now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

double MillisecondsSince(double start)
{
    return Now() - start;
}

double Best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

constexpr int64_t PhotoPixels = 10'000'000;

// The larger sample photograph scaled to width x height.
QImage ScaledSample(int32_t width, int32_t height)
{
    const QImage photograph(SAMPLES_DIR "/dandelions-1920x1080.jpg");
    return photograph.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A picture file, or "6000x4000" for the larger sample scaled to that size.
TIEBitmap ReadPicture(const std::string& path)
{
    const QImage image = (path == "6000x4000" ? ScaledSample(6000, 4000)
                                              : QImage(QString::fromStdString(path)))
                             .convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) {
        std::fprintf(stderr, "carver_bench: cannot read the picture %s\n", path.c_str());
        std::exit(1);
    }
    TIEBitmap picture(image.width(), image.height(), ie24RGB);
    for (int32_t row = 0; row < image.height(); ++row)
        std::memcpy(picture.GetScanLine(row), image.constScanLine(row), size_t(3 * image.width()));
    return picture;
}

// ms per seam of the product: a fresh carver, its Reset pass, then seams timed.
double ProductMs(const TIEBitmap& picture, bool columns, int32_t seams)
{
    TIEBitmap viewBitmap(picture);
    TSeamCarver carver(true, picture, viewBitmap, nullptr);
    carver.ResetPass();
    const double start = Now();
    for (int32_t seam = 0; seam < seams; ++seam)
        columns ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
    return MillisecondsSince(start) / seams;
}

double PlainMs(const TIEBitmap& picture, bool columns, int32_t seams)
{
    TPlainCarver carver(picture);
    carver.Reset();
    const double start = Now();
    for (int32_t seam = 0; seam < seams; ++seam)
        columns ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
    return MillisecondsSince(start) / seams;
}

double LqrMs(const TIEBitmap& picture, bool columns, int32_t seams)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    // liblqr takes the buffer over and frees it with g_free.
    auto* buffer = static_cast<guchar*>(g_malloc(size_t(width) * size_t(height) * 3));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(buffer + size_t(row) * size_t(width) * 3, picture.GetScanLine(row),
                    size_t(width) * 3);
    LqrCarver* carver = lqr_carver_new(buffer, width, height, 3);
    if (!carver || lqr_carver_init(carver, 1, 0.0f) != LQR_OK) {
        std::fprintf(stderr, "carver_bench: liblqr could not set up a carver\n");
        std::exit(1);
    }
    const double start = Now();
    const LqrRetVal result = columns ? lqr_carver_resize(carver, width - seams, height)
                                     : lqr_carver_resize(carver, width, height - seams);
    const double ms = MillisecondsSince(start) / seams;
    if (result != LQR_OK) {
        std::fprintf(stderr, "carver_bench: liblqr could not resize\n");
        std::exit(1);
    }
    lqr_carver_destroy(carver);
    return ms;
}

// The steering modes, in either direction: a protected block in the middle third and a block
// to remove in the left third, as masks for the product and as a bias for liblqr (+1 and -1 per
// pixel, factor 1000); forward energy, alone and with the same masks (liblqr has no forward
// energy); and enlarging by as many seams as the other runs remove (liblqr with the same
// half-the-size step).
TPixelMask BlockMask(int32_t width, int32_t height, int32_t firstColumn, int32_t lastColumn)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = height / 3; row < 2 * height / 3; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    return mask;
}

// With planes, as the planes table below gives them.
double ModeMs(const TIEBitmap& picture, bool columns, int32_t seams, bool masks,
              TEnergyKind energy, const TPicturePlanes& planes = {})
{
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    TIEBitmap viewBitmap(picture);
    TSeamCarver carver(true, picture, viewBitmap, nullptr);
    if (masks)
        carver.SetMasks(BlockMask(width, height, width / 3, 2 * width / 3),
                        BlockMask(width, height, width / 8, width / 8 + width / 20));
    carver.SetEnergy(energy);
    carver.SetPlanes(planes);
    carver.ResetPass();
    const double start = Now();
    for (int32_t seam = 0; seam < seams; ++seam)
        columns ? carver.RemoveColumnSeam() : carver.RemoveRowSeam();
    return MillisecondsSince(start) / seams;
}

double EnlargeMs(const TIEBitmap& picture, bool columns, int32_t seams)
{
    const double start = Now();
    const TIEBitmap larger = InsertSeams(picture, {}, columns ? seams : 0, columns ? 0 : seams);
    const double ms = MillisecondsSince(start) / seams;
    if (larger.GetWidth() + larger.GetHeight() != picture.GetWidth() + picture.GetHeight() + seams)
        std::abort();
    return ms;
}

// The planes of the planes table, laid out as the picture reader makes them: the first
// frame's own samples (RGBA 8-bit for a transparent picture, RGB or RGBA 16-bit for a deeper
// one), or an animation of `frames` RGBA 8-bit frames. Their values do not matter to the time;
// they are not all 0 all the same.
struct TPlanesRow {
    const char* name;
    int32_t samples, sampleBytes;   // of the full-depth plane
    int32_t frames;                 // 0: a still picture
};
const TPlanesRow planesRows[] = {
    {"rgba8", 4, 1, 0},
    {"rgb16", 3, 2, 0},
    {"rgba16", 4, 2, 0},
    {"animation", 4, 1, 10},
};

TPicturePlanes BenchPlanes(int32_t width, int32_t height, const TPlanesRow& row)
{
    TPicturePlanes planes;
    planes.full = TCompanionPlane(width, height, row.samples, row.sampleBytes);
    if (row.frames > 0) {
        planes.frames.assign(size_t(row.frames - 1), TCompanionPlane(width, height, 4, 1));
        planes.delays.assign(size_t(row.frames), 100);
    }
    for (TCompanionPlane* plane : planes.All())
        for (size_t byte = 0; byte < plane->bytes.size(); ++byte)
            plane->bytes[byte] = uint8_t(byte * 7);
    return planes;
}

// The planes table: ms per seam without planes and with them, side by side in one run, each the
// best of repeats.
void PlanesTable(const std::vector<std::string>& pictures, int32_t seams, int32_t repeats)
{
    std::printf("\nPlanes riding the seams (ms per seam; rgba8, rgb16, rgba16: the first frame's "
                "samples, as the reader keeps them; animation: 10 RGBA 8-bit frames)\n");
    std::printf("%-11s %-3s %-9s | %8s %8s %8s | %6s %10s\n", "picture", "dir", "planes",
                "none", "planes", "/none", "B/px", "ms/(B/px)");
    for (const std::string& path : pictures) {
        const TIEBitmap picture = ReadPicture(path);
        const int32_t width = picture.GetWidth(), height = picture.GetHeight();
        const bool photo = int64_t(width) * height >= PhotoPixels;
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        for (const TPlanesRow& row : planesRows) {
            if (row.frames > 0 && int64_t(width) * height > 640 * 427)
                continue;
            const TPicturePlanes planes = BenchPlanes(width, height, row);
            const int64_t planeBytes = planes.PixelBytes();
            for (const bool columns : {true, false}) {
                const int32_t seamsHere =
                    std::min(photo ? std::max(seams / 4, 1) : seams,
                             (columns ? width : height) / 2);
                std::vector<double> none, riding;
                for (int32_t repeat = 0; repeat < repeats; ++repeat) {
                    none.push_back(
                        ModeMs(picture, columns, seamsHere, false, TEnergyKind::Gradient));
                    riding.push_back(
                        ModeMs(picture, columns, seamsHere, false, TEnergyKind::Gradient, planes));
                }
                std::printf("%-11s %-3s %-9s | %8.3f %8.3f %8.2f | %6d %10.4f\n", size.c_str(),
                            columns ? "V" : "H", row.name, Best(none), Best(riding),
                            Best(riding) / Best(none), int32_t(planeBytes),
                            (Best(riding) - Best(none)) / double(planeBytes));
            }
        }
    }
    std::printf("B/px: plane bytes a pixel; ms/(B/px): what each of them adds to a seam.\n");
}

// liblqr removing (or, with enlarge, inserting) seams; with masks, biased as ModeMs masks the
// product.
double LqrModeMs(const TIEBitmap& picture, bool columns, int32_t seams, bool masks, bool enlarge)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    auto* buffer = static_cast<guchar*>(g_malloc(size_t(width) * size_t(height) * 3));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(buffer + size_t(row) * size_t(width) * 3, picture.GetScanLine(row),
                    size_t(width) * 3);
    LqrCarver* carver = lqr_carver_new(buffer, width, height, 3);
    if (!carver || lqr_carver_init(carver, 1, 0.0f) != LQR_OK) {
        std::fprintf(stderr, "carver_bench: liblqr could not set up a carver\n");
        std::exit(1);
    }
    if (masks) {
        std::vector<gdouble> bias(size_t(width) * size_t(height));
        const TPixelMask protect = BlockMask(width, height, width / 3, 2 * width / 3);
        const TPixelMask remove = BlockMask(width, height, width / 8, width / 8 + width / 20);
        for (size_t pixel = 0; pixel < bias.size(); ++pixel)
            bias[pixel] = remove.marks[pixel] ? -1.0 : protect.marks[pixel] ? 1.0 : 0.0;
        if (lqr_carver_bias_add(carver, bias.data(), 1000) != LQR_OK) {
            std::fprintf(stderr, "carver_bench: liblqr could not take the bias\n");
            std::exit(1);
        }
    }
    if (enlarge)
        lqr_carver_set_enl_step(carver, 1.5f);
    const double start = Now();
    const int32_t change = enlarge ? seams : -seams;
    const LqrRetVal result = columns ? lqr_carver_resize(carver, width + change, height)
                                     : lqr_carver_resize(carver, width, height + change);
    const double ms = MillisecondsSince(start) / seams;
    if (result != LQR_OK) {
        std::fprintf(stderr, "carver_bench: liblqr could not resize\n");
        std::exit(1);
    }
    lqr_carver_destroy(carver);
    return ms;
}

// Bytes one seam must move through memory on average, counted on a run of the product, a line
// written counting twice (it is read before it is written, then written back): the search
// reads the energy and writes the cumulative cost and the step of every cell of its region,
// 4 + 2 * 8 bytes (the previous row or column of costs is still in cache); the removal reads
// and writes the 3 pixel bytes and the 4 energy bytes of every cell it moves (lines it has
// just read), only the pixel bytes for a horizontal seam (whose energy rows move by their
// pointers; the band's few partial rows are left out), and reads a 64-byte line of steps for
// each cell of the seam; the refresh reads the pixels of its band, 3 bytes a cell, and writes
// their energies, 2 * 4.
double BytesPerSeam(const TIEBitmap& picture, bool columns, int32_t seams)
{
    TIEBitmap viewBitmap(picture);
    TSeamCarver carver(true, picture, viewBitmap, nullptr);
    carver.ResetPass();
    // Along: the cells of one seam (rows for a vertical one); across: the extent it is removed
    // from (columns for a vertical one).
    const int64_t along = columns ? carver.height : carver.width;
    const int64_t across = columns ? carver.width : carver.height;
    double bytes = 0;
    for (int32_t seam = 0; seam < seams; ++seam) {
        const int64_t firstInUse = columns ? carver.removedColumns : carver.removedRows;
        bytes += 20.0 * double(along * (across - firstInUse));
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        // The steps stay where the search left them, so the seam can be traced again.
        int32_t at = columns ? carver.seamColumn : carver.seamRow;
        int32_t low = at, high = at;
        for (int32_t cell = columns ? carver.lastRow : carver.lastColumn; cell >= 0; --cell) {
            low = std::min(low, at);
            high = std::max(high, at);
            bytes += (columns ? 14.0 : 6.0) * double(at - firstInUse) + 64;
            if (cell > 0)
                at += columns ? carver.columnSteps[cell][at] : carver.rowSteps[at][cell];
        }
        bytes += 11.0 * double(along * (high - low + 1));
    }
    return bytes / seams;
}

// ms to stream bytes through memory: a read of a buffer that large, which moves every line
// once and writes nothing back (a copy moves three lines for each line it copies).
double StreamMs(double bytes, int32_t repeats)
{
    const size_t words = std::max<size_t>(size_t(bytes / 8), 1);
    std::vector<uint64_t> buffer(words, 1);
    std::vector<double> times;
    for (int32_t repeat = 0; repeat < std::max(repeats, 5); ++repeat) {
        buffer[size_t(repeat) % words] = uint64_t(repeat);
        const double start = Now();
        uint64_t sum = 0;
        for (const uint64_t word : buffer)
            sum += word;
        times.push_back(MillisecondsSince(start));
        if (sum == 0)   // keeps the sum from being elided
            std::abort();
    }
    return Best(times);
}

std::string LoadAverage();

// GB/s that threads threads read together, each its own part of a buffer of bytes, the best
// of repeats.
double ReadGBs(size_t bytes, int32_t threads, int32_t repeats)
{
    const size_t words = bytes / 8;
    std::vector<uint64_t> buffer(words, 1);
    std::vector<uint64_t> sums(size_t(threads) * 8);   // a line each
    std::vector<double> times;
    for (int32_t repeat = 0; repeat < repeats; ++repeat) {
        const double start = Now();
        std::vector<std::thread> readers;
        for (int32_t thread = 0; thread < threads; ++thread)
            readers.emplace_back([&, thread] {
                uint64_t sum = 0;
                const size_t from = words * size_t(thread) / size_t(threads);
                const size_t to = words * size_t(thread + 1) / size_t(threads);
                for (size_t word = from; word < to; ++word)
                    sum += buffer[word];
                sums[size_t(thread) * 8] = sum;
            });
        for (std::thread& reader : readers)
            reader.join();
        times.push_back(MillisecondsSince(start));
    }
    for (const uint64_t sum : sums)
        if (sum == 1)   // keeps the sums from being elided
            std::abort();
    return double(bytes) / Best(times) / 1e6;
}

// A row for each thread count at each size and direction (see the header).
void ThreadsTable(int32_t seams, int32_t repeats)
{
    // The threads this process may run on (fewer under taskset), as the carver counts them.
    cpu_set_t set;
    const int32_t all = sched_getaffinity(0, sizeof set, &set) == 0
                            ? std::max(1, CPU_COUNT(&set))
                            : int32_t(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int32_t> counts;
    for (const int32_t count : {1, 2, 4, 8, all})
        if (count <= all && (counts.empty() || count > counts.back()))
            counts.push_back(count);
    std::printf("carver_bench --threads-table: %s kernels, best of %d runs, load average %s\n",
                CarverKernels().name, repeats, LoadAverage().c_str());
    const double allCoresGBs = ReadGBs(size_t(1) << 30, all, 3);
    std::printf("reading 1 GB: %.1f GB/s on one thread, %.1f GB/s on %d\n\n",
                ReadGBs(size_t(1) << 30, 1, 3), allCoresGBs, all);
    std::printf("%-11s %-3s %-8s %7s %6s | %9s %8s | %8s %8s %8s\n", "picture", "dir", "energy",
                "threads", "seams", "ms/seam", "1 thr/", "MB/seam", "GB/s", "/all-read");
    for (const std::string& path : {std::string(SAMPLES_DIR "/dandelions-1920x1080.jpg"),
                                    std::string("6000x4000")}) {
        const TIEBitmap picture = ReadPicture(path);
        const bool photo = int64_t(picture.GetWidth()) * picture.GetHeight() >= PhotoPixels;
        const int32_t seamsHere = photo ? std::max(seams / 4, 1) : seams;
        const std::string size =
            std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight());
        for (const TEnergyKind energy : {TEnergyKind::Gradient, TEnergyKind::Forward})
            for (const bool columns : {true, false}) {
                const double bytes = BytesPerSeam(picture, columns, seamsHere);
                const char* const energyName =
                    energy == TEnergyKind::Forward ? "forward" : "gradient";
                double oneThread = 0;
                for (const int32_t count : counts) {
                    UseCarverSearchLanes(count);
                    std::vector<double> times;
                    for (int32_t repeat = 0; repeat < repeats; ++repeat)
                        times.push_back(ModeMs(picture, columns, seamsHere, false, energy));
                    const double ms = Best(times);
                    if (count == 1)
                        oneThread = ms;
                    std::printf("%-11s %-3s %-8s %7d %6d | %9.3f %8.2f | %8.1f %8.1f %8.2f\n",
                                size.c_str(), columns ? "V" : "H", energyName, count, seamsHere,
                                ms, oneThread / ms, bytes / 1e6, bytes / ms / 1e6,
                                bytes / ms / 1e6 / allCoresGBs);
                }
                if (energy != TEnergyKind::Gradient)
                    continue;
                // liblqr on its one thread, over as many seams as the product's rows (at most
                // two runs on a photograph, where each of its seams takes a tenth of a second).
                std::vector<double> lqr;
                for (int32_t repeat = 0; repeat < (photo ? std::min(repeats, 2) : repeats);
                     ++repeat)
                    lqr.push_back(LqrMs(picture, columns, seamsHere));
                std::printf("%-11s %-3s %-8s %7s %6d | %9.3f %8.2f |\n", size.c_str(),
                            columns ? "V" : "H", energyName, "liblqr", seamsHere, Best(lqr),
                            oneThread / Best(lqr));
            }
    }
    UseCarverSearchLanes(0);
    std::printf("\n1 thr/: how many times faster than the product on one thread (liblqr's: "
                "below 1, how many times slower). GB/s: the bytes a seam moves over its time; "
                "/all-read: that over what all %d threads read. Load average at the end: %s\n",
                all, LoadAverage().c_str());
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " " + five;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--write-picture") {
        const QImage scaled = ScaledSample(std::atoi(argv[3]), std::atoi(argv[4]));
        if (scaled.isNull() || !scaled.save(argv[2])) {
            std::fprintf(stderr, "carver_bench: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    int32_t seams = 64;
    int32_t repeats = 5;
    bool peers = true;   // the plain reference and liblqr beside the product
    bool planesOnly = false;
    bool threadsTable = false;
    std::vector<std::string> pictures;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--seams" && index + 1 < argc)
            seams = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--repeats" && index + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--no-peers")
            peers = false;
        else if (argument == "--planes-only")
            planesOnly = true;
        else if (argument == "--threads-table")
            threadsTable = true;
        else if (argument == "--threads" && index + 1 < argc)
            UseCarverSearchLanes(
                std::clamp(std::atoi(argv[++index]), 1, TCarverScratch::MaxLanes));
        else if (argument == "--kernels" && index + 1 < argc) {
            const std::string name = argv[++index];
            bool found = false;
            for (const TCarverKernels* kernels : AvailableCarverKernels())
                if (name == kernels->name) {
                    UseCarverKernels(*kernels);
                    found = true;
                }
            if (!found) {
                std::fprintf(stderr, "carver_bench: this processor has no %s kernels\n",
                             name.c_str());
                return 2;
            }
        } else if (argument.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: carver_bench [--seams N] [--repeats R] "
                                 "[--kernels portable|sse2|avx2|avx512] [--no-peers] "
                                 "[--threads N] [--planes-only | --threads-table] "
                                 "[picture...]\n");
            return 2;
        } else
            pictures.push_back(argument);
    }
    if (pictures.empty())
        pictures = {SAMPLES_DIR "/aitzgorri-640x427.jpg", SAMPLES_DIR "/dandelions-1920x1080.jpg",
                    "6000x4000"};

    if (planesOnly) {
        PlanesTable(pictures, seams, repeats);
        return 0;
    }
    if (threadsTable) {
        ThreadsTable(seams, repeats);
        return 0;
    }
    std::printf("carver_bench: %d seams a run (a quarter on photographs), best of %d runs "
                "(plain: 1 run; liblqr on photographs: 2), %s kernels, "
                "elapsed time; "
                "load average %s\n\n",
                seams, repeats, CarverKernels().name, LoadAverage().c_str());
    std::printf("%-11s %-4s | %9s %9s %9s | %8s %8s | %8s %8s %8s | %7s\n", "picture", "dir",
                "plain ms", "product", "liblqr", "plain/", "lqr/", "MB/seam", "stream",
                "product/", "h/v");
    std::printf("%-11s %-4s | %9s %9s %9s | %8s %8s | %8s %8s %8s | %7s\n", "", "", "per seam",
                "ms/seam", "ms/seam", "product", "product", "", "ms", "stream", "product");
    for (const std::string& path : pictures) {
        const TIEBitmap picture = ReadPicture(path);
        const bool photo = int64_t(picture.GetWidth()) * picture.GetHeight() >= PhotoPixels;
        const int32_t seamsHere = std::min(photo ? std::max(seams / 4, 1) : seams,
                                           std::min(picture.GetWidth(), picture.GetHeight()) - 1);
        const std::string size =
            std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight());
        double verticalProduct = 0;
        for (const bool columns : {true, false}) {
            std::vector<double> product, lqr;
            for (int32_t repeat = 0; repeat < repeats; ++repeat) {
                product.push_back(ProductMs(picture, columns, seamsHere));
                if (peers && (!photo || repeat < 2))
                    lqr.push_back(LqrMs(picture, columns, seamsHere));
            }
            const double plainMs = peers ? PlainMs(picture, columns, seamsHere) : 0;
            const double productMs = Best(product);
            const double lqrMs = peers ? Best(lqr) : 0;
            const double bytes = BytesPerSeam(picture, columns, seamsHere);
            const double streamMs = StreamMs(bytes, repeats * 4);
            if (columns)
                verticalProduct = productMs;
            char ratio[16] = "";
            if (!columns)
                std::snprintf(ratio, sizeof ratio, "%.2f", productMs / verticalProduct);
            std::printf("%-11s %-4s | %9.3f %9.3f %9.3f | %8.1f %8.2f | %8.1f %8.3f %8.2f | %7s\n",
                        size.c_str(), columns ? "V" : "H", plainMs, productMs, lqrMs,
                        plainMs / productMs, lqrMs / productMs, bytes / 1e6, streamMs,
                        productMs / streamMs, ratio);
        }
    }
    std::printf("\nSteering (ms per seam; masked: protect and remove masks; forward: forward "
                "energy, fwd+mask: with the masks; enlarge: seams inserted)\n");
    std::printf("%-11s %-3s | %8s %8s %8s %8s %6s | %8s %8s %8s %8s | %8s %8s %8s %6s\n",
                "picture", "dir", "default", "masked", "/default", "lqr bias", "lqr/", "forward",
                "/default", "fwd+mask", "/masked", "enlarge", "/default", "lqr enl", "lqr/");
    for (const std::string& path : pictures) {
        const TIEBitmap picture = ReadPicture(path);
        const std::string size =
            std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight());
        for (const bool columns : {true, false}) {
            const int32_t seamsHere =
                std::min(seams, (columns ? picture.GetWidth() : picture.GetHeight()) / 2);
            std::vector<double> plain, masked, lqrMasked, forward, forwardMasked, enlarge,
                lqrEnlarge;
            for (int32_t repeat = 0; repeat < repeats; ++repeat) {
                plain.push_back(ProductMs(picture, columns, seamsHere));
                masked.push_back(ModeMs(picture, columns, seamsHere, true, TEnergyKind::Gradient));
                forward.push_back(
                    ModeMs(picture, columns, seamsHere, false, TEnergyKind::Forward));
                forwardMasked.push_back(
                    ModeMs(picture, columns, seamsHere, true, TEnergyKind::Forward));
                enlarge.push_back(EnlargeMs(picture, columns, seamsHere));
                if (peers) {
                    lqrMasked.push_back(LqrModeMs(picture, columns, seamsHere, true, false));
                    lqrEnlarge.push_back(LqrModeMs(picture, columns, seamsHere, false, true));
                }
            }
            const double lqrMaskedMs = peers ? Best(lqrMasked) : 0;
            const double lqrEnlargeMs = peers ? Best(lqrEnlarge) : 0;
            std::printf("%-11s %-3s | %8.3f %8.3f %8.2f %8.3f %6.2f | %8.3f %8.2f %8.3f %8.2f | "
                        "%8.3f %8.2f %8.3f %6.2f\n",
                        size.c_str(), columns ? "V" : "H", Best(plain), Best(masked),
                        Best(masked) / Best(plain), lqrMaskedMs, lqrMaskedMs / Best(masked),
                        Best(forward), Best(forward) / Best(plain), Best(forwardMasked),
                        Best(forwardMasked) / Best(masked), Best(enlarge),
                        Best(enlarge) / Best(plain), lqrEnlargeMs, lqrEnlargeMs / Best(enlarge));
        }
    }
    PlanesTable(pictures, seams, repeats);
    std::printf("\nV: vertical seams (narrower), H: horizontal seams (lower). plain/product and "
                "lqr/product: how many times faster the product is.\nMB/seam: table and pixel "
                "bytes one seam moves through memory, a written line counting twice; stream ms: reading "
                "as many bytes; product/stream: the product's distance from that floor.\nh/v product: a "
                "horizontal seam's cost over a vertical one's. Load average at the end: %s\n",
                LoadAverage().c_str());
    return 0;
}
