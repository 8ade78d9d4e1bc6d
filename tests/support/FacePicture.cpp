/*
 * Draws a row of identical faces with QPainter and returns them as a 24-bit bitmap. The shapes go
 * into a QImage first, on a grid of 100 units per face, each later shape covering the earlier
 * ones, so hair must come before skin. The finished image is then put into B, G, R order and
 * copied into the TIEBitmap.
 */
#include "FacePicture.h"

#include <QImage>
#include <QPainter>

#include <cstring>

TIEBitmap FacePicture(int32_t size, int32_t faces)
{
    QImage image(2 * size * faces, 2 * size, QImage::Format_RGB888);
    image.fill(QColor(200, 200, 210));
    {
        // The enclosing block ends the painter before the image is converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double s = size / 100.0;
        for (int32_t face = 0; face < faces; ++face) {
            painter.save();
            // Centres each face in its own square: with size 100, face 1 starts at x = 50 + 200 =
            // 250 and y = 50.
            painter.translate(size / 2.0 + 2.0 * size * face, size / 2.0);
            painter.setBrush(QColor(60, 40, 30));   // hair
            painter.drawEllipse(QRectF(5 * s, -5 * s, 90 * s, 70 * s));
            painter.setBrush(QColor(225, 180, 150));   // skin
            painter.drawEllipse(QRectF(12 * s, 5 * s, 76 * s, 100 * s));
            painter.setBrush(QColor(70, 50, 40));   // brows
            painter.drawRect(QRectF(25 * s, 35 * s, 20 * s, 4 * s));
            painter.drawRect(QRectF(55 * s, 35 * s, 20 * s, 4 * s));
            painter.setBrush(QColor(40, 30, 30));   // eyes
            painter.drawEllipse(QRectF(28 * s, 43 * s, 14 * s, 8 * s));
            painter.drawEllipse(QRectF(58 * s, 43 * s, 14 * s, 8 * s));
            painter.setBrush(QColor(200, 150, 125));   // nose
            painter.drawRect(QRectF(46 * s, 50 * s, 8 * s, 22 * s));
            painter.setBrush(QColor(150, 70, 70));   // mouth
            painter.drawEllipse(QRectF(36 * s, 80 * s, 28 * s, 8 * s));
            painter.restore();
        }
    }
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    TIEBitmap picture(bgr.width(), bgr.height(), ie24RGB);
    // Copied row by row, as QImage pads its scan lines to a multiple of 4 bytes.
    for (int32_t row = 0; row < bgr.height(); ++row)
        std::memcpy(picture.GetScanLine(row), bgr.constScanLine(row), size_t(bgr.width()) * 3);
    return picture;
}
