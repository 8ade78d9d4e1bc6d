#pragma once
// For the picture files of platform_io only: a picture libvips has opened made into the
// program's bitmap, upright, in 8-bit sRGB, decoded from the top a strip at a time so that peak
// memory is the bitmap and a few rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <vips/vips8>

#include "platform/IEBitmap.h"
#include "PicturePrivate_p.h"

namespace pictures {

// Where the pixel at (column, row) of the stored picture goes in the upright one. The EXIF and
// TIFF orientations 1..8 are a mirror image and a flip (first), then a quarter turn clockwise.
struct TPlacement {
    bool mirror = false;
    bool flip = false;
    bool turn = false;
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;

    TPlacement(int orientation, int32_t width, int32_t height)
        : storedWidth(width), storedHeight(height)
    {
        switch (orientation) {
        case 2: mirror = true; break;
        case 3: mirror = flip = true; break;
        case 4: flip = true; break;
        case 5: flip = turn = true; break;
        case 6: turn = true; break;
        case 7: mirror = turn = true; break;
        case 8: mirror = flip = turn = true; break;
        default: break;   // 1, and values no camera writes: as stored
        }
    }

    bool Upright() const { return !mirror && !flip && !turn; }
    int32_t UprightWidth() const { return turn ? storedHeight : storedWidth; }
    int32_t UprightHeight() const { return turn ? storedWidth : storedHeight; }

    void Place(int32_t column, int32_t row, int32_t& uprightColumn, int32_t& uprightRow) const
    {
        const int32_t mirroredColumn = mirror ? storedWidth - 1 - column : column;
        const int32_t flippedRow = flip ? storedHeight - 1 - row : row;
        if (turn) {
            uprightColumn = storedHeight - 1 - flippedRow;
            uprightRow = mirroredColumn;
        } else {
            uprightColumn = mirroredColumn;
            uprightRow = flippedRow;
        }
    }
};

// The EXIF or TIFF orientation (1..8) the picture's header gives; 1 when it gives none.
int OrientationOf(const vips::VImage& image);

// Each strip of a picture is decoded and converted by itself, so reading costs about this much
// memory on top of what is filled, whatever the picture's size. At most StripRows rows as well:
// libvips' bookkeeping grows with a strip's height (a strip of 11519 rows of one pixel took over
// a second), so a narrow picture goes in strips of bounded height.
constexpr size_t StripBytes = size_t(1) << 20;
constexpr size_t StripRows = 256;

// Decodes the picture strip by strip from the top and hands over each stored row as it comes:
// putRow(from, column, row, columnStep, rowStep) gets the row's first pixel and where that pixel
// lies in the upright picture, and which way one stored pixel further takes it there (each step
// -1, 0 or 1): a stored row runs along a straight line of the upright picture.
template <typename PutRow>
void DecodeUpright(const vips::VImage& picture, const TPlacement& placement, PutRow putRow)
{
    const int32_t width = picture.width();
    const int32_t height = picture.height();
    const size_t pixelBytes = VIPS_IMAGE_SIZEOF_PEL(picture.get_image());
    const vips::VRegion region = picture.region();
    const int32_t stripRows =
        int32_t(std::clamp<size_t>(StripBytes / (size_t(width) * pixelBytes), 1, StripRows));
    for (int32_t first = 0; first < height; first += stripRows) {
        const int32_t rowCount = std::min(stripRows, height - first);
        region.prepare(0, first, width, rowCount);
        for (int32_t row = first; row < first + rowCount; ++row) {
            int32_t startColumn = 0;
            int32_t startRow = 0;
            int32_t nextColumn = 0;
            int32_t nextRow = 0;
            placement.Place(0, row, startColumn, startRow);
            placement.Place(std::min(1, width - 1), row, nextColumn, nextRow);
            putRow(region.addr(0, row), startColumn, startRow, nextColumn - startColumn,
                   nextRow - startRow);
        }
    }
}

// The picture as 8-bit sRGB in three bands. Transparency goes first, onto white, while the
// values still have their full depth (the other order clips 16-bit alpha); then the colours,
// by the file's ICC profile where it has one that works; then the depth, by rounding.
vips::VImage ToSrgb8(vips::VImage image);

// Decodes the picture strip by strip from the top, each strip straight into its place in a new
// 24-bit bitmap, upright.
TIEBitmap ToBitmap(const vips::VImage& picture, const TPlacement& placement);

// The picture's own samples in sRGB, for the planes beside the bitmap: three bands, or four
// when it has an alpha band, 16-bit (interpretation RGB16) when sixteen and 8-bit otherwise.
// The colours are converted as ToSrgb8 converts them, at the depth asked; alpha is scaled to it
// and never flattened.
vips::VImage ToSrgbPlane(vips::VImage image, bool sixteen);

}   // namespace pictures
