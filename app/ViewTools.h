#pragma once
// What helps a person look at the result, beside the design's controls: Ctrl+0 fits the picture
// into the view and Ctrl+1 shows it at 100 % (Ctrl+wheel zooms in the view itself); "Compare"
// (checkable) or the backslash key, while held, shows the picture as loaded; "Show seams"
// (checkable) draws the next seams in red (SeamPreview.h). The two small buttons sit in the room
// left of the status line, under the Undo and Redo arrows, out of the tab cycle.
#include <functional>
#include <memory>

#include <QObject>

#include "app/SeamPreview.h"

class QPushButton;
class TForm1;

class TViewTools : public QObject {
public:
    // Builds the buttons into form's Panel3 and watches form's keys; form must outlive the tools.
    explicit TViewTools(TForm1& form);
    ~TViewTools() override;

    QPushButton* const compareButton;
    QPushButton* const seamsButton;
    TSeamPreview seams;

    // The loaded picture goes: the view shows its own bitmap again, the button comes up.
    void PictureGoes();
    // Shows the loaded picture or the view's bitmap, as the button and the key say.
    void ShowCompared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& form;
    bool keyHeld = false;
};
