// The image view's refresh on a photograph far larger than the view (6000 x 4000 by default,
// the larger sample scaled up), two ways side by side in one run: a snapshot of the whole
// picture, as the view took before it took only what it shows (a view as large as the picture
// still does), and a snapshot at the size the window's view shows it.
//
// 1. Lock time: the snapshot is what a refresh does under the carver's lock; its time, median
//    and best of R, in thread processor time.
// 2. A drag: N requests of one column each queued at once, as a long drag of the slider posts
//    them, served by a started carver's worker with the view shown and refreshed after every
//    request. Beside it, N seams taken out directly by a carver without a worker. The share of
//    the drag's time that is not carving is what the refreshes cost the worker.
//
//   view_bench [--requests N] [--repeats R] [picture]
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/ImageEnVect.h"

namespace {
using TClock = std::chrono::steady_clock;

double MillisecondsBetween(TClock::time_point start, TClock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " " + five;
}

TIEBitmap LoadPicture(const std::string& path)
{
    const QImage image =
        (path.empty() ? QImage(SAMPLES_DIR "/dandelions-1920x1080.jpg")
                            .scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      : QImage(QString::fromStdString(path)))
            .convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) {
        std::fprintf(stderr, "view_bench: cannot read the picture %s\n", path.c_str());
        std::exit(1);
    }
    TIEBitmap picture(image.width(), image.height(), ie24RGB);
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(picture.GetScanLine(row), image.constScanLine(row), size_t(3 * image.width()));
    return picture;
}

// The view of the program's window at its first size.
const QSize windowView(976, 720);

// The drag's wall time in ms: requests of one column each, all queued at once.
double DragMs(const TIEBitmap& pristine, QSize viewSize, int requests)
{
    TIEBitmap picture(pristine);
    TImageEnVect view(nullptr);
    view.resize(viewSize);
    view.show();
    TSeamCarver carver(true, pristine, picture, &view);
    view.SetPaintLock(&carver.carverLock);
    QEventLoop loop;
    int64_t target = 0;
    QObject::connect(&view, &TImageEnVect::Updated, &loop, [&] {
        if (view.UpdateCount() >= target)
            loop.quit();
    });
    // The Reset pass first, without a refresh; then the drag.
    carver.SetMode(TSeamCarver::Reset);
    carver.Start();
    for (;;) {
        if (carver.State().idle)
            break;
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    }
    target = view.UpdateCount() + requests;
    const TClock::time_point start = TClock::now();
    for (int request = 0; request < requests; ++request)
        carver.QueueColumns(1);
    carver.SetMode(TSeamCarver::CarveColumns);
    loop.exec();
    const double ms = MillisecondsBetween(start, TClock::now());
    view.SetPaintLock(nullptr);
    return ms;
}

double SeamsAloneMs(const TIEBitmap& pristine, int seams)
{
    TIEBitmap picture(pristine);
    TSeamCarver carver(true, pristine, picture, nullptr);
    carver.ResetPass();
    const TClock::time_point start = TClock::now();
    for (int seam = 0; seam < seams; ++seam)
        carver.RemoveColumnSeam();
    return MillisecondsBetween(start, TClock::now());
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int requests = 40;
    int repeats = 3;
    std::string path;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--requests" && index + 1 < argc)
            requests = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--repeats" && index + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++index]));
        else
            path = argument;
    }
    const TIEBitmap pristine = LoadPicture(path);
    const QSize pictureSize(pristine.GetWidth(), pristine.GetHeight());
    const QSize shown = ShownSize(pictureSize, windowView);
    std::printf("view_bench: %d x %d picture, view %d x %d (shown at %d x %d); load average %s\n",
                pictureSize.width(), pictureSize.height(), windowView.width(),
                windowView.height(), shown.width(), shown.height(), LoadAverage().c_str());

    // 1. Lock time per refresh.
    std::printf("\nsnapshot under the lock, ms of thread processor time: median (best) of %d\n",
                std::max(repeats, 10));
    for (const QSize size : {pictureSize, shown}) {
        QImage snapshot;
        std::vector<double> times;
        for (int repeat = 0; repeat < std::max(repeats, 10); ++repeat) {
            const double start = ThreadCpuMilliseconds();
            TakeSnapshot(pristine, size, snapshot);
            times.push_back(ThreadCpuMilliseconds() - start);
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-32s %8.2f (%.2f)\n",
                    size == pictureSize ? "whole picture (before)" : "at the size shown (now)",
                    times[times.size() / 2], times.front());
    }

    // 2. A drag.
    std::printf("\na drag of %d one-column requests, wall ms, best of %d\n", requests, repeats);
    double alone = 1e30, whole = 1e30, fitted = 1e30;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        alone = std::min(alone, SeamsAloneMs(pristine, requests));
        whole = std::min(whole, DragMs(pristine, pictureSize, requests));
        fitted = std::min(fitted, DragMs(pristine, windowView, requests));
    }
    std::printf("  seams alone, no worker            %8.0f\n", alone);
    std::printf("  view snapshots whole (before)     %8.0f  refreshes take %4.1f %% of the drag\n",
                whole, 100.0 * (1 - alone / whole));
    std::printf("  view snapshots what it shows (now)%8.0f  refreshes take %4.1f %% of the drag\n",
                fitted, 100.0 * (1 - alone / fitted));
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    return 0;
}
