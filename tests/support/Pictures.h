#pragma once
// Small picture builders and pixel readers for tests. Every picture is a 24-bit (ie24RGB)
// TIEBitmap. Rows are given and read in surface order: surface row 0 is the row at the lowest
// address, which is the bottom row of the picture (GetScanLine(height - 1)), exactly as the
// carver numbers its rows. Columns run from the left edge. A pixel is three bytes B, G, R.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

struct Bgr {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    bool operator==(const Bgr&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Bgr& pixel);

inline constexpr Bgr black{0, 0, 0};

// Pixel rows of a picture, surface row 0 first.
using PixelRows = std::vector<std::vector<Bgr>>;

// A width x height picture of one colour.
TIEBitmap SolidPicture(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r);
// A picture with the given rows, surface row 0 (the bottom row) first; all rows equally long.
TIEBitmap PictureFromRows(const PixelRows& surfaceRows);
// A picture of grey levels, surface row 0 first: each value goes into all three channels.
TIEBitmap GreyPicture(const std::vector<std::vector<uint8_t>>& surfaceRows);
// A reproducible picture of a few large flat rectangles over a flat background, with a sprinkle
// of single noisy pixels: flat areas give many equal energies and so exercise every tie-break.
// Every channel lies in 1..255, so no pixel is black and the removed bands stand out.
TIEBitmap RandomFlatPicture(int32_t width, int32_t height, uint32_t seed);

// A colour of its own for pixel index (surface row * width + column), scrambled by a
// multiplier so that neighbours differ as in noise; Untag gives the index back. A tagged
// picture shows which original pixels a carving kept, and in which order.
Bgr Tag(uint32_t index);
uint32_t Untag(Bgr pixel);
TIEBitmap TaggedPicture(int32_t width, int32_t height);

// The pixel at (surfaceRow, column).
Bgr PixelAt(const TIEBitmap& picture, int32_t surfaceRow, int32_t column);
void SetPixel(TIEBitmap& picture, int32_t surfaceRow, int32_t column, Bgr pixel);
// Every pixel, surface row 0 first; compare two of these to compare two pictures.
PixelRows RowsOf(const TIEBitmap& picture);

// A carver over a picture as a Load makes one, created suspended and never started: its
// fields can be set and its operations called directly from the test's thread. The pristine
// copy and the view's bitmap start as the same picture; the carver carves `view`. The bitmaps
// are declared first, so they outlive the carver.
struct SuspendedCarver {
    explicit SuspendedCarver(const TIEBitmap& picture);
    TIEBitmap pristine;
    TIEBitmap view;
    std::unique_ptr<TSeamCarver> carver;
};

// Planes that are a function of a picture's pixels, so that planes and pixels carved together
// can be checked against each other at any moment: the full-depth plane RGBA 8-bit with alpha
// equal to red (or, wide, RGB 16-bit, each sample the channel times 257), and `frames` RGBA
// 8-bit frames, frame f's alpha equal to channel f % 3 of the pixel. A black pixel's values are
// all 0, as those of a removed band are. Every frame is shown 40 ms, the animation loops for
// ever.
TPicturePlanes PlanesOfPixels(const TIEBitmap& picture, bool wide, int32_t frames);

// An animation over a background that stands still, 20 x 6 pixels in 3 frames: each row of the
// background one grey, lighter from the top down, and on it a red bar two columns wide and as
// high as the picture, at columns barColumns[f] in frame f. The first frame is picture, the
// others opaque RGBA frames in planes. The second frame's bar stands where the first frame
// alone is cheapest to carve.
struct MovingBar {
    static constexpr int32_t width = 20;
    static constexpr int32_t height = 6;
    static constexpr int32_t barColumns[3] = {12, 1, 6};
    TIEBitmap picture;
    TPicturePlanes planes;
};
MovingBar MovingBarAnimation();
// What is wrong with MovingBarAnimation's frames after seams have been taken out, its first
// frame first and the others as further frames: every row where a frame's bar is not two red
// columns side by side, and every pixel that no frame's bar covers and that is not the same in
// every frame. Empty when nothing is. Red is taken with some room, for a format that quantises
// colours.
std::string MovingBarFaults(const TIEBitmap& first, const TPicturePlanes& further);
