#include "KeysHelp.h"

#include <QPushButton>
#include <QShortcut>

#include "app/Unit1.h"
#include "app/WindowKeys.h"
#include "platform/Application.h"
#include "platform/TrackBar.h"

QString KeysHelpText()
{
    QString text;
    for (const TWindowKey& key : WindowKeys()) {
        if (!text.isEmpty())
            text += '\n';
        text += QString::fromUtf8(key.keys) + '\t' + QString::fromUtf8(key.action);
    }
    return text;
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
    auto* const help = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    QObject::connect(help, &QShortcut::activated, &form,
                     [] { Application->Guard([] { Application->ShowMessage(KeysHelpText()); }); });
}
