#pragma once
// The save-picture dialog: Qt's file dialog asking for a name to save under. Its filter is the
// window's stored one, reduced to the formats that the picture writer can write here. The
// format follows the extension of the name typed; a name without one, or with one that names
// no format that can be written ("holiday.2024"), gets the extension of the selected entry, as
// a desktop save dialog does.
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "platform/PictureFormats.h"

class QWidget;

class TSaveImageEnDialog : public QObject {
    Q_OBJECT

public:
    // The filter stored with the window: pairs of text and pattern, separated by "|".
    static const char* const StoredFilter;

    // One entry of the filter as offered: its text and the one extension it stands for.
    struct TFilterEntry {
        std::string text;
        std::string extension;   // lower case, without the dot
        bool operator==(const TFilterEntry&) const = default;
    };

    explicit TSaveImageEnDialog(QObject* owner);

    // Shows the dialog modally, with FileName's file (when one is set) suggested in it; true
    // when the user confirmed a name, whose full path (with the extension settled as above) is
    // then in FileName, the name as typed in TypedName, and FilterIndex the entry selected.
    // False when the dialog was cancelled; FileName keeps its old value. A settled name that
    // differs from the one typed and exists is asked about before it is taken.
    bool Execute();
    std::string FileName;
    std::string TypedName;
    // The folder the dialog opens in; empty for the process's working folder.
    std::string InitialDir;
    // The selected entry of Filter(), counted from 1.
    int FilterIndex = 1;

    // The entries of storedFilter whose extension names one of the writable formats, in the
    // stored order; an entry whose format is written differently from what its text says (OS/2
    // bitmaps: the writer makes Windows ones) is left out.
    static std::vector<TFilterEntry> BuildFilter(const std::string& storedFilter,
                                                 const std::vector<TPictureFormat>& writable);
    // The filter offered here: the stored one and the formats this machine's writer has.
    const std::vector<TFilterEntry>& Filter();
    // The entries as Qt's file dialog takes them.
    static QStringList NameFilters(const std::vector<TFilterEntry>& entries);

    // name as it will be written: kept when its extension names a writable format, else with
    // extension (the selected entry's) added.
    static std::string WithExtension(const std::string& name, const std::string& extension,
                                     const std::vector<TPictureFormat>& writable);

    // For tests: the next Execute shows nothing and takes this answer instead, a name typed
    // with the filter entry filterIndex selected (0: the one selected now), or nullopt for a
    // cancelled dialog. The answer is settled as a typed name is.
    void AnswerNextExecute(std::optional<std::string> fileName, int filterIndex = 0);

private:
    bool Confirm(const std::string& typed, int index);
    // Asks over the file dialog whether fileName, which exists, is to be replaced.
    static bool ReplaceConfirmed(QWidget& over, const std::string& fileName);

    std::vector<TFilterEntry> filter;
    bool answerPending = false;
    std::optional<std::string> answer;
    int answerIndex = 0;
};
