#include "KeysHelp.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QShortcut>

#include "app/Unit1.h"
#include "app/WindowKeys.h"
#include "platform/Application.h"
#include "platform/TrackBar.h"

QString KeysHelpText()
{
    // A table, not tabs: a message box stops tabs at fixed places, which the longer keys run
    // past, so the actions would start wherever their keys happen to end. One row to a line,
    // neither cell wrapped: the box is narrow unless its text asks for room.
    QString text = "<table cellspacing=\"0\" cellpadding=\"2\">";
    for (const TWindowKey& key : WindowKeys())
        text += QString("\n<tr><td style=\"white-space:nowrap; padding-right:16px\">%1</td>"
                        "<td style=\"white-space:nowrap\">%2</td></tr>")
                    .arg(QCoreApplication::translate("WindowKeys", key.keys).toHtmlEscaped(),
                         QCoreApplication::translate("WindowKeys", key.action).toHtmlEscaped());
    return text + "\n</table>";
}

void AddKeysHelp(TForm1& form)
{
    const auto text = [](const char* source) {
        return QCoreApplication::translate("KeysHelp", source);
    };
    form.Button1->setToolTip(text(QT_TRANSLATE_NOOP("KeysHelp", "Load a picture (Ctrl+O)")));
    form.Button2->setToolTip(
        text(QT_TRANSLATE_NOOP("KeysHelp", "Back to the picture as loaded (Ctrl+R)")));
    form.Button3->setToolTip(
        text(QT_TRANSLATE_NOOP("KeysHelp", "Save the picture as it is now (Ctrl+S)")));
    form.trackX->setToolTip(text(QT_TRANSLATE_NOOP("KeysHelp",
                                                   "Columns carved away: drag, or the arrows, "
                                                   "Page Up, Page Down and End; Esc stops a long "
                                                   "request")));
    form.trackY->setToolTip(text(QT_TRANSLATE_NOOP("KeysHelp",
                                                   "Rows carved away: drag, or the arrows, Page "
                                                   "Up, Page Down and End; Esc stops a long "
                                                   "request")));
    auto* const help = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    QObject::connect(help, &QShortcut::activated, &form,
                     [] { Application->Guard([] { Application->ShowMessage(KeysHelpText()); }); });
}
