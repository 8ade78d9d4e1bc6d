#include "Unit1.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include "app/KeysHelp.h"
#include "app/ResizeCommand.h"
#include "app/ResizeDialog.h"
#include "app/SaveCommand.h"
#include "app/ToolPanel.h"
#include "app/Transparency.h"
#include "app/ViewTools.h"
#include "carver/carverSnapshot.h"
#include "faces/FaceDetector.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Exception.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/ImageEnVect.h"
#include "platform/Panel.h"
#include "platform/PictureLoad.h"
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

// The first local file among what is dragged, or an empty string. The name is taken from the
// URL's percent-encoded bytes: toLocalFile() would turn those that are not UTF-8 into U+FFFD.
std::string DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QByteArray file =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!url.host().isEmpty())   // a share on another machine, named as toLocalFile() names it
            file.prepend("//" + url.host().toUtf8());
        return file.toStdString();
    }
    return {};
}
}  // namespace

TForm1::TForm1(QWidget* Owner) : QWidget(Owner)
{
    BuildControls();
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    BuildShortcuts();
    connect(ProtectButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ProtectButtonClick(); }); });
    connect(RemoveButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { RemoveButtonClick(); }); });
    connect(ClearMarksButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ClearMarksButtonClick(); }); });
    connect(RemoveObjectButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { RemoveObjectButtonClick(); }); });
    connect(ProtectFacesButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ProtectFacesButtonClick(); }); });
    connect(UndoButton, &QPushButton::clicked, this, [this] { Guarded([this] { UndoClick(); }); });
    connect(ForwardButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ForwardButtonClick(); }); });
    connect(ResizeButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ResizeButtonClick(); }); });
    connect(RedoButton, &QPushButton::clicked, this, [this] { Guarded([this] { RedoClick(); }); });
    // A drag's moves are one step, up to the release.
    for (TTrackBar* const slider : {trackX, trackY})
        connect(slider, &QSlider::sliderReleased, this, [this] { dragStep = false; });
    brush = std::make_unique<TMarkBrush>(*PaintView, marks, *ProtectButton, *RemoveButton,
                                         BrushHooks());
    // The view asks for the marks whenever it takes a snapshot, under the carver's lock.
    PaintView->SetOverlaySource([this](QSize shown, QSize picture, QImage& overlay) {
        brush->DrawOverlay(shown, picture, overlay, carver.get(), lastX != 0 || lastY != 0);
    });
    // After each of the worker's refreshes "Remove object" looks whether it is done.
    connect(PaintView, &TImageEnVect::Updated, this,
            [this] { Guarded([this] { ContinueRemoval(); }); });
    // A picture's transparent parts over a checkerboard, not over the white the carver sees.
    PaintView->SetSnapshotFilter(
        [this](const TIEBitmap& source, QImage& snapshot) { ShowPlanes(source, snapshot); });
    status = std::make_unique<TStatusLine>(*this, *statusLine, ProgramTitle, [this] {
        const int32_t frames =
            1 + (pristinePlanes ? int32_t(pristinePlanes->frames.size()) : 0);
        return TCarvingShown{carver.get(), lastX, lastY, frameShown, frames};
    });
    // The view's refreshes (one per request served, one per load or reset) bring the status
    // line up to date as well; between them, during a long request, its timer does.
    connect(PaintView, &TImageEnVect::Updated, this, [this] { status->Refresh(); });
    status->ticked = [this] { GlanceAtCarving(); };
    viewTools = std::make_unique<TViewTools>(*this);
    AddKeysHelp(*this);
    setAcceptDrops(true);
    // The slider handlers stay detached until the first Load: before it, moving a slider does
    // nothing, and the commands that need a picture are disabled.
    EnableCommands();
}

TForm1::~TForm1()
{
    ReleasePicture();
}

void TForm1::ReleasePicture()
{
    status->Closed();
    ReleaseCarver();
    marks.Reset(0, 0);
    resultInUse = false;
    DropResize();   // its result is for a picture that has gone
    history.Clear();
    DropSpareSnapshotBlock();   // kept for the next step of a picture that has gone
    // A whole history has just been freed, much of it in blocks the allocator keeps for reuse
    // (the seam logs and marks of every step): given back, so that a long session's loads do
    // not leave the process larger with each picture.
    malloc_trim(0);
    ShowHistory();
}

void TForm1::ReleaseCarver()
{
    DetachSliderHandlers();
    carver.reset();
    PaintView->SetPaintLock(nullptr);
    viewTools->PictureGoes();   // the view may be showing the pristine copy
    pristineCopy.reset();
    pristinePlanes.reset();
    frameShown = 0;
    marksChanged = false;
    brush->DropStroke();
    removingObject = false;
    masksBehind = false;
    dragStep = false;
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
    PaintView->SetEmptyText("Load a picture (Ctrl+O)\nor drop one here");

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

    // Under the slider, as wide as it, in the room the panel has below it.
    statusLine = new QLabel(Panel3);
    statusLine->setObjectName("statusLine");
    SetBounds(*statusLine, 56, 40, 889, 18);
    SetAnchors(*statusLine, akLeft | akTop | akRight);   // as long as trackX at any size
    statusLine->setTextFormat(Qt::PlainText);

    // Undo and Redo in the room left of trackX, out of the design's tab cycle as the mark
    // tools are.
    const auto arrow = [this](const char* caption, const char* name, int32_t left,
                              const char* tip) {
        auto* const button = new QPushButton(caption, Panel3);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tip);
        button->setEnabled(false);
        SetBounds(*button, left, 13, 25, 25);
        return button;
    };
    UndoButton = arrow("\u21B6", "UndoButton", 3, "Undo the last step (Ctrl+Z)");
    RedoButton = arrow("\u21B7", "RedoButton", 28, "Redo the step undone last (Ctrl+Shift+Z, Ctrl+Y)");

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

    const TMarkTools tools = BuildMarkTools(*Panel1);
    MarkPanel = tools.panel;
    ProtectButton = tools.protectButton;
    RemoveButton = tools.removeButton;
    ClearMarksButton = tools.clearMarksButton;
    RemoveObjectButton = tools.removeObjectButton;
    ProtectFacesButton = tools.protectFacesButton;
    const TPictureTools pictureTools = BuildPictureTools(*Panel3, *Panel1);
    ResizeButton = pictureTools.resizeButton;
    ForwardButton = pictureTools.forwardButton;
    KeepSizeButton = pictureTools.keepSizeButton;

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
    // Through their buttons, so that a disabled button's key does nothing either.
    add("Ctrl+R", [this] { Button2->click(); });
    add("Ctrl+S", [this] { Button3->click(); });
    add("Ctrl+E", [this] { ResizeButton->click(); });
    add("Ctrl+Q", [this] { close(); });
    add("Ctrl+Z", [this] { Guarded([this] { UndoClick(); }); });
    add("Ctrl+Shift+Z", [this] { Guarded([this] { RedoClick(); }); });
    add("Ctrl+Y", [this] { Guarded([this] { RedoClick(); }); });
    add("Escape", [this] { Guarded([this] { StopCarving(); }); });
    add(".", [this] { ShowFrame(frameShown + 1); });
    add(",", [this] { ShowFrame(frameShown - 1); });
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

void TForm1::MoveSliders(int32_t columns, int32_t rows)
{
    DetachSliderHandlers();
    trackX->SetMax(std::max(SliderMax(pristineCopy->GetWidth()), columns));
    trackY->SetMax(std::max(SliderMax(pristineCopy->GetHeight()), rows));
    trackX->SetPosition(columns);
    trackY->SetPosition(rows);
    lastX = columns;
    lastY = rows;
    AttachSliderHandlers();
}

void TForm1::Button1Click()
{
    if (!ResultMayGo())
        return;
    if (!openDialog->Execute())
        return;   // cancelled: nothing changes
    BeginLoad(openDialog->FileName);
}

void TForm1::LoadFile(const std::string& fileName)
{
    // Read before anything is touched: a file that cannot be read throws here.
    TPictureFacts facts;
    TPicturePlanes planes;
    TIEBitmap picture = ReadPicture(fileName, PictureLimit(), &facts, &planes);
    if (loading) {
        loading = nullptr;   // dropped: it goes when its reader ends
        ShowBusy(false);
    }
    auto copy = std::make_unique<TIEBitmap>(picture);
    UsePicture(fileName, std::move(picture), std::move(facts), std::move(copy), std::move(planes));
}

void TForm1::BeginLoad(const std::string& fileName)
{
    // A read under way is dropped, not waited for: it stays a child of the window until its
    // reader ends, and its result is then thrown away (LoadRead).
    loading = new TPictureLoad(fileName, this, true);
    TPictureLoad* const load = loading;
    connect(load, &TPictureLoad::Finished, this, [this, load] { LoadRead(load); });
    ShowBusy(true);
}

void TForm1::LoadRead(TPictureLoad* load)
{
    load->deleteLater();   // its reader has ended: it goes without a wait
    if (load != loading)
        return;   // replaced by a later load
    loading = nullptr;
    ShowBusy(false);
    Guarded([&] {
        TPictureAndCopy read = load->Take();   // throws what the read threw
        UsePicture(load->fileName, std::move(read.picture), std::move(read.facts),
                   std::move(read.copy), std::move(read.planes));
    });
    emit LoadEnded();
}

void TForm1::ShowBusy(bool busy)
{
    if (busy) {
        setCursor(Qt::BusyCursor);   // busy, but still answering: not the wait cursor
        status->LoadingStarted(loading->fileName);
    } else {
        unsetCursor();
        status->LoadingEnded();
    }
}

void TForm1::UsePicture(const std::string& fileName, TIEBitmap read, TPictureFacts facts,
                        std::unique_ptr<TIEBitmap> copy, TPicturePlanes planes)
{
    // The file was read into a new bitmap before anything is torn down; only now does the old
    // picture go, its carver first, so that no worker runs over a replaced picture. The new
    // planes come with the new pixels, for the view's first look at them.
    auto newPlanes =
        planes.Empty() ? nullptr : std::make_shared<const TPicturePlanes>(std::move(planes));
    PaintView->GetImageEnIO()->LoadFromBitmap(std::move(read), std::move(facts), [&] {
        ReleasePicture();
        pristinePlanes = std::move(newPlanes);
    });
    // Both dialogs open next in the folder of the picture loaded last.
    const QString folder = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    openDialog->InitialDir = folder.toStdString();
    saveDialog->InitialDir = folder.toStdString();
    // The copy of what the view's bitmap now holds, made beforehand.
    pristineCopy = std::move(copy);
    // The worker computes the energy map of the whole picture and goes idle. The view already
    // shows the new picture: the load refreshed it.
    MakeCarver(nullptr);
    marks.Reset(pristineCopy->GetWidth(), pristineCopy->GetHeight());
    ResetSliders();
    // Before the worker starts, which holds the lock for its whole Reset pass: the status
    // line would otherwise keep the old picture's text until the pass is over.
    status->Opened(fileName);
    carver->Start();
    loadedFile = fileName;
    EnableCommands();
    viewTools->seams.Refresh();
}

void TForm1::MakeCarver(const TCarverSnapshot* state)
{
    carver = std::make_unique<TSeamCarver>(true, *pristineCopy, *PaintView->GetIEBitmap(),
                                           PaintView);
    PaintView->SetPaintLock(&carver->carverLock);
    carver->SetEnergy(EnergyChosen());   // before the Reset pass, which takes it up
    if (state) {
        carver->Restore(*state);   // its planes too
        return;
    }
    if (pristinePlanes)
        carver->SetPlanes(pristinePlanes);   // shared, not copied: they may be large
    carver->SetMode(TSeamCarver::Reset);
}

void TForm1::ReplacePicture(std::shared_ptr<const TIEBitmap> picture,
                            std::shared_ptr<const TPicturePlanes> planes,
                            const TCarverSnapshot* state)
{
    // The file's facts stay: a Save of the result carries its EXIF data as any other would.
    TPictureFacts facts = PaintView->GetImageEnIO()->Facts();
    PaintView->GetImageEnIO()->LoadFromBitmap(TIEBitmap(*picture), std::move(facts), [&] {
        ReleaseCarver();
        pristinePlanes = std::move(planes);
    });
    pristineCopy = std::move(picture);
    MakeCarver(state);
    marks.Reset(pristineCopy->GetWidth(), pristineCopy->GetHeight());
    ResetSliders();
    carver->Start();
}

void TForm1::ShowFrame(int32_t frame)
{
    const int32_t further = pristinePlanes ? int32_t(pristinePlanes->frames.size()) : 0;
    frame = std::clamp(frame, 0, further);
    if (frame == frameShown)
        return;
    frameShown = frame;
    PaintView->Glance();   // a new look at the same pixels: no request has been served
    status->Refresh();
}

void TForm1::ShowPlanes(const TIEBitmap& source, QImage& snapshot)
{
    if (!pristinePlanes)
        return;
    // The first frame's own samples, or a further frame drawn whole in its place.
    const bool further = frameShown > 0 && size_t(frameShown) <= pristinePlanes->frames.size();
    const auto shown = [&](const TPicturePlanes& planes) -> const TCompanionPlane* {
        if (!further)
            return &planes.full;
        return size_t(frameShown) <= planes.frames.size() ? &planes.frames[size_t(frameShown - 1)]
                                                          : nullptr;
    };
    // The loaded picture: shown in the carved one's place to compare, before its carver is
    // made, or put back in the view for a Reset pass that has yet to put the planes back. Else
    // the carver's working planes, where the pixels are seam for seam (its lock is held).
    const bool loaded = &source != PaintView->GetIEBitmap() || !carver ||
                        carver->mode.load() == TSeamCarver::Reset;
    const TCompanionPlane* const plane =
        shown(loaded ? *pristinePlanes : carver->planes.Surface());
    if (!plane || plane->width != source.GetWidth() || plane->height != source.GetHeight())
        return;   // nothing beyond the bitmap, or not this picture's planes
    const QRect inUse = loaded ? QRect(0, 0, source.GetWidth(), source.GetHeight())
                               : QRect(carver->removedColumns, 0,
                                       carver->width - carver->removedColumns,
                                       carver->height - carver->removedRows);
    ShowTransparency(*plane, inUse, snapshot, further);
}

void TForm1::OpenCommandLine(const std::vector<std::string>& arguments)
{
    // A file manager's "Open with" passes one file; any further ones are not ours to open in a
    // window that holds one picture.
    if (arguments.size() >= 2 && !arguments[1].empty())
        BeginLoad(arguments[1]);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::string file = DraggedFile(event->mimeData());
    if (file.empty())
        return;
    event->acceptProposedAction();
    Guarded([&] {
        if (ResultMayGo())
            BeginLoad(file);
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (ResultMayGo())
        event->accept();
    else
        event->ignore();
}

bool TForm1::ResultMayGo()
{
    if (!carver || !carvedSinceSave || (!Carved() && !resultInUse))
        return true;   // nothing carved, or all of it saved: the loaded file still holds the rest
    const QString name = QFileInfo(QString::fromStdString(loadedFile)).fileName();
    switch (Application->AskToSave(QString("Save changes to %1?").arg(name))) {
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::Save:
        break;
    }
    // A save that fails has shown its error box; the picture then stays, and so does the result.
    bool saved = false;
    Guarded([&] { saved = SaveThroughTheDialog(); });
    return saved;
}

void TForm1::Button2Click()
{
    if (!pristineCopy || !carver)
        return;   // nothing loaded yet
    if (Carved() || marksChanged || masksBehind)   // else nothing changes that Undo could bring back
        BeginStep();
    RestorePicture();
}

void TForm1::RestorePicture()
{
    removingObject = false;
    ResetSliders();
    // The masks are made before the lock is taken: the worker may be carving meanwhile.
    const bool newMasks = marksChanged || masksBehind;
    const TPixelMask protect = newMasks ? marks.Mask(Protected) : TPixelMask{};
    const TPixelMask remove = newMasks ? marks.Mask(Removed) : TPixelMask{};
    {
        // A seam removal under way finishes first; no further seam is removed before the
        // worker's Reset pass, which starts again from the restored pixels (and puts the
        // masks' weights in place).
        TLockHold hold(*carver);
        pristineCopy->CopyRectTo(*PaintView->GetIEBitmap(), 0, 0, 0, 0, pristineCopy->GetWidth(),
                                 pristineCopy->GetHeight());
        if (newMasks)
            carver->SetMasks(protect, remove);
        carver->SetMode(TSeamCarver::Reset);   // also drops the requests still queued
        status->Refresh();   // while the lock is ours: the worker's Reset pass takes it next
    }
    marksChanged = false;
    masksBehind = false;
    PaintView->Update();
    EnableCommands();
}

void TForm1::EnableCommands()
{
    const bool picture = carver != nullptr;
    for (QPushButton* const button : {Button2, Button3, ProtectFacesButton, ResizeButton})
        button->setEnabled(picture);
    // Enabled by protecting marks too: a click then says that the object is to be painted with
    // the removal brush, which a user who chose the wrong brush needs to hear.
    RemoveObjectButton->setEnabled(picture && (marks.Any(Removed) || marks.Any(Protected)));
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
        // The first move of a drag, or a key or page step, begins a step; "Remove object" moves
        // the sliders within its own.
        if (position > last && !removingObject && !dragStep) {
            BeginStep();
            dragStep = slider.isSliderDown();
        }
        // A notification without movement is queued all the same: the worker only repaints.
        (carver.get()->*queue)(position - last);
        carver->SetMode(mode);
        if (position > last)
            carvedSinceSave = true;
    }
    last = slider.GetPosition();
}

void TForm1::Button3Click()
{
    if (!pristineCopy || !carver)
        return;   // nothing loaded yet: nothing to save
    SaveThroughTheDialog();
}

bool TForm1::SaveThroughTheDialog()
{
    const std::optional<std::string> fileName = AskSaveName(*saveDialog, loadedFile);
    if (!fileName)
        return false;   // cancelled: nothing changes
    SaveFile(*fileName);
    return true;
}

void TForm1::SaveFile(const std::string& fileName)
{
    if (!pristineCopy || !carver)
        return;
    const TSavedSize saved = SavePictureInUse(*carver, *PaintView, fileName);
    // An animation saved to a format that holds one picture: the line says that only its first
    // frame went in, as seamcarve does; the save itself has succeeded.
    status->Saved(fileName, saved.width, saved.height, saved.written);
    // Saved in the middle of a request, the file holds less than the sliders ask for.
    if (saved.width == pristineCopy->GetWidth() - lastX &&
        saved.height == pristineCopy->GetHeight() - lastY)
        carvedSinceSave = false;
}

void TForm1::ProtectButtonClick()
{
    brush->Chosen(*ProtectButton);
}

void TForm1::RemoveButtonClick()
{
    brush->Chosen(*RemoveButton);
}

void TForm1::ClearMarksButtonClick()
{
    if (!carver || (!marks.Any(Protected) && !marks.Any(Removed)))
        return;
    BeginStep();
    marks.Reset(marks.Width(), marks.Height());
    if (Carved()) {
        carver->ClearMarksInUse();   // the carve stays; its next Reset has no masks
        masksBehind = true;
        PaintView->RefreshOverlay();
        ShowHistory();
        return;
    }
    marksChanged = true;
    RestorePicture();   // the carver forgets them from the loaded picture on
}

TMarkBrushHooks TForm1::BrushHooks()
{
    TMarkBrushHooks hooks;
    hooks.canPaint = [this] { return carver != nullptr; };
    hooks.strokeStarts = [this] {
        BeginStep();
        strokeChanged = false;
    };
    // Marks belong to the loaded picture's pixels; on a carved picture they go through the
    // carve to them.
    hooks.paintDisc = [this](QPointF centre, double radius, TMark mark) {
        return Carved() ? PaintCarvedDisc(centre, radius, mark)
                        : marks.PaintDisc(centre, radius, mark);
    };
    hooks.marksPainted = [this] {
        strokeChanged = true;
        if (!Carved())
            marksChanged = true;
    };
    hooks.strokeEnds = [this] {
        if (!strokeChanged)
            history.DropLast();
        else if (marksChanged && carver)
            RestorePicture();   // hands the marks to the carver, which begins again
        else
            viewTools->seams.Refresh();   // the carve stays; its next seams steer by the marks
        ShowHistory();
    };
    return hooks;
}

void TForm1::RemoveObjectButtonClick()
{
    if (!carver)
        return;
    if (marksChanged)
        RestorePicture();
    if (!marks.Any(Removed)) {
        // A hint of what to do first, not a failure.
        Application->ShowMessage("Nothing is marked for removal: paint over the object with the "
                                 "\"Remove\" brush first.");
        return;
    }
    if (KeepSizeButton->isChecked()) {
        // From the loaded picture, as seamcarve --remove with the size before the removal as its
        // --width and --height: the object out, then seams in until that size is back.
        ResizeTo(pristineCopy->GetWidth() - lastX, pristineCopy->GetHeight() - lastY);
        return;
    }
    BeginStep();
    removingObject = true;
    removalDirection.reset();
    ContinueRemoval();
}

void TForm1::ContinueRemoval()
{
    if (!removingObject || !carver)
        return;
    TMarkedExtent extent;
    if (lastX == 0 && lastY == 0) {
        extent = marks.Extent(Removed);   // nothing carved: the marks are where they were painted
    } else {
        TLockHold hold(*carver);
        // Not yet: the worker has not carved all that was asked, and will refresh again.
        const TCarverState state = carver->State();
        if (state.resetPending || state.removedColumns != lastX || state.removedRows != lastY)
            return;
        extent = carver->MarkedExtent();
    }
    if (extent.pixels == 0) {
        removingObject = false;
        return;
    }
    // Fewer seams one way than the other: as many as the object is wide, or as it is high.
    if (!removalDirection)
        removalDirection = ObjectRemovalDirection(extent);
    const bool columns = *removalDirection == TSeamDirection::Columns;
    TTrackBar& slider = columns ? *trackX : *trackY;
    const int32_t last = columns ? lastX : lastY;
    if (last >= slider.GetMax()) {
        removingObject = false;
        throw Exception("The marked object cannot be removed whole: the picture can get no " +
                        std::string(columns ? "narrower" : "lower") + ", and " +
                        std::to_string(extent.pixels) + " marked pixels are left.");
    }
    // Through the slider, as a person would move it: Reset and the sliders go on as before.
    slider.SetPosition(std::min(last + (columns ? extent.columns : extent.rows), slider.GetMax()));
}

void TForm1::ProtectFacesButtonClick()
{
    if (!pristineCopy || !carver)
        return;
    // The detector runs here, on a picture as loaded; a busy pointer meanwhile, put back
    // however the search ends.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<void, void (*)(void*)> restoreCursor(
        this, [](void*) { QGuiApplication::restoreOverrideCursor(); });
    const std::vector<TFaceBox> faces = FindFaces(*pristineCopy);
    if (!faces.empty()) {
        TPixelMask found;
        MarkFaces(found, pristineCopy->GetWidth(), pristineCopy->GetHeight(), faces);
        BeginStep();
        marks.MarkAll(found, Protected);
        if (Carved()) {
            MarkCarved(found, Protected);   // the carve stays
        } else {
            marksChanged = true;
            RestorePicture();   // the marks refer to the loaded picture, as painted ones do
        }
    }
    Application->ShowMessage(faces.empty()       ? QString("No face was found.")
                             : faces.size() == 1 ? QString("1 face was found and protected.")
                                                 : QString("%1 faces were found and protected.")
                                                       .arg(faces.size()));
}

bool TForm1::PaintCarvedDisc(QPointF centre, double radius, TMark mark)
{
    TLockHold hold(*carver);
    const TCarverState state = carver->State();
    if (state.resetPending) {
        // The pixels stand where they were loaded, and the Reset pass has yet to take masks.
        const bool changed = marks.PaintDisc(centre, radius, mark);
        if (changed)
            carver->SetMasks(marks.Mask(Protected), marks.Mask(Removed));
        return changed;
    }
    const TSeamLog& seams = carver->Seams();
    const int32_t lastRow = carver->lastRow;
    std::vector<TSurfacePoint> points;
    bool changed = false;
    // The picture in use only: the black bands have no pixel to mark.
    ForDiscRuns(centre, radius, carver->width, state.rows,
                [&](int32_t row, int32_t left, int32_t right) {
                    for (int32_t column = std::max(left, state.removedColumns); column <= right;
                         ++column) {
                        const TSurfacePoint now{lastRow - row, column};
                        const TSurfacePoint loaded = seams.ToLoaded(now);
                        changed = marks.Set(lastRow - loaded.row, loaded.column, mark) || changed;
                        points.push_back(now);
                    }
                });
    if (!changed)
        return false;
    carver->MarkInUse(points, mark);
    masksBehind = true;
    return true;
}

void TForm1::MarkCarved(const TPixelMask& mask, TMark mark)
{
    TLockHold hold(*carver);
    if (carver->State().resetPending) {
        carver->SetMasks(marks.Mask(Protected), marks.Mask(Removed));
        return;
    }
    const TSeamLog& seams = carver->Seams();
    const int32_t lastRow = carver->lastRow;
    std::vector<TSurfacePoint> points;
    for (int32_t row = 0; row < mask.height; ++row)
        for (int32_t column = 0; column < mask.width; ++column)
            if (mask.marks[size_t(row) * size_t(mask.width) + size_t(column)])
                if (const auto now = seams.FromLoaded({lastRow - row, column}))
                    points.push_back(*now);
    carver->MarkInUse(points, mark);
    masksBehind = true;
    PaintView->RefreshOverlay();
    ShowHistory();
}

// ---------------------------------------------------------------------------------------------
// Undo and Redo

TWindowState TForm1::CurrentState() const
{
    return {carver->Snapshot(), lastX,       lastY,        marks,          marksChanged,
            masksBehind,        pristineCopy, pristinePlanes, resultInUse};
}

void TForm1::BeginStep()
{
    if (!carver)
        return;
    history.Push(CurrentState());
    ShowHistory();
}

void TForm1::UndoClick()
{
    if (!carver || !history.CanUndo())
        return;
    PutBack(history.Undo(CurrentState()));
}

void TForm1::RedoClick()
{
    if (!carver || !history.CanRedo())
        return;
    PutBack(history.Redo(CurrentState()));
}

void TForm1::PutBack(TWindowState state)
{
    // A removal or a stroke under way ends here: what it did so far is part of what is undone.
    removingObject = false;
    dragStep = false;
    brush->DropStroke();
    // The carver first: its worker carries on with the requests the state held, which the
    // sliders' positions already count. Across a Resize that replaced the picture, the picture
    // of the state comes back with a carver of its own.
    if (state.picture != pristineCopy)
        ReplacePicture(state.picture, state.planes, state.carver.get());
    else
        carver->Restore(*state.carver);
    MoveSliders(state.lastX, state.lastY);
    marks = std::move(state.marks);
    marksChanged = state.marksChanged;
    masksBehind = state.masksBehind;
    resultInUse = state.result;
    ForwardButton->setChecked(TEnergyKind(state.carver->requestedEnergy) == TEnergyKind::Forward);
    carvedSinceSave = true;   // whatever was saved, the picture has changed since
    status->Refresh();
    PaintView->RefreshOverlay();
    PaintView->Update();
    ShowHistory();
}

void TForm1::ShowHistory()
{
    UndoButton->setEnabled(carver && history.CanUndo());
    RedoButton->setEnabled(carver && history.CanRedo());
    EnableCommands();   // a step may have brought marks or taken them away
}

// ---------------------------------------------------------------------------------------------
// Long requests

void TForm1::GlanceAtCarving()
{
    if (!carver)
        return;
    const TCarverState progress = carver->Progress();
    if (progress.idle || progress.resetPending ||
        (progress.removedColumns == glanced.removedColumns &&
         progress.removedRows == glanced.removedRows))
        return;
    glanced = progress;
    PaintView->Glance();
}

void TForm1::StopCarving()
{
    DropResize();
    if (!carver || carver->Progress().idle)
        return;
    removingObject = false;
    dragStep = false;
    carver->StopRequests();
    // With a Reset pass still to run, the pass finishes and the counters are already those
    // after it: the requests queued behind it are gone, and the sliders go back with them.
    const TCarverState state = carver->State();
    MoveSliders(state.removedColumns, state.removedRows);
    PaintView->Update();   // the picture as far as it was carved, and the status line with it
}

// ---------------------------------------------------------------------------------------------
// Forward energy and Resize

TEnergyKind TForm1::EnergyChosen() const
{
    return ForwardButton->isChecked() ? TEnergyKind::Forward : TEnergyKind::Gradient;
}

void TForm1::ForwardButtonClick()
{
    if (!carver)
        return;   // the choice waits for the picture to come
    // The seams taken so far, carved again from the loaded picture with the other energy:
    // columns first, then rows, as seamcarve takes them for --columns and --rows.
    const int32_t columns = lastX;
    const int32_t rows = lastY;
    BeginStep();
    carver->SetEnergy(EnergyChosen());   // the Reset pass that RestorePicture posts takes it up
    RestorePicture();
    if (columns == 0 && rows == 0)
        return;
    MoveSliders(columns, rows);
    if (columns > 0)
        carver->QueueColumns(columns);
    if (rows > 0)
        carver->QueueRows(rows);
    carver->SetMode(columns > 0 ? TSeamCarver::CarveColumns : TSeamCarver::CarveRows);
    carvedSinceSave = true;
}

void TForm1::ResizeButtonClick()
{
    if (!carver)
        return;
    if (!resizeDialog) {
        resizeDialog = new TResizeDialog(this);
        connect(resizeDialog, &TResizeDialog::Applied, this, [this] {
            Guarded([this] {
                const QSize chosen = resizeDialog->Chosen();
                ResizeTo(chosen.width(), chosen.height());
            });
        });
    }
    const QSize loaded(pristineCopy->GetWidth(), pristineCopy->GetHeight());
    resizeDialog->Ask(loaded - QSize(lastX, lastY), loaded);
}

void TForm1::ResizeTo(int32_t width, int32_t height)
{
    if (!carver)
        return;
    CheckResizeFits(width, height, pristinePlanes.get());
    TResizeOrder order{pristineCopy, pristinePlanes, marks.Mask(Protected), marks.Mask(Removed),
                       EnergyChosen(), width,        height,                loadedFile};
    // A resize under way is dropped, not waited for, as a read is (ResizeDone).
    DropResize();
    resizing = new TResizeJob(std::move(order), this);
    TResizeJob* const job = resizing;
    connect(job, &TResizeJob::Finished, this, [this, job] { ResizeDone(job); });
    setCursor(Qt::BusyCursor);
    status->WorkStarted(QString("Resizing to %1 \u00d7 %2\u2026").arg(width).arg(height));
}

void TForm1::ResizeDone(TResizeJob* job)
{
    job->deleteLater();   // its thread has ended: it goes without a wait
    if (job != resizing)
        return;   // replaced by a later resize, stopped, or its picture has gone
    DropResize();
    Guarded([&] {
        TResized resized = job->Take();   // throws what the carve threw
        // An Undo meanwhile may have put another picture in use: the result is not for it.
        if (carver && job->order.picture == pristineCopy)
            UseResized(std::move(resized));
    });
    emit ResizeEnded();
}

void TForm1::DropResize()
{
    if (!resizing)
        return;
    resizing->Cancel();
    resizing = nullptr;
    if (!loading) {
        unsetCursor();
        status->LoadingEnded();
    }
}

void TForm1::UseResized(TResized resized)
{
    BeginStep();
    removingObject = false;
    dragStep = false;
    brush->DropStroke();
    if (resized.enlarged) {
        // Larger than the loaded picture: the result is the picture Reset returns to, and its
        // marks begin empty (the inserted pixels have none).
        // Its planes grew with it.
        auto planes = resized.enlargedPlanes.Empty()
                          ? nullptr
                          : std::make_shared<const TPicturePlanes>(
                                std::move(resized.enlargedPlanes));
        ReplacePicture(std::make_shared<const TIEBitmap>(std::move(*resized.enlarged)),
                       std::move(planes), nullptr);
        resultInUse = true;
    } else {
        // The carver as the carve left it, with the masks of the marks it was given.
        carver->Restore(*resized.carved);
        MoveSliders(resized.carved->removedColumns, resized.carved->removedRows);
        marksChanged = false;
        masksBehind = false;
    }
    carvedSinceSave = true;
    status->Refresh();
    PaintView->RefreshOverlay();
    PaintView->Update();
    viewTools->seams.Refresh();
    ShowHistory();
}
