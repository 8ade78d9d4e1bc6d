#pragma once
// The image view: a widget that owns the bitmap it shows and the input/output object that fills
// that bitmap from files.
//
// The view paints a snapshot, never the live bitmap: a worker may be carving the bitmap in place
// while the GUI thread paints. Update takes the snapshot on the GUI thread, holding the lock of
// whoever carves the bitmap (SetPaintLock), and asks for a repaint. The picture is drawn
// centred on the background colour, as large as the view allows with its shape kept. A picture
// larger than the view is snapshot at the size it is drawn, so that a photograph far larger
// than the view keeps the lock only for the pixels that are shown; a smaller one is snapshot at
// its own size and enlarged as it is drawn, each pixel a crisp block (nearest neighbour), so
// that a small picture can be looked at and its seams seen.
//
// Over the picture the view can draw an overlay (marks that belong to the picture's pixels),
// made by its owner at the snapshot's size under the same lock and drawn where the snapshot is,
// and a brush outline in the view's own coordinates. A view that has never held a picture shows
// its empty text, if it has one.
//
// The view fits the picture by default. Zoomed (Ctrl+wheel, SetZoom), each picture pixel spans
// a fixed number of view pixels: the picture is centred while it is smaller than the view, and
// scrolled by scroll bars along the edges (or the wheel, across with Shift) where it is larger.
// PictureRect and the mapping from view to picture follow the zoom and the scrolling, so that
// whatever works in picture pixels through them (the brush) lands where the pointer is. The view
// can also show another picture of the bitmap's size in its place (the loaded one, to compare),
// and red lines over the picture (the seams that come next).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include "platform/Control.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/TurnLock.h"

class QScrollBar;
class TImageEnVect;

// The size a picture is snapshot at for a view: its own, or shrunk to fit the view with its
// shape kept. A view without a size yet takes the picture at its own size.
QSize ShownSize(QSize picture, QSize view);
// The size a picture is drawn at in a view: shrunk or enlarged to fit it, with its shape kept
// and at least one pixel each way. A view without a size yet draws the picture at its own size.
QSize DrawnSize(QSize picture, QSize view);
// The size a picture is drawn at with each of its pixels zoom view pixels across, at least one
// pixel each way.
QSize ZoomedSize(QSize picture, double zoom);
// The bitmap at the size shown, as 32-bit pixels (the format Qt paints fastest), upright and
// reusing the snapshot's memory while the size stays. At its own size it is a copy; smaller,
// each pixel is the mean of the 2 x 2 pixels at the centre of the area it stands for. The
// view's bitmaps are 24-bit (the reader makes every picture so); any other format gives an
// empty snapshot, shown as an empty view rather than as garbage.
void TakeSnapshot(const TIEBitmap& bitmap, QSize shown, QImage& snapshot);
// The pixel of a picture `from` pixels across (or down) at the centre of the area that pixel
// `at` of a snapshot `to` pixels across stands for: where a smaller snapshot samples it, for
// whoever redraws a snapshot's pixels from the picture's own.
int32_t SnapshotCentre(int32_t at, int32_t to, int32_t from);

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
    // What its file says besides its pixels stays with whoever read it.
    void LoadFromBitmap(TIEBitmap picture, const std::function<void()>& beforeChange = {});

    // What the file LoadFromFile read last says besides its pixels (its EXIF block); empty
    // before such a load.
    const TPictureFacts& Facts() const { return facts; }

private:
    TImageEnVect& view;
    TPictureFacts facts;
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

    // Makes the overlay for a snapshot: called with the snapshot's size and the size of the
    // bitmap it was taken from, under the paint lock; it leaves the overlay null for none.
    using TOverlaySource = std::function<void(QSize shown, QSize picture, QImage& overlay)>;
    void SetOverlaySource(TOverlaySource source) { overlaySource = std::move(source); }
    // Redraws parts of each new snapshot, under the paint lock, told which bitmap it was taken
    // from (the view's own or the one shown instead): how a picture's transparency is shown.
    using TSnapshotFilter = std::function<void(const TIEBitmap& source, QImage& snapshot)>;
    void SetSnapshotFilter(TSnapshotFilter filter) { snapshotFilter = std::move(filter); }
    // Takes the overlay afresh, without a new snapshot of the pixels, and repaints.
    void RefreshOverlay();
    const QImage& Overlay() const { return overlay; }
    // An ellipse drawn over everything, in the view's coordinates; an empty rectangle hides it.
    void SetBrushOutline(const QRectF& outline);
    QRectF BrushOutline() const { return brushOutline; }

    // The point of the bitmap (in pixels, rows from the top) that a point of the view shows, by
    // the transform the picture is painted with; and how many bitmap pixels one view pixel
    // spans. Meaningful while PictureRect is not empty.
    QPointF PicturePoint(QPointF viewPoint) const;
    double PictureScale() const;

    // 0 fits the picture into the view; any other zoom is how many view pixels one picture
    // pixel spans, within minZoom..maxZoom. The picture point at the view's centre stays there.
    static constexpr double minZoom = 1.0 / 32;
    static constexpr double maxZoom = 32;
    void SetZoom(double newZoom);
    double Zoom() const { return zoom; }
    // The zoom as drawn now (the fitted one included) times factor, with the picture point at
    // `at` (a point of the view) kept under it as far as the scrolling allows.
    void ZoomAt(double factor, QPointF at);
    // The scroll bars, hidden while the picture fits across (down); their values are how far
    // the zoomed picture is scrolled, in view pixels.
    QScrollBar* HorizontalScrollBar() const { return horizontal; }
    QScrollBar* VerticalScrollBar() const { return vertical; }

    // Shows picture (of the bitmap's size, rows from the top, nobody writing it) instead of the
    // bitmap, without the overlay or the seam lines, until it is set back to null. It must stay
    // valid until then.
    void SetShownInstead(const TIEBitmap* picture);
    const TIEBitmap* ShownInstead() const { return shownInstead; }
    // Red lines over the picture, in picture coordinates (a pixel's centre is its column + 0.5,
    // row + 0.5, rows from the top); none when empty.
    void SetSeamLines(std::vector<QPolygonF> lines);
    const std::vector<QPolygonF>& SeamLines() const { return seamLines; }

    // The lock to hold while the snapshot is taken, or null when nobody else touches the bitmap.
    // It must stay valid until it is replaced or cleared.
    void SetPaintLock(TTurnLock* lock) { paintLock = lock; }
    void SetBackground(const QColor& colour);
    // What the view says, centred, while it has no picture at all: how to begin.
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return emptyText; }

    // Takes up the bitmap's content and has the view repainted. GUI thread only.
    void Update() override;
    // The same as a glance at work under way: neither counted among the updates nor told to
    // Updated's listeners, whose business is the refreshes that end a request.
    void Glance();
    int64_t GlanceCount() const { return glances; }

    // What the next repaint draws, and where in the view.
    const QImage& Snapshot() const { return snapshot; }
    QRect PictureRect() const;
    // How many times Update has run: one per refresh a carver asked for, one per load or reset.
    int64_t UpdateCount() const { return updates; }

signals:
    // Raised at the end of every Update, on the GUI thread: for a carver's refresh, while its
    // worker still waits for it, so an observer sees the carver exactly as the refresh shows it.
    void Updated();
    // Raised when the zoom changes (SetZoom, ZoomAt, Ctrl+wheel), after the view has taken it.
    void Zoomed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void TakeSnapshotLocked();
    void TakeOverlay();
    // Zooms to newZoom (0: fit) keeping the picture point at `at` where it is.
    void ZoomTo(double newZoom, QPointF at);
    // Shows the scroll bars that the zoomed picture needs, with their ranges.
    void LayoutScrollBars();

    std::unique_ptr<TIEBitmap> bitmap = std::make_unique<TIEBitmap>();
    std::unique_ptr<TImageEnIO> io;
    TTurnLock* paintLock = nullptr;
    QColor background;
    QString emptyText;
    QImage snapshot;
    QSize pictureSize;   // the bitmap's size at the last snapshot
    TOverlaySource overlaySource;
    TSnapshotFilter snapshotFilter;
    QImage overlay;
    QRectF brushOutline;
    double zoom = 0;
    QScrollBar* horizontal;
    QScrollBar* vertical;
    QSize port;   // the view less its visible scroll bars
    const TIEBitmap* shownInstead = nullptr;
    std::vector<QPolygonF> seamLines;
    int64_t updates = 0;
    int64_t glances = 0;
};
