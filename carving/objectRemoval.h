#pragma once
// Taking a marked object out of a picture: the one rule that seamcarve, the Python module and
// the window follow, so that each takes the same seams for the same marks.
//
// The rule: the fewest seams of one direction that leave no marked pixel, each seam found as
// the carver finds it (through the marked pixels before any others). A vertical seam takes one
// pixel of every row, so the row with the most marks says how many vertical seams are needed
// at least, and the column with the most how many horizontal ones (TMarkedLines). The seams
// are taken one at a time, in the direction with the smaller such count (vertical ones on a
// tie), until nothing marked is left. When that took more seams than the other direction
// needs at least, or could not be done before the picture's last column (row), the other
// direction is tried from the same start, and the one that took fewer seams wins (the first on
// a tie). An object that neither direction takes out is refused.
//
// A bounding box would say the same only for upright rectangles: a thin diagonal stroke spans
// many columns and rows, yet each row and column holds a few of its pixels, and a seam follows
// it. Only one direction is carved at a time, since the window's two sliders carve their
// seams in turn from the same start, and a mix would need an order of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "carver/pixelMasks.h"
#include "carving/carveOrder.h"

class TSeamCarver;
struct TCarverSnapshot;

struct TObjectRemoved {
    TSeamDirection direction = TSeamDirection::Columns;
    int32_t seams = 0;
};

// The seams of that direction that a picture in use with these marks needs at least.
int32_t SeamsAtLeast(const TMarkedLines& lines, TSeamDirection direction);

// The direction tried first.
TSeamDirection FirstObjectDirection(const TMarkedLines& lines);

// Takes the object out of carver, which stands between two seams with its Reset pass done and
// no worker running; restart must put it back where it stood, for a second try. progress hears
// every seam (stage Object). Throws Exception naming the mask by maskName when nothing is marked
// or the object cannot be taken out; the carver then stands somewhere after the start.
TObjectRemoved RemoveObject(TSeamCarver& carver, const std::function<void()>& restart,
                            const std::string& maskName,
                            const std::function<void(const TCarveProgress&)>& progress = {});

// The same seams counted for a carver that must not move, such as the window's: from a copy of
// it, on a carver of its own. The window then takes that many seams of that direction, which
// are the very ones found here, since seams are found the same way however they are asked for.
TObjectRemoved ObjectSeams(const TCarverSnapshot& state, const std::string& maskName);
