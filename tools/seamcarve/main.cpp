// seamcarve: shrinks a picture file by seam carving without the window, through the same
// carver as the program, for batch use, benchmarks and comparisons with other carvers.
//
// The carver starts as a Load leaves it (a fresh carver whose first pass is the Reset pass),
// and each seam is taken out by the same RemoveColumnSeam/RemoveRowSeam that the worker calls,
// so the output matches the window's picture after the same number of seams.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "carver/seamCarver.h"
#include "carver/seamInsertion.h"
#include "faces/FaceDetector.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureLibrary.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "tools/seamcarve/batch.h"

namespace {

constexpr int ExitBadInput = 1;   // unreadable input, too many seams, OUTPUT not writable
constexpr int ExitUsage = 2;      // the command line itself is wrong

const char* const usageText =
    "Usage: seamcarve INPUT OUTPUT [--columns N] [--rows M] [--width W] [--height H]\n"
    "                 [--rows-first] [--keep-size] [--quality Q] [--protect MASK]\n"
    "                 [--remove MASK] [--protect-faces] [--energy gradient|forward]\n"
    "       seamcarve --out-dir DIR [-j N] [--format EXT] [options] INPUT...\n"
    "\n"
    "Resizes the picture INPUT by seam carving and writes the result to OUTPUT, in the\n"
    "format that OUTPUT's extension names (.png, .jpg, .webp, .tiff, .heic, .avif, .jxl,\n"
    ".jp2, .gif, .bmp, .ppm). Removing a vertical seam makes the picture one pixel\n"
    "narrower, removing a horizontal seam one pixel lower; seams run through the parts\n"
    "with the least detail.\n"
    "\n"
    "  --columns N   remove N vertical seams\n"
    "  --rows M      remove M horizontal seams\n"
    "  --width W     remove vertical seams until the picture is W pixels wide; a W larger\n"
    "                than the picture inserts seams instead: the cheapest seams, each\n"
    "                doubled, at most half the width at a time (protected pixels get none):\n"
    "                  seamcarve in.jpg out.jpg --width 2400\n"
    "  --height H    the same with horizontal seams, for the height\n"
    "  --rows-first  remove the horizontal seams first (normally all vertical seams go\n"
    "                first, then all horizontal ones)\n"
    "  --keep-size   write the picture at its original size, with the removed seams\n"
    "                gathered as black bands at the left and the bottom, as the program's\n"
    "                window shows it\n"
    "  --quality Q   quality of a lossy OUTPUT (JPEG, WebP, HEIF, AVIF, JPEG XL, JPEG\n"
    "                2000), 1 to 100; 92 if not given. Lossless formats ignore it.\n"
    "  --version     show the version of seamcarve and of its picture library\n"
    "  --protect MASK  keep seams out of the pixels that MASK marks, while seams around\n"
    "                them exist. MASK is a picture of INPUT's size (as shown upright) in\n"
    "                which every pixel that is not black marks; PNG keeps it exact:\n"
    "                  seamcarve in.jpg out.jpg --width 800 --protect people.png\n"
    "  --remove MASK   take out the object that MASK marks: seams run through its pixels\n"
    "                before any others. Without a size option, seams are removed in the\n"
    "                direction that needs fewer until no marked pixel is left:\n"
    "                  seamcarve in.jpg out.jpg --remove bin.png\n"
    "                with a size option, the size is reached as well\n"
    "  --protect-faces  find faces (OpenCV's frontal-face detector from Debian's\n"
    "                opencv-data) and protect them, with a margin, as --protect would;\n"
    "                says how many it found. SEAMCARVE_FACE_CASCADE may name another\n"
    "                cascade file:\n"
    "                  seamcarve group.jpg out.jpg --width 1200 --protect-faces\n"
    "  --energy E    what a seam costs: gradient (the default) sums the detail of the\n"
    "                pixels it takes out; forward sums the new edges its removal makes\n"
    "                where pixels that were apart come together, so straight lines and\n"
    "                edges across the seams are broken less often:\n"
    "                  seamcarve in.jpg out.jpg --width 800 --energy forward\n"
    "  --help        show this text\n"
    "\n"
    "INPUT may be any picture the picture library reads (JPEG, PNG, HEIC, AVIF, WebP,\n"
    "TIFF, GIF, JPEG XL, JPEG 2000, BMP, TGA, ...). It is stood upright by its EXIF\n"
    "orientation, its colours are converted to sRGB by its ICC profile, and transparency\n"
    "is flattened onto white. OUTPUT is 8-bit sRGB, tagged as such, and keeps INPUT's\n"
    "EXIF data (with the orientation set to upright).\n"
    "\n"
    "Many pictures at once:\n"
    "  --out-dir DIR carve every INPUT with the same options into the folder DIR (made\n"
    "                if missing), under the INPUT's file name\n"
    "  -j N          carve N pictures at the same time (default: one per processor)\n"
    "  --format EXT  write the pictures in the format EXT names (png, jpg, ...) instead\n"
    "                of each INPUT's own\n"
    "A picture that fails is reported with its reason and the others are still carved.\n"
    "\n"
    "At least one column and one row of the picture are kept. OUTPUT is written to a\n"
    "temporary file that is renamed at the end, so a failed run leaves no partial file and\n"
    "OUTPUT may be INPUT. A format that cannot hold the picture at its size is refused,\n"
    "never scaled. A progress bar is shown when the error output is a terminal.\n"
    "\n"
    "Exit status: 0 done; 1 INPUT or a mask cannot be read, a mask is not INPUT's size,\n"
    "the picture cannot give the seams asked for or the object cannot be removed without\n"
    "removing everything, or OUTPUT cannot be written (with --out-dir: any picture\n"
    "failed); 2 the command line is wrong.\n";

struct TOptions {
    std::string input;
    std::string output;
    std::optional<int32_t> columns;
    std::optional<int32_t> rows;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<int32_t> quality;
    bool rowsFirst = false;
    bool keepSize = false;
    std::string protectMask;
    std::string removeMask;
    bool protectFaces = false;
    std::optional<TEnergyKind> energy;
    bool help = false;
    bool version = false;
    std::optional<std::string> outDir;   // a batch: every path is an input
    std::optional<int32_t> jobs;
    std::optional<std::string> format;
    std::vector<std::string> inputs;
};

// A command-line mistake: reported with a pointer to --help, exit status 2.
struct TUsageError {
    std::string message;
};

int32_t ParseCount(std::string_view option, std::string_view text, int32_t least,
                   int32_t most = std::numeric_limits<int32_t>::max())
{
    const std::string given = "\"" + std::string(text) + "\"";
    const std::string range = "a whole number from " + std::to_string(least) +
                              (most == std::numeric_limits<int32_t>::max()
                                   ? " up"
                                   : " to " + std::to_string(most));
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = end == text.data() + text.size() && !text.empty();
    if (whole && (error == std::errc::result_out_of_range || (error == std::errc() && value > most)))
        throw TUsageError{std::string(option) + " needs " + range + ": " + given + " is too large"};
    if (error != std::errc() || !whole || value < least)
        throw TUsageError{std::string(option) + " needs " + range + ", not " + given};
    return int32_t(value);
}

TOptions ParseArguments(const std::vector<std::string>& arguments)
{
    TOptions options;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --name VALUE and --name=VALUE both work.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::optional<std::string> attached;
        if (equals != std::string::npos)
            attached = argument.substr(equals + 1);
        const auto value = [&](const char* what = "a number") -> std::string {
            if (attached)
                return *attached;
            if (index + 1 == arguments.size())
                throw TUsageError{name + " needs " + what + " after it"};
            return arguments[++index];
        };
        const auto flag = [&](bool& target) {
            if (attached)
                throw TUsageError{name + " takes no value"};
            target = true;
        };
        const auto text = [&](std::optional<std::string>& target) {
            if (target)
                throw TUsageError{name + " is given twice"};
            if (!attached && index + 1 == arguments.size())
                throw TUsageError{name + " needs a value after it"};
            target = attached ? *attached : arguments[++index];
            if (target->empty())
                throw TUsageError{name + " needs a value after it"};
        };
        const auto count = [&](std::optional<int32_t>& target, int32_t least) {
            if (target)
                throw TUsageError{name + " is given twice"};
            target = ParseCount(name, value(), least);
        };
        if (name == "--help" || name == "-h")
            flag(options.help);
        else if (name == "--version")
            flag(options.version);
        else if (name == "--rows-first")
            flag(options.rowsFirst);
        else if (name == "--keep-size")
            flag(options.keepSize);
        else if (name == "--protect-faces")
            flag(options.protectFaces);
        else if (name == "--columns")
            count(options.columns, 0);
        else if (name == "--rows")
            count(options.rows, 0);
        else if (name == "--width")
            count(options.width, 1);
        else if (name == "--height")
            count(options.height, 1);
        else if (name == "--quality") {
            if (options.quality)
                throw TUsageError{name + " is given twice"};
            options.quality = ParseCount(name, value(), 1, 100);
        }
        else if (name == "--protect" || name == "--remove") {
            std::string& target = name == "--protect" ? options.protectMask : options.removeMask;
            if (!target.empty())
                throw TUsageError{name + " is given twice"};
            target = value("a file name");
            if (target.empty())
                throw TUsageError{name + " needs a file name after it"};
        }
        else if (name == "--energy") {
            if (options.energy)
                throw TUsageError{name + " is given twice"};
            const std::string kind = value("gradient or forward");
            if (kind == "gradient")
                options.energy = TEnergyKind::Gradient;
            else if (kind == "forward")
                options.energy = TEnergyKind::Forward;
            else
                throw TUsageError{name + " needs gradient or forward, not \"" + kind + "\""};
        }
        else if (name == "--out-dir")
            text(options.outDir);
        else if (name == "-j" || name == "--jobs")
            count(options.jobs, 1);
        else if (name == "--format")
            text(options.format);
        else
            throw TUsageError{"unknown option \"" + argument + "\""};
    }
    if (options.help || options.version)
        return options;
    if (options.columns && options.width)
        throw TUsageError{"--columns and --width both set the width: give one of them"};
    if (options.rows && options.height)
        throw TUsageError{"--rows and --height both set the height: give one of them"};
    if (options.outDir) {
        if (paths.empty())
            throw TUsageError{"--out-dir needs at least one INPUT"};
        if (options.format && options.format->front() == '.')
            options.format->erase(0, 1);
        options.inputs = paths;
        return options;
    }
    if (options.jobs || options.format)
        throw TUsageError{std::string(options.jobs ? "-j" : "--format") +
                          " is for many pictures at once: give --out-dir too"};
    if (paths.size() != 2)
        throw TUsageError{paths.size() < 2 ? "INPUT and OUTPUT are both needed"
                                           : "only INPUT and OUTPUT may stand without an option, "
                                             "but " + std::to_string(paths.size()) +
                                                 " names were given"};
    options.input = paths[0];
    options.output = paths[1];
    return options;
}

std::string Pixels(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

// How many seams of one direction to remove (below 0: to insert); throws Exception when the
// picture cannot give them.
int32_t SeamsToRemove(const TOptions& options, const std::optional<int32_t>& seams,
                      const std::optional<int32_t>& target, int32_t size, const char* extent,
                      const char* direction)
{
    const std::string picture = "\"" + options.input + "\" is " + Pixels(size) + " " + extent;
    if (target)
        return size - *target;
    const int32_t count = seams.value_or(0);
    if (count > size - 1)
        throw Exception(picture + ": at most " + std::to_string(size - 1) + " " + direction +
                        " seams can be removed, since one pixel must be left, not " +
                        std::to_string(count) + ".");
    return count;
}

// A bar on stderr that is redrawn only when it changes, shown only to a person at a terminal.
class TProgress {
public:
    explicit TProgress(int64_t total) : total(total), shown(total > 0 && isatty(STDERR_FILENO)) {}

    void Update(int64_t done)
    {
        if (!shown)
            return;
        const int percent = int(done * 100 / total);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        constexpr int barWidth = 40;
        const int filled = int(done * barWidth / total);
        std::fprintf(stderr, "\rcarving [%s%s] %3d%% %lld/%lld seams",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(barWidth - filled), ' ').c_str(), percent,
                     static_cast<long long>(done), static_cast<long long>(total));
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    const int64_t total;
    const bool shown;
    int lastPercent = -1;
};

// A mask file: every pixel that is not black marks. It must be INPUT's size, as read (upright).
TPixelMask ReadMask(const std::string& path, const char* kind, const TOptions& options,
                    int32_t width, int32_t height)
{
    const TIEBitmap bitmap = ReadPicture(path);
    if (bitmap.GetWidth() != width || bitmap.GetHeight() != height)
        throw Exception("The " + std::string(kind) + " mask \"" + path + "\" is " +
                        std::to_string(bitmap.GetWidth()) + " x " +
                        std::to_string(bitmap.GetHeight()) + " pixels, but \"" + options.input +
                        "\" is " + std::to_string(width) + " x " + std::to_string(height) + ".");
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = bitmap.GetScanLine(row);
        uint8_t* const marks = &mask.marks[size_t(row) * size_t(width)];
        for (int32_t column = 0; column < width; ++column)
            marks[column] = line[3 * column] | line[3 * column + 1] | line[3 * column + 2];
    }
    return mask;
}

// Takes the marked object out: seams in the direction that needs fewer of them (the object's
// width or height), until no marked pixel is left.
void RemoveObject(TSeamCarver& carver, const TOptions& options)
{
    TMarkedExtent extent = carver.MarkedExtent();
    const std::string object = "The object that \"" + options.removeMask + "\" marks";
    if (extent.pixels == 0)
        throw Exception(object + " is empty: every pixel of the mask is black.");
    const bool columns = ObjectRemovalDirection(extent) == TSeamDirection::Columns;
    const std::string cannot = object + " cannot be removed without removing the whole picture.";
    const TCarverState loaded = carver.State();
    if (int64_t(extent.pixels) == int64_t(loaded.columns) * loaded.rows)
        throw Exception(cannot);
    TProgress progress(columns ? extent.columns : extent.rows);
    int64_t done = 0;
    while (extent.pixels > 0) {
        const TCarverState state = carver.State();
        if (columns ? state.columns == 1 : state.rows == 1)
            throw Exception(cannot);
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        progress.Update(std::min<int64_t>(++done, columns ? extent.columns : extent.rows));
        extent = carver.MarkedExtent();
    }
}

// The part of a carved picture still in use, and the protection that moved with its pixels.
TIEBitmap PartInUse(const TSeamCarver& carver, TPixelMask& protect)
{
    protect = carver.MaskInUse(Protected);
    return carver.CopyPictureInUse();
}

// What carving made: the seams taken out of the picture in place, and a new, larger picture
// when the size asked for needed seams inserted.
struct TCarved {
    int32_t columns = 0;
    int32_t rows = 0;
    std::optional<TIEBitmap> enlarged;
};

// Carves picture: seams are removed in place, and where the size asked for is larger than
// what is left, the part in use is enlarged by seam insertion into a new picture.
TCarved Carve(TIEBitmap& picture, const TOptions& options,
              const std::function<void(double)>& batchProgress)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TPixelMask protect = options.protectMask.empty()
                             ? TPixelMask{}
                             : ReadMask(options.protectMask, "protect", options, width, height);
    const TPixelMask remove = options.removeMask.empty()
                                  ? TPixelMask{}
                                  : ReadMask(options.removeMask, "remove", options, width, height);
    if (options.protectFaces) {
        const std::vector<TFaceBox> faces = FindFaces(picture);
        MarkFaces(protect, width, height, faces);
        std::printf("%zu %s found and protected.\n", faces.size(),
                    faces.size() == 1 ? "face" : "faces");
    }
    int32_t columns = 0;
    int32_t rows = 0;
    if (options.removeMask.empty()) {
        columns = SeamsToRemove(options, options.columns, options.width, width, "wide", "vertical");
        rows = SeamsToRemove(options, options.rows, options.height, height, "high", "horizontal");
    }
    // The carver reads only the size of the pristine copy, and nothing here needs the picture
    // as it was, so the one bitmap serves as both: that spares a copy of every pixel.
    TSeamCarver carver(true, picture, picture, nullptr);
    carver.SetMasks(protect, remove);
    carver.SetEnergy(options.energy.value_or(TEnergyKind::Gradient));
    // The worker is never started, so nothing else touches the carver and no lock is needed
    // around the seams; ResetPass takes its own.
    carver.ResetPass();
    if (!options.removeMask.empty()) {
        RemoveObject(carver, options);
        // A size asked for as well is reached from what is left.
        const TCarverState left = carver.State();
        if (options.width || options.columns)
            columns = (options.width ? width - *options.width : *options.columns) -
                      left.removedColumns;
        if (options.height || options.rows)
            rows = (options.height ? height - *options.height : *options.rows) -
                   left.removedRows;
    }
    if ((columns < 0 || rows < 0) && options.keepSize)
        throw Exception("--keep-size keeps the picture's size, so it cannot be made larger than \"" +
                        options.input + "\" is.");
    const int64_t total = int64_t(std::max(columns, 0)) + std::max(rows, 0);
    TProgress progress(batchProgress ? 0 : total);   // a batch draws a bar of its own
    int64_t done = 0;
    const auto removeSeams = [&](int32_t count, void (TSeamCarver::*removeSeam)()) {
        for (int32_t seam = 0; seam < count; ++seam) {
            (carver.*removeSeam)();
            progress.Update(++done);
            if (batchProgress)
                batchProgress(double(done) / double(total));
        }
    };
    if (options.rowsFirst) {
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
    } else {
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
    }
    const TCarverState carvedState = carver.State();
    TCarved carved{carvedState.removedColumns, carvedState.removedRows, std::nullopt};
    if (columns >= 0 && rows >= 0)
        return carved;
    TPixelMask protectLeft;
    const TIEBitmap part = PartInUse(carver, protectLeft);
    try {
        carved.enlarged = InsertSeams(part, protectLeft, std::max(-columns, 0),
                                      std::max(-rows, 0), options.rowsFirst,
                                      options.energy.value_or(TEnergyKind::Gradient));
    } catch (const Exception& error) {
        throw Exception("\"" + options.input + "\": " + error.what());
    }
    return carved;
}

int Run(const TOptions& options, const std::function<void(double)>& batchProgress = {})
{
    TPictureFacts facts;
    TIEBitmap picture = ReadPicture(options.input, PictureLimit(), &facts);
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TCarved carved;
    try {
        carved = Carve(picture, options, batchProgress);
    } catch (const std::bad_alloc&) {
        throw Exception("There is not enough memory to carve \"" + options.input + "\" (" +
                        std::to_string(width) + " x " + std::to_string(height) + " pixels).");
    }
    // The removed columns gather at the left; the removed rows at the bottom of the picture,
    // which is where the carver's row 0 lies.
    TWriteOptions writing;
    writing.quality = options.quality.value_or(writing.quality);
    writing.exif = std::move(facts.exif);
    if (carved.enlarged)
        WritePicture(*carved.enlarged, options.output, 0, 0, -1, -1, writing);
    else if (options.keepSize)
        WritePicture(picture, options.output, 0, 0, -1, -1, writing);
    else
        WritePicture(picture, options.output, carved.columns, 0, width - carved.columns,
                     height - carved.rows, writing);
    return 0;
}

}   // namespace

// The pictures of a batch, each carved by Run as if it had been named alone.
int RunMany(const TOptions& options)
{
    TBatch batch;
    batch.inputs = options.inputs;
    batch.outDir = *options.outDir;
    batch.format = options.format.value_or("");
    batch.jobs = options.jobs.value_or(int32_t(std::max(1u, std::thread::hardware_concurrency())));
    const int32_t failed = RunBatch(batch, [&options](const std::string& input,
                                                      const std::string& output,
                                                      const std::function<void(double)>& progress) {
        TOptions one = options;
        one.input = input;
        one.output = output;
        Run(one, progress);
    });
    if (failed == 0)
        return 0;
    std::fprintf(stderr, "seamcarve: %d of %zu pictures failed\n", failed, options.inputs.size());
    return ExitBadInput;
}

int main(int argc, char** argv)
{
    TOptions options;
    try {
        options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "seamcarve: %s\nTry \"seamcarve --help\" for more.\n",
                     error.message.c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    try {
        if (options.version) {
            std::printf("seamcarve %s (%s)\n", SEAMCARVE_VERSION, PictureLibraryVersion().c_str());
            return 0;
        }
        // An output that cannot be written is refused before any work is done.
        if (!options.outDir) {
            CheckWritablePath(options.output);
            return Run(options);
        }
        std::error_code error;
        std::filesystem::create_directories(*options.outDir, error);
        if (!std::filesystem::is_directory(*options.outDir))
            throw Exception("Cannot carve into \"" + *options.outDir + "\": it is not a folder" +
                            (error ? " (" + error.message() + ")." : "."));
        if (options.format)   // otherwise each picture's own extension, checked as it is written
            CheckWritablePath(BatchOutput(TBatch{{}, *options.outDir, *options.format, 1},
                                          options.inputs.front()));
        return RunMany(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seamcarve: %s\n", error.what());
        return ExitBadInput;
    }
}
