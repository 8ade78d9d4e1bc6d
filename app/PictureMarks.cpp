/*
 * Keeps one mark a pixel in a flat plane, row after row, so that a pixel is found at row * width +
 * column. Reset sizes the plane and has to come before painting; Mask and Extent then read one
 * kind of mark out of it. Positions given to Set are not checked, while discs are clipped before
 * they reach the plane.
 */
#include "PictureMarks.h"

#include <algorithm>
#include <cmath>

void TPictureMarks::Reset(int32_t width, int32_t height)
{
    this->width = width;
    this->height = height;
    plane.assign(size_t(width) * size_t(height), Unmarked);
}

bool TPictureMarks::Any(TMark mark) const
{
    return std::find(plane.begin(), plane.end(), mark) != plane.end();
}

bool TPictureMarks::PaintDisc(QPointF centre, double radius, TMark mark)
{
    bool changed = false;
    // Radius 1 at (2.5, 2.5) in a 5 x 5 picture gives columns 1 to 3 in row 2 and column 2 alone
    // in rows 1 and 3.
    ForDiscRuns(centre, radius, width, height, [&](int32_t row, int32_t left, int32_t right) {
        uint8_t* const line = &plane[size_t(row) * size_t(width)];
        for (int32_t column = left; column <= right; ++column) {
            // Compared before it is overwritten, so painting over the same mark reports no change.
            changed = changed || line[column] != mark;
            line[column] = mark;
        }
    });
    return changed;
}

bool TPictureMarks::Set(int32_t row, int32_t column, TMark mark)
{
    uint8_t& pixel = plane[size_t(row) * size_t(width) + size_t(column)];
    const bool changed = pixel != mark;
    pixel = mark;
    return changed;
}

void TPictureMarks::MarkAll(const TPixelMask& mask, TMark mark)
{
    // An empty mask ends here too. Below, pixels the mask leaves out keep the mark they had.
    if (mask.marks.size() != plane.size())
        return;
    for (size_t pixel = 0; pixel < plane.size(); ++pixel)
        if (mask.marks[pixel])
            plane[pixel] = mark;
}

TPixelMask TPictureMarks::Mask(TMark mark) const
{
    if (!Any(mark))
        return {};
    TPixelMask mask{width, height, std::vector<uint8_t>(plane.size())};
    std::transform(plane.begin(), plane.end(), mask.marks.begin(),
                   [mark](uint8_t pixel) { return uint8_t(pixel == mark); });
    return mask;
}

TMarkedExtent TPictureMarks::Extent(TMark mark) const
{
    TExtentBuilder extent;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = &plane[size_t(row) * size_t(width)];
        for (int32_t column = 0; column < width; ++column)
            if (line[column] == mark)
                extent.Add(row, column);
    }
    return extent.Extent();
}

QRgb MarkColour(TMark mark)
{
    // Premultiplied: a little under half covered, so that the picture shows through.
    switch (mark) {
    // In premultiplied form no colour channel may exceed the alpha, here 112.
    case Protected: return qRgba(0, 96, 0, 112);
    case Removed: return qRgba(112, 0, 0, 112);
    default: return 0;
    }
}
