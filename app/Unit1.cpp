#include "Unit1.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/ImageEnVect.h"
#include "platform/Panel.h"
#include "platform/PictureReader.h"
#include "platform/SaveImageEnDialog.h"
#include "platform/TrackBar.h"

TForm1* Form1 = nullptr;

namespace {
// The band of pixels a slider cannot carve away. A picture narrower (lower) than that gives the
// slider nothing to do: its maximum becomes 0 instead of keeping the previous picture's.
constexpr int32_t keptPixels = 10;

// The design's places that the layout keeps when the window is resized: trackX keeps its
// distance to the right edge of Panel3, trackY to the bottom of Panel1 (the room below it is
// kept for tools). Distances are in the panels' client areas, inside their one-pixel borders.
constexpr int32_t panelBorder = 1;
constexpr int32_t panel1Width = 93;
constexpr int32_t trackXLeft = 56;
constexpr int32_t trackXRightMargin = (976 - 2 * panelBorder) - (56 + 889);   // 29
constexpr int32_t trackYTop = 136;
constexpr int32_t trackYBottomMargin = (785 - 2 * panelBorder) - (136 + 559);   // 88

int32_t SliderMax(int32_t extent)
{
    return std::max(extent - keptPixels, 0);
}

// Runs a handler the way Qt must see it: nothing escapes into the event loop.
template <class THandler>
void Guarded(THandler&& handler)
{
    assert(Application && "the window's handlers run under the application object");
    Application->Guard(std::forward<THandler>(handler));
}
}  // namespace

TForm1::TForm1(QWidget* Owner) : QWidget(Owner)
{
    BuildControls();
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    BuildShortcuts();
    // The slider handlers stay detached until the first Load: before it, moving a slider does
    // nothing.
}

TForm1::~TForm1()
{
    ReleasePicture();
}

void TForm1::ReleasePicture()
{
    DetachSliderHandlers();
    carver.reset();
    PaintView->SetPaintLock(nullptr);
    pristineCopy.reset();
}

void TForm1::BuildControls()
{
    // Sizes and places are those of the design, in pixels at 96 dots per inch.
    setWindowTitle(ProgramTitle);
    resize(1069, 785);   // the client area
    QPalette colours = palette();
    colours.setColor(QPalette::Window, clBtnFace);
    colours.setColor(QPalette::WindowText, clWindowText);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    setFont(tahoma);

    Panel1 = new TPanel(this);
    Panel1->setObjectName("Panel1");
    Panel1->SetBorderStyle(bsSingle);
    Panel1->resize(93, 785);
    SetAlign(*Panel1, alRight);

    Panel2 = new TPanel(this);
    Panel2->setObjectName("Panel2");
    Panel2->resize(976, 785);
    SetAlign(*Panel2, alClient);

    PaintView = new TImageEnVect(Panel2);
    PaintView->setObjectName("PaintView");
    PaintView->SetBackground(clBtnFace);
    PaintView->resize(976, 720);
    SetAlign(*PaintView, alClient);

    Panel3 = new TPanel(Panel2);
    Panel3->setObjectName("Panel3");
    Panel3->SetBorderStyle(bsSingle);
    Panel3->resize(976, 65);
    SetAlign(*Panel3, alBottom);

    trackX = new TTrackBar(Panel3, TTrackBar::trHorizontal);
    trackX->setObjectName("trackX");
    SetBounds(*trackX, 56, 13, 889, 25);
    trackX->SetMax(500);
    trackX->SetPosition(0);
    trackX->SetLineSize(1);
    trackX->SetPageSize(2);

    openDialog = new TOpenImageEnDialog(this);
    openDialog->setObjectName("openDialog");

    saveDialog = new TSaveImageEnDialog(this);
    saveDialog->setObjectName("saveDialog");

    trackY = new TTrackBar(Panel1, TTrackBar::trVertical);
    trackY->setObjectName("trackY");
    SetBounds(*trackY, 32, 136, 33, 559);
    trackY->SetMax(10);
    trackY->SetPosition(0);
    trackY->SetLineSize(1);
    trackY->SetPageSize(2);

    Button1 = new QPushButton("Load", Panel1);
    Button1->setObjectName("Button1");
    SetBounds(*Button1, 5, 16, 75, 25);

    Button2 = new QPushButton("Reset", Panel1);
    Button2->setObjectName("Button2");
    SetBounds(*Button2, 5, 56, 75, 25);

    Button3 = new QPushButton("Save", Panel1);
    Button3->setObjectName("Button3");
    SetBounds(*Button3, 5, 96, 75, 25);

    // The sliders stretch with their panels; at the designed size nothing moves.
    SetAnchors(*trackX, akLeft | akTop | akRight);
    SetAnchors(*trackY, akLeft | akTop | akBottom);
    setMinimumSize(MinimumClientSize());

    // The design's tab order runs trackY, Button1, Button2, trackX and round again, with Save
    // after Reset; creation order already makes that cycle, beginning at trackX. The window
    // starts at trackY.
    trackY->setFocus();

    // Centred on the screen it opens on.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + std::max((area.width() - width()) / 2, 0),
             area.y() + std::max((area.height() - height()) / 2, 0));
    }
}

QSize TForm1::MinimumClientSize()
{
    const int32_t width = panel1Width + 2 * panelBorder + trackXLeft + minimumSliderLength +
                          trackXRightMargin;
    const int32_t height = 2 * panelBorder + trackYTop + minimumSliderLength + trackYBottomMargin;
    return {width, height};
}

void TForm1::BuildShortcuts()
{
    // The window's own keys, wherever the focus is inside it.
    const auto add = [this](const char* keys, auto action) {
        auto* const shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add("Ctrl+O", [this] { Guarded([this] { Button1Click(); }); });
    add("Ctrl+R", [this] { Guarded([this] { Button2Click(); }); });
    add("Ctrl+S", [this] { Guarded([this] { Button3Click(); }); });
    add("Ctrl+Q", [this] { close(); });
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* const button = qobject_cast<QPushButton*>(focusWidget());
            button && isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm1::AttachSliderHandlers()
{
    DetachSliderHandlers();
    // OnChange also comes at the end of a drag and for a step that cannot move: the handlers
    // then queue a request of 0, which only repaints.
    trackXLink = connect(trackX, &TTrackBar::OnChange, this,
                         [this] { Guarded([this] { trackXChange(); }); });
    trackYLink = connect(trackY, &TTrackBar::OnChange, this,
                         [this] { Guarded([this] { trackYChange(); }); });
}

void TForm1::DetachSliderHandlers()
{
    disconnect(trackXLink);   // detached: setting a position raises nothing
    disconnect(trackYLink);
}

void TForm1::ResetSliders()
{
    DetachSliderHandlers();
    trackX->SetMax(SliderMax(pristineCopy->GetWidth()));
    trackY->SetMax(SliderMax(pristineCopy->GetHeight()));
    trackX->SetPosition(0);
    trackY->SetPosition(0);
    lastX = 0;
    lastY = 0;
    AttachSliderHandlers();
}

void TForm1::Button1Click()
{
    if (!openDialog->Execute())
        return;   // cancelled: nothing changes
    LoadFile(openDialog->FileName);
}

void TForm1::LoadFile(const std::string& fileName)
{
    // The file is read into a new bitmap before anything is torn down; only when that succeeded
    // does the old picture go, its carver first, so that no worker runs over a replaced picture.
    PaintView->GetImageEnIO()->LoadFromFile(fileName, [this] { ReleasePicture(); });
    // Both dialogs open next in the folder of the picture loaded last.
    const QString folder = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    openDialog->InitialDir = folder.toStdString();
    saveDialog->InitialDir = folder.toStdString();
    TIEBitmap& picture = *PaintView->GetIEBitmap();
    pristineCopy = std::make_unique<TIEBitmap>(picture);
    carver = std::make_unique<TSeamCarver>(true, *pristineCopy, picture, PaintView);
    PaintView->SetPaintLock(&carver->carverLock);
    ResetSliders();
    // The worker computes the energy map of the whole picture and goes idle. The view already
    // shows the new picture: the load refreshed it.
    carver->SetMode(TSeamCarver::Reset);
    carver->Start();
}

void TForm1::Button2Click()
{
    if (!pristineCopy || !carver)
        return;   // nothing loaded yet
    ResetSliders();
    {
        // A seam removal under way finishes first; no further seam is removed before the
        // worker's Reset pass, which starts again from the restored pixels.
        TLockHold hold(*carver);
        pristineCopy->CopyRectTo(*PaintView->GetIEBitmap(), 0, 0, 0, 0, pristineCopy->GetWidth(),
                                 pristineCopy->GetHeight());
        carver->SetMode(TSeamCarver::Reset);   // also drops the requests still queued
    }
    PaintView->Update();
}

void TForm1::trackXChange()
{
    SliderChange(*trackX, lastX, &TSeamCarver::QueueColumns, TSeamCarver::CarveColumns);
}

void TForm1::trackYChange()
{
    SliderChange(*trackY, lastY, &TSeamCarver::QueueRows, TSeamCarver::CarveRows);
}

void TForm1::SliderChange(TTrackBar& slider, int32_t& last, void (TSeamCarver::*queue)(int32_t),
                          TSeamCarver::TCarverMode mode)
{
    assert(carver && "the slider handlers are attached only while a carver exists");
    const int32_t position = slider.GetPosition();
    if (position < last) {
        // The slider springs back. Setting the position raises one more notification, whose
        // call finds no movement and queues a request of 0.
        slider.SetPosition(last);
    } else {
        // A notification without movement is queued all the same: the worker only repaints.
        (carver.get()->*queue)(position - last);
        carver->SetMode(mode);
    }
    last = slider.GetPosition();
}

void TForm1::Button3Click()
{
    if (!pristineCopy || !carver)
        return;   // nothing loaded yet: nothing to save
    if (!saveDialog->Execute())
        return;   // cancelled: nothing changes
    SaveFile(saveDialog->FileName);
}

void TForm1::SaveFile(const std::string& fileName)
{
    if (!pristineCopy || !carver)
        return;
    // A name that cannot be written is refused before the picture is copied.
    CheckWritablePath(fileName);
    const TIEBitmap picture = PictureInUse();
    // Encoded outside the lock, so the worker goes on carving meanwhile.
    TWriteOptions options;
    options.exif = PaintView->GetImageEnIO()->Facts().exif;
    WritePicture(picture, fileName, 0, 0, -1, -1, options);
}

TIEBitmap TForm1::PictureInUse()
{
    // The worker holds the lock for each seam, so the picture is taken between two seams: while
    // a request is carved, it is the picture as far as it has been carved at this moment.
    TLockHold hold(*carver);
    const TIEBitmap& view = *PaintView->GetIEBitmap();
    // A Reset posted and not yet served has put the loaded picture back, but the counters are
    // zeroed only by the worker's Reset pass.
    const bool restored = carver->mode.load() == TSeamCarver::Reset;
    const int32_t firstColumn = restored ? 0 : carver->removedColumns;
    const int32_t columns = carver->width - firstColumn;
    const int32_t rows = carver->height - (restored ? 0 : carver->removedRows);
    // The removed columns are at the left and the removed rows at the bottom, so the picture in
    // use is the top rows from firstColumn on.
    TIEBitmap picture(columns, rows, ie24RGB);
    for (int32_t row = 0; row < rows; ++row)   // GetScanLine counts from the top
        std::memcpy(picture.GetScanLine(row), view.GetScanLine(row) + 3 * size_t(firstColumn),
                    3 * size_t(columns));
    // What is saved is what is shown from now on, also in the middle of a request.
    PaintView->Update();
    return picture;
}
