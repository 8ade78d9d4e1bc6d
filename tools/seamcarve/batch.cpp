#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "carver/carverKernels.h"

namespace {
// The whole batch's progress: each picture's share done, summed, drawn as one bar that is
// redrawn only when it changes, and only for a person at a terminal.
class TBatchProgress {
public:
    explicit TBatchProgress(size_t pictures)
        : shares(pictures, 0.0), shown(pictures > 0 && isatty(STDERR_FILENO))
    {
    }

    void Update(size_t picture, double share, bool finished = false)
    {
        if (!shown)
            return;
        std::lock_guard hold(lock);
        shares[picture] = share;
        finishedCount += finished;
        double sum = 0;
        for (const double each : shares)
            sum += each;
        const int percent = int(sum * 100 / double(shares.size()));
        if (percent == lastPercent && !finished)
            return;
        lastPercent = percent;
        constexpr int barWidth = 40;
        const int filled = percent * barWidth / 100;
        std::fprintf(stderr, "\rcarving [%s%s] %3d%% %zu/%zu pictures",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(barWidth - filled), ' ').c_str(), percent, finishedCount,
                     shares.size());
        if (finishedCount == shares.size())
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    std::mutex lock;
    std::vector<double> shares;
    const bool shown;
    size_t finishedCount = 0;
    int lastPercent = -1;
};
}  // namespace

std::string BatchOutput(const TBatch& batch, const std::string& input)
{
    std::filesystem::path name = std::filesystem::path(input).filename();
    if (!batch.format.empty())
        name.replace_extension(batch.format);
    return (std::filesystem::path(batch.outDir) / name).string();
}

int32_t RunBatch(const TBatch& batch, const TCarveOne& carveOne)
{
    const size_t count = batch.inputs.size();
    std::vector<std::string> failures(count);
    // Two inputs of the same name would write the same file: the later one is refused.
    std::map<std::string, size_t> firstWithOutput;
    for (size_t index = 0; index < count; ++index) {
        const std::string output = BatchOutput(batch, batch.inputs[index]);
        const auto [first, added] = firstWithOutput.emplace(output, index);
        if (!added)
            failures[index] = "\"" + output + "\" would be written for \"" +
                              batch.inputs[first->second] + "\" as well; give the pictures " +
                              "different names or carve them into different folders.";
    }
    TBatchProgress progress(count);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t index = next++; index < count; index = next++) {
            if (failures[index].empty()) {
                try {
                    carveOne(batch.inputs[index], BatchOutput(batch, batch.inputs[index]),
                             [&](double share) { progress.Update(index, share); });
                } catch (const std::exception& error) {
                    failures[index] = error.what();
                } catch (...) {
                    failures[index] = "\"" + batch.inputs[index] + "\" could not be carved.";
                }
            }
            progress.Update(index, 1.0, true);
        }
    };
    std::vector<std::thread> threads;
    const size_t jobs = std::min(size_t(std::max(batch.jobs, 1)), std::max(count, size_t(1)));
    // A carver searches a photograph's horizontal seams on two threads; where the pictures
    // already keep every core busy, a second thread each would only compete for them.
    if (jobs > 1 && 2 * jobs > std::thread::hardware_concurrency())
        UseCarverSearchLanes(1);
    for (size_t thread = 1; thread < jobs; ++thread) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;   // the threads there are share the pictures
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    int32_t failed = 0;
    for (const std::string& failure : failures)
        if (!failure.empty()) {
            std::fprintf(stderr, "seamcarve: %s\n", failure.c_str());
            ++failed;
        }
    return failed;
}
