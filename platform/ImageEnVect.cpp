#include "ImageEnVect.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "platform/Colors.h"
#include "platform/PictureReader.h"

void TImageEnIO::LoadFromFile(const std::string& FileName, const std::function<void()>& beforeChange)
{
    TPictureFacts read;
    TIEBitmap picture = ReadPicture(FileName, PictureLimit(), &read);   // throws before any change
    LoadFromBitmap(std::move(picture), beforeChange);
    facts = std::move(read);
}

void TImageEnIO::LoadFromBitmap(TIEBitmap picture, const std::function<void()>& beforeChange)
{
    if (beforeChange)
        beforeChange();
    *view.GetIEBitmap() = std::move(picture);
    view.Update();
}

TImageEnVect::TImageEnVect(QWidget* parent) : QWidget(parent), background(clBtnFace)
{
    // Every pixel is painted, the background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Out of the tab cycle: the window's keys and the wheel scroll them.
    horizontal = new QScrollBar(Qt::Horizontal, this);
    vertical = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* const bar : {horizontal, vertical}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    port = size();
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

void TImageEnVect::SetEmptyText(const QString& text)
{
    emptyText = text;
    update();
}

QSize ShownSize(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty() ||
        (picture.width() <= view.width() && picture.height() <= view.height()))
        return picture;
    return picture.scaled(view, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize DrawnSize(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return picture;
    return picture.scaled(view, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize ZoomedSize(QSize picture, double zoom)
{
    return QSize(int(std::lround(picture.width() * zoom)), int(std::lround(picture.height() * zoom)))
        .expandedTo(QSize(1, 1));
}

int32_t SnapshotCentre(int32_t at, int32_t to, int32_t from)
{
    return int32_t((2 * int64_t(at) + 1) * from / (2 * int64_t(to)));
}

void TakeSnapshot(const TIEBitmap& bitmap, QSize shown, QImage& snapshot)
{
    if (bitmap.GetPixelFormat() != ie24RGB || bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1 ||
        shown.isEmpty()) {
        snapshot = QImage();
        return;
    }
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    if (snapshot.size() != shown || snapshot.format() != QImage::Format_RGB32)
        snapshot = QImage(shown, QImage::Format_RGB32);
    if (shown == QSize(width, height)) {
        for (int32_t row = 0; row < height; ++row) {   // GetScanLine counts from the top
            const uint8_t* pixel = bitmap.GetScanLine(row);
            auto* const line = reinterpret_cast<QRgb*>(snapshot.scanLine(row));
            for (int32_t column = 0; column < width; ++column, pixel += 3)
                line[column] = qRgb(pixel[2], pixel[1], pixel[0]);   // B, G, R in the bitmap
        }
        return;
    }
    // Each pixel stands for an area of the picture and is the mean of the 2 x 2 pixels at that
    // area's centre: what a smooth (bilinear) drawing of the whole picture would show, made
    // from four pixels each instead of a copy of all of them.
    std::vector<int32_t> columns(size_t(shown.width()));
    for (int32_t column = 0; column < shown.width(); ++column)
        columns[size_t(column)] = 3 * SnapshotCentre(column, shown.width(), width);
    const int32_t lastByte = 3 * (width - 1);
    for (int32_t row = 0; row < shown.height(); ++row) {
        const int32_t from = SnapshotCentre(row, shown.height(), height);
        const uint8_t* const upper = bitmap.GetScanLine(from);
        const uint8_t* const lower = bitmap.GetScanLine(std::min(from + 1, height - 1));
        auto* const line = reinterpret_cast<QRgb*>(snapshot.scanLine(row));
        for (int32_t column = 0; column < shown.width(); ++column) {
            const int32_t left = columns[size_t(column)];
            const int32_t right = std::min(left + 3, lastByte);
            int32_t mean[3];
            for (int32_t channel = 0; channel < 3; ++channel)
                mean[channel] = (upper[left + channel] + upper[right + channel] +
                                 lower[left + channel] + lower[right + channel] + 2) / 4;
            line[column] = qRgb(mean[2], mean[1], mean[0]);   // B, G, R in the bitmap
        }
    }
}

void TImageEnVect::Update()
{
    TakeSnapshotLocked();
    ++updates;
    update();
    emit Updated();
}

void TImageEnVect::Glance()
{
    TakeSnapshotLocked();
    ++glances;
    update();
}

void TImageEnVect::TakeSnapshotLocked()
{
    {
        std::unique_lock<TTurnLock> hold;
        if (paintLock)
            hold = std::unique_lock(*paintLock);
        const TIEBitmap& source = shownInstead ? *shownInstead : *bitmap;
        pictureSize = QSize(source.GetWidth(), source.GetHeight());
        // Zoomed, the snapshot is at most the picture's own size: enlarging is left to the
        // drawing.
        const QSize bound =
            zoom == 0 || pictureSize.isEmpty() ? size() : ZoomedSize(pictureSize, zoom);
        TakeSnapshot(source, ShownSize(pictureSize, bound), snapshot);
        if (snapshotFilter && !snapshot.isNull())
            snapshotFilter(source, snapshot);
        TakeOverlay();
    }
    LayoutScrollBars();   // widgets only: no need of the lock
}

void TImageEnVect::TakeOverlay()
{
    // The overlay belongs to the bitmap's pixels, not to a picture shown in its place.
    if (snapshot.isNull() || !overlaySource || shownInstead)
        overlay = QImage();
    else
        overlaySource(snapshot.size(), pictureSize, overlay);
}

void TImageEnVect::RefreshOverlay()
{
    {
        std::unique_lock<TTurnLock> hold;
        if (paintLock)
            hold = std::unique_lock(*paintLock);
        TakeOverlay();
    }
    update();
}

void TImageEnVect::SetBrushOutline(const QRectF& outline)
{
    if (outline == brushOutline)
        return;
    // Both the old place and the new one need painting; a margin for the pen's width.
    update(brushOutline.toAlignedRect().adjusted(-2, -2, 2, 2));
    brushOutline = outline;
    update(brushOutline.toAlignedRect().adjusted(-2, -2, 2, 2));
}

QPointF TImageEnVect::PicturePoint(QPointF viewPoint) const
{
    const QRect target = PictureRect();
    if (target.isEmpty())
        return {};
    return {(viewPoint.x() - target.x()) * pictureSize.width() / target.width(),
            (viewPoint.y() - target.y()) * pictureSize.height() / target.height()};
}

double TImageEnVect::PictureScale() const
{
    const QRect target = PictureRect();
    return target.isEmpty() ? 1.0 : double(pictureSize.width()) / target.width();
}

QRect TImageEnVect::PictureRect() const
{
    if (snapshot.isNull())
        return {};
    if (zoom == 0) {
        const QSize size = DrawnSize(pictureSize, this->size());
        return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
    }
    // Centred where it fits, else scrolled; the scroll bars' ranges keep it covering the view.
    const QSize size = ZoomedSize(pictureSize, zoom);
    const auto place = [](int32_t drawn, int32_t room, const QScrollBar& bar) {
        return drawn <= room ? (room - drawn) / 2 : -bar.value();
    };
    return {QPoint(place(size.width(), port.width(), *horizontal),
                   place(size.height(), port.height(), *vertical)),
            size};
}

void TImageEnVect::SetZoom(double newZoom)
{
    ZoomTo(newZoom, QRectF(QPointF(), QSizeF(port)).center());
}

void TImageEnVect::ZoomAt(double factor, QPointF at)
{
    const QRect shown = PictureRect();
    if (shown.isEmpty())
        return;
    ZoomTo(double(shown.width()) / pictureSize.width() * factor, at);
}

void TImageEnVect::ZoomTo(double newZoom, QPointF at)
{
    const bool shown = !PictureRect().isEmpty();
    const QPointF kept = shown ? PicturePoint(at) : QPointF();
    zoom = newZoom == 0 ? 0.0 : std::clamp(newZoom, minZoom, maxZoom);
    if (!snapshot.isNull())
        TakeSnapshotLocked();   // at the size the new zoom draws, and the scroll bars with it
    if (shown && zoom != 0) {
        horizontal->setValue(int(std::lround(kept.x() * zoom - at.x())));
        vertical->setValue(int(std::lround(kept.y() * zoom - at.y())));
    }
    update();
    emit Zoomed();
}

void TImageEnVect::LayoutScrollBars()
{
    const QSize drawn = zoom == 0 || snapshot.isNull() ? QSize() : ZoomedSize(pictureSize, zoom);
    const int32_t thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A bar takes room from the other direction, which may then need a bar of its own.
    bool across = drawn.width() > width();
    bool down = drawn.height() > height();
    across = across || (down && drawn.width() > width() - thickness);
    down = down || (across && drawn.height() > height() - thickness);
    port = QSize(width() - (down ? thickness : 0), height() - (across ? thickness : 0));
    horizontal->setGeometry(0, port.height(), port.width(), thickness);
    vertical->setGeometry(port.width(), 0, thickness, port.height());
    horizontal->setRange(0, across ? drawn.width() - port.width() : 0);
    vertical->setRange(0, down ? drawn.height() - port.height() : 0);
    horizontal->setPageStep(std::max(port.width(), 1));
    vertical->setPageStep(std::max(port.height(), 1));
    horizontal->setSingleStep(std::max(port.width() / 20, 1));
    vertical->setSingleStep(std::max(port.height() / 20, 1));
    horizontal->setVisible(across);
    vertical->setVisible(down);
}

void TImageEnVect::SetShownInstead(const TIEBitmap* picture)
{
    if (picture == shownInstead)
        return;
    shownInstead = picture;
    if (!snapshot.isNull() || picture)
        TakeSnapshotLocked();
    update();
}

void TImageEnVect::SetSeamLines(std::vector<QPolygonF> lines)
{
    seamLines = std::move(lines);
    update();
}

void TImageEnVect::resizeEvent(QResizeEvent*)
{
    // The snapshot was made for the old size: a new one, so that the picture stays sharp.
    if (!snapshot.isNull())
        TakeSnapshotLocked();
    else
        LayoutScrollBars();
}

void TImageEnVect::wheelEvent(QWheelEvent* event)
{
    if (snapshot.isNull()) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomAt(std::pow(1.25, delta.y() / 120.0), event->position());   // a notch: a quarter
        return;
    }
    if (zoom == 0) {
        event->ignore();   // a fitted picture has nothing to scroll
        return;
    }
    // Without Ctrl the wheel scrolls a zoomed picture: down, or across with Shift (which some
    // systems already turn into a sideways wheel).
    const bool sideways = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    QScrollBar& bar = sideways ? *horizontal : *vertical;
    const int32_t notches = (delta.x() != 0 ? delta.x() : delta.y()) / 120;
    bar.setValue(bar.value() - 3 * notches * bar.singleStep());
}

void TImageEnVect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (snapshot.isNull()) {
        // Only a view that has never held a picture is empty; a picture the snapshot cannot
        // show leaves the view blank instead of inviting a load that already happened.
        if (bitmap->GetWidth() == 0 && !emptyText.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            QFont larger = font();   // an invitation, read from across the empty view
            if (larger.pixelSize() > 0)
                larger.setPixelSize(larger.pixelSize() * 3 / 2);
            else
                larger.setPointSizeF(larger.pointSizeF() * 1.5);
            painter.setFont(larger);
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyText);
        }
        return;
    }
    const QRect target = PictureRect();
    // Shrinking (only while a resize is pending a new snapshot) is smoothed; enlarging keeps
    // every pixel a sharp block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          target.width() < snapshot.width() || target.height() < snapshot.height());
    painter.drawImage(target, snapshot);
    if (!overlay.isNull())
        painter.drawImage(target, overlay);   // the overlay is made at the snapshot's size
    if (!seamLines.empty() && !shownInstead) {
        // Drawn in picture coordinates, with a pen at least a pixel wide and as wide as a
        // picture pixel when zoomed in.
        const double scale = double(target.width()) / pictureSize.width();
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(scale, double(target.height()) / pictureSize.height());
        QPen pen(QColor(255, 0, 0));
        pen.setCosmetic(true);
        pen.setWidthF(std::max(1.0, scale));
        painter.setPen(pen);
        for (const QPolygonF& line : seamLines)
            painter.drawPolyline(line);
        painter.restore();
    }
    if (!brushOutline.isEmpty()) {
        // Black and white, so that the outline shows on any picture.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(brushOutline);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawEllipse(brushOutline);
    }
}
