#pragma once
// What the combined resize goes by (TResizeMethod::Combined): seams take out what holds no
// content, a margin that holds none is trimmed, and the warp reaches the size from there. The
// seams are the carver's with forward energy; what counts as content is the warp's own saliency
// map (warp/warpSaliency.h), so the seams stop where the warp starts to keep.
//
// The stop rule: the seams are the cheapest ones, as carving takes them, and each is looked at
// before it is taken: it is taken while at most maxContentShare of its pixels are content (their
// saliency at contentLevel or more, a protected pixel always, one marked for removal never), and
// the first that crosses more stops that direction's seams. The seams are not steered around the
// content: a seam that must snake around an object to avoid it is no longer a seam that costs
// little, and the warp does better there. A seam's cost alone would not tell: a smooth band's
// seams cost nearly nothing, so a share of the first seams' cost is a share of almost nothing,
// and a texture (grass, water) costs as much as an object's outline while the warp rightly gives
// it up.
#include <cstdint>
#include <span>
#include <vector>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"

// The saliency a pixel needs to count as content: above the half that colour alone gives a
// smooth, distinct area (a sky), and above a texture's detail alone (grass), so that content is
// what holds detail and stands out of the picture at once.
inline constexpr double contentLevel = 0.7;
// The share of a seam's pixels that may be content: the map is blurred over about a cell, so a
// seam that passes an object's side meets a rim of its halo, and one through a small speck of
// detail a few pixels of it.
inline constexpr double maxContentShare = 0.03;
// The saliency that keeps a margin from being trimmed: half the content's, so that what the
// seams may cross, such as an object out of focus, is still squeezed by the warp rather than
// cut off.
inline constexpr double marginLevel = 0.35;

// The content of picture, rows from the top: its saliency at level or more, and every pixel
// that protect marks, but none that remove marks (the masks the picture's size, or empty).
TPixelMask ContentMask(const TIEBitmap& picture, const TPixelMask& protect,
                       const TPixelMask& remove, double level = contentLevel);

// A mask over the carver's picture in use that follows the seams it takes out, as the carver's
// own weights do: the content, and marks that must not mix with the carver's (the protection a
// user asked for, for the warp). Traces are the carver's: surface rows with row 0 at the
// bottom, the removed columns at the left and the removed rows at the bottom.
class TSeamMask {
public:
    explicit TSeamMask(TPixelMask mask);

    // The seam traced before its removal from a carver with removedColumns and removedRows
    // taken out of a surface surfaceHeight rows high.
    void RemoveColumnSeam(std::span<const int32_t> trace, int32_t removedColumns,
                          int32_t removedRows, int32_t surfaceHeight);
    void RemoveRowSeam(std::span<const int32_t> trace, int32_t removedColumns,
                       int32_t surfaceHeight);
    // The share of a seam's pixels in use that are marked, traced as above (0 for an empty
    // mask).
    double ColumnSeamShare(std::span<const int32_t> trace, int32_t removedColumns,
                           int32_t removedRows, int32_t surfaceHeight) const;
    double RowSeamShare(std::span<const int32_t> trace, int32_t removedColumns,
                        int32_t surfaceHeight) const;
    // The mask as it stands, rows from the top; empty when it was given empty.
    TPixelMask Mask() const;

private:
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;   // the mask's width as given: rows only get shorter
    std::vector<uint8_t> marks;
};

// The margins that may go instead of being warped: columns (rows) at the sides of content (at
// marginLevel) that hold none of it, as many as wanted at most, shared between the two sides as
// they have them. A warp squeezes such a margin no further than its least cell size and the
// content beside it too; trimmed, it gives its whole width and the content keeps its own.
// Nothing for a picture without content, which the warp shrinks evenly.
struct TMargins {
    int32_t first = 0;   // left (top)
    int32_t last = 0;    // right (bottom)
};
TMargins EmptyMargins(const TPixelMask& content, bool columns, int32_t wanted);
