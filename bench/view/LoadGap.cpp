// How long the window's event loop goes without serving a timer while a 24-megapixel JPEG is
// loaded, the file read on the GUI thread (LoadFile, as Load once did) and on a thread of its
// own (BeginLoad, as Load does now). A timer ticks every 5 ms from before the load until the
// worker has its energy map; the longest gap between two ticks is how long the window was
// frozen. Each way is run R times, alternating; the longest gap of each run is printed, then
// the median of each way and their ratio.
//
//   load_gap [--repeats R] [--width W --height H]
//
// The photograph is made at run time: smooth colour fields with fine noise, written as a JPEG
// of quality 92, so that it decodes about as slowly as a camera's.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "carver/seamCarver.h"
#include "platform/Application.h"
#include "platform/IEBitmap.h"
#include "platform/PictureWriter.h"

namespace {
TIEBitmap Photograph(int32_t width, int32_t height)
{
    TIEBitmap picture(width, height, ie24RGB);
    std::mt19937 noise(7);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* pixel = picture.GetScanLine(row);
        for (int32_t column = 0; column < width; ++column, pixel += 3) {
            const double x = double(column) / width;
            const double y = double(row) / height;
            const int grain = int(noise() % 17) - 8;
            pixel[0] = uint8_t(std::clamp(int(128 + 100 * std::sin(7 * x + 3 * y)) + grain, 0, 255));
            pixel[1] = uint8_t(std::clamp(int(128 + 100 * std::cos(5 * y - 2 * x)) + grain, 0, 255));
            pixel[2] = uint8_t(std::clamp(int(255 * x * y) + grain, 0, 255));
        }
    }
    return picture;
}

bool WorkerIdle(TForm1& form)
{
    if (!form.Document().Carver())
        return false;
    std::lock_guard hold(form.Document().Carver()->carverLock);
    return form.Document().Carver()->mode.load() == TSeamCarver::Idle;
}

// Serves events until done() holds, checking after each event batch. The loop sleeps until an
// event comes (the 5 ms ticks at least), so that it takes no processor time from the reader.
template <class TDone>
void ServeUntil(TDone done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

struct Run {
    double longestGap;   // milliseconds
    double handedOver;   // from the start of the load until the picture was in the view
    double total;        // from the start of the load until the worker was idle
};

Run Measure(TForm1& form, const std::string& path, bool threaded)
{
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0;
    double longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    // A few ticks first, so that the first gap measured is an ordinary one.
    ticker.start();
    const double settle = double(clock.nsecsElapsed()) / 1e6 + 50;
    ServeUntil([&] { return double(clock.nsecsElapsed()) / 1e6 > settle; });
    longestGap = 0;
    const double start = double(clock.nsecsElapsed()) / 1e6;
    bool started = false;
    double handedOver = 0;
    const QMetaObject::Connection ended = QObject::connect(
        &form, &TForm1::LoadEnded, [&] { handedOver = double(clock.nsecsElapsed()) / 1e6; });
    QTimer::singleShot(0, &form, [&] {
        if (threaded) {
            form.BeginLoad(path);
        } else {
            form.LoadFile(path);
            handedOver = double(clock.nsecsElapsed()) / 1e6;
        }
        started = true;
    });
    ServeUntil([&] { return started && !form.Loading() && WorkerIdle(form); });
    const double end = double(clock.nsecsElapsed()) / 1e6;
    // One more tick, so that a gap that ends with the load is counted.
    const double lastBefore = lastTick;
    ServeUntil([&] { return lastTick != lastBefore; });
    ticker.stop();
    QObject::disconnect(ended);
    return {longestGap, handedOver - start, end - start};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    int repeats = 3;
    int32_t width = 6000;
    int32_t height = 4000;
    for (int index = 1; index + 1 < argc; index += 2) {
        if (std::strcmp(argv[index], "--repeats") == 0)
            repeats = std::max(1, std::atoi(argv[index + 1]));
        else if (std::strcmp(argv[index], "--width") == 0)
            width = std::atoi(argv[index + 1]);
        else if (std::strcmp(argv[index], "--height") == 0)
            height = std::atoi(argv[index + 1]);
    }
    TApplication application(argc, argv);
    application.Initialize();
    TForm1 form(nullptr);
    form.show();

    QTemporaryDir folder;
    const std::string path = folder.filePath("photograph.jpg").toStdString();
    WritePicture(Photograph(width, height), path);
    std::printf("%d x %d JPEG, %d runs each way, a timer every 5 ms\n", width, height, repeats);

    std::vector<double> gaps[2];
    for (int run = 0; run < repeats; ++run)
        for (const bool threaded : {false, true}) {
            const Run result = Measure(form, path, threaded);
            gaps[threaded].push_back(result.longestGap);
            std::printf("%-36s longest gap %6.1f ms   picture shown after %6.1f ms, energy map "
                        "after %6.1f ms\n",
                        threaded ? "read on its own thread (BeginLoad):"
                                 : "read on the GUI thread (LoadFile):",
                        result.longestGap, result.handedOver, result.total);
        }
    const double before = Median(gaps[0]);
    const double after = Median(gaps[1]);
    std::printf("median longest gap: GUI thread %.1f ms, own thread %.1f ms (ratio %.1f)\n",
                before, after, before / after);
    return 0;
}
