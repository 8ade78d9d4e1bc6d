#pragma once
// The open-picture dialog: Qt's file dialog with a preview of the selected picture beside it.
// Its filter is built afresh from the readable formats every time it opens: first one entry for
// every readable picture, then one for all files, then one entry per format; the first entry is
// selected.
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "platform/PictureFormats.h"

class QFileDialog;

// What both picture dialogs do to Qt's file dialog: open it in initialDir (when it is not
// empty and exists), and show the files in columns wide enough for what they hold: the name
// takes the room that the size, type and date leave.
void ArrangeFileDialog(QFileDialog& files, const std::string& initialDir);

class TOpenImageEnDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenImageEnDialog(QObject* owner);

    // Shows the dialog modally; true when the user confirmed a file, whose full path is then in
    // FileName. False when the dialog was cancelled; FileName then keeps its old value.
    bool Execute();
    std::string FileName;
    // The folder the dialog opens in; empty for the process's working folder. The window sets
    // it to the folder of the picture it loaded last.
    std::string InitialDir;

    // The filter entries for the given formats, in the order shown.
    static QStringList BuildFilter(const std::vector<TPictureFormat>& formats);

    // For tests: the next Execute shows nothing and gives this answer instead, a path to
    // confirm or nullopt for a cancelled dialog.
    void AnswerNextExecute(std::optional<std::string> fileName);

private:
    bool answerPending = false;
    std::optional<std::string> answer;
};
