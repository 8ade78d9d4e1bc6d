#pragma once
// The image view: a widget that owns the bitmap it shows and the input/output object that fills
// that bitmap from files.
//
// The view paints a snapshot, never the live bitmap: a worker may be carving the bitmap in place
// while the GUI thread paints. Update takes the snapshot on the GUI thread, holding the lock of
// whoever carves the bitmap (SetPaintLock), and asks for a repaint. The picture is drawn
// centred, scaled down to fit when it is larger than the view and never enlarged, on the
// background colour; the snapshot holds it at the size it is drawn, so that a photograph far
// larger than the view keeps the lock only for the pixels that are shown. A view without a
// picture shows its empty text, if it has one.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/Control.h"
#include "platform/IEBitmap.h"

class TImageEnVect;

// The size a picture is shown at in a view: its own, or shrunk to fit the view with its shape
// kept. A view without a size yet shows the picture at its own size.
QSize ShownSize(QSize picture, QSize view);
// The bitmap at the size shown, as 32-bit pixels (the format Qt paints fastest), upright and
// reusing the snapshot's memory while the size stays. At its own size it is a copy; smaller,
// each pixel is the mean of the 2 x 2 pixels at the centre of the area it stands for. The
// view's bitmaps are 24-bit (the reader makes every picture so); any other format gives an
// empty snapshot, shown as an empty view rather than as garbage.
void TakeSnapshot(const TIEBitmap& bitmap, QSize shown, QImage& snapshot);

// Fills the bitmap of the view it belongs to from picture files.
class TImageEnIO {
public:
    explicit TImageEnIO(TImageEnVect& view) : view(view) {}

    // Reads FileName into a new bitmap first. Only when that succeeded, beforeChange runs (it
    // must end every use of the view's bitmap, a carver over it above all, since its pixel
    // memory is replaced), then the picture becomes the view's bitmap and the view is
    // refreshed. A file that cannot be read throws Exception naming the file and the reason,
    // and nothing has changed.
    void LoadFromFile(const std::string& FileName, const std::function<void()>& beforeChange = {});
    // What LoadFromFile does once the file is read, for a picture read elsewhere (on a thread
    // of its own): beforeChange, then the picture becomes the view's bitmap, then the refresh.
    void LoadFromBitmap(TIEBitmap picture, const std::function<void()>& beforeChange = {});

private:
    TImageEnVect& view;
};

class TImageEnVect : public QWidget, public TControl {
    Q_OBJECT

public:
    explicit TImageEnVect(QWidget* parent);
    ~TImageEnVect() override;

    // The bitmap the view shows. The object stays the same for the view's life; a load replaces
    // its contents.
    TIEBitmap* GetIEBitmap() { return bitmap.get(); }
    // Made on first use and attached to this view.
    TImageEnIO* GetImageEnIO();

    // The lock to hold while the snapshot is taken, or null when nobody else touches the bitmap.
    // It must stay valid until it is replaced or cleared.
    void SetPaintLock(std::recursive_mutex* lock) { paintLock = lock; }
    void SetBackground(const QColor& colour);
    // What the view says, centred, while it has no picture at all: how to begin.
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return emptyText; }

    // Takes up the bitmap's content and has the view repainted. GUI thread only.
    void Update() override;

    // What the next repaint draws, and where in the view.
    const QImage& Snapshot() const { return snapshot; }
    QRect PictureRect() const;
    // How many times Update has run: one per refresh a carver asked for, one per load or reset.
    int64_t UpdateCount() const { return updates; }

signals:
    // Raised at the end of every Update, on the GUI thread: for a carver's refresh, while its
    // worker still waits for it, so an observer sees the carver exactly as the refresh shows it.
    void Updated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeSnapshotLocked();

    std::unique_ptr<TIEBitmap> bitmap = std::make_unique<TIEBitmap>();
    std::unique_ptr<TImageEnIO> io;
    std::recursive_mutex* paintLock = nullptr;
    QColor background;
    QString emptyText;
    QImage snapshot;
    QSize pictureSize;   // the bitmap's size at the last snapshot
    int64_t updates = 0;
};
