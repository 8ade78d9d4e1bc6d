#pragma once
// The transparent parts of a picture shown over a checkerboard, as picture editors show them,
// instead of over the white they were composited onto for carving: a logo on a transparent
// background must not look like a logo on white, since saving keeps the transparency.
#include <QImage>
#include <QRect>

#include "platform/PicturePlanes.h"

// Redraws the pixels of snapshot (the view's picture of a bitmap of full's size, at any smaller
// size) that stand for pixels of inUse (picture coordinates, rows from the top) which are not
// opaque: full's colour over a checkerboard of 8-pixel squares of the snapshot. Nothing is
// drawn unless full holds RGBA samples of the bitmap's size. everyPixel redraws the opaque ones
// too, from full's colour: how a further frame of an animation is shown in the first's place.
void ShowTransparency(const TCompanionPlane& full, const QRect& inUse, QImage& snapshot,
                      bool everyPixel = false);
