#pragma once
// The carver's rules one cell at a time: an energy's two gradients, a cell's cheapest
// predecessor (which also writes its step), and a pixel's removal from one row or column. They
// state plainly what the vector kernels (carver/carverKernels.h) do many cells at a time, on a
// TSeamCarver's own tables and pixels: the plain carver runs them on a carver that is never
// started, the product runs the kernels, and the two are compared bit for bit.
#include <cstdint>

#include "carver/seamCarver.h"

class TVarnoSurfaceBasic;

// Energy map: the squared colour differences of a pixel's neighbours across (left and right)
// and along (the rows before and after); a neighbour past the surface's edge is black.
int32_t HorizontalGradient(const TSeamCarver& carver, const TVarnoSurfaceBasic& surface,
                           int32_t row, int32_t column);
int32_t VerticalGradient(const TSeamCarver& carver, const TVarnoSurfaceBasic& surface,
                         int32_t row, int32_t column);

// Seam search: the cheapest of a cell's predecessors in the row (column) before, its step
// written to columnSteps (rowSteps).
int32_t PreviousRowCost(TSeamCarver& carver, int32_t row, int32_t column);
int32_t PreviousColumnCost(TSeamCarver& carver, int32_t row, int32_t column);

// Seam removal: the pixels (energies, weights) from the first column (row) in use up to the
// seam's move one on, and the freed pixel turns black.
void RemovePixelInRow(TSeamCarver& carver, int32_t row, int32_t column);
void RemovePixelInColumn(TSeamCarver& carver, int32_t row, int32_t column);
