// seamcarve's work once the command line is read, in its library seamcarve-run.so: the version,
// one picture by run.cpp, and many by batch.cpp.
#include "tools/seamcarve/command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "carver/carverKernels.h"
#include "platform/Exception.h"
#include "platform/PictureLibrary.h"
#include "platform/PictureWriter.h"
#include "platform/ReadableText.h"
#include "tools/seamcarve/batch.h"
#include "tools/seamcarve/exitCodes.h"
#include "tools/seamcarve/run.h"

namespace {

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

extern "C" __attribute__((visibility("default"))) int SeamcarveCommand(const TOptions& options)
{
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
