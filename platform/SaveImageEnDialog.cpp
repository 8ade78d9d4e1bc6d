/*
 * Asks for the name to save a picture under and settles its extension; nothing is written to disk
 * here. The stored filter is reduced to the writable entries, and the position in that list links
 * FilterIndex, Qt's name filters and the default suffix. Execute takes a name from a prepared
 * answer or from Qt's dialog, and both pass through Confirm, which sets FileName, TypedName and
 * FilterIndex together.
 */
#include "SaveImageEnDialog.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include "platform/OpenImageEnDialog.h"

// Texts and patterns alternate, and the literals are joined into one string. Each line but the
// last must therefore end with "|", or a pattern would merge with the next text and shift the
// pairs after it.
const char* const TSaveImageEnDialog::StoredFilter =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|"
    "PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|"
    "OS/2 Bitmap (BMP)|*.bmp|Targa Bitmap (TGA)|*.tga|Portable PixMap (PXM)|*.pxm|"
    "Portable PixMap (PPM)|*.ppm|Portable GreyMap (PGM)|*.pgm|Portable Bitmap (PBM)|*.pbm|"
    "JPEG2000 (JP2)|*.jp2|JPEG2000 Code Stream (J2K)|*.j2k|Multipage PCX (DCX)|*.dcx";

namespace {
std::string Lower(std::string text)
{
    // The cast to uint8_t is needed because tolower is undefined for negative values, which a
    // signed char gives for non-ASCII bytes.
    for (char& character : text)
        character = char(std::tolower(uint8_t(character)));
    return text;
}

// Empty parts are kept ("a||b" gives three), because BuildFilter pairs the parts by position.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string::npos;
         start = end + 1, end = text.find(separator, start))
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Only the extension asked about is lowered; the formats' own lists are compared as they stand, so
// they need lower-case entries.
bool Writable(const std::string& extension, const std::vector<TPictureFormat>& writable)
{
    const std::string lower = Lower(extension);
    return std::any_of(writable.begin(), writable.end(), [&](const TPictureFormat& format) {
        return std::find(format.extensions.begin(), format.extensions.end(), lower) !=
               format.extensions.end();
    });
}
}  // namespace

TSaveImageEnDialog::TSaveImageEnDialog(QObject* owner) : QObject(owner) {}

std::vector<TSaveImageEnDialog::TFilterEntry> TSaveImageEnDialog::BuildFilter(
    const std::string& storedFilter, const std::vector<TPictureFormat>& writable)
{
    std::vector<TFilterEntry> entries;
    const std::vector<std::string> parts = Split(storedFilter, '|');
    // A last part without a partner is ignored.
    for (size_t index = 0; index + 1 < parts.size(); index += 2) {
        const std::string& text = parts[index];
        const std::string& pattern = parts[index + 1];
        // rfind from position 0 can match only at the start, so this tests for a leading "*.".
        if (pattern.rfind("*.", 0) != 0 || text.find("OS/2") != std::string::npos)
            continue;
        // Everything after "*." counts as one extension; a pattern listing several would not be
        // split.
        const std::string extension = Lower(pattern.substr(2));
        if (Writable(extension, writable))
            entries.push_back({text, extension});
    }
    return entries;
}

// Built on first use and then kept. An empty list doubles as "not built yet", so it is built again
// at each call if nothing is writable.
const std::vector<TSaveImageEnDialog::TFilterEntry>& TSaveImageEnDialog::Filter()
{
    if (filter.empty())
        filter = BuildFilter(StoredFilter, WritableFormats());
    return filter;
}

// One string per entry in the same order, which Execute relies on to turn a filter's position back
// into an entry. The JPEG entry becomes "JPEG Bitmap (JPG) (*.jpg *.JPG)".
QStringList TSaveImageEnDialog::NameFilters(const std::vector<TFilterEntry>& entries)
{
    QStringList filters;
    for (const TFilterEntry& entry : entries) {
        // Qt matches the patterns case-sensitively here, and cameras write upper case.
        const QString extension = QString::fromStdString(entry.extension);
        filters << QString::fromStdString(entry.text) + " (*." + extension + " *." +
                       extension.toUpper() + ")";
    }
    return filters;
}

// With "jpg" as the extension, "cat.PNG" is kept if PNG is writable, "holiday.2024" becomes
// "holiday.2024.jpg", and "cat." becomes "cat.jpg".
std::string TSaveImageEnDialog::WithExtension(const std::string& name,
                                              const std::string& extension,
                                              const std::vector<TPictureFormat>& writable)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/photos.png/cat" has no extension.
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasDot && Writable(name.substr(dot + 1), writable))
        return name;
    // "name." is a name without an extension, not one with an empty extension.
    if (hasDot && dot + 1 == name.size())
        return name + extension;
    return name + "." + extension;
}

void TSaveImageEnDialog::AnswerNextExecute(std::optional<std::string> fileName, int filterIndex)
{
    answerPending = true;
    answer = std::move(fileName);
    answerIndex = filterIndex;
}

// On false, all three result fields are untouched. The check for an empty list also has to precede
// the clamp, whose upper bound would otherwise be 0, below its lower one.
bool TSaveImageEnDialog::Confirm(const std::string& typed, int index)
{
    const std::vector<TFilterEntry>& entries = Filter();
    if (entries.empty() || typed.empty())
        return false;
    FilterIndex = std::clamp(index, 1, int(entries.size()));
    TypedName = typed;
    FileName = WithExtension(typed, entries[size_t(FilterIndex - 1)].extension, WritableFormats());
    return true;
}

bool TSaveImageEnDialog::Execute()
{
    if (answerPending) {
        // Cleared before the answer is looked at, so it serves one call even when it stands for a
        // cancel. This path asks nothing about existing files.
        answerPending = false;
        if (!answer)
            return false;
        return Confirm(*answer, answerIndex > 0 ? answerIndex : FilterIndex);
    }

    const QStringList filters = NameFilters(Filter());
    // Besides sparing the user a dialog without formats, this keeps the clamp and the indexing
    // below valid.
    if (filters.isEmpty())
        return false;
    QFileDialog files(qobject_cast<QWidget*>(parent()), tr("Save picture"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    files.setNameFilters(filters);
    // FilterIndex is public and may hold a number outside the list.
    const int selected = std::clamp(FilterIndex, 1, int(filters.size()));
    files.selectNameFilter(filters[selected - 1]);
    // Qt adds the selected entry's extension to a name typed without one before it asks
    // whether to replace an existing file, so that question is about the file really written.
    const auto suffixFor = [this](const QString& chosen) {
        const int index = int(NameFilters(Filter()).indexOf(chosen));
        return index < 0 ? QString() : QString::fromStdString(Filter()[size_t(index)].extension);
    };
    files.setDefaultSuffix(suffixFor(filters[selected - 1]));
    // Keeps the suffix in step when the user picks another entry. With files as the context
    // object, the connection ends with the dialog.
    connect(&files, &QFileDialog::filterSelected, &files,
            [&files, suffixFor](const QString& chosen) {
                files.setDefaultSuffix(suffixFor(chosen));
            });
    ArrangeFileDialog(files, InitialDir);
    if (!FileName.empty())
        files.selectFile(QFileInfo(QString::fromStdString(FileName)).fileName());
    files.resize(800, 500);
    // The same dialog object is shown again after a "No", so the user carries on from there.
    for (;;) {
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
            return false;
        const std::string typed = files.selectedFiles().first().toStdString();
        // Confirm overwrites these fields before the replace question is asked. They are put back
        // on "No", so that cancelling afterwards still leaves the old values.
        const std::string keptName = FileName;
        const std::string keptTyped = TypedName;
        const int keptIndex = FilterIndex;
        // An unknown filter gives -1 + 1 = 0, which Confirm clamps to the first entry.
        if (!Confirm(typed, int(filters.indexOf(files.selectedNameFilter())) + 1))
            return false;
        // Qt asked before accepting a name that exists, but not about the one settled here
        // when an extension was added after it ("holiday.2024" becoming "holiday.2024.jpg"):
        // that one is asked about the same way, and "No" goes back to the dialog.
        if (FileName == typed || !QFileInfo::exists(QString::fromStdString(FileName)) ||
            ReplaceConfirmed(files, FileName))
            return true;
        FileName = keptName;
        TypedName = keptTyped;
        FilterIndex = keptIndex;
    }
}

// "No" is the default button, and any result other than "Yes" counts as a refusal.
bool TSaveImageEnDialog::ReplaceConfirmed(QWidget& over, const std::string& fileName)
{
    const QString name = QFileInfo(QString::fromStdString(fileName)).fileName();
    return QMessageBox::question(&over, tr("Save picture"),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(name),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
