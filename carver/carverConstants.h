#pragma once
// The numbers the carver and its vector kernels must agree on.
#include <cstddef>
#include <cstdint>

// The largest energy a pixel has: 2 x 3 x 255^2, black beside white both ways.
inline constexpr int32_t MaxPixelEnergy = 390150;

// The cost that stands for no cost found yet: every minimum search starts from it, and a cell
// whose candidates all cost as much or more takes it. An energy is at most 390150, so no cost a
// search writes exceeds NoCost + 390150, which fits int32.
inline constexpr int32_t NoCost = 999999999;

// The processor's cache line. Every table row starts on one, and the kernels fetch, stage and
// move the tables a line at a time.
inline constexpr int32_t cacheLineBytes = 64;
inline constexpr int32_t cacheLineEntries = cacheLineBytes / int32_t(sizeof(int32_t));

// From this size on a table outgrows the processor's caches and every pass over it goes to
// memory: it is laid out in huge pages, and the horizontal search takes it in wider blocks.
inline constexpr size_t largeTableBytes = size_t(16) << 20;

// The entries of a table row, rounded up to whole cache lines, and the bytes of a whole table.
inline constexpr size_t TableRowEntries(int32_t width)
{
    return (size_t(width) + cacheLineEntries - 1) / cacheLineEntries * cacheLineEntries;
}

inline constexpr size_t TableBytes(int32_t width, int32_t height)
{
    return TableRowEntries(width) * sizeof(int32_t) * size_t(height);
}
