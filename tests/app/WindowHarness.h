#pragma once
// What the window's tests share beyond the widgets' harness: a load through the dialog, the
// waits for the load and the worker, and the plain answer to "what should the view hold": a
// carver that is never started, driven directly.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ResizeDialog.h"
#include "app/Unit1.h"
#include "app/MarkBrush.h"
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
    return form.Document().Carver() &&
           QTest::qWaitFor([&] { return WorkerIdle(*form.Document().Carver()); }, 60000);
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

// How many view pixels a picture pixel spans: a small picture is shown enlarged.
inline double ViewZoom(const TForm1& form)
{
    return double(form.PaintView->PictureRect().width()) / form.Document().Pristine()->GetWidth();
}

// The view's point over the centre of picture pixel (column, row), rows from the top.
inline QPoint ViewPointOf(const TForm1& form, double column, double row)
{
    const QRect shown = form.PaintView->PictureRect();
    const double scale = ViewZoom(form);
    return {shown.x() + int((column + 0.5) * scale), shown.y() + int((row + 0.5) * scale)};
}

// One stroke through the given picture points, with the button held.
inline void StrokeThrough(TForm1& form, Qt::MouseButton button, const std::vector<QPointF>& points)
{
    TImageEnVect* const view = form.PaintView;
    QTest::mousePress(view, button, {}, ViewPointOf(form, points.front().x(), points.front().y()));
    for (const QPointF& point : points)
        QTest::mouseMove(view, ViewPointOf(form, point.x(), point.y()));
    QTest::mouseRelease(view, button, {}, ViewPointOf(form, points.back().x(), points.back().y()));
}

// Strokes to and fro over a block of the picture, two rows apart, with a brush 4 picture
// pixels across: the block is covered, and a pixel or two around it.
inline void PaintBlockWith(TForm1& form, Qt::MouseButton button, const QRect& block)
{
    form.brush->diameter = 4 * ViewZoom(form);
    std::vector<QPointF> points;
    for (int32_t row = block.top(); row <= block.bottom(); row += 2) {
        const bool forward = (row - block.top()) % 4 == 0;
        points.emplace_back(forward ? block.left() : block.right(), row);
        points.emplace_back(forward ? block.right() : block.left(), row);
    }
    points.emplace_back(block.left(), block.bottom());
    points.emplace_back(block.right(), block.bottom());
    StrokeThrough(form, button, points);
}

// Until "Remove object" has ended and the worker has carved what it asked for.
inline bool WaitForRemoval(TForm1& form)
{
    return QTest::qWaitFor(
        [&] { return !form.Document().RemovingObject() && WorkerIdle(*form.Document().Carver()); },
        60000);
}

// Until a Resize has ended (its result in use or its failure shown) and the worker is idle.
inline bool WaitForResize(TForm1& form)
{
    return QTest::qWaitFor([&] { return !form.Resizing(); }, 120000) && WaitForWorker(form);
}

// Opens the Resize dialog with the button, puts the size in (the proportions not kept) and
// presses Enter in the Width box; true once the dialog has closed and the resize has ended.
inline bool ResizeThroughTheDialog(TForm1& form, int32_t width, int32_t height)
{
    form.ResizeButton->click();
    TResizeDialog* const dialog = form.resizeDialog;
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->keepProportions->setChecked(false);
    dialog->widthBox->setValue(width);
    dialog->heightBox->setValue(height);
    QTest::keyClick(dialog->widthBox, Qt::Key_Return);
    return !dialog->isVisible() && WaitForResize(form);
}

inline PixelRows ViewRows(TForm1& form)
{
    if (!form.Document().Carver())
        return RowsOf(*form.PaintView->GetIEBitmap());
    TLockHold hold(*form.Document().Carver());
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
    return {form.Document().Carver(),
            form.Document().Pristine().get(),
            form.Document().Pristine() ? RowsOf(*form.Document().Pristine()) : PixelRows{},
            ViewRows(form),
            form.trackX->GetPosition(),
            form.trackY->GetPosition(),
            form.trackX->GetMax(),
            form.trackY->GetMax(),
            form.Document().ColumnsAsked(),
            form.Document().RowsAsked()};
}

// Named numbers as they are now and as they were: the first that differs, if any.
inline testing::AssertionResult SameNumbers(
    std::initializer_list<std::pair<const char*, std::pair<int32_t, int32_t>>> numbers)
{
    for (const auto& [name, values] : numbers)
        if (values.first != values.second)
            return testing::AssertionFailure()
                   << name << " is " << values.first << ", was " << values.second;
    return testing::AssertionSuccess();
}

// The sliders' positions and ends and the positions handed over, of two records that hold them
// under the names of WindowState.
template <class TRecord>
testing::AssertionResult SameSliders(const TRecord& now, const TRecord& before)
{
    return SameNumbers({
        {"trackX position", {now.positionX, before.positionX}},
        {"trackY position", {now.positionY, before.positionY}},
        {"trackX Max", {now.maxX, before.maxX}},
        {"trackY Max", {now.maxY, before.maxY}},
        {"lastX", {now.lastX, before.lastX}},
        {"lastY", {now.lastY, before.lastY}},
    });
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
    return SameSliders(now, before);
}
