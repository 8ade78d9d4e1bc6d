#pragma once
// The brushes that paint marks over the view: "Protect" and "Remove", at most one active. With
// neither the view behaves as a plain view; with one, the left button paints the brush's mark in
// discs along the stroke, the right button erases, the wheel sizes the brush and an outline of
// its size follows the pointer. The brush works as the view's event filter and paints into the
// marks through its hooks; it knows nothing of the carver, and tells the document what it needs
// to know through them. It also draws the overlay that shows the marks over the view.
#include <functional>

#include <QObject>
#include <QPointF>

#include "app/PictureMarks.h"

class QImage;
class QPushButton;
class QSize;
class TImageEnVect;
class TSeamCarver;

// What a stroke tells the window that owns the marks and the carver.
struct TMarkBrushHooks {
    // Whether a stroke may begin: only over a picture in use.
    std::function<bool()> canPaint;
    // A stroke begins, before its first disc: marks belong to the loaded picture's pixels, so
    // a carved picture is put back first.
    std::function<void()> strokeStarts;
    // Paints one disc of the stroke (picture pixels, rows from the top) into the marks and says
    // whether a mark changed.
    std::function<bool(QPointF centre, double radius, TMark mark)> paintDisc;
    // A disc of the stroke changed marks: they now differ from what the carver has.
    std::function<void()> marksPainted;
    // The stroke is over: changed marks go to the carver.
    std::function<void()> strokeEnds;
};

class TMarkBrush : public QObject {
public:
    // Watches view from now on (and has it track the pointer, for the outline), until the brush
    // goes; the two buttons are the checkable brushes, marks what the brush shows (and its
    // hooks paint into). All must outlive the brush.
    TMarkBrush(TImageEnVect& view, const TPictureMarks& marks, QPushButton& protectButton,
               QPushButton& removeButton, TMarkBrushHooks hooks);
    ~TMarkBrush() override;

    // The brush's diameter in the view's pixels; the mouse wheel changes it.
    double diameter = 24;
    static constexpr double minDiameter = 2;
    static constexpr double maxDiameter = 400;

    // The mark the active brush paints, or Unmarked with no brush active.
    TMark ActiveMark() const;
    // After a click on one of the two buttons: the other one goes off if this one came on, and
    // the pointer and outline show whether a brush is active.
    void Chosen(QPushButton& clicked);
    // The stroke under way, if any, ends without a word to the window: its picture is going.
    void DropStroke() { painting = false; }

    // The overlay of the marks as the view shows them: the marks themselves while the pixels
    // stand where they were loaded, else what the carver's weights, which move with the pixels,
    // hold. carvingAsked: seams have been asked for since the last Load or Reset. Runs under the
    // carver's lock.
    void DrawOverlay(QSize shown, QSize picture, QImage& overlay, const TSeamCarver* carver,
                     bool carvingAsked) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Paints (or with erase, clears) a disc of the brush's size at a point of the view.
    void PaintAt(QPointF viewPoint, bool erase);
    void ShowOutline(QPointF viewPoint);

    TImageEnVect& view;
    const TPictureMarks& marks;
    QPushButton& protectButton;
    QPushButton& removeButton;
    const TMarkBrushHooks hooks;
    bool painting = false;   // a stroke is under way
    bool erasing = false;
    QPointF lastPaintPoint;   // in the view, where the stroke last painted
};
