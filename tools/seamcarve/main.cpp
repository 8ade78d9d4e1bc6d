// seamcarve: shrinks a picture file by seam carving without the window, through the same
// carver as the program, for batch use, benchmarks and comparisons with other carvers. This file
// only dispatches: the options are read by options.cpp, one picture is carved by run.cpp,
// and many by batch.cpp.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "carver/carverKernels.h"
#include "platform/Exception.h"
#include "platform/PictureLibrary.h"
#include "platform/PictureWriter.h"
#include "platform/ReadableText.h"
#include "tools/seamcarve/batch.h"
#include "tools/seamcarve/run.h"
#include "tools/seamcarve/options.h"

namespace {

constexpr int ExitBadInput = 1;   // unreadable input, too many seams, OUTPUT not writable
constexpr int ExitUsage = 2;      // the command line itself is wrong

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

}   // namespace

int main(int argc, char** argv)
{
    TOptions options;
    try {
        options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "seamcarve: %s\nTry \"seamcarve --help\" for more.\n",
                     ReadableText(error.message).c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.threads)
        UseCarverSearchLanes(*options.threads);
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
        std::fprintf(stderr, "seamcarve: %s\n", ReadableText(error.what()).c_str());
        return ExitBadInput;
    }
}
