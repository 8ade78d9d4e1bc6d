#pragma once
// What the window's tests share beyond the widgets' harness: a load through the dialog, the
// waits for the load and the worker, and the plain answer to "what should the view hold": a
// carver that is never started, driven directly.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/ImageEnVect.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/TrackBar.h"
#include "support/Pictures.h"
#include "support/WidgetHarness.h"

// True once the worker has served every request and gone idle (its last refresh included).
inline bool WorkerIdle(TSeamCarver& carver)
{
    TLockHold hold(carver);
    return carver.mode.load() == TSeamCarver::Idle;
}

// Serves the GUI thread's events (the worker's refreshes among them) until the worker is idle.
inline bool WaitForWorker(TForm1& form)
{
    return form.carver && QTest::qWaitFor([&] { return WorkerIdle(*form.carver); }, 60000);
}

// Serves the GUI thread's events until the window's threaded load (Load, a drop, the command
// line) has ended: its picture handed over or its failure shown. True at once without one.
inline bool WaitForLoad(TForm1& form)
{
    return QTest::qWaitFor([&] { return !form.Loading(); }, 60000);
}

// Clicks Load with the open dialog answered by path and waits for the threaded load to end.
inline bool LoadThroughTheDialog(TForm1& form, const std::string& path)
{
    form.openDialog->AnswerNextExecute(path);
    form.Button1->click();
    return WaitForLoad(form);
}

// One stroke with brush (ProtectButton or RemoveButton) across the middle of the picture shown,
// the brush chosen before it and put away after it; waits until the worker has taken the marks.
inline bool StrokeAcross(TForm1& form, QPushButton& brush)
{
    brush.click();
    const QRect shown = form.PaintView->PictureRect();
    const QPoint start(shown.left() + 10, shown.center().y());
    const QPoint end(shown.right() - 10, shown.center().y());
    QTest::mousePress(form.PaintView, Qt::LeftButton, {}, start);
    QTest::mouseMove(form.PaintView, end);
    QTest::mouseRelease(form.PaintView, Qt::LeftButton, {}, end);
    brush.click();
    return WaitForWorker(form);
}

inline PixelRows ViewRows(TForm1& form)
{
    if (!form.carver)
        return RowsOf(*form.PaintView->GetIEBitmap());
    TLockHold hold(*form.carver);
    return RowsOf(*form.PaintView->GetIEBitmap());
}

// One slider's worth of seams: columns (trackX) or rows (trackY).
struct CarveStep {
    enum { Columns, Rows } direction;
    int32_t seams;
};

// The pixels a never-started carver leaves after the Reset pass and the given seams, in order.
inline PixelRows CarvedAlone(const TIEBitmap& picture, const std::vector<CarveStep>& steps)
{
    SuspendedCarver reference(picture);
    reference.carver->ResetPass();
    for (const CarveStep& step : steps)
        for (int32_t seam = 0; seam < step.seams; ++seam) {
            if (step.direction == CarveStep::Columns)
                reference.carver->RemoveColumnSeam();
            else
                reference.carver->RemoveRowSeam();
        }
    return RowsOf(reference.view);
}

// Everything a failed load must leave as it was.
struct WindowState {
    const TSeamCarver* carver;
    const TIEBitmap* pristineCopy;
    PixelRows pristine;
    PixelRows view;
    int32_t positionX, positionY, maxX, maxY, lastX, lastY;
};

inline WindowState StateOf(TForm1& form)
{
    return {form.carver.get(),
            form.pristineCopy.get(),
            form.pristineCopy ? RowsOf(*form.pristineCopy) : PixelRows{},
            ViewRows(form),
            form.trackX->GetPosition(),
            form.trackY->GetPosition(),
            form.trackX->GetMax(),
            form.trackY->GetMax(),
            form.lastX,
            form.lastY};
}

inline testing::AssertionResult SameState(const WindowState& now, const WindowState& before)
{
    if (now.carver != before.carver)
        return testing::AssertionFailure() << "the carver was replaced";
    if (now.pristineCopy != before.pristineCopy)
        return testing::AssertionFailure() << "the pristine copy was replaced";
    if (const auto same = SamePixels(now.pristine, before.pristine); !same)
        return testing::AssertionFailure() << "pristine copy: " << same.message();
    if (const auto same = SamePixels(now.view, before.view); !same)
        return testing::AssertionFailure() << "view: " << same.message();
    const std::pair<const char*, std::pair<int32_t, int32_t>> numbers[] = {
        {"trackX position", {now.positionX, before.positionX}},
        {"trackY position", {now.positionY, before.positionY}},
        {"trackX Max", {now.maxX, before.maxX}},
        {"trackY Max", {now.maxY, before.maxY}},
        {"lastX", {now.lastX, before.lastX}},
        {"lastY", {now.lastY, before.lastY}},
    };
    for (const auto& [name, values] : numbers)
        if (values.first != values.second)
            return testing::AssertionFailure()
                   << name << " is " << values.first << ", was " << values.second;
    return testing::AssertionSuccess();
}
