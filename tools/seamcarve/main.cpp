// seamcarve: shrinks a picture file by seam carving without the window, through the same
// carver as the program, for batch use, benchmarks and comparisons with other carvers.
//
// The carver starts as a Load leaves it (a fresh carver whose first pass is the Reset pass),
// and each seam is taken out by the same RemoveColumnSeam/RemoveRowSeam that the worker calls,
// so the output matches the window's picture after the same number of seams.
#include <QCoreApplication>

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
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "tools/seamcarve/batch.h"

namespace {

constexpr int ExitBadInput = 1;   // unreadable input, too many seams, failed write
constexpr int ExitUsage = 2;      // the command line itself is wrong

const char* const usageText =
    "Usage: seamcarve INPUT OUTPUT [--columns N] [--rows M] [--width W] [--height H]\n"
    "                 [--rows-first] [--keep-size]\n"
    "       seamcarve --out-dir DIR [-j N] [--format EXT] [options] INPUT...\n"
    "\n"
    "Shrinks the picture INPUT by seam carving and writes the result to OUTPUT, in the\n"
    "format that OUTPUT's extension names (.png, .jpg, .bmp, .tiff, .webp, ...).\n"
    "Removing a vertical seam makes the picture one pixel narrower, removing a horizontal\n"
    "seam one pixel lower; seams run through the parts with the least detail.\n"
    "\n"
    "  --columns N   remove N vertical seams\n"
    "  --rows M      remove M horizontal seams\n"
    "  --width W     remove vertical seams until the picture is W pixels wide\n"
    "  --height H    remove horizontal seams until the picture is H pixels high\n"
    "  --rows-first  remove the horizontal seams first (normally all vertical seams go\n"
    "                first, then all horizontal ones)\n"
    "  --keep-size   write the picture at its original size, with the removed seams\n"
    "                gathered as black bands at the left and the bottom, as the program's\n"
    "                window shows it\n"
    "  --help        show this text\n"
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
    "OUTPUT may be INPUT. A progress bar is shown when the error output is a terminal.\n"
    "\n"
    "Exit status: 0 done; 1 INPUT cannot be read, it cannot give the seams asked for, or\n"
    "OUTPUT cannot be written (with --out-dir: any picture failed); 2 the command line is\n"
    "wrong.\n";

struct TOptions {
    std::string input;
    std::string output;
    std::optional<int32_t> columns;
    std::optional<int32_t> rows;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    bool rowsFirst = false;
    bool keepSize = false;
    bool help = false;
    std::optional<std::string> outDir;   // a batch: every path is an input
    std::optional<int32_t> jobs;
    std::optional<std::string> format;
    std::vector<std::string> inputs;
};

// A command-line mistake: reported with a pointer to --help, exit status 2.
struct TUsageError {
    std::string message;
};

int32_t ParseCount(std::string_view option, std::string_view text, int32_t least)
{
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least ||
        value > std::numeric_limits<int32_t>::max())
        throw TUsageError{std::string(option) + " needs a whole number from " +
                          std::to_string(least) + " up, not \"" + std::string(text) + "\""};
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
        const auto value = [&]() -> std::string {
            if (attached)
                return *attached;
            if (index + 1 == arguments.size())
                throw TUsageError{name + " needs a number after it"};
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
        else if (name == "--rows-first")
            flag(options.rowsFirst);
        else if (name == "--keep-size")
            flag(options.keepSize);
        else if (name == "--columns")
            count(options.columns, 0);
        else if (name == "--rows")
            count(options.rows, 0);
        else if (name == "--width")
            count(options.width, 1);
        else if (name == "--height")
            count(options.height, 1);
        else if (name == "--out-dir")
            text(options.outDir);
        else if (name == "-j" || name == "--jobs")
            count(options.jobs, 1);
        else if (name == "--format")
            text(options.format);
        else
            throw TUsageError{"unknown option \"" + argument + "\""};
    }
    if (options.help)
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

// How many seams of one direction to remove; throws Exception when the picture cannot give them.
int32_t SeamsToRemove(const TOptions& options, const std::optional<int32_t>& seams,
                      const std::optional<int32_t>& target, int32_t size, const char* extent,
                      const char* direction)
{
    const std::string picture = "\"" + options.input + "\" is " + std::to_string(size) +
                                " pixels " + extent;
    if (target) {
        if (*target > size)
            throw Exception(picture + ": it cannot be made " + std::to_string(*target) +
                            " pixels " + extent + ", since seam carving only takes pixels away.");
        return size - *target;
    }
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

void Carve(TIEBitmap& picture, int32_t columns, int32_t rows, bool rowsFirst,
           const std::function<void(double)>& batchProgress)
{
    // The carver reads only the size of the pristine copy, and nothing here needs the picture
    // as it was, so the one bitmap serves as both: that spares a copy of every pixel.
    TSeamCarver carver(true, picture, picture, nullptr);
    // The worker is never started, so nothing else touches the carver and no lock is needed
    // around the seams; ResetPass takes its own.
    carver.ResetPass();
    const int64_t total = int64_t(columns) + rows;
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
    if (rowsFirst) {
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
    } else {
        removeSeams(columns, &TSeamCarver::RemoveColumnSeam);
        removeSeams(rows, &TSeamCarver::RemoveRowSeam);
    }
}

int Run(const TOptions& options, const std::function<void(double)>& batchProgress = {})
{
    TIEBitmap picture = ReadPicture(options.input);
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    const int32_t columns =
        SeamsToRemove(options, options.columns, options.width, width, "wide", "vertical");
    const int32_t rows =
        SeamsToRemove(options, options.rows, options.height, height, "high", "horizontal");
    try {
        Carve(picture, columns, rows, options.rowsFirst, batchProgress);
    } catch (const std::bad_alloc&) {
        throw Exception("There is not enough memory to carve \"" + options.input + "\" (" +
                        std::to_string(width) + " x " + std::to_string(height) + " pixels).");
    }
    // The removed columns gather at the left; the removed rows at the bottom of the picture,
    // which is where the carver's row 0 lies.
    if (options.keepSize)
        WritePicture(picture, options.output);
    else
        WritePicture(picture, options.output, columns, 0, width - columns, height - rows);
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
    // Qt's picture plugins need an application object, but nothing here needs a display.
    QCoreApplication application(argc, argv);
    TOptions options;
    try {
        options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (options.outDir) {
            std::error_code error;
            std::filesystem::create_directories(*options.outDir, error);
            if (!std::filesystem::is_directory(*options.outDir))
                throw Exception("Cannot carve into \"" + *options.outDir + "\": it is not a folder" +
                                (error ? " (" + error.message() + ")." : "."));
            if (options.format)   // otherwise each picture's own extension, checked as it is written
                CheckWritablePath(BatchOutput(TBatch{{}, *options.outDir, *options.format, 1},
                                              options.inputs.front()));
        } else if (!options.help) {
            CheckWritablePath(options.output);
        }
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "seamcarve: %s\nTry \"seamcarve --help\" for more.\n",
                     error.message.c_str());
        return ExitUsage;
    } catch (const Exception& error) {
        std::fprintf(stderr, "seamcarve: %s\n", error.what());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    try {
        return options.outDir ? RunMany(options) : Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seamcarve: %s\n", error.what());
        return ExitBadInput;
    }
}
