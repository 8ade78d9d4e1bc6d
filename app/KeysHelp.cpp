/*
 * Puts the keys and mouse actions into words and attaches them to the form. The tooltips are set
 * once, while the F1 list is put together again at each press and shown in a message box. Both are
 * plain text, tied to nothing that handles the keys, so a key that changes has to be changed here
 * by hand, in the list and in any tooltip that names it.
 */
#include "KeysHelp.h"

#include <QPushButton>
#include <QShortcut>

#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/TrackBar.h"

// Each entry is keys, a tab, the action and a newline, except that the last has no newline. The
// brush entry runs over two literals, which the compiler joins.
QString KeysHelpText()
{
    // The keys as Qt writes them (Esc, not Escape), so that they read as the tooltips do.
    return QStringLiteral(
        "Ctrl+O\tLoad a picture (or drop one onto the window)\n"
        "Ctrl+R\tReset: the picture as loaded\n"
        "Ctrl+S\tSave the picture as it is now\n"
        "Ctrl+E\tResize: a width and height in pixels, smaller or larger (Enter applies)\n"
        "Ctrl+Z\tUndo\n"
        "Ctrl+Shift+Z, Ctrl+Y\tRedo\n"
        "Arrows, Page Up, Page Down, End\tMove the slider that has the focus (Tab moves it on)\n"
        "Esc\tStop a long request after the seam under way, or a resize\n"
        "Ctrl+wheel\tZoom at the pointer\n"
        "Ctrl+0\tFit the picture into the view\n"
        "Ctrl+1\tShow the picture at 100 %\n"
        "Wheel, Shift+wheel\tScroll a zoomed picture, or the scroll bars\n"
        "\\ (held)\tShow the picture as loaded, to compare\n"
        ". and ,\tAn animation's next frame, and the one before\n"
        "Protect, Remove\tLeft button paints the brush's mark, right button erases, "
        "the wheel sizes the brush\n"
        "Ctrl+Q\tQuit\n"
        "F1\tThis list");
}

void AddKeysHelp(TForm1& form)
{
    form.Button1->setToolTip("Load a picture (Ctrl+O)");
    form.Button2->setToolTip("Back to the picture as loaded (Ctrl+R)");
    form.Button3->setToolTip("Save the picture as it is now (Ctrl+S)");
    form.trackX->setToolTip("Columns carved away: drag, or the arrows, Page Up, Page Down and "
                            "End; Esc stops a long request");
    form.trackY->setToolTip("Rows carved away: drag, or the arrows, Page Up, Page Down and End; "
                            "Esc stops a long request");
    // The form owns the shortcut as its child. Call this once for a form: with two F1 shortcuts Qt
    // signals activatedAmbiguously, not activated.
    auto* const help = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    QObject::connect(help, &QShortcut::activated, &form,
                     [] { Application->Guard([] { Application->ShowMessage(KeysHelpText()); }); });
}
