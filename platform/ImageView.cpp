#include "ImageView.h"

#include <cstring>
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
// The view's bitmaps are 24-bit (the reader makes every picture so); any other format shows as
// an empty view rather than as garbage.
QImage TakeSnapshot(const TIEBitmap& bitmap)
{
    if (bitmap.GetPixelFormat() != ie24RGB || bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
        return {};
    QImage picture(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_BGR888);
    const size_t rowBytes = size_t(bitmap.GetWidth()) * 3;
    for (int32_t row = 0; row < bitmap.GetHeight(); ++row)   // GetScanLine counts from the top
        std::memcpy(picture.scanLine(row), bitmap.GetScanLine(row), rowBytes);
    return picture;
}
}  // namespace

void TImageEnVect::Update()
{
    QImage picture;
    {
        std::unique_lock<std::recursive_mutex> hold;
        if (paintLock)
            hold = std::unique_lock(*paintLock);
        picture = TakeSnapshot(*bitmap);
    }
    snapshot = std::move(picture);
    ++updates;
    update();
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
