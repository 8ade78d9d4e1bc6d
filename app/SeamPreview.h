#pragma once
// "Show seams": the seams the sliders would take next, drawn in red over the view. They are
// found by a carver of their own, never started, into which a snapshot of the window's carver
// (the one Undo takes: pixels, tables, steering weights, energy, all that its next seams depend
// on) is put back; so they are exactly the seams the window's carver takes next, with its marks
// and its energy, and neither its worker nor its picture is disturbed.
//
// The seams are found again at each refresh after which the worker has carved all it was asked
// (the picture then stays), on a Load, and after a stroke; refreshes in the middle of a long
// request take the lines away rather than show seams of a picture that moves on.
#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QPolygonF>

#include "app/StatusLine.h"
#include "carver/carverSnapshot.h"
#include "carver/pixelMasks.h"

class QPushButton;
class TImageEnVect;

// The next count seams of one direction that a carver in state would remove, each traced
// through the pixels it takes as they stand in state's picture: a vertical seam's point in every
// row in use, a horizontal one's in every column in use, at pixel centres (column + 0.5,
// row + 0.5, rows from the top, in the whole surface). Fewer when the picture in use has fewer
// to give: one column (row) is always left.
std::vector<QPolygonF> NextSeams(const TCarverSnapshot& state, TSeamDirection direction,
                                 int32_t count);

class TSeamPreview : public QObject {
public:
    static constexpr int32_t seamCount = 10;

    // Draws on view while toggle is down; carving says what the window has asked of its
    // carver. All must outlive the preview.
    TSeamPreview(TImageEnVect& view, QPushButton& toggle, std::function<TCarvingShown()> carving);

    // The lines found afresh, or taken away while the toggle is up or no picture is in use.
    void Refresh();

private:
    TImageEnVect& view;
    QPushButton& toggle;
    const std::function<TCarvingShown()> carving;
};
