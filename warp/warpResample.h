#pragma once
// Resampling through one direction of the warp, in two one-dimensional passes (along the rows,
// then down the columns) with weights fixed once for each pixel of the result.
//
// A pixel of the result covers a span of the source; where that span is a pixel or more (the
// picture shrinks there) the pixel is the span's area average, so that strongly shrunk columns
// do not alias, and where it is less (the picture grows) a span of one pixel around its centre
// is averaged, which is linear interpolation; at exactly one pixel the two agree. Weights are
// fixed-point (1 << weightBits in all) and the sums integers, so that a pass gives the same
// samples on every machine and for every split of the rows between threads.
#include <cstdint>
#include <vector>

#include "warp/Warp.h"

inline constexpr int32_t weightBits = 14;

// For each pixel of the result, the source pixels it draws on and their weights.
struct TWarpTaps {
    std::vector<int32_t> first;    // the first source pixel, per result pixel
    std::vector<int32_t> start;    // where its weights start in weights, one past the last too
    std::vector<int32_t> weights;  // non-negative, summing to 1 << weightBits per result pixel
};
TWarpTaps WarpTaps(const TWarpAxis& axis);

// Samples of one type laid out as rows of pixels, rows from the top.
struct TSampleRows {
    std::vector<uint8_t*> rows;
    int32_t width = 0;
    int32_t samples = 3;      // samples a pixel
    int32_t sampleBytes = 1;  // 1 or 2 (uint16_t)
    bool alpha = false;       // the last sample is the pixel's coverage: colours are weighted by it
};

// target (width and height those of the result) from source, which has the same layout.
void ResampleRows(const TSampleRows& source, const TSampleRows& target, const TWarpTaps& across,
                  const TWarpTaps& down);
