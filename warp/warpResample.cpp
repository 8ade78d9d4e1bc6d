#include "warpResample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <memory>

#include "warp/warpThreads.h"

namespace {

constexpr int32_t weightTotal = 1 << weightBits;
constexpr int32_t weightHalf = weightTotal / 2;

// One pixel of the result from taps, each tap the pixel at source + k * step: samples known
// at compile time, so that the loops over them unroll.
template <int32_t samples, typename TSample>
void BlendPlain(const TSample* source, size_t step, const int32_t* weights, int32_t taps,
                TSample* target)
{
    int32_t sums[samples];
    for (int32_t sample = 0; sample < samples; ++sample)
        sums[sample] = weightHalf;   // at most 65535 << weightBits: fits
    for (int32_t tap = 0; tap < taps; ++tap) {
        const TSample* const pixel = source + size_t(tap) * step;
        for (int32_t sample = 0; sample < samples; ++sample)
            sums[sample] += weights[tap] * int32_t(pixel[sample]);
    }
    for (int32_t sample = 0; sample < samples; ++sample)
        target[sample] = TSample(sums[sample] >> weightBits);
}

// The same for any layout, colours weighted by coverage where there is one.
template <typename TSample>
void Blend(const TSample* source, size_t step, const int32_t* weights, int32_t taps,
           int32_t samples, bool alpha, TSample* target)
{
    if (!alpha) {
        switch (samples) {
        case 1: BlendPlain<1>(source, step, weights, taps, target); return;
        case 2: BlendPlain<2>(source, step, weights, taps, target); return;
        case 3: BlendPlain<3>(source, step, weights, taps, target); return;
        default: BlendPlain<4>(source, step, weights, taps, target); return;
        }
    }
    // Colours weighted by coverage, so that a transparent pixel's colour lends nothing. For a
    // coverage a that is the same at every tap, (a S + a h) / (a T) rounds as (S + h) / T does,
    // so an opaque plane gives exactly the unweighted samples.
    const int32_t coverage = samples - 1;
    int64_t covered = 0;
    for (int32_t tap = 0; tap < taps; ++tap)
        covered += int64_t(weights[tap]) * source[size_t(tap) * step + size_t(coverage)];
    target[coverage] = TSample((covered + weightHalf) >> weightBits);
    for (int32_t sample = 0; sample < coverage; ++sample) {
        int64_t sum = 0;
        if (covered == 0) {
            for (int32_t tap = 0; tap < taps; ++tap)
                sum += int64_t(weights[tap]) * source[size_t(tap) * step + size_t(sample)];
            target[sample] = TSample((sum + weightHalf) >> weightBits);
            continue;
        }
        for (int32_t tap = 0; tap < taps; ++tap) {
            const size_t at = size_t(tap) * step;
            sum += int64_t(weights[tap]) * source[at + size_t(coverage)] *
                   source[at + size_t(sample)];
        }
        target[sample] = TSample((sum + covered / 2) / covered);
    }
}

template <typename TSample>
void Resample(const TSampleRows& source, const TSampleRows& target, const TWarpTaps& across,
              const TWarpTaps& down)
{
    const int32_t samples = source.samples;
    [[maybe_unused]] const int32_t sourceHeight = int32_t(source.rows.size());
    const int32_t width = target.width;
    const size_t rowSamples = size_t(width) * size_t(samples);
    // Each thread takes a band of the result's rows: it resamples along the source rows that
    // the band draws on (a few rows at its edges twice, beside a neighbour band), then down
    // the columns, so that the rows between the passes are still in its cache.
    ForLines(int32_t(target.rows.size()), [&](int32_t begin, int32_t end) {
        if (begin == end)
            return;
        const int32_t firstSource = down.first[size_t(begin)];
        int32_t endSource = firstSource;
        for (int32_t row = begin; row < end; ++row)
            endSource = std::max(endSource, down.first[size_t(row)] + down.start[size_t(row) + 1] -
                                                down.start[size_t(row)]);
        assert(endSource <= sourceHeight && "taps inside the source");
        // Left uninitialised: every sample is written before it is read.
        const std::unique_ptr<TSample[]> between(
            new TSample[rowSamples * size_t(endSource - firstSource)]);
        for (int32_t row = firstSource; row < endSource; ++row) {
            const TSample* const line = reinterpret_cast<const TSample*>(source.rows[size_t(row)]);
            TSample* const out = between.get() + size_t(row - firstSource) * rowSamples;
            for (int32_t column = 0; column < width; ++column) {
                const int32_t start = across.start[size_t(column)];
                Blend(line + size_t(across.first[size_t(column)]) * size_t(samples),
                      size_t(samples), across.weights.data() + start,
                      across.start[size_t(column) + 1] - start, samples, source.alpha,
                      out + size_t(column) * size_t(samples));
            }
        }
        std::vector<int32_t> sums(rowSamples);
        for (int32_t row = begin; row < end; ++row) {
            TSample* const out = reinterpret_cast<TSample*>(target.rows[size_t(row)]);
            const int32_t start = down.start[size_t(row)];
            const int32_t taps = down.start[size_t(row) + 1] - start;
            const int32_t* const weights = down.weights.data() + start;
            const TSample* const first =
                between.get() + size_t(down.first[size_t(row)] - firstSource) * rowSamples;
            if (source.alpha) {
                for (int32_t column = 0; column < width; ++column)
                    Blend(first + size_t(column) * size_t(samples), rowSamples, weights, taps,
                          samples, true, out + size_t(column) * size_t(samples));
                continue;
            }
            // Whole rows at a time, which the compiler turns into vector code.
            std::fill(sums.begin(), sums.end(), weightHalf);
            for (int32_t tap = 0; tap < taps; ++tap) {
                const TSample* const line = first + size_t(tap) * rowSamples;
                const int32_t weight = weights[tap];
                for (size_t at = 0; at < rowSamples; ++at)
                    sums[at] += weight * int32_t(line[at]);
            }
            for (size_t at = 0; at < rowSamples; ++at)
                out[at] = TSample(sums[at] >> weightBits);
        }
    });
}

}   // namespace

TWarpTaps WarpTaps(const TWarpAxis& axis)
{
    const int32_t sourceSize = axis.SourceSize();
    const int32_t targetSize = axis.TargetSize();
    TWarpTaps taps;
    taps.first.resize(size_t(targetSize));
    taps.start.assign(1, 0);
    std::vector<double> shares;
    for (int32_t pixel = 0; pixel < targetSize; ++pixel) {
        const double low = axis.SourceOf(pixel);
        const double high = axis.SourceOf(pixel + 1);
        double from = low, to = high;
        if (high - low < 1) {   // enlarging: a pixel's width around the centre
            const double centre = axis.SourceOf(pixel + 0.5);
            from = centre - 0.5;
            to = centre + 0.5;
        }
        // Beyond the borders the edge pixels repeat.
        const int32_t firstSource = std::clamp(int32_t(std::floor(from)), 0, sourceSize - 1);
        const int32_t lastSource = std::clamp(int32_t(std::ceil(to)) - 1, 0, sourceSize - 1);
        shares.assign(size_t(lastSource - firstSource + 1), 0);
        const int32_t fromPixel = int32_t(std::floor(from));
        const int32_t toPixel = int32_t(std::ceil(to));
        for (int32_t source = fromPixel; source < toPixel; ++source) {
            const double overlap = std::min(to, source + 1.0) - std::max(from, double(source));
            if (overlap > 0)
                shares[size_t(std::clamp(source, firstSource, lastSource) - firstSource)] +=
                    overlap;
        }
        // Fixed point by rounding the running total, so that every weight is non-negative and
        // the sum is exact however many taps there are.
        const double total = to - from;
        std::vector<int32_t> weights(shares.size());
        double running = 0;
        int32_t given = 0;
        for (size_t tap = 0; tap < shares.size(); ++tap) {
            running += shares[tap];
            const int32_t rounded = int32_t(std::lround(running / total * weightTotal));
            const int32_t upTo = tap + 1 == shares.size() ? weightTotal
                                                          : std::min(weightTotal, rounded);
            weights[tap] = std::max(upTo, given) - given;
            given += weights[tap];
        }
        // Taps that rounded to nothing at either end are left out.
        size_t begin = 0, end = weights.size();
        while (begin + 1 < end && weights[begin] == 0)
            ++begin;
        while (end - 1 > begin && weights[end - 1] == 0)
            --end;
        taps.first[size_t(pixel)] = firstSource + int32_t(begin);
        taps.weights.insert(taps.weights.end(), weights.begin() + std::ptrdiff_t(begin),
                            weights.begin() + std::ptrdiff_t(end));
        taps.start.push_back(int32_t(taps.weights.size()));
    }
    return taps;
}

void ResampleRows(const TSampleRows& source, const TSampleRows& target, const TWarpTaps& across,
                  const TWarpTaps& down)
{
    assert(source.samples == target.samples && source.sampleBytes == target.sampleBytes &&
           "one layout on both sides");
    if (source.sampleBytes == 2)
        Resample<uint16_t>(source, target, across, down);
    else
        Resample<uint8_t>(source, target, across, down);
}
