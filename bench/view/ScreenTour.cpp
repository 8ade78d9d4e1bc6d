// Drives the real window the way a person would, on whatever display Qt is given (a virtual one
// under xvfb-run), and keeps screenshots of the whole screen on the way: the open dialog with
// its preview, the loaded photograph, a drag of each slider across it, a drag back, and Reset.
// It prints how the window kept up: how long the event loop took to come back during the drags,
// how many seams the worker had removed when the hand let go, and how long it then needed to
// catch up. A tool for looking, not a test: it asserts nothing.
//
//   xvfb-run -s "-screen 0 1280x1024x24" SeamCarvingTour PHOTO OUTPUT_FOLDER
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/Unit1.h"
#include "app/WindowLanguage.h"
#include "platform/Application.h"
#include "platform/ImageEnVect.h"
#include "platform/TrackBar.h"

namespace {
QString outputFolder;

// The tour cannot go on without what it waited for.
void Must(bool reached, const char* what)
{
    if (reached)
        return;
    std::fprintf(stderr, "SeamCarvingTour: gave up waiting for %s\n", what);
    std::exit(1);
}

void Shoot(const QString& name)
{
    QApplication::processEvents();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(outputFolder).filePath(name + ".png");
    screen.save(path);
    std::printf("screenshot %s\n", qPrintable(path));
}

struct Counters {
    int32_t columns, rows;
    bool idle;
};

Counters Read(TSeamCarver& carver)
{
    const TCarverState state = carver.State();
    return {state.removedColumns, state.removedRows, state.idle};
}

// Drags the slider's handle by (dx, dy) pixels in steps of a few pixels every 16 ms, the pace
// of a steady hand, and reports what the window did meanwhile.
void Drag(TForm1& form, TTrackBar& slider, QPoint delta, int steps, const QString& midShot)
{
    const QPoint start = slider.HandleCentre();
    QElapsedTimer clock;
    clock.start();
    const int64_t updatesBefore = form.PaintView->UpdateCount();
    std::vector<double> stepTimes;
    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    for (int step = 1; step <= steps; ++step) {
        QElapsedTimer stepClock;
        stepClock.start();
        QTest::mouseMove(&slider, start + delta * step / steps);
        QTest::qWait(16);   // the hand's pace, not a wait for the worker
        stepTimes.push_back(double(stepClock.nsecsElapsed()) / 1e6);
        if (step == steps / 2 && !midShot.isEmpty())
            Shoot(midShot);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start + delta);
    const double dragSeconds = double(clock.nsecsElapsed()) / 1e9;
    const Counters atRelease = Read(*form.Document().Carver());
    const int64_t updatesAtRelease = form.PaintView->UpdateCount();
    Must(QTest::qWaitFor([&] { return Read(*form.Document().Carver()).idle; }, 600000),
         "the worker to catch up");
    const double totalSeconds = double(clock.nsecsElapsed()) / 1e9;
    const Counters atEnd = Read(*form.Document().Carver());

    std::sort(stepTimes.begin(), stepTimes.end());
    const double median = stepTimes[stepTimes.size() / 2];
    const double worst = stepTimes.back();
    std::printf("drag of %s over %d px in %.2f s: position %d, lastX %d, lastY %d\n",
                qPrintable(slider.objectName()), int(delta.manhattanLength()), dragSeconds,
                slider.GetPosition(), form.Document().ColumnsAsked(), form.Document().RowsAsked());
    std::printf("  event loop back after each 16 ms step: median %.1f ms, worst %.1f ms\n", median,
                worst);
    std::printf("  at release: %d columns and %d rows carved, %lld repaints during the drag\n",
                atRelease.columns, atRelease.rows, (long long)(updatesAtRelease - updatesBefore));
    std::printf("  caught up %.2f s after release: %d columns and %d rows, %lld repaints in all\n",
                totalSeconds - dragSeconds, atEnd.columns, atEnd.rows,
                (long long)(form.PaintView->UpdateCount() - updatesBefore));
}

// Opens the real dialog with Load, picks the photograph in its list and keeps a screenshot with
// the preview showing.
void LoadThroughTheDialog(TForm1& form, const QString& photo)
{
    QTimer::singleShot(0, [photo] {
        QFileDialog* files = nullptr;
        Must(QTest::qWaitFor([&] {
                 if (QWidget* modal = QApplication::activeModalWidget())
                     files = modal->findChild<QFileDialog*>();
                 return files != nullptr;
             }),
             "the open dialog");
        files->setDirectory(QFileInfo(photo).absolutePath());
        auto* list = files->findChild<QListView*>("listView");
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        QModelIndex item;
        Must(QTest::qWaitFor([&] {
                 item = model->index(QFileInfo(photo).absoluteFilePath());
                 return item.isValid() && list->visualRect(item).isValid();
             }),
             "the photograph in the dialog's list");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QTest::qWait(300);   // let the dialog paint its preview before the picture is taken
        Shoot("1-open-dialog");
        QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // The file is read on a thread of its own; the window is ready once it has taken it up.
    Must(QTest::qWaitFor([&] { return !form.Loading(); }, 60000), "the photograph loaded");
}
}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    const TWindowLanguage language;   // as the program starts: its screens in the user's language
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: SeamCarvingTour PHOTO OUTPUT_FOLDER\n");
        return 2;
    }
    outputFolder = arguments[2];
    QDir().mkpath(outputFolder);
    application.CreateForm(Form1);
    TForm1& form = *Form1;
    form.show();
    Must(QTest::qWaitForWindowExposed(&form), "the window");
    Shoot("0-empty");

    QElapsedTimer clock;
    clock.start();
    LoadThroughTheDialog(form, arguments[1]);
    if (!form.Document().Carver()) {
        std::fprintf(stderr, "the photograph was not loaded\n");
        return 1;
    }
    Must(QTest::qWaitFor([&] { return Read(*form.Document().Carver()).idle; }, 60000),
         "the worker");
    std::printf("loaded %d x %d, energy map ready %.2f s after Load was clicked\n",
                form.Document().Pristine()->GetWidth(), form.Document().Pristine()->GetHeight(),
                double(clock.nsecsElapsed()) / 1e9);
    Shoot("2-loaded");

    // What one refresh costs the GUI thread at this size: the snapshot under the lock and the
    // repaint, scaled down to the view.
    QElapsedTimer refreshClock;
    refreshClock.start();
    constexpr int refreshes = 20;
    for (int n = 0; n < refreshes; ++n) {
        form.PaintView->Update();
        form.PaintView->repaint();
    }
    std::printf("one refresh (snapshot and repaint) takes %.1f ms on the GUI thread\n",
                double(refreshClock.nsecsElapsed()) / 1e6 / refreshes);

    // A third of the slider's length to the right, in about 2.5 seconds.
    Drag(form, *form.trackX, QPoint(300, 0), 150, "3-dragging-x");
    Shoot("4-carved-x");
    Drag(form, *form.trackY, QPoint(0, 200), 100, "5-dragging-y");
    Shoot("6-carved-both");
    Drag(form, *form.trackX, QPoint(-150, 0), 40, "");
    Shoot("7-dragged-back");
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    Must(QTest::qWaitFor([&] { return Read(*form.Document().Carver()).idle; }, 60000),
         "the worker");
    Shoot("8-reset");
    std::printf("after Reset: trackX %d, trackY %d, %d columns and %d rows carved\n",
                form.trackX->GetPosition(), form.trackY->GetPosition(),
                Read(*form.Document().Carver()).columns, Read(*form.Document().Carver()).rows);

    // A flick: most of the slider in half a second.
    Drag(form, *form.trackX, QPoint(600, 0), 30, "9-flick");
    return 0;
}
