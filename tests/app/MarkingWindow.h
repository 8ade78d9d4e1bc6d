#pragma once
// The window offscreen with the real worker, and what its tests of marks and of Undo do to it
// as a person would: loads, strokes of the brush through picture points, the wheel, and where
// the pixels of a tagged picture (each pixel's colour its own number) stand.
#include <map>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>

#include "WindowHarness.h"

class MarkingWindow : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    void SetUp() override
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void Load(const TIEBitmap& picture, const QString& name = "picture.png")
    {
        form->LoadFile(folder.Save(picture, name));
        ASSERT_TRUE(WaitForWorker(*form));
    }

    double Zoom() const { return ViewZoom(*form); }
    QPoint ViewPoint(double column, double row) const { return ViewPointOf(*form, column, row); }
    void Stroke(Qt::MouseButton button, const std::vector<QPointF>& points)
    {
        StrokeThrough(*form, button, points);
    }
    void PaintBlock(Qt::MouseButton button, const QRect& block)
    {
        PaintBlockWith(*form, button, block);
    }

    // Every pixel of the block has the mark, and nothing beyond `margin` pixels around it has.
    testing::AssertionResult MarkedExactlyAround(const QRect& block, TMark mark, int32_t margin)
    {
        const TPictureMarks& marks = form->Document().Marks();
        const QRect outer = block.adjusted(-margin, -margin, margin, margin);
        for (int32_t row = 0; row < marks.Height(); ++row)
            for (int32_t column = 0; column < marks.Width(); ++column) {
                const bool inside = block.contains(column, row);
                const bool marked = marks.At(row, column) == mark;
                if ((inside && !marked) || (marked && !outer.contains(column, row)))
                    return testing::AssertionFailure()
                           << "pixel (" << column << ", " << row << ") is "
                           << (marked ? "marked" : "not marked");
            }
        return testing::AssertionSuccess();
    }

    // One notch of the mouse wheel over the view: up (1) or down (-1).
    void Wheel(QPoint at, int32_t notches)
    {
        QWheelEvent wheel(at, form->PaintView->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintView, &wheel);
    }

    bool WaitForRemoval() { return ::WaitForRemoval(*form); }
};

// Where each tagged pixel of the picture in use stands in the view: index -> (row, column),
// rows from the top.
inline std::map<uint32_t, std::pair<int32_t, int32_t>> TaggedPlaces(TForm1& form)
{
    std::map<uint32_t, std::pair<int32_t, int32_t>> places;
    TLockHold hold(*form.Document().Carver());
    const TSeamCarver& carver = *form.Document().Carver();
    const TIEBitmap& view = *form.PaintView->GetIEBitmap();
    for (int32_t row = 0; row < carver.height - carver.removedRows; ++row)
        for (int32_t column = carver.removedColumns; column < carver.width; ++column)
            places[Untag(PixelAt(view, carver.lastRow - row, column))] = {row, column};
    return places;
}

// The overlay's pixel as made (premultiplied), at (column, row) of the overlay.
inline QRgb OverlayAt(const QImage& overlay, int32_t column, int32_t row)
{
    return reinterpret_cast<const QRgb*>(overlay.constScanLine(row))[column];
}

// The tag of pixel (column, row) of a tagged picture, rows from the top.
inline uint32_t TagAt(int32_t width, int32_t height, int32_t column, int32_t row)
{
    return uint32_t((height - 1 - row) * width + column);
}
