#pragma once
// Enlarging by seam insertion written plainly, beside the plain carver, for the tests to compare
// InsertSeams with: the seams are the ones the plain carver removes one after another, each
// traced cell by cell through its steps back to the picture's own columns (rows); the picture is
// then rebuilt pixel by pixel with a new pixel beside every seam pixel.
#include <cstdint>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

// As InsertSeams, with the seams the plain carver finds by energy: columns first (rows first
// when rowsFirst), at most half the size a step, at least one seam a step. Throws Exception
// where a seam would cross a protected pixel. planes, when given, grow sample by sample beside
// the pixels.
TIEBitmap PlainInsertSeams(const TIEBitmap& picture, const TPixelMask& protect, int32_t columns,
                           int32_t rows, bool rowsFirst = false,
                           TEnergyKind energy = TEnergyKind::Gradient,
                           TPicturePlanes* planes = nullptr);
