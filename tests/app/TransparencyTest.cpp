// Transparent pixels over a checkerboard: opaque ones keep what the snapshot shows, transparent
// ones show the squares, partly transparent ones their colour over the squares, 16-bit planes
// too; the black bands and a smaller snapshot map to the right picture pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Transparency.h"

namespace {
constexpr QRgb shown = 0xff123456;   // what the snapshot held before: the flattened picture

TCompanionPlane Rgba8(int32_t width, int32_t height)
{
    TCompanionPlane plane(width, height, 4, 1);
    for (size_t at = 0; at < plane.bytes.size(); at += 4) {
        plane.bytes[at] = 255;   // opaque red
        plane.bytes[at + 3] = 255;
    }
    return plane;
}

void SetAlpha(TCompanionPlane& plane, int32_t row, int32_t column, uint8_t alpha)
{
    plane.Row(row)[size_t(column) * 4 + 3] = alpha;
}

QImage Snapshot(int32_t width, int32_t height)
{
    QImage snapshot(width, height, QImage::Format_RGB32);
    snapshot.fill(shown);
    return snapshot;
}

TEST(Transparency, ShowsTheSquaresThroughTransparentPixelsOnly)
{
    TCompanionPlane plane = Rgba8(16, 2);
    for (int32_t column = 0; column < 16; ++column)
        SetAlpha(plane, 0, column, 0);
    SetAlpha(plane, 1, 0, 128);
    QImage snapshot = Snapshot(16, 2);
    ShowTransparency(plane, QRect(0, 0, 16, 2), snapshot);
    EXPECT_EQ(snapshot.pixel(0, 0), qRgb(255, 255, 255));   // a light square
    EXPECT_EQ(snapshot.pixel(8, 0), qRgb(204, 204, 204));   // the dark one beside it
    EXPECT_EQ(snapshot.pixel(1, 1), shown) << "an opaque pixel was redrawn";
    EXPECT_EQ(snapshot.pixel(0, 1), qRgb(255, 127, 127));   // half red over white
}

TEST(Transparency, TakesTheHighByteOfSixteenBitSamples)
{
    TCompanionPlane plane(2, 1, 4, 2);
    const uint16_t pixels[8] = {0xffff, 0, 0, 0x8000, 0x1234, 0x5678, 0x9abc, 0xffff};
    std::memcpy(plane.bytes.data(), pixels, sizeof pixels);
    QImage snapshot = Snapshot(2, 1);
    ShowTransparency(plane, QRect(0, 0, 2, 1), snapshot);
    EXPECT_EQ(snapshot.pixel(0, 0), qRgb(255, 127, 127));
    EXPECT_EQ(snapshot.pixel(1, 0), shown);
}

TEST(Transparency, LeavesTheBandsAndMapsASmallerSnapshot)
{
    TCompanionPlane plane = Rgba8(32, 2);
    for (int32_t column = 0; column < 32; ++column)
        SetAlpha(plane, 1, column, 0);   // the lower row, the one a 1-row snapshot samples
    QImage snapshot = Snapshot(16, 1);
    // Columns 0..3 are a removed band: black in the bitmap, never squares.
    ShowTransparency(plane, QRect(4, 0, 28, 2), snapshot);
    EXPECT_EQ(snapshot.pixel(0, 0), shown);   // picture column 1
    EXPECT_EQ(snapshot.pixel(1, 0), shown);   // picture column 3
    EXPECT_EQ(snapshot.pixel(2, 0), qRgb(255, 255, 255));   // picture column 5
    EXPECT_EQ(snapshot.pixel(8, 0), qRgb(204, 204, 204));
}

TEST(Transparency, DrawsNothingWithoutAnAlphaSample)
{
    TCompanionPlane rgb16(4, 4, 3, 2);   // a deep picture without transparency
    QImage snapshot = Snapshot(4, 4);
    ShowTransparency(rgb16, QRect(0, 0, 4, 4), snapshot);
    EXPECT_EQ(snapshot, Snapshot(4, 4));
}

TEST(Transparency, RedrawsEveryPixelInUseOfAFurtherFrame)
{
    TCompanionPlane plane = Rgba8(16, 1);
    SetAlpha(plane, 0, 9, 0);
    QImage snapshot = Snapshot(16, 1);
    ShowTransparency(plane, QRect(2, 0, 14, 1), snapshot, true);
    EXPECT_EQ(snapshot.pixel(1, 0), shown);   // the band stays
    EXPECT_EQ(snapshot.pixel(2, 0), qRgb(255, 0, 0));   // opaque: the frame's own colour
    EXPECT_EQ(snapshot.pixel(9, 0), qRgb(204, 204, 204));
}
}  // namespace
