/*
 * Builds small pictures and animation planes for tests of the carver, and reads them back. The
 * picture builders write through SetPixel and the readers use PixelAt; both go through
 * PixelAddress, which turns a surface row into a scan line. The plane and animation functions walk
 * the scan lines directly instead, top row first, because planes and picture share that row order.
 * Two pairs belong together: Untag reverses Tag, and MovingBarFaults checks the frames of
 * MovingBarAnimation after carving.
 */
#include "Pictures.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

std::ostream& operator<<(std::ostream& out, const Bgr& pixel)
{
    // The casts make the channels print as numbers; a uint8_t would go out as a character.
    return out << "(b " << int(pixel.b) << ", g " << int(pixel.g) << ", r " << int(pixel.r) << ")";
}

namespace {
// Works for a const picture and a mutable one alike.
template <typename Bitmap>
auto PixelAddress(Bitmap& picture, int32_t surfaceRow, int32_t column)
{
    assert(surfaceRow >= 0 && surfaceRow < picture.GetHeight() && "row outside the picture");
    assert(column >= 0 && column < picture.GetWidth() && "column outside the picture");
    return picture.GetScanLine(picture.GetHeight() - 1 - surfaceRow) + 3 * size_t(column);
}
}  // namespace

TIEBitmap SolidPicture(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r)
{
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            SetPixel(picture, row, column, {b, g, r});
    return picture;
}

TIEBitmap PictureFromRows(const PixelRows& surfaceRows)
{
    const int32_t height = int32_t(surfaceRows.size());
    // The first row sets the width for all; with no rows at all the picture is 0 x 0 and
    // surfaceRows[0] is not touched.
    const int32_t width = height > 0 ? int32_t(surfaceRows[0].size()) : 0;
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row) {
        assert(int32_t(surfaceRows[row].size()) == width && "rows of different lengths");
        for (int32_t column = 0; column < width; ++column)
            SetPixel(picture, row, column, surfaceRows[row][column]);
    }
    return picture;
}

TIEBitmap GreyPicture(const std::vector<std::vector<uint8_t>>& surfaceRows)
{
    PixelRows rows;
    for (const auto& levels : surfaceRows) {
        std::vector<Bgr>& row = rows.emplace_back();
        for (const uint8_t level : levels)
            row.push_back({level, level, level});
    }
    return PictureFromRows(rows);
}

TIEBitmap RandomFlatPicture(int32_t width, int32_t height, uint32_t seed)
{
    // mt19937's raw output is the same everywhere; the standard distributions are not.
    std::mt19937 random(seed);
    // Gives 0 to bound - 1. A bound of 0 would divide by zero, so callers must rule it out.
    const auto below = [&](uint32_t bound) { return int32_t(random() % bound); };
    const auto colour = [&] {
        // 1 + below(255) keeps each channel in 1..255. Braces evaluate from left to right, so blue
        // is drawn first, then green, then red.
        return Bgr{uint8_t(1 + below(255)), uint8_t(1 + below(255)), uint8_t(1 + below(255))};
    };
    const Bgr background = colour();
    TIEBitmap picture = SolidPicture(width, height, background.b, background.g, background.r);
    // An empty picture has to leave here, because below(width) or below(height) would get a bound
    // of 0.
    if (width < 1 || height < 1)
        return picture;

    // Two to four rectangles; later ones may cover earlier ones.
    const int32_t rectangles = 2 + below(3);
    for (int32_t n = 0; n < rectangles; ++n) {
        // Sides run from 1 to about half the picture: for width 20 the bound is 21 / 2 + 1 = 11,
        // so the rectangle is 1 to 11 columns wide.
        const int32_t rectWidth = 1 + below(uint32_t(width + 1) / 2 + 1);
        const int32_t rectHeight = 1 + below(uint32_t(height + 1) / 2 + 1);
        const int32_t left = below(uint32_t(width));
        const int32_t bottom = below(uint32_t(height));
        const Bgr fill = colour();
        // A rectangle may start anywhere and is clipped at the top and right edges: in width 20,
        // one starting at column 17 and 8 wide fills columns 17 to 19.
        for (int32_t row = bottom; row < std::min(height, bottom + rectHeight); ++row)
            for (int32_t column = left; column < std::min(width, left + rectWidth); ++column)
                SetPixel(picture, row, column, fill);
    }
    // One speck for every 16 pixels, rounded down, so a picture of fewer than 16 pixels gets none.
    // Specks can land on the same pixel twice.
    const int32_t specks = width * height / 16;
    for (int32_t n = 0; n < specks; ++n)
        SetPixel(picture, below(uint32_t(height)), below(uint32_t(width)), colour());
    return picture;
}

Bgr PixelAt(const TIEBitmap& picture, int32_t surfaceRow, int32_t column)
{
    const uint8_t* pixel = PixelAddress(picture, surfaceRow, column);
    return {pixel[0], pixel[1], pixel[2]};
}

void SetPixel(TIEBitmap& picture, int32_t surfaceRow, int32_t column, Bgr pixel)
{
    uint8_t* const bytes = PixelAddress(picture, surfaceRow, column);
    bytes[0] = pixel.b;
    bytes[1] = pixel.g;
    bytes[2] = pixel.r;
}

PixelRows RowsOf(const TIEBitmap& picture)
{
    PixelRows rows(size_t(picture.GetHeight()));
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        for (int32_t column = 0; column < picture.GetWidth(); ++column)
            rows[row].push_back(PixelAt(picture, row, column));
    return rows;
}

// The carver is given the two member bitmaps, not the argument, so they have to be constructed
// before it; the order of declaration in the struct sees to that.
SuspendedCarver::SuspendedCarver(const TIEBitmap& picture)
    : pristine(picture), view(picture),
      carver(std::make_unique<TSeamCarver>(true, pristine, view, nullptr))
{
}

Bgr Tag(uint32_t index)
{
    // Multiplying by an odd number modulo 2^24 maps no two indices below 2^24 to the same code, so
    // each gets its own colour. Index 1 gives 0x3779B1, that is b 177, g 121, r 55; index 0 gives
    // black.
    const uint32_t code = (index * 2654435761u) & 0xFFFFFFu;
    return {uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16)};
}

uint32_t Untag(Bgr pixel)
{
    // Puts the code together in the byte order Tag used, blue lowest. An index of 2^24 or more
    // comes back reduced modulo 2^24.
    const uint32_t code = pixel.b | uint32_t(pixel.g) << 8 | uint32_t(pixel.r) << 16;
    // 2654435761 * 9121617 = 1 modulo 2^24: the multiplier's inverse.
    return (code * 9121617u) & 0xFFFFFFu;
}

TIEBitmap TaggedPicture(int32_t width, int32_t height)
{
    TIEBitmap picture = SolidPicture(width, height, 0, 0, 0);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            SetPixel(picture, row, column, Tag(uint32_t(row * width + column)));
    return picture;
}

TPicturePlanes PlanesOfPixels(const TIEBitmap& picture, bool wide, int32_t frames)
{
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    TPicturePlanes planes;
    // The last two arguments are channels per pixel and bytes per sample: three of 2 bytes when
    // wide, four of 1 byte otherwise.
    planes.full = TCompanionPlane(width, height, wide ? 3 : 4, wide ? 2 : 1);
    planes.frames.assign(size_t(frames), TCompanionPlane(width, height, 4, 1));
    // The picture itself counts as the first frame, so there is one delay more than there are
    // further frames; a still picture has none.
    if (frames > 0)
        planes.delays.assign(size_t(frames) + 1, 40);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* const bgr = picture.GetScanLine(row) + 3 * column;
            // The picture stores B, G, R and the planes R, G, B.
            const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
            uint8_t* const full = planes.full.Row(row) + planes.full.PixelBytes() * size_t(column);
            for (int k = 0; k < 3; ++k) {
                if (wide) {
                    // 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896
                    // and 255 becomes 65535.
                    const uint16_t sample = uint16_t(rgb[k] * 257);
                    std::memcpy(full + 2 * k, &sample, 2);
                } else {
                    full[k] = rgb[k];
                }
            }
            if (!wide)
                full[3] = rgb[0];
            for (int32_t frame = 0; frame < frames; ++frame) {
                uint8_t* const value = planes.frames[size_t(frame)].Row(row) + 4 * size_t(column);
                std::copy(rgb, rgb + 3, value);
                // Alpha follows red in frame 0, green in frame 1, blue in frame 2 and red again in
                // frame 3, so neighbouring frames can be told apart.
                value[3] = rgb[frame % 3];
            }
        }
    return planes;
}

MovingBar MovingBarAnimation()
{
    MovingBar animation{TIEBitmap(MovingBar::width, MovingBar::height, ie24RGB), {}};
    const auto rgb = [](int32_t frame, int32_t pictureRow, int32_t column) -> Bgr {
        const int32_t bar = MovingBar::barColumns[frame];
        if (column == bar || column == bar + 1)
            return {0, 0, 255};
        // Picture rows 0 to 5 get the greys 60, 90, 120, 150, 180 and 210.
        const uint8_t grey = uint8_t(60 + 30 * pictureRow);
        return {grey, grey, grey};
    };
    // Frame 0 is the picture itself, so frames 1 and 2 are stored at planes.frames[0] and [1],
    // while delays covers all three.
    for (int32_t frame = 1; frame < 3; ++frame)
        animation.planes.frames.emplace_back(MovingBar::width, MovingBar::height, 4, 1);
    animation.planes.delays.assign(3, 100);
    for (int32_t row = 0; row < MovingBar::height; ++row)
        for (int32_t column = 0; column < MovingBar::width; ++column) {
            const Bgr first = rgb(0, row, column);
            uint8_t* const pixel = animation.picture.GetScanLine(row) + 3 * column;
            pixel[0] = first.b, pixel[1] = first.g, pixel[2] = first.r;
            for (int32_t frame = 1; frame < 3; ++frame) {
                const Bgr shown = rgb(frame, row, column);
                uint8_t* const value =
                    animation.planes.frames[size_t(frame - 1)].Row(row) + 4 * size_t(column);
                value[0] = shown.r, value[1] = shown.g, value[2] = shown.b, value[3] = 255;
            }
        }
    return animation;
}

std::string MovingBarFaults(const TIEBitmap& first, const TPicturePlanes& further)
{
    // Leaves at once on a wrong frame count, since the code below indexes both further frames.
    // They are read over the width and height of first.
    if (further.frames.size() != 2)
        return "the animation has " + std::to_string(further.frames.size() + 1) + " frames";
    const int32_t width = first.GetWidth();
    // Reads either storage as a Bgr, so that the frames can be compared; alpha is ignored.
    const auto pixel = [&](int32_t frame, int32_t pictureRow, int32_t column) -> Bgr {
        if (frame == 0) {
            const uint8_t* const bgr = first.GetScanLine(pictureRow) + 3 * column;
            return {bgr[0], bgr[1], bgr[2]};
        }
        const uint8_t* const rgba =
            further.frames[size_t(frame - 1)].Row(pictureRow) + 4 * size_t(column);
        return {rgba[2], rgba[1], rgba[0]};
    };
    const auto red = [&](int32_t frame, int32_t pictureRow, int32_t column) {
        const Bgr shown = pixel(frame, pictureRow, column);
        return shown.r > 200 && shown.g < 50 && shown.b < 50;
    };
    std::ostringstream faults;
    for (int32_t row = 0; row < first.GetHeight(); ++row) {
        for (int32_t frame = 0; frame < 3; ++frame) {
            std::string reds;
            for (int32_t column = 0; column < width; ++column)
                reds += red(frame, row, column) ? 'R' : '.';
            // Both tests are needed: "R.R" has two reds that are not adjacent, and "RRR" contains
            // "RR" but is too wide.
            if (std::count(reds.begin(), reds.end(), 'R') != 2 || reds.find("RR") == std::string::npos)
                faults << "frame " << frame << ", row " << row << ": " << reds << "\n";
        }
        // A column where some frame shows red in this row is skipped, as the bar rightly differs
        // there. Elsewhere the match must be exact.
        for (int32_t column = 0; column < width; ++column)
            if (!red(0, row, column) && !red(1, row, column) && !red(2, row, column) &&
                (pixel(1, row, column) != pixel(0, row, column) ||
                 pixel(2, row, column) != pixel(0, row, column)))
                faults << "row " << row << ", column " << column << " differs between frames\n";
    }
    return faults.str();
}
