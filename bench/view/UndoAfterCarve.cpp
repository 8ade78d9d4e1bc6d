// What each Undo and Redo costs in the window right after a long carve: a 6000 x 4000
// photograph (the larger sample scaled up, written to a temporary PNG and loaded as a person
// would) carved by the lower slider N columns (300 by default) in one step, then Undo, Redo,
// Undo, Redo, Undo by the arrows, each timed from the click until the worker is idle again. The
// first Undo is set against the later ones as a ratio: a first Undo much slower than the rest
// is time spent on something the later ones find done.
//
//   undo_after_carve [--seams N] [--size WIDTHxHEIGHT]   (QT_QPA_PLATFORM=offscreen without a display)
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
#include <vector>

#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/TrackBar.h"

namespace {
bool Idle(TForm1& form)
{
    TLockHold hold(*form.Document().Carver());
    return form.Document().Carver()->mode.load() == TSeamCarver::Idle;
}

void WaitIdle(TForm1& form)
{
    if (!QTest::qWaitFor([&] { return Idle(form); }, 600000))
        std::exit(1);
}

// One click of button and the work it starts, in milliseconds.
double Timed(TForm1& form, QPushButton& button)
{
    QElapsedTimer clock;
    clock.start();
    button.click();
    WaitIdle(form);
    return double(clock.nsecsElapsed()) / 1e6;
}
}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    int32_t seams = 300;
    int32_t width = 6000;
    int32_t height = 4000;
    for (int arg = 1; arg + 1 < argc; arg += 2) {
        const std::string name = argv[arg];
        if (name == "--seams")
            seams = std::atoi(argv[arg + 1]);
        else if (name == "--size" && std::sscanf(argv[arg + 1], "%dx%d", &width, &height) == 2)
            continue;
        else {
            std::fprintf(stderr, "usage: undo_after_carve [--seams N] [--size WxH]\n");
            return 2;
        }
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.png");
    if (!QImage(SAMPLES_DIR "/dandelions-1920x1080.jpg")
             .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(path)) {
        std::fprintf(stderr, "undo_after_carve: cannot write the photograph\n");
        return 1;
    }
    application.CreateForm(Form1);
    TForm1& form = *Form1;
    form.show();
    form.LoadFile(path.toStdString());
    WaitIdle(form);
    QElapsedTimer clock;
    clock.start();
    form.trackX->SetPosition(seams);
    WaitIdle(form);
    std::printf("%d x %d, %d columns carved in one step: %.0f ms\n", width, height, seams,
                double(clock.nsecsElapsed()) / 1e6);
    std::vector<double> undos;
    undos.push_back(Timed(form, *form.UndoButton));
    std::printf("undo 1: %8.1f ms\n", undos.back());
    for (int32_t round = 0; round < 2; ++round) {
        std::printf("redo %d: %8.1f ms\n", round + 1, Timed(form, *form.RedoButton));
        undos.push_back(Timed(form, *form.UndoButton));
        std::printf("undo %d: %8.1f ms\n", round + 2, undos.back());
    }
    std::printf("first undo against the later ones: %.2f x\n",
                undos[0] / std::min(undos[1], undos[2]));
    return 0;
}
