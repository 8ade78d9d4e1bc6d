#pragma once
// Enlarging by seam insertion. The k cheapest seams of a picture are found exactly as removal
// finds them, one after another on a carver of its own (so they never cross), and each is then
// doubled: beside every pixel of the seam, on its right (a vertical seam) or above it (a
// horizontal seam), comes a new pixel, the average of that pixel and its neighbour on that
// side. Every original pixel stays, unchanged and in order. One step inserts at most half the
// current width (height), so that no part is stretched twice over by the same seams; a larger
// target takes several steps, each on the picture the last one made. A picture 1 pixel wide
// (high) still grows by one seam a step.
//
// Protected pixels (protect marks of the picture, as TSeamCarver::SetMasks takes them) keep
// seams out as removal does, and the inserted pixels are never protected. A seam that could only
// be had through protected pixels is refused: nothing is inserted into a protected region.
// The seams are the cheapest by the energy given, as the carver's SetEnergy takes it; for an
// animation (planes with frames) the cheapest over all its frames, as the carver finds them.
//
// Planes (platform/PicturePlanes.h), when given, grow with the picture: each gets a new value
// wherever the picture gets a new pixel, the average of the seam pixel's value and its
// neighbour's, sample by sample and rounded as the pixels are, (a + b + 1) / 2, for 8- and
// 16-bit samples alike. They must be the picture's size (Exception otherwise).
//
// seamFound, when given, is called after each seam is found (before any is doubled): a front
// end's progress, which may stop the insertion by throwing.
//
// Carried marks (any byte a pixel, the top row first, as TPixelMask holds them), when given,
// grow too, but each new pixel carries the very mark of the seam pixel it was made from: marks
// that a person painted go on marking the picture that the inserted seams widened. They steer
// nothing here.
#include <cstdint>
#include <functional>

#include "carver/seamCarver.h"

class TIEBitmap;

// The picture made `columns` pixels wider, then `rows` pixels higher (rows first when rowsFirst).
// protect may be empty. Throws Exception when a step needs a seam through protected pixels.
TIEBitmap InsertSeams(const TIEBitmap& picture, const TPixelMask& protect, int32_t columns,
                      int32_t rows, bool rowsFirst = false,
                      TEnergyKind energy = TEnergyKind::Gradient, TPicturePlanes* planes = nullptr,
                      TPixelMask* carried = nullptr,
                      const std::function<void()>& seamFound = {});

// One step: exactly `seams` vertical (or horizontal) seams, at most the picture's width
// (height). protect, if not empty, grows with the picture: the new pixels are unprotected; so do
// planes, and carried marks (neither given nor empty: none).
TIEBitmap InsertColumnSeams(const TIEBitmap& picture, TPixelMask& protect, int32_t seams,
                            TEnergyKind energy = TEnergyKind::Gradient, TPicturePlanes* planes = nullptr,
                            TPixelMask* carried = nullptr,
                            const std::function<void()>& seamFound = {});
TIEBitmap InsertRowSeams(const TIEBitmap& picture, TPixelMask& protect, int32_t seams,
                         TEnergyKind energy = TEnergyKind::Gradient, TPicturePlanes* planes = nullptr,
                         TPixelMask* carried = nullptr,
                         const std::function<void()>& seamFound = {});
