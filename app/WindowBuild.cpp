// Building the window: the design's controls at their places and sizes, the tools added in the
// room it left free, the window's own keys, and Enter on the focused button.
#include "Unit1.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "app/ToolPanel.h"
#include "app/WindowGuard.h"
#include "platform/Colors.h"
#include "platform/ImageEnVect.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/Panel.h"
#include "platform/SaveImageEnDialog.h"
#include "platform/TrackBar.h"

namespace {
// The design's places that the layout keeps when the window is resized: trackX keeps its
// distance to the right edge of Panel3, trackY to the bottom of Panel1 (the room below it is
// kept for tools). Distances are in the panels' client areas, inside their one-pixel borders.
constexpr int32_t panelBorder = 1;
constexpr int32_t panel1Width = 93;
constexpr int32_t trackXLeft = 56;
constexpr int32_t trackXRightMargin = (976 - 2 * panelBorder) - (56 + 889);   // 29
constexpr int32_t trackYTop = 136;
constexpr int32_t trackYBottomMargin = (785 - 2 * panelBorder) - (136 + 559);   // 88

}  // namespace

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
    PaintView->SetEmptyText(tr("Load a picture (Ctrl+O)\nor drop one here"));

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
        button->setToolTip(tr(tip));
        button->setEnabled(false);
        SetBounds(*button, left, 13, 25, 25);
        return button;
    };
    UndoButton = arrow("\u21B6", "UndoButton", 3, UndoTip);
    RedoButton = arrow("\u21B7", "RedoButton", 28, RedoTip);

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

    Button1 = new QPushButton(tr("Load"), Panel1);
    Button1->setObjectName("Button1");
    SetBounds(*Button1, 5, 16, 75, 25);

    Button2 = new QPushButton(tr("Reset"), Panel1);
    Button2->setObjectName("Button2");
    SetBounds(*Button2, 5, 56, 75, 25);

    Button3 = new QPushButton(tr("Save"), Panel1);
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
    add(".", [this] { ShowFrame(FrameShown() + 1); });
    add(",", [this] { ShowFrame(FrameShown() - 1); });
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

