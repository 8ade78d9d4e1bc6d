#pragma once
// The program's only window: the picture in an image view, "Load", "Reset" and "Save", and two
// sliders that carve the picture. trackX, under the picture, sets how many columns have been
// carved away; trackY, at the right, how many rows. The window owns the pristine copy of the loaded
// picture and the carver, whose worker carves the view's bitmap in place; the handlers only
// turn forward slider movements into requests for it. Between one Load or Reset and the next
// the sliders only move forward: removed seams come back only through Reset.
//
// While a carver exists: lastX (lastY) is the trackX (trackY) position already handed to it,
// the sum of the column (row) counts queued since the last Load or Reset, never above the
// slider's maximum; the slider handlers are attached only then.
#include <cstdint>
#include <memory>
#include <string>

#include <QMetaObject>
#include <QWidget>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"

// The window's caption, and the application's title that error boxes carry.
inline constexpr const char* ProgramTitle = "Seam Carving";

class QKeyEvent;
class QPushButton;
class TImageEnVect;
class TOpenImageEnDialog;
class TPanel;
class TSaveImageEnDialog;
class TTrackBar;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* Owner);
    // Stops the carver's worker after the seam under way, before any picture goes.
    ~TForm1() override;

    // The controls, in the order of the design; the form owns them as their Qt parent.
    TPanel* Panel1;
    TPanel* Panel2;
    TImageEnVect* PaintView;
    TPanel* Panel3;
    TTrackBar* trackX;
    TOpenImageEnDialog* openDialog;
    TSaveImageEnDialog* saveDialog;
    TTrackBar* trackY;
    QPushButton* Button1;
    QPushButton* Button2;
    // Added to the design: "Save", under "Reset".
    QPushButton* Button3;

    // Declared so that the carver goes first: its worker stops before any pixels go.
    std::unique_ptr<TIEBitmap> pristineCopy;
    std::unique_ptr<TSeamCarver> carver;
    int32_t lastX = 0;
    int32_t lastY = 0;

    // The handlers. They run on the GUI thread inside the application's guard.
    void Button1Click();   // Load
    void Button2Click();   // Reset
    void trackXChange();   // a width reduction for the carver
    void trackYChange();   // a height reduction
    void Button3Click();   // Save

    // Load without the dialog: what Button1Click does with a confirmed file. A file that cannot
    // be read throws Exception naming it, and the window stays exactly as it was.
    void LoadFile(const std::string& fileName);

    // Save without the dialog: what Button3Click does with a confirmed name. Writes the picture
    // in use, without the black bands, in the format fileName's extension names, keeping the
    // loaded file's EXIF data; atomically, so a failure (an Exception naming the file and the
    // reason) leaves no file behind. Does nothing before the first Load.
    void SaveFile(const std::string& fileName);

    // The smallest client size at which every control can still be used: the sliders keep a
    // useful length, and the right panel its buttons and the room under trackY.
    static constexpr int32_t minimumSliderLength = 200;
    static QSize MinimumClientSize();

protected:
    // Enter (either key) clicks the focused button, as on the desktop the window was designed
    // for; Qt's buttons outside dialogs take only the space bar.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void BuildShortcuts();
    // A copy of the picture in use, taken under the carver's lock: between two seams, and with
    // the view refreshed from the same pixels, so that what is written is what is shown.
    TIEBitmap PictureInUse();
    void AttachSliderHandlers();
    void DetachSliderHandlers();
    // What both slider handlers do, for one slider, the position handed over from it, and the
    // carver's queue and mode for its direction.
    void SliderChange(TTrackBar& slider, int32_t& last, void (TSeamCarver::*queue)(int32_t),
                      TSeamCarver::TCarverMode mode);
    // Ends everything that uses the current picture, before the window goes or a new picture
    // replaces it: the slider handlers, then the carver, whose worker stops after the seam under
    // way (a repaint it still asks for finds the view alive), then the pristine copy.
    void ReleasePicture();
    // Sets both sliders back to 0 with the pristine copy's limits, without a notification
    // reaching the handlers.
    void ResetSliders();

    QMetaObject::Connection trackXLink;
    QMetaObject::Connection trackYLink;
};

extern TForm1* Form1;
