// What the window's glances at a long request cost the carving: a request of N columns (200 by
// default) on a 6000 x 4000 photograph (the larger sample scaled up, written to a temporary
// PNG and loaded as a person would), carved with the status line's ticks repainting the view
// five times a second, and again with the ticks refreshing the line alone, as before the
// glances. Runs alternate between the two and each figure is the best of R (3 by default). It
// also tells the longest time the view went without a glance while the request ran, the figure
// a person sees as a freeze.
//
//   live_progress [--seams N] [--repeats R]      (QT_QPA_PLATFORM=offscreen without a display)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/StatusLine.h"
#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/ImageEnVect.h"
#include "platform/TrackBar.h"

namespace {
bool Idle(TForm1& form)
{
    TLockHold hold(*form.Document().Carver());
    return form.Document().Carver()->mode.load() == TSeamCarver::Idle;
}

// The ticks' glances during the request under way, and the longest time between two of them.
struct TGlances {
    int64_t count = 0;
    double longestGapMs = 0;
};

// One request of seams columns from the loaded picture; its time in milliseconds.
double Carve(TForm1& form, int32_t seams, TGlances& seen)
{
    form.Button2->click();   // Reset
    if (!QTest::qWaitFor([&] { return Idle(form); }, 600000))
        std::exit(1);
    form.Document().ForgetSteps();
    const int64_t glancesBefore = form.PaintView->GlanceCount();
    // The step's snapshot is taken as the slider moves, before the request is queued: the
    // clock starts once the worker has the request.
    form.trackX->SetPosition(seams);
    QElapsedTimer clock;
    clock.start();
    // Polled between events: a glance that blocks the GUI thread delays this look too, and
    // shows in the gap.
    int64_t lastCount = glancesBefore;
    double lastAt = 0;
    seen = {};
    if (!QTest::qWaitFor(
            [&] {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (form.PaintView->GlanceCount() != lastCount) {
                    lastCount = form.PaintView->GlanceCount();
                    seen.longestGapMs = std::max(seen.longestGapMs, now - lastAt);
                    lastAt = now;
                }
                return Idle(form);
            },
            600000))
        std::exit(1);
    seen.count = form.PaintView->GlanceCount() - glancesBefore;
    return double(clock.nsecsElapsed()) / 1e6;
}
}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    int32_t seams = 200;
    int32_t repeats = 3;
    for (int arg = 1; arg + 1 < argc; arg += 2) {
        const std::string name = argv[arg];
        if (name == "--seams")
            seams = std::atoi(argv[arg + 1]);
        else if (name == "--repeats")
            repeats = std::max(std::atoi(argv[arg + 1]), 1);
        else {
            std::fprintf(stderr, "usage: live_progress [--seams N] [--repeats R]\n");
            return 2;
        }
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.png");
    if (!QImage(SAMPLES_DIR "/dandelions-1920x1080.jpg")
             .scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(path)) {
        std::fprintf(stderr, "live_progress: cannot write the photograph\n");
        return 1;
    }
    application.CreateForm(Form1);
    TForm1& form = *Form1;
    form.show();
    form.LoadFile(path.toStdString());
    const auto glance = form.status->ticked;
    double with = 1e300;
    double without = 1e300;
    TGlances glances;
    for (int32_t repeat = 0; repeat < repeats; ++repeat) {
        form.status->ticked = glance;
        TGlances seen;
        with = std::min(with, Carve(form, seams, seen));
        glances.count = std::max(glances.count, seen.count);
        glances.longestGapMs = std::max(glances.longestGapMs, seen.longestGapMs);
        form.status->ticked = nullptr;
        without = std::min(without, Carve(form, seams, seen));
    }
    std::printf("6000 x 4000, %d columns, best of %d\n", seams, repeats);
    std::printf("with the view's glances:  %8.0f ms (%lld glances, at most %.0f ms apart)\n",
                with, (long long)glances.count, glances.longestGapMs);
    std::printf("the status line alone:    %8.0f ms\n", without);
    std::printf("ratio: %.3f\n", with / without);
    return 0;
}
