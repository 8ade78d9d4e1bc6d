/*
 * Blends a picture's transparent pixels over a checkerboard, straight into the view's snapshot.
 * The loops run over the snapshot: each of its pixels looks up one picture pixel, and is left
 * alone when that lies outside the part in use.
 */
#include "app/Transparency.h"

#include <cstdint>
#include <cstring>

#include "platform/ImageEnVect.h"

namespace {
constexpr int32_t squareSide = 8;
constexpr int32_t lightSquare = 255;
constexpr int32_t darkSquare = 204;

// A sample of the plane as 8 bits: 16-bit samples give their high byte.
int32_t SampleAt(const uint8_t* pixel, int32_t sampleBytes, int32_t sample)
{
    if (sampleBytes == 1)
        return pixel[sample];
    uint16_t value = 0;
    // Copied instead of read through a uint16_t pointer, which would need an aligned address.
    std::memcpy(&value, pixel + 2 * sample, 2);
    return value >> 8;
}
}  // namespace

void ShowTransparency(const TCompanionPlane& full, const QRect& inUse, QImage& snapshot,
                      bool everyPixel)
{
    if (full.samples != 4 || full.bytes.empty() || snapshot.isNull() ||
        snapshot.format() != QImage::Format_RGB32)
        return;
    // Clipped to the plane, so that no row or column outside its bytes is read below.
    const QRect shownPart = inUse.intersected(QRect(0, 0, full.width, full.height));
    const int32_t shownWidth = snapshot.width();
    const int32_t shownHeight = snapshot.height();
    const size_t pixelBytes = full.PixelBytes();
    for (int32_t row = 0; row < shownHeight; ++row) {
        const int32_t pictureRow = SnapshotCentre(row, shownHeight, full.height);
        if (pictureRow < shownPart.top() || pictureRow > shownPart.bottom())
            continue;
        const uint8_t* const source = full.Row(pictureRow);
        auto* const line = reinterpret_cast<QRgb*>(snapshot.scanLine(row));
        for (int32_t column = 0; column < shownWidth; ++column) {
            const int32_t pictureColumn = SnapshotCentre(column, shownWidth, full.width);
            if (pictureColumn < shownPart.left() || pictureColumn > shownPart.right())
                continue;
            const uint8_t* const pixel = source + size_t(pictureColumn) * pixelBytes;
            const int32_t alpha = SampleAt(pixel, full.sampleBytes, 3);
            if (alpha == 255 && !everyPixel)
                continue;
            // Squares are counted in snapshot pixels, whatever the scale: row 3, column 9 gives 0
            // + 1, odd, so dark.
            const int32_t square =
                ((row / squareSide + column / squareSide) % 2) == 0 ? lightSquare : darkSquare;
            const auto over = [&](int32_t sample) {
                // The 127 rounds to nearest: black at alpha 128 on a dark square gives (204 * 127
                // + 127) / 255 = 102, not 101. Alpha 255 gives the sample itself.
                return (SampleAt(pixel, full.sampleBytes, sample) * alpha +
                        square * (255 - alpha) + 127) / 255;
            };
            line[column] = qRgb(over(0), over(1), over(2));
        }
    }
}
