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
    if (plane.empty() || !(radius > 0))
        return false;
    // Pixel (row, column) has its centre at (column + 0.5, row + 0.5).
    const int32_t top = std::max(int32_t(std::floor(centre.y() - radius)), 0);
    const int32_t bottom = std::min(int32_t(std::ceil(centre.y() + radius)), height - 1);
    bool changed = false;
    for (int32_t row = top; row <= bottom; ++row) {
        const double dy = row + 0.5 - centre.y();
        const double reach = radius * radius - dy * dy;
        if (reach < 0)
            continue;
        const double half = std::sqrt(reach);
        const int32_t left = std::max(int32_t(std::ceil(centre.x() - half - 0.5)), 0);
        const int32_t right = std::min(int32_t(std::floor(centre.x() + half - 0.5)), width - 1);
        uint8_t* const line = &plane[size_t(row) * size_t(width)];
        for (int32_t column = left; column <= right; ++column) {
            changed = changed || line[column] != mark;
            line[column] = mark;
        }
    }
    return changed;
}

void TPictureMarks::MarkAll(const TPixelMask& mask, TMark mark)
{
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
    case Protected: return qRgba(0, 96, 0, 112);
    case Removed: return qRgba(112, 0, 0, 112);
    default: return 0;
    }
}
