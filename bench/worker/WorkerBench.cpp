// What the worker costs around the carving itself, on a 1920 x 1080 photograph:
//
// 1. Idle: the processor time the whole process uses in 2 seconds while a started carver has
//    nothing to do, beside the same 2 seconds of a thread that polls a mode word the way an
//    idle worker would without a wait (the cost the wait saves).
// 2. Latency: from QueueColumns(1) + SetMode(CarveColumns) to the view's Update on the GUI
//    thread, beside one RemoveColumnSeam called directly on a carver without a worker. The
//    difference is the hand-over: waking the worker and the synchronized refresh. A request of
//    0 seams shows the hand-over alone.
//
//   worker_bench [--requests N] [picture]
//
// Latencies are medians (with minimum and maximum) of N requests, served one at a time by a
// real event loop on this thread; the picture defaults to the sample photograph.
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "carver/seamCarver.h"
#include "platform/Control.h"
#include "platform/IEBitmap.h"

namespace {
using TClock = std::chrono::steady_clock;

double MillisecondsBetween(TClock::time_point start, TClock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// User and system time of the whole process, in milliseconds.
double ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toMs = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct TStats {
    double median, minimum, maximum;
};
TStats Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

TIEBitmap LoadPicture(const std::string& path, bool& generated)
{
    const QImage image =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_BGR888);
    generated = image.isNull();
    if (!generated) {
        TIEBitmap picture(image.width(), image.height(), ie24RGB);
        for (int row = 0; row < image.height(); ++row)
            std::memcpy(picture.GetScanLine(row), image.constScanLine(row),
                        size_t(3 * image.width()));
        return picture;
    }
    // No photograph: smooth gradients with a little texture, 1920 x 1080.
    TIEBitmap picture(1920, 1080, ie24RGB);
    uint32_t noise = 12345;
    for (int32_t row = 0; row < 1080; ++row) {
        uint8_t* line = picture.GetScanLine(row);
        for (int32_t column = 0; column < 1920; ++column) {
            noise = noise * 1664525u + 1013904223u;
            line[3 * column] = uint8_t(column / 8 + (noise >> 29));
            line[3 * column + 1] = uint8_t(row / 5 + (noise >> 28));
            line[3 * column + 2] = uint8_t((column + row) / 12);
        }
    }
    return picture;
}

// The view: notes when it was refreshed and lets the waiting event loop go.
class TTimingView : public TControl {
public:
    void Update() override
    {
        refreshedAt = TClock::now();
        if (loop)
            loop->quit();
    }
    TClock::time_point refreshedAt;
    QEventLoop* loop = nullptr;
};

// Serves the worker's refresh; false if it did not come within a minute.
bool AwaitRefresh(TTimingView& view)
{
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    giveUp.start(60000);
    view.loop = &loop;
    const int result = loop.exec();
    view.loop = nullptr;
    return result == 0;
}

// Waits (serving events) until the worker has gone idle after its Reset pass.
bool AwaitIdle(TSeamCarver& carver)
{
    const TClock::time_point deadline = TClock::now() + std::chrono::seconds(60);
    for (;;) {
        if (carver.State().idle)
            return true;
        if (TClock::now() > deadline)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

std::vector<double> RequestLatencies(TSeamCarver& carver, TTimingView& view, int32_t seams,
                                     int requests)
{
    std::vector<double> latencies;
    for (int request = 0; request < requests; ++request) {
        const TClock::time_point posted = TClock::now();
        carver.QueueColumns(seams);
        carver.SetMode(TSeamCarver::CarveColumns);
        if (!AwaitRefresh(view)) {
            std::fprintf(stderr, "worker_bench: no refresh within a minute\n");
            std::exit(1);
        }
        latencies.push_back(MillisecondsBetween(posted, view.refreshedAt));
        if (!AwaitIdle(carver)) {
            std::fprintf(stderr, "worker_bench: the worker did not go idle\n");
            std::exit(1);
        }
    }
    return latencies;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    int requests = 30;
    std::string path = std::string(SAMPLES_DIR) + "/dandelions-1920x1080.jpg";
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--requests" && index + 1 < argc)
            requests = std::max(1, std::atoi(argv[++index]));
        else
            path = argument;
    }
    bool generated = false;
    const TIEBitmap pristine = LoadPicture(path, generated);
    std::printf("picture: %s, %d x %d\n",
                generated ? "generated (photograph not readable)" : path.c_str(),
                pristine.GetWidth(), pristine.GetHeight());

    // 1. Idle processor time.
    {
        TIEBitmap picture(pristine);
        TTimingView view;
        TSeamCarver carver(true, pristine, picture, &view);
        carver.SetMode(TSeamCarver::Reset);
        carver.Start();
        if (!AwaitIdle(carver))
            return 1;
        const double cpuBefore = ProcessCpuMilliseconds();
        const TClock::time_point wallBefore = TClock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));   // the window being measured
        const double idleCpu = ProcessCpuMilliseconds() - cpuBefore;
        const double wall = MillisecondsBetween(wallBefore, TClock::now());

        std::atomic<int32_t> mode{TSeamCarver::Idle};
        std::atomic<bool> stop{false};
        double pollCpu = 0;
        std::thread poller([&] {
            const double start = ThreadCpuMilliseconds();
            while (!stop.load(std::memory_order_relaxed))
                if (mode.load() != TSeamCarver::Idle)
                    break;
            pollCpu = ThreadCpuMilliseconds() - start;
        });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        stop.store(true);
        poller.join();
        std::printf("idle carver, %.0f ms wall: process CPU %.2f ms (%.3f %% of one core)\n", wall,
                    idleCpu, 100.0 * idleCpu / wall);
        std::printf("a polling idle loop instead, same 2 s: %.0f ms CPU (%.0fx the waiting one)\n",
                    pollCpu, pollCpu / std::max(idleCpu, 0.01));
    }

    // 2. Latency from posting a request to its refresh.
    {
        TIEBitmap picture(pristine);
        TSeamCarver direct(true, pristine, picture, nullptr);
        direct.ResetPass();
        std::vector<double> seamTimes;
        for (int request = 0; request < requests; ++request) {
            const TClock::time_point start = TClock::now();
            direct.RemoveColumnSeam();
            seamTimes.push_back(MillisecondsBetween(start, TClock::now()));
        }

        TIEBitmap viewPicture(pristine);
        TTimingView view;
        TSeamCarver carver(true, pristine, viewPicture, &view);
        carver.SetMode(TSeamCarver::Reset);
        carver.Start();
        if (!AwaitIdle(carver))
            return 1;
        const TStats oneSeam = Summarise(RequestLatencies(carver, view, 1, requests));
        const TStats noSeam = Summarise(RequestLatencies(carver, view, 0, requests));
        const TStats seam = Summarise(seamTimes);

        std::printf("%d requests each, milliseconds: median (min .. max)\n", requests);
        std::printf("  QueueColumns(1)+SetMode to refresh  %8.3f (%.3f .. %.3f)\n",
                    oneSeam.median, oneSeam.minimum, oneSeam.maximum);
        std::printf("  RemoveColumnSeam called directly    %8.3f (%.3f .. %.3f)\n", seam.median,
                    seam.minimum, seam.maximum);
        std::printf("  QueueColumns(0)+SetMode to refresh  %8.3f (%.3f .. %.3f)\n", noSeam.median,
                    noSeam.minimum, noSeam.maximum);
        std::printf("  request of 1 / direct seam: %.3f\n", oneSeam.median / seam.median);
    }
    return 0;
}
