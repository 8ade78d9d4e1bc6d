/*
 * Turns mouse events on the view into strokes of discs, and colours the overlay that shows the
 * marks. eventFilter follows a stroke from press to release, keeping its state in painting,
 * erasing and lastPaintPoint, and PaintAt maps its view points to picture points. The marks are
 * read-only here: a stroke calls strokeStarts first, then paintDisc and marksPainted as it moves,
 * and strokeEnds on release.
 */
#include "MarkBrush.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "carver/seamCarver.h"
#include "platform/Application.h"
#include "platform/ImageEnVect.h"

TMarkBrush::TMarkBrush(TImageEnVect& view, const TPictureMarks& marks,
                       QPushButton& protectButton, QPushButton& removeButton,
                       TMarkBrushHooks hooks)
    : view(view), marks(marks), protectButton(protectButton), removeButton(removeButton),
      hooks(std::move(hooks))
{
    view.installEventFilter(this);
    view.setMouseTracking(true);   // the brush's outline follows the pointer
}

TMarkBrush::~TMarkBrush()
{
    view.removeEventFilter(this);
}

TMark TMarkBrush::ActiveMark() const
{
    return protectButton.isChecked() ? Protected
           : removeButton.isChecked() ? Removed
                                      : Unmarked;
}

void TMarkBrush::Chosen(QPushButton& clicked)
{
    // setChecked raises toggled but not clicked, so switching the other button off does not look
    // like a second click. Clicking the active brush again leaves both off.
    QPushButton& other = &clicked == &protectButton ? removeButton : protectButton;
    if (clicked.isChecked())
        other.setChecked(false);   // one brush at a time
    if (ActiveMark() == Unmarked)
        view.SetBrushOutline({});
    view.setCursor(ActiveMark() == Unmarked ? Qt::ArrowCursor : Qt::CrossCursor);
}

bool TMarkBrush::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &view)
        return QObject::eventFilter(watched, event);
    const bool brush = ActiveMark() != Unmarked;
    // Set inside the lambda, whose returns leave only the lambda. True keeps the event from the
    // view; a press the brush refuses still reaches it.
    bool handled = false;
    assert(Application && "the brush's events run under the application object");
    Application->Guard([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {   // the second press of a quick double click
            const auto* const mouse = static_cast<QMouseEvent*>(event);
            if (!brush || !hooks.canPaint() || painting ||
                (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton))
                return;
            handled = true;
            hooks.strokeStarts();
            // Set after strokeStarts, so that a DropStroke during that hook cannot cancel the
            // stroke now beginning.
            painting = true;
            erasing = mouse->button() == Qt::RightButton;
            lastPaintPoint = mouse->position();
            PaintAt(mouse->position(), erasing);
            return;
        }
        case QEvent::MouseMove: {
            const auto* const mouse = static_cast<QMouseEvent*>(event);
            if (brush)
                ShowOutline(mouse->position());
            if (painting) {
                PaintAt(mouse->position(), erasing);
                handled = true;
            }
            return;
        }
        case QEvent::MouseButtonRelease: {
            const auto* const mouse = static_cast<QMouseEvent*>(event);
            if (!painting || mouse->button() != (erasing ? Qt::RightButton : Qt::LeftButton))
                return;
            handled = true;
            // Cleared before the hook runs, so a strokeEnds that throws leaves no stroke open.
            painting = false;
            hooks.strokeEnds();
            return;
        }
        case QEvent::Wheel: {
            const auto* const wheel = static_cast<QWheelEvent*>(event);
            if (!brush || (wheel->modifiers() & Qt::ControlModifier))
                return;   // Ctrl+wheel zooms the view, brush or not
            // From 24, one notch up gives 30 and one notch down 19.2; finer wheel steps scale in
            // proportion.
            handled = true;
            // One notch (120) changes the size by a quarter.
            diameter = std::clamp(diameter * std::pow(1.25, wheel->angleDelta().y() / 120.0),
                                  minDiameter, maxDiameter);
            ShowOutline(wheel->position());
            return;
        }
        case QEvent::Leave: view.SetBrushOutline({}); return;
        default: return;
        }
    });
    return handled;
}

void TMarkBrush::ShowOutline(QPointF viewPoint)
{
    const double radius = diameter / 2;
    view.SetBrushOutline(
        QRectF(viewPoint.x() - radius, viewPoint.y() - radius, diameter, diameter));
}

// The brush is sized in view pixels, so its radius in picture pixels grows as the view shrinks the
// picture. The floor of 0.75 works because no point of a pixel is further than about 0.71 from its
// centre.
void TMarkBrush::PaintAt(QPointF viewPoint, bool erase)
{
    if (view.PictureRect().isEmpty())
        return;
    const TMark mark = erase ? Unmarked : ActiveMark();
    // At least the pixel under the pointer, however far the view shrinks the picture.
    const double radius = std::max(diameter / 2 * view.PictureScale(), 0.75);
    const QPointF to = view.PicturePoint(viewPoint);
    const QPointF from = view.PicturePoint(lastPaintPoint);
    // Discs along the way from the last point, so that a quick stroke leaves no gaps.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // Discs lie at most half a radius apart: a length of 30 at radius 12 takes 5 steps. Counting
    // starts at 1 because the previous event painted the disc at from; a press, with no length,
    // still gets one disc.
    const int32_t steps = std::max(int32_t(std::ceil(length / (radius / 2))), 1);
    bool changed = false;
    for (int32_t step = 1; step <= steps; ++step) {
        const QPointF centre = from + (to - from) * (double(step) / steps);
        // paintDisc stands first, since || would skip the remaining discs once one had changed a
        // mark.
        changed = hooks.paintDisc(centre, radius, mark) || changed;
    }
    // Moves on even when nothing changed, or the next segment would start from an old point.
    lastPaintPoint = viewPoint;
    if (!changed)
        return;
    hooks.marksPainted();
    view.RefreshOverlay();
}

void TMarkBrush::DrawOverlay(QSize shown, QSize picture, QImage& overlay,
                             const TSeamCarver* carver, bool carvingAsked) const
{
    // TPictureMarks::At checks no bounds, so the sizes must agree before the marks are sampled.
    if (!carver || picture != QSize(marks.Width(), marks.Height())) {
        overlay = QImage();
        return;
    }
    // Carved means: seams asked for since the last Reset, and the worker's Reset pass (which
    // puts the weights in place) behind it. Otherwise the pixels stand where they were loaded.
    const bool carved = carvingAsked && !carver->State().resetPending;
    if (!carved) {
        DrawMarks(shown, picture, overlay, [this](int32_t row, int32_t column) {
            return marks.At(row, column);
        });
        return;
    }
    // Once seams are out, a position in marks no longer names the pixel shown there.
    DrawMarks(shown, picture, overlay, [carver](int32_t row, int32_t column) {
        return carver->MarkAt(row, column);
    });
}
