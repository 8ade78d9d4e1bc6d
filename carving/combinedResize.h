#pragma once
// What the combined resize goes by (TResizeMethod::Combined): seams take out what holds no
// content, a margin that holds none is trimmed, and the warp reaches the size from there. The
// seams are the carver's with forward energy; what counts as content is the warp's own saliency
// map (warp/warpSaliency.h), so the seams stop where the warp starts to keep.
//
// The stop rule: the content is protected in the carver, so the seams go around it while any
// way around is left, and the first seam of a direction that would have to cut content stops
// that direction's seams, before it is taken. A seam's cost would say the same only within one
// picture: a smooth band's seams cost nearly nothing, so a share of the first seams' cost is a
// share of almost nothing, and a texture (grass, water) costs as much as an object's outline
// while the warp rightly gives it up.
#include <cstdint>
#include <span>
#include <vector>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"

// The saliency a pixel needs to count as content: above the half that colour alone gives a
// smooth, distinct area (a sky), and above a texture's detail alone (grass), so that content is
// what holds detail and stands out of the picture at once.
inline constexpr double contentLevel = 0.7;

// The content of picture, rows from the top: its saliency at contentLevel or more, and every
// pixel that protect marks, but none that remove marks (the masks the picture's size, or
// empty).
TPixelMask ContentMask(const TIEBitmap& picture, const TPixelMask& protect,
                       const TPixelMask& remove);

// A mask over the carver's picture in use that follows the seams it takes out, as the carver's
// own weights do, for marks that must not mix with those (the protection a user asked for, as
// against the content). Traces are the carver's: surface rows with row 0 at the bottom, the
// removed columns at the left and the removed rows at the bottom.
class TSeamMask {
public:
    explicit TSeamMask(TPixelMask mask);

    // The seam traced before its removal from a carver with removedColumns and removedRows
    // taken out of a surface surfaceHeight rows high.
    void RemoveColumnSeam(std::span<const int32_t> trace, int32_t removedColumns,
                          int32_t removedRows, int32_t surfaceHeight);
    void RemoveRowSeam(std::span<const int32_t> trace, int32_t removedColumns,
                       int32_t surfaceHeight);
    // The mask as it stands, rows from the top; empty when it was given empty.
    TPixelMask Mask() const;

private:
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;   // the mask's width as given: rows only get shorter
    std::vector<uint8_t> marks;
};

// The margins that may go instead of being warped: columns (rows) at content's sides that hold
// none of it, as many as wanted at most, shared between the two sides as they have them. A warp
// squeezes such a margin no further than its least cell size and the content beside it too;
// trimmed, it gives its whole width and the content keeps its own. Nothing for a picture
// without content, which the warp shrinks evenly.
struct TMargins {
    int32_t first = 0;   // left (top)
    int32_t last = 0;    // right (bottom)
};
TMargins EmptyMargins(const TPixelMask& content, bool columns, int32_t wanted);
