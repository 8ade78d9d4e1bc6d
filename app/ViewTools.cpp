/*
 * Lets the user compare the carved picture with the loaded one and set the zoom by key. The button
 * and the held key both lead to ShowCompared, which decides from their joint state what the view
 * shows. Keys arrive through an event filter on the form, which the destructor takes off again.
 */
#include "ViewTools.h"

#include <cstdint>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

#include "app/ToolPanel.h"
#include "app/Unit1.h"
#include "platform/ImageEnVect.h"
#include "platform/Panel.h"

TViewTools::TViewTools(TForm1& form)
    // Under the Undo and Redo arrows.
    : compareButton(
          SmallToggle(*form.Panel3, "\u25D1", "CompareButton", 3, 40,
                      QCoreApplication::translate(
                          "TViewTools", "Compare: show the picture as loaded (or hold \\)"))),
      seamsButton(SmallToggle(
          *form.Panel3, "\u2307", "SeamsButton", 28, 40,
          QCoreApplication::translate(
              "TViewTools", "Show seams: the next seams each slider would take, in red"))),
      seams(*form.PaintView, *seamsButton,
            [&form] {
                // Looked up at each call, so the preview follows whichever carver and counts the
                // document has by then.
                const TCarvingDocument& document = form.Document();
                return TCarvingShown{document.Carver(), document.ColumnsAsked(),
                                     document.RowsAsked()};
            }),
      form(form)
{
    connect(compareButton, &QPushButton::toggled, this, [this] { ShowCompared(); });
    const auto add = [&form](const char* keys, double zoom) {
        auto* const shortcut = new QShortcut(QKeySequence(keys), &form);
        connect(shortcut, &QShortcut::activated, &form,
                [&form, zoom] { form.PaintView->SetZoom(zoom); });
    };
    add("Ctrl+0", 0);   // fit: the view as it starts
    add("Ctrl+1", 1);
    // Key events the focused control does not take come up to the form.
    form.installEventFilter(this);
}

TViewTools::~TViewTools()
{
    form.removeEventFilter(this);
}

void TViewTools::PictureGoes()
{
    // Cleared before the button comes up: setChecked may emit toggled, and ShowCompared would show
    // the loaded picture again if the key still counted as held. The last line covers a button
    // that was already up, which emits nothing.
    keyHeld = false;
    compareButton->setChecked(false);
    form.PaintView->SetShownInstead(nullptr);
}

void TViewTools::ShowCompared()
{
    const TIEBitmap* const loaded = form.Document().Pristine().get();
    const bool comparing = (keyHeld || compareButton->isChecked()) && loaded;
    form.PaintView->SetShownInstead(comparing ? loaded : nullptr);
}

bool TViewTools::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* const key = static_cast<QKeyEvent*>(event);
    // A held key repeats as press and release pairs; taking those would make the picture flicker.
    if (key->key() != Qt::Key_Backslash || key->isAutoRepeat())
        return false;
    keyHeld = event->type() == QEvent::KeyPress;
    ShowCompared();
    return true;
}
