/*
 * Names each input's output file and carves the inputs on several threads, the caller's among
 * them. RunBatch first refuses the later of two inputs with the same output, then lets each thread
 * draw indexes from a shared counter until none is left. A failure is kept as text in its
 * picture's own slot, so the other pictures go on. The texts are printed in input order once the
 * threads have joined, and their number is returned.
 */
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include "carver/carverKernels.h"
#include "platform/ReadableText.h"
#include "tools/seamcarve/progress.h"

std::string BatchOutput(const TBatch& batch, const std::string& input)
{
    std::filesystem::path name = std::filesystem::path(input).filename();
    // Only the last extension changes: a.b.png with format jpg becomes a.b.jpg.
    if (!batch.format.empty())
        name.replace_extension(batch.format);
    return (std::filesystem::path(batch.outDir) / name).string();
}

int32_t RunBatch(const TBatch& batch, const TCarveOne& carveOne)
{
    const size_t count = batch.inputs.size();
    // Sized before the threads start; each slot then belongs to whichever thread drew its index,
    // so no lock is needed.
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
                // An exception leaving a started thread's function would terminate the program.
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
    // Between 1 and the number of pictures: 8 jobs for 3 pictures give 3, and 0 jobs give 1.
    const size_t jobs = std::min(size_t(std::max(batch.jobs, 1)), std::max(count, size_t(1)));
    // A carver carves a photograph on every core; pictures carved at once share the cores
    // instead, each with its part, unless --threads chose their threads.
    if (jobs > 1 && ChosenSearchLanes() == 0)
        UseCarverSearchLanes(
            int32_t(std::max<size_t>(1, std::thread::hardware_concurrency() / jobs)));
    for (size_t thread = 1; thread < jobs; ++thread) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;   // the threads there are share the pictures
        }
    }
    // Even if no thread could be started, this call carves everything.
    work();
    for (std::thread& thread : threads)
        thread.join();
    int32_t failed = 0;
    for (const std::string& failure : failures)
        if (!failure.empty()) {
            std::fprintf(stderr, "seamcarve: %s\n", ReadableText(failure).c_str());
            ++failed;
        }
    return failed;
}
