// Choosing the carver's kernels: the sets this processor runs and the one in use, and what tests,
// benchmarks and callers impose on the carvers made from then on (the set, the block width and
// the threads), which TCarverScratch asks for when it is made.
#include "carverKernels.h"

#include <atomic>

// The x86 sets exist only in x86 builds that want them (CARVER_X86_KERNELS, set by the build);
// the portable set is in every build.
namespace carverKernelsPortable { const TCarverKernels& Kernels(); }
#if defined(CARVER_X86_KERNELS)
namespace carverKernelsSse2 { const TCarverKernels& Kernels(); }
namespace carverKernelsAvx2 { const TCarverKernels& Kernels(); }
namespace carverKernelsAvx512 { const TCarverKernels& Kernels(); }
#endif

namespace {
std::atomic<const TCarverKernels*> chosenKernels{nullptr};
std::atomic<int32_t> chosenBlockColumns{0};
std::atomic<int32_t> chosenLanes{0};
}  // namespace

std::vector<const TCarverKernels*> AvailableCarverKernels()
{
    // The plainest first: the last is the one the program runs.
    std::vector<const TCarverKernels*> kernels{&carverKernelsPortable::Kernels()};
#if defined(CARVER_X86_KERNELS)
    kernels.push_back(&carverKernelsSse2::Kernels());
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(&carverKernelsAvx2::Kernels());
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl"))
        kernels.push_back(&carverKernelsAvx512::Kernels());
#endif
    return kernels;
}

const TCarverKernels& CarverKernels()
{
    if (const TCarverKernels* chosen = chosenKernels.load(std::memory_order_acquire))
        return *chosen;
    static const TCarverKernels* const widest = AvailableCarverKernels().back();
    return *widest;
}

void UseCarverKernels(const TCarverKernels& kernels)
{
    chosenKernels.store(&kernels, std::memory_order_release);
}

void UseCarverBlockColumns(int32_t columns)
{
    chosenBlockColumns.store(columns, std::memory_order_relaxed);
}

int32_t ChosenBlockColumns()
{
    return chosenBlockColumns.load(std::memory_order_relaxed);
}

void UseCarverSearchLanes(int32_t lanes)
{
    chosenLanes.store(lanes, std::memory_order_relaxed);
}

int32_t ChosenSearchLanes()
{
    return chosenLanes.load(std::memory_order_relaxed);
}
