// warp_bench: how long the warp's steps take on the sample photographs and on a 6000 x 4000
// one (the larger sample scaled up, written as JPEG into a temporary folder): the saliency and
// the program's set-up, the solve alone for sizes from 1 pixel to twice the picture, the
// resampling; and a whole run of the seamcarve beside it, warping the photograph to 4500
// wide, against reading and writing the same photograph in this process. The last lines give
// the ratios that matter: the longest solve in milliseconds, and the run over reading and
// writing.
//
//   warp_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "warp/Warp.h"
#include "warp/warpPlan.h"

namespace {

struct TPicture {
    std::string name;
    std::string path;
    TIEBitmap bitmap;
};

std::string folder;   // the temporary folder of the photograph and the outputs

std::vector<TPicture>& Pictures()
{
    static std::vector<TPicture> pictures;
    return pictures;
}

// The larger sample scaled up to 6000 x 4000 by a uniform map, written as JPEG.
void MakePhotograph()
{
    const TIEBitmap sample = ReadPicture(SAMPLES_DIR "/dandelions-1920x1080.jpg");
    const TWarpMap uniform{TWarpAxis(sample.GetWidth(), 6000, {6000.0}),
                           TWarpAxis(sample.GetHeight(), 4000, {4000.0})};
    const std::string path = folder + "/photo-6000x4000.jpg";
    WritePicture(ApplyWarp(uniform, sample), path);
    Pictures().push_back({"6000x4000", path, ReadPicture(path)});
}

// Sizes asked, as shares of the picture's width and height; 0 asks for 1 pixel.
struct TShare {
    const char* name;
    double width, height;
};
const TShare shares[] = {
    {"to0.75wide", 0.75, 1}, {"to0.5wide", 0.5, 1},     {"to1pixelwide", 0, 1},
    {"to0.5high", 1, 0.5},   {"to2xboth", 2, 2},        {"to1x1", 0, 0},
};

TWarpRequest Request(const TIEBitmap& picture, const TShare& share)
{
    TWarpRequest request;
    request.width = std::max(1, int32_t(picture.GetWidth() * share.width));
    request.height = std::max(1, int32_t(picture.GetHeight() * share.height));
    return request;
}

void Plan(benchmark::State& state, const TPicture* picture)
{
    const TWarpRequest request = Request(picture->bitmap, shares[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(WarpPlan(picture->bitmap, request));
}

void Solve(benchmark::State& state, const TPicture* picture, const TShare* share)
{
    const TWarpPlan plan = WarpPlan(picture->bitmap, Request(picture->bitmap, *share));
    int32_t steps = 0;
    for (auto _ : state) {
        const TWarpSolution solution = SolveWarp(plan.problem);
        steps = solution.steps;
        benchmark::DoNotOptimize(solution);
    }
    state.counters["columns"] = plan.problem.columns;
    state.counters["rows"] = plan.problem.rows;
    state.counters["steps"] = steps;
}

// The largest grid there is, 150 x 150 cells (a square picture of 1500 pixels a side or more),
// with importance from noise, asked to 1 pixel in both directions: most cells end on a bound.
void SolveLargestGrid(benchmark::State& state)
{
    TWarpProblem problem;
    problem.columns = problem.rows = 150;
    uint32_t noise = 12345;
    for (int32_t cell = 0; cell < 150 * 150; ++cell) {
        noise = noise * 1103515245u + 12345u;
        const double importance = 0.08 + 0.92 * double(noise >> 16) / 65536.0;
        problem.importance.push_back(importance * importance);
    }
    problem.regularity = 1e-4;
    problem.rigidShare = 1;
    problem.meanU = problem.meanV = 1.0 / 4000;
    problem.lowU = problem.lowV = 0.1 / 4000;
    int32_t steps = 0;
    for (auto _ : state) {
        const TWarpSolution solution = SolveWarp(problem);
        steps = solution.steps;
        benchmark::DoNotOptimize(solution);
    }
    state.counters["steps"] = steps;
}

void Apply(benchmark::State& state, const TPicture* picture)
{
    const TWarpMap map = PlanWarp(picture->bitmap, Request(picture->bitmap, shares[0]));
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyWarp(map, picture->bitmap));
}

// What a seamcarve run costs beside its work: reading the JPEG and writing one.
void ReadWrite(benchmark::State& state, const TPicture* picture)
{
    const std::string out = folder + "/read-write.jpg";
    for (auto _ : state)
        WritePicture(ReadPicture(picture->path), out);
}

void SeamcarveWarp(benchmark::State& state, const TPicture* picture)
{
    const std::string width = std::to_string(picture->bitmap.GetWidth() * 3 / 4);
    const std::string out = folder + "/warped.jpg";
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(SEAMCARVE_PATH, SEAMCARVE_PATH, picture->path.c_str(), out.c_str(), "--method",
                  "warp", "--width", width.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("seamcarve failed");
    }
}

// Keeps each benchmark's mean time, to print the ratios after the table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime() /
                                                benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}   // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/warp_bench.XXXXXX";
    folder = mkdtemp(pattern);
    Pictures().reserve(3);
    for (const char* size : {"aitzgorri-640x427", "dandelions-1920x1080"}) {
        const std::string name = size;
        const std::string path = std::string(SAMPLES_DIR) + "/" + name + ".jpg";
        Pictures().push_back({name.substr(name.find('-') + 1), path, ReadPicture(path)});
    }
    MakePhotograph();
    for (const TPicture& picture : Pictures()) {
        benchmark::RegisterBenchmark(("Plan/" + picture.name).c_str(), Plan, &picture)
            ->Unit(benchmark::kMillisecond);
        for (const TShare& share : shares)
            benchmark::RegisterBenchmark(("Solve/" + picture.name + "/" + share.name).c_str(),
                                         Solve, &picture, &share)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Apply/" + picture.name + "/to0.75wide").c_str(), Apply,
                                     &picture)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Solve/grid150x150/to1x1", SolveLargestGrid)
        ->Unit(benchmark::kMillisecond);
    const TPicture& photograph = Pictures().back();
    benchmark::RegisterBenchmark("ReadWrite/6000x4000", ReadWrite, &photograph)
        ->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("SeamcarveWarp/6000x4000/to4500wide", SeamcarveWarp, &photograph)
        ->Unit(benchmark::kMillisecond)->MinTime(2);

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double longestSolve = 0;
    std::string longestName;
    for (const auto& [name, seconds] : reporter.seconds)
        if (name.rfind("Solve/", 0) == 0 && seconds > longestSolve) {
            longestSolve = seconds;
            longestName = name;
        }
    if (!longestName.empty())
        std::printf("longest solve: %.2f ms (%s)\n", longestSolve * 1e3, longestName.c_str());
    // The names carry the minimum time after them.
    double run = 0, readWrite = 0;
    for (const auto& [name, seconds] : reporter.seconds) {
        if (name.rfind("SeamcarveWarp/6000x4000/to4500wide", 0) == 0)
            run = seconds;
        if (name.rfind("ReadWrite/6000x4000", 0) == 0)
            readWrite = seconds;
    }
    if (run > 0 && readWrite > 0)
        std::printf("seamcarve --method warp to 4500 wide / reading and writing: %.2f\n",
                    run / readWrite);
    std::system(("rm -rf '" + folder + "'").c_str());
    return 0;
}
