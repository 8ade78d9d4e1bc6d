#include "ImageEnVect.h"

#include <utility>

#include <QPainter>

#include "platform/Colors.h"
#include "platform/PictureReader.h"

void TImageEnIO::LoadFromFile(const std::string& FileName, const std::function<void()>& beforeChange)
{
    TIEBitmap picture = ReadPicture(FileName);   // throws before anything is touched
    if (beforeChange)
        beforeChange();
    *view.GetIEBitmap() = std::move(picture);
    view.Update();
}

TImageEnVect::TImageEnVect(QWidget* parent) : QWidget(parent), background(clBtnFace)
{
    // Every pixel is painted, the background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImageEnVect::~TImageEnVect() = default;

TImageEnIO* TImageEnVect::GetImageEnIO()
{
    if (!io)
        io = std::make_unique<TImageEnIO>(*this);
    return io.get();
}

void TImageEnVect::SetBackground(const QColor& colour)
{
    background = colour;
    update();
}

namespace {
// Copies the bitmap into the snapshot as 32-bit pixels, the format Qt scales and paints fastest
// (about five times faster than from 24-bit ones at photograph size), reusing the snapshot's
// memory while the size stays. The view's bitmaps are 24-bit (the reader makes every picture
// so); any other format shows as an empty view rather than as garbage.
void TakeSnapshot(const TIEBitmap& bitmap, QImage& snapshot)
{
    if (bitmap.GetPixelFormat() != ie24RGB || bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) {
        snapshot = QImage();
        return;
    }
    const QSize size(bitmap.GetWidth(), bitmap.GetHeight());
    if (snapshot.size() != size || snapshot.format() != QImage::Format_RGB32)
        snapshot = QImage(size, QImage::Format_RGB32);
    for (int32_t row = 0; row < size.height(); ++row) {   // GetScanLine counts from the top
        const uint8_t* pixel = bitmap.GetScanLine(row);
        auto* const line = reinterpret_cast<QRgb*>(snapshot.scanLine(row));
        for (int32_t column = 0; column < size.width(); ++column, pixel += 3)
            line[column] = qRgb(pixel[2], pixel[1], pixel[0]);   // B, G, R in the bitmap
    }
}
}  // namespace

void TImageEnVect::Update()
{
    {
        std::unique_lock<std::recursive_mutex> hold;
        if (paintLock)
            hold = std::unique_lock(*paintLock);
        TakeSnapshot(*bitmap, snapshot);
    }
    ++updates;
    update();
    emit Updated();
}

QRect TImageEnVect::PictureRect() const
{
    if (snapshot.isNull())
        return {};
    QSize size = snapshot.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);   // down to fit, never up
    return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void TImageEnVect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (snapshot.isNull())
        return;
    const QRect target = PictureRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != snapshot.size());
    painter.drawImage(target, snapshot);
}
