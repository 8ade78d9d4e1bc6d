#pragma once
// Lines of a picture split between threads: each line is computed alone, so that what comes
// out does not depend on the split, nor on how many processors the machine has.
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

// Calls work(begin, end) over contiguous parts of 0..count, on up to eight threads, none for
// fewer than 64 lines.
template <typename TWork>
void ForLines(int32_t count, const TWork& work)
{
    constexpr int32_t linesPerThread = 64;
    const int32_t processors = std::clamp(int32_t(std::thread::hardware_concurrency()), 1, 8);
    const int32_t threads = std::clamp(count / linesPerThread, 1, processors);
    if (threads == 1) {
        work(0, count);
        return;
    }
    std::vector<std::thread> running;
    for (int32_t part = 0; part < threads; ++part) {
        const int32_t begin = int32_t(int64_t(count) * part / threads);
        const int32_t end = int32_t(int64_t(count) * (part + 1) / threads);
        running.emplace_back([&work, begin, end] { work(begin, end); });
    }
    for (std::thread& thread : running)
        thread.join();
}
