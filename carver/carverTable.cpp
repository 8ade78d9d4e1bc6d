#include "carverTable.h"

#include <new>

#include <sys/mman.h>

#include "carver/carverConstants.h"

TCarverTable::TCarverTable(int32_t width, int32_t height)
    : block(nullptr, TFreeBlock{0}), rows(new int32_t*[size_t(height)])
{
    // Each row starts on a cache line (a few entries more are allocated to allow for it), so
    // that the kernels' vector stores never straddle two lines.
    const size_t rowEntries = TableRowEntries(width);
    const size_t tableBytes = TableBytes(width, height);
    if (tableBytes >= largeTableBytes) {
        // Mapped memory reads as zeros; the kernel backs it with huge pages where it can.
        void* const mapped = mmap(nullptr, tableBytes, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        block = std::unique_ptr<int32_t, TFreeBlock>(static_cast<int32_t*>(mapped),
                                                      TFreeBlock{tableBytes});
        madvise(mapped, tableBytes, MADV_HUGEPAGE);
        for (int32_t row = 0; row < height; ++row)
            rows[row] = block.get() + rowEntries * size_t(row);
        return;
    }
    ownedRows.reset(new std::unique_ptr<int32_t[]>[size_t(height)]);
    for (int32_t row = 0; row < height; ++row) {
        ownedRows[row].reset(new int32_t[size_t(width) + cacheLineEntries - 1]());
        const size_t intoLine = reinterpret_cast<uintptr_t>(ownedRows[row].get()) % cacheLineBytes;
        rows[row] = ownedRows[row].get() +
                    (intoLine ? (cacheLineBytes - intoLine) / sizeof(int32_t) : 0);
    }
}

void TCarverTable::TFreeBlock::operator()(int32_t* block) const
{
    munmap(block, bytes);
}
