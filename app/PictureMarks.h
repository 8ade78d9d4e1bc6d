#pragma once
// What the user has painted over the loaded picture: every pixel is unmarked, protected or
// marked for removal, one byte a pixel, the top row first. The marks belong to the picture as
// it was loaded; the carver gets them as its two masks.
//
// The overlay that shows marks over the view is made at the size the picture is shown at: each
// shown pixel takes the mark of the picture pixel at the centre of the area it stands for, as
// the view's snapshot samples the picture, so the two line up at any zoom.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QPointF>

#include "carver/pixelMasks.h"

class TPictureMarks {
public:
    // Every pixel of a picture of that size unmarked; 0 x 0 for no picture.
    void Reset(int32_t width, int32_t height);
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    TMark At(int32_t row, int32_t column) const
    {
        return TMark(plane[size_t(row) * size_t(width) + size_t(column)]);
    }
    bool Any(TMark mark) const;

    // Gives mark to every pixel whose centre lies within radius of centre (picture pixels,
    // rows from the top), clipped at the picture's edges. True when a pixel changed.
    bool PaintDisc(QPointF centre, double radius, TMark mark);
    // Gives mark to one pixel; true when it changed.
    bool Set(int32_t row, int32_t column, TMark mark);
    // Gives mark to every pixel that mask marks (a mask of the picture's size, or empty).
    void MarkAll(const TPixelMask& mask, TMark mark);

    // The pixels with that mark, as the carver takes them; empty when there are none.
    TPixelMask Mask(TMark mark) const;
    // How many pixels have that mark and how many columns and rows their box spans.
    TMarkedExtent Extent(TMark mark) const;

    bool operator==(const TPictureMarks&) const = default;

private:
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> plane;
};

// The pixels whose centres lie within radius of centre, in a picture of width x height (rows
// from the top): run(row, first column, last column) for each row that has any.
template <class TRun>
void ForDiscRuns(QPointF centre, double radius, int32_t width, int32_t height, TRun run)
{
    if (!(radius > 0))
        return;
    // Pixel (row, column) has its centre at (column + 0.5, row + 0.5).
    const int32_t top = std::max(int32_t(std::floor(centre.y() - radius)), 0);
    const int32_t bottom = std::min(int32_t(std::ceil(centre.y() + radius)), height - 1);
    for (int32_t row = top; row <= bottom; ++row) {
        const double dy = row + 0.5 - centre.y();
        const double reach = radius * radius - dy * dy;
        if (reach < 0)
            continue;
        const double half = std::sqrt(reach);
        const int32_t left = std::max(int32_t(std::ceil(centre.x() - half - 0.5)), 0);
        const int32_t right = std::min(int32_t(std::floor(centre.x() + half - 0.5)), width - 1);
        if (left <= right)
            run(row, left, right);
    }
}

// The overlay's colour for a mark: translucent green for protected, red for removal.
QRgb MarkColour(TMark mark);

// Fills overlay, at size shown, with the colour of the mark that markAt(row, column) gives for
// the picture pixel under each shown pixel; a null overlay when no pixel shown is marked.
template <class TMarkAt>
void DrawMarks(QSize shown, QSize picture, QImage& overlay, TMarkAt markAt)
{
    if (shown.isEmpty() || picture.isEmpty()) {
        overlay = QImage();
        return;
    }
    const auto centre = [](int32_t at, int32_t to, int32_t from) {
        return int32_t((2 * int64_t(at) + 1) * from / (2 * int64_t(to)));
    };
    std::vector<int32_t> columns(size_t(shown.width()));
    for (int32_t column = 0; column < shown.width(); ++column)
        columns[size_t(column)] = centre(column, shown.width(), picture.width());
    if (overlay.size() != shown || overlay.format() != QImage::Format_ARGB32_Premultiplied)
        overlay = QImage(shown, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {0, MarkColour(Protected), MarkColour(Removed)};
    bool any = false;
    for (int32_t row = 0; row < shown.height(); ++row) {
        const int32_t from = centre(row, shown.height(), picture.height());
        auto* const line = reinterpret_cast<QRgb*>(overlay.scanLine(row));
        for (int32_t column = 0; column < shown.width(); ++column) {
            const TMark mark = markAt(from, columns[size_t(column)]);
            any = any || mark != Unmarked;
            line[column] = colours[mark];
        }
    }
    if (!any)
        overlay = QImage();
}
