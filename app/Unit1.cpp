// The window's face: the design's four handlers and the tools' handlers, each handing its
// gesture to the document, and what the document asks the window to show (the sliders, the
// Undo and Redo arrows, the commands that can act). Building the window is in WindowBuild.cpp,
// loading and the background jobs in WindowJobs.cpp.
#include "Unit1.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "app/KeysHelp.h"
#include "app/ResizeCommand.h"
#include "app/ResizeDialog.h"
#include "app/SaveCommand.h"
#include "app/ViewTools.h"
#include "app/WindowGuard.h"
#include "platform/Application.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/ImageEnVect.h"
#include "platform/SaveImageEnDialog.h"
#include "platform/TrackBar.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* Owner) : QWidget(Owner)
{
    BuildControls();
    const auto click = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    click(Button1, &TForm1::Button1Click);
    click(Button2, &TForm1::Button2Click);
    click(Button3, &TForm1::Button3Click);
    BuildShortcuts();
    click(ProtectButton, &TForm1::ProtectButtonClick);
    click(RemoveButton, &TForm1::RemoveButtonClick);
    click(ClearMarksButton, &TForm1::ClearMarksButtonClick);
    click(RemoveObjectButton, &TForm1::RemoveObjectButtonClick);
    click(ProtectFacesButton, &TForm1::ProtectFacesButtonClick);
    click(UndoButton, &TForm1::UndoClick);
    click(ForwardButton, &TForm1::ForwardButtonClick);
    click(ResizeButton, &TForm1::ResizeButtonClick);
    click(RedoButton, &TForm1::RedoClick);
    // The status line reads the document, which tells it when to; it goes after the document.
    status = std::make_unique<TStatusLine>(*this, *statusLine, ProgramTitle, [this] {
        return TCarvingShown{document->Carver(), document->ColumnsAsked(),
                             document->RowsAsked(), document->FrameShown(), document->Frames(),
                             PaintView->Zoom()};
    });
    document = std::make_unique<TCarvingDocument>(Screen());
    // A drag's moves are one step, up to the release.
    for (TTrackBar* const slider : {trackX, trackY})
        connect(slider, &QSlider::sliderReleased, this, [this] { document->DragEnded(); });
    TMarkBrushHooks hooks;
    hooks.canPaint = [this] { return document->Carver() != nullptr; };
    hooks.strokeStarts = [this] { document->StrokeStarts(); };
    hooks.paintDisc = [this](QPointF centre, double radius, TMark mark) {
        return document->PaintDisc(centre, radius, mark);
    };
    hooks.marksPainted = [this] { document->MarksPainted(); };
    hooks.strokeEnds = [this] { document->StrokeEnds(); };
    brush = std::make_unique<TMarkBrush>(*PaintView, document->Marks(), *ProtectButton,
                                         *RemoveButton, std::move(hooks));
    // The view asks for the marks whenever it takes a snapshot, under the carver's lock.
    PaintView->SetOverlaySource([this](QSize shown, QSize picture, QImage& overlay) {
        brush->DrawOverlay(shown, picture, overlay, document->Carver(), document->Carved());
    });
    // After each of the worker's refreshes "Remove object" looks whether it is done.
    connect(PaintView, &TImageEnVect::Updated, this,
            [this] { Guarded([this] { document->ContinueRemoval(); }); });
    // A picture's transparent parts over a checkerboard, not over the white the carver sees.
    PaintView->SetSnapshotFilter(
        [this](const TIEBitmap& source, QImage& snapshot) { ShowPlanes(source, snapshot); });
    // The view's refreshes (one per request served, one per load or reset) bring the status
    // line up to date as well; between them, during a long request, its timer does.
    connect(PaintView, &TImageEnVect::Updated, this, [this] { status->Refresh(); });
    connect(PaintView, &TImageEnVect::Zoomed, this, [this] { status->Refresh(); });
    status->ticked = [this] {
        if (document->CarvedOnSinceGlance())
            PaintView->Glance();   // the view shows how far a long request has got
    };
    viewTools = std::make_unique<TViewTools>(*this);
    AddKeysHelp(*this);
    setAcceptDrops(true);
    // The slider handlers stay detached until the first Load: before it, moving a slider does
    // nothing, and the commands that need a picture are disabled.
    ShowHistory();
}

TForm1::~TForm1()
{
    document->Close();   // while the brush, the status line and the view tools are whole
}

TDocumentScreen TForm1::Screen()
{
    TDocumentScreen screen;
    screen.bitmap = PaintView->GetIEBitmap();
    screen.view = PaintView;
    screen.show = [this](TIEBitmap picture, const std::function<void()>& beforeChange) {
        PaintView->GetImageEnIO()->LoadFromBitmap(std::move(picture), beforeChange);
    };
    screen.paintLock = [this](TTurnLock* lock) { PaintView->SetPaintLock(lock); };
    screen.carverGoes = [this] { DetachSliderHandlers(); };
    screen.pictureGoes = [this] { viewTools->PictureGoes(); };   // the view may be showing it
    screen.dropStroke = [this] { brush->DropStroke(); };
    screen.seamsMoved = [this] { MoveSliders(); };
    screen.opened = [this](const std::string& fileName) { status->Opened(fileName); };
    screen.closed = [this] {
        status->Closed();
        DropResize();   // its result is for a picture that goes
    };
    screen.statusChanged = [this] { status->Refresh(); };
    screen.repaint = [this] { PaintView->Update(); };
    screen.repaintMarks = [this] { PaintView->RefreshOverlay(); };
    screen.seamsChanged = [this] { viewTools->seams.Refresh(); };
    screen.commandsChanged = [this] { ShowHistory(); };
    return screen;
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

namespace {
// Page Up and Page Down take a tenth of the slider's way, rounded, so that ten presses cross any
// picture; the design's 2 seams were lost on a photograph thousands wide.
void SetPageToATenth(TTrackBar& slider)
{
    const int32_t range = slider.GetMax() - slider.GetMin();
    slider.SetPageSize(std::max((range + 5) / 10, 1));
}
}  // namespace

void TForm1::MoveSliders()
{
    DetachSliderHandlers();
    trackX->SetMax(document->ColumnLimit());
    trackY->SetMax(document->RowLimit());
    SetPageToATenth(*trackX);
    SetPageToATenth(*trackY);
    trackX->SetPosition(document->ColumnsAsked());
    trackY->SetPosition(document->RowsAsked());
    if (document->Carver())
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

void TForm1::Button2Click()
{
    document->Reset();
}

void TForm1::trackXChange()
{
    SliderChange(*trackX, TSeamDirection::Columns);
}

void TForm1::trackYChange()
{
    SliderChange(*trackY, TSeamDirection::Rows);
}

void TForm1::SliderChange(TTrackBar& slider, TSeamDirection direction)
{
    const int32_t shown =
        document->AskSeams(direction, slider.GetPosition(), slider.isSliderDown());
    // A slider moved back springs back. Setting the position raises one more notification,
    // which finds no movement and queues a request of 0.
    if (shown != slider.GetPosition())
        slider.SetPosition(shown);
}

// ---------------------------------------------------------------------------------------------
// Save and the unsaved question

void TForm1::closeEvent(QCloseEvent* event)
{
    if (ResultMayGo())
        event->accept();
    else
        event->ignore();
}

bool TForm1::ResultMayGo()
{
    if (!document->Unsaved())
        return true;
    const QString name = QFileInfo(QString::fromStdString(document->FileName())).fileName();
    switch (Application->AskToSave(tr("Save changes to %1?").arg(name))) {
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

void TForm1::Button3Click()
{
    if (!document->Carver())
        return;   // nothing loaded yet: nothing to save
    SaveThroughTheDialog();
}

bool TForm1::SaveThroughTheDialog()
{
    const std::optional<std::string> fileName = AskSaveName(*saveDialog, document->FileName());
    if (!fileName)
        return false;   // cancelled: nothing changes
    SaveFile(*fileName);
    return true;
}

void TForm1::SaveFile(const std::string& fileName)
{
    if (!document->Carver())
        return;
    const TSavedSize saved = document->Save(fileName);
    // An animation saved to a format that holds one picture: the line says that only its first
    // frame went in, as seamcarve does; the save itself has succeeded.
    status->Saved(fileName, saved.width, saved.height, saved.written);
}

// ---------------------------------------------------------------------------------------------
// The mark tools, the steps and the tools beyond the design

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
    document->ClearMarks();
}

void TForm1::RemoveObjectButtonClick()
{
    if (!document->Carver())
        return;
    switch (document->RemoveObject(KeepSizeButton->isChecked())) {
    case TRemoval::Started:
        break;
    case TRemoval::NothingMarked:
        // A hint of what to do first, not a failure.
        Application->ShowMessage(tr("Nothing is marked for removal: paint over the object with "
                                    "the \"Remove\" brush first."));
        break;
    case TRemoval::Resizing: {
        const TIEBitmap& loaded = *document->Pristine();
        ResizeTo(loaded.GetWidth() - document->ColumnsAsked(),
                 loaded.GetHeight() - document->RowsAsked(),
                 QCoreApplication::translate("TCarvingDocument", "Remove object"));
        break;
    }
    }
}

void TForm1::ProtectFacesButtonClick()
{
    if (!document->Carver())
        return;
    // The detector runs here, on a picture as loaded; a busy pointer meanwhile, put back
    // however the search ends.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<void, void (*)(void*)> restoreCursor(
        this, [](void*) { QGuiApplication::restoreOverrideCursor(); });
    const int32_t found = document->ProtectFaces();
    Application->ShowMessage(found == 0 ? tr("No face was found.")
                                        : tr("%n face(s) were found and protected.", "", found));
}

void TForm1::UndoClick()
{
    document->Undo();
}

void TForm1::RedoClick()
{
    document->Redo();
}

void TForm1::ShowHistory()
{
    // The arrows name the step they would take, as Qt's undo actions do ("Undo Resize").
    UndoButton->setEnabled(document->CanUndo());
    RedoButton->setEnabled(document->CanRedo());
    UndoButton->setToolTip(document->CanUndo()
                               ? tr("Undo %1 (Ctrl+Z)").arg(document->UndoName())
                               : tr(UndoTip));
    RedoButton->setToolTip(document->CanRedo()
                               ? tr("Redo %1 (Ctrl+Shift+Z, Ctrl+Y)").arg(document->RedoName())
                               : tr(RedoTip));
    ForwardButton->setChecked(document->Energy() == TEnergyKind::Forward);
    const bool picture = document->Carver() != nullptr;
    // "Clear marks" too: without a picture there is nothing to clear, while with one it stays
    // enabled, as the design had it, marks or not.
    for (QPushButton* const button :
         {Button2, Button3, ProtectFacesButton, ResizeButton, ClearMarksButton})
        button->setEnabled(picture);
    // Enabled by protecting marks too: a click then says that the object is to be painted with
    // the removal brush, which a user who chose the wrong brush needs to hear.
    const TPictureMarks& marks = document->Marks();
    RemoveObjectButton->setEnabled(picture && (marks.Any(Removed) || marks.Any(Protected)));
}

void TForm1::StopCarving()
{
    DropResize();
    document->StopCarving();
}

void TForm1::ForwardButtonClick()
{
    document->SetEnergy(ForwardButton->isChecked() ? TEnergyKind::Forward : TEnergyKind::Gradient);
}

void TForm1::ResizeButtonClick()
{
    if (!document->Carver())
        return;
    if (!resizeDialog) {
        resizeDialog = new TResizeDialog(this);
        // A size this machine cannot carve is refused with the dialog still open, so that what
        // was typed can be mended.
        resizeDialog->Accepts = [this](QSize chosen) {
            bool fits = false;
            Guarded([&] {
                CheckResizeFits(chosen.width(), chosen.height(), document->Planes().get());
                fits = true;
            });
            return fits;
        };
        connect(resizeDialog, &TResizeDialog::Applied, this, [this] {
            Guarded([this] {
                const QSize chosen = resizeDialog->Chosen();
                ResizeTo(chosen.width(), chosen.height(),
                         QCoreApplication::translate("TCarvingDocument", "Resize"),
                         resizeDialog->Method());
            });
        });
    }
    const QSize loaded(document->Pristine()->GetWidth(), document->Pristine()->GetHeight());
    resizeDialog->Ask(loaded - QSize(document->ColumnsAsked(), document->RowsAsked()), loaded);
}

void TForm1::ShowFrame(int32_t frame)
{
    if (!document->ShowFrame(frame))
        return;
    PaintView->Glance();   // a new look at the same pixels: no request has been served
    status->Refresh();
}

void TForm1::ShowPlanes(const TIEBitmap& source, QImage& snapshot)
{
    document->ShowPlanes(source, snapshot);
}
