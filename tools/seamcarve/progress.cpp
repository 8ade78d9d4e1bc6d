/*
 * Turns progress reports into one bar on stderr that is redrawn in place. Each class decides at
 * construction whether to show it, and Update returns early if not. Otherwise Update works out a
 * whole percentage and passes it to the shared DrawBar, skipping repeats.
 */
#include "progress.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int barWidth = 40;

bool ShownAtTerminal(int64_t total)
{
    // A zero total is never shown, which also keeps Update from dividing by zero.
    return total > 0 && isatty(STDERR_FILENO);
}

// Draws the bar over the last one: filled of barWidth marks, the percentage, and done of total
// units; at the end the next line is left free for what follows.
void DrawBar(int percent, int filled, int64_t done, int64_t total, const char* unit)
{
    std::fprintf(stderr, "\rcarving [%s%s] %3d%% %lld/%lld %s",
                 std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(barWidth - filled), ' ').c_str(), percent,
                 static_cast<long long>(done), static_cast<long long>(total), unit);
    if (done == total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

TSeamProgress::TSeamProgress(int64_t total) : total(total), shown(ShownAtTerminal(total)) {}

void TSeamProgress::Update(int64_t done)
{
    if (!shown)
        return;
    // Integer division rounds down: 121 of 240 gives 50, and 20 marks.
    const int percent = int(done * 100 / total);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    DrawBar(percent, int(done * barWidth / total), done, total, "seams");
}

TBatchProgress::TBatchProgress(size_t pictures)
    : shares(pictures, 0.0), shown(ShownAtTerminal(int64_t(pictures)))
{
}

void TBatchProgress::Update(size_t picture, double share, bool finished)
{
    if (!shown)
        return;
    std::lock_guard hold(lock);
    // Replaces the picture's earlier share, so callers pass its progress so far, not an increment.
    shares[picture] = share;
    finishedCount += finished;
    double sum = 0;
    for (const double each : shares)
        sum += each;
    const int percent = int(sum * 100 / double(shares.size()));
    // A finished picture redraws even at an unchanged percentage, because the count moved and the
    // last one must end the line.
    if (percent == lastPercent && !finished)
        return;
    lastPercent = percent;
    DrawBar(percent, percent * barWidth / 100, int64_t(finishedCount), int64_t(shares.size()),
            "pictures");
}
