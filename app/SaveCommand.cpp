#include "SaveCommand.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>
#include <QString>

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/Control.h"
#include "platform/PictureFormats.h"
#include "platform/PictureWriter.h"
#include "platform/SaveImageEnDialog.h"

namespace {
// The format a saved copy is offered in when the loaded one cannot be written.
constexpr const char* fallbackExtension = "png";

bool Names(const TPictureFormat& format, const std::string& extension)
{
    return std::find(format.extensions.begin(), format.extensions.end(), extension) !=
           format.extensions.end();
}

// The entry of the dialog's filter (counted from 1) for the format that extension names, or 0.
int FilterIndexFor(TSaveImageEnDialog& dialog, const std::string& extension)
{
    const std::vector<TPictureFormat> writable = WritableFormats();
    const auto format =
        std::find_if(writable.begin(), writable.end(),
                     [&](const TPictureFormat& each) { return Names(each, extension); });
    if (format == writable.end())
        return 0;
    const auto& filter = dialog.Filter();
    for (size_t index = 0; index < filter.size(); ++index)
        if (Names(*format, filter[index].extension))
            return int(index) + 1;
    return 0;
}

void SuggestName(TSaveImageEnDialog& dialog, const std::string& loadedFile)
{
    const QFileInfo loaded(QString::fromStdString(loadedFile));
    int index = FilterIndexFor(dialog, loaded.suffix().toLower().toStdString());
    if (index == 0)
        index = FilterIndexFor(dialog, fallbackExtension);
    if (index == 0)
        return;   // no PNG writer either: the dialog keeps what it had
    dialog.FilterIndex = index;
    const std::string& extension = dialog.Filter()[size_t(index - 1)].extension;
    dialog.FileName = (loaded.absolutePath() + "/" + loaded.completeBaseName() + "-carved.")
                          .toStdString() +
                      extension;
}

// Whether the user typed something after the last dot of the file's name that is meant as an
// extension: it has a letter in it. Digits alone ("holiday.2024") are a date or a counter.
bool TypedAnExtension(const std::string& typed)
{
    const QString suffix = QFileInfo(QString::fromStdString(typed)).suffix();
    return std::any_of(suffix.begin(), suffix.end(),
                       [](QChar character) { return character.isLetter(); });
}
}  // namespace

std::optional<std::string> AskSaveName(TSaveImageEnDialog& dialog, const std::string& loadedFile)
{
    SuggestName(dialog, loadedFile);
    if (!dialog.Execute())
        return std::nullopt;
    // The dialog added the entry's extension to a name whose own it cannot write: the user
    // asked for a format this program does not write, and is told so in seamcarve's words.
    if (dialog.FileName != dialog.TypedName && TypedAnExtension(dialog.TypedName))
        CheckWritablePath(dialog.TypedName);
    return dialog.FileName;
}

TSavedSize SavePictureInUse(TSeamCarver& carver, TControl& view, const std::string& exif,
                            const std::string& fileName)
{
    CheckWritablePath(fileName);
    // Copied under the carver's lock, between two seams, the planes in the same hold as the
    // pixels so that both are of one moment; what is saved is what is shown from now on, also
    // in the middle of a request.
    TIEBitmap picture;
    TPicturePlanes planes;
    {
        TLockHold hold(carver);
        picture = carver.CopyPictureInUse();
        planes = carver.CopyPlanesInUse();
    }
    view.Update();
    // Encoded outside the lock, so the worker goes on carving meanwhile.
    TWriteOptions options;
    options.exif = exif;
    const TPictureWritten written = WritePicture(picture, fileName, 0, 0, -1, -1, options,
                                                 planes.Empty() ? nullptr : &planes);
    return {picture.GetWidth(), picture.GetHeight(), written};
}
