#include "OpenImageEnDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QTreeView>
#include <QWidget>

void ArrangeFileDialog(QFileDialog& files, const std::string& initialDir)
{
    const QString folder = QString::fromStdString(initialDir);
    if (!folder.isEmpty() && QDir(folder).exists())
        files.setDirectory(folder);
    // Qt's detail view gives every column the same narrow width, so names and dates are cut
    // off: the size, type and date take what they need and the name the rest.
    files.setViewMode(QFileDialog::Detail);
    if (auto* const details = files.findChild<QTreeView*>("treeView")) {
        QHeaderView* const header = details->header();
        header->setStretchLastSection(false);
        header->setMinimumSectionSize(60);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

TOpenImageEnDialog::TOpenImageEnDialog(QObject* owner) : QObject(owner) {}

void TOpenImageEnDialog::AnswerNextExecute(std::optional<std::string> fileName)
{
    answerPending = true;
    answer = std::move(fileName);
}

QStringList TOpenImageEnDialog::BuildFilter(const std::vector<TPictureFormat>& formats)
{
    QStringList all;
    QStringList entries;
    for (const TPictureFormat& format : formats) {
        QStringList patterns;
        for (const std::string& extension : format.extensions) {
            // Qt matches the patterns case-sensitively here, and cameras write upper case.
            const QString lower = QString::fromStdString(extension).toLower();
            patterns << "*." + lower << "*." + lower.toUpper();
        }
        all << patterns;
        entries << QString::fromStdString(format.name) + " (" + patterns.join(' ') + ")";
    }
    all.removeDuplicates();
    // "*" rather than "*.*": on this system a name needs no dot to be a file.
    return QStringList{tr("All pictures (%1)").arg(all.join(' ')), tr("All files (*)")} + entries;
}

namespace {
constexpr int previewSide = 240;

// Shows the selected picture, shrunk to the preview's size, and its size in pixels.
class TPreview : public QLabel {
public:
    explicit TPreview(QWidget* parent) : QLabel(parent)
    {
        setFixedWidth(previewSide + 16);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

    void Show(const QString& path)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
            setPixmap({});
            setText(TOpenImageEnDialog::tr("No preview"));
            return;
        }
        // Readers that can decode at a smaller size (JPEG) save most of the work.
        reader.setScaledSize(size.scaled(previewSide, previewSide, Qt::KeepAspectRatio)
                                 .boundedTo(size));
        const QImage picture = reader.read();
        if (picture.isNull()) {
            setPixmap({});
            setText(TOpenImageEnDialog::tr("No preview"));
            return;
        }
        setPixmap(QPixmap::fromImage(picture));
        setToolTip(QString("%1 x %2").arg(size.width()).arg(size.height()));
    }
};
}  // namespace

bool TOpenImageEnDialog::Execute()
{
    if (answerPending) {
        answerPending = false;
        if (!answer)
            return false;
        FileName = *answer;
        return true;
    }

    // Qt's own file dialog, held as a widget inside a window of ours, with the preview beside
    // it; the window ends when the file dialog is accepted or rejected.
    QWidget* const parent = qobject_cast<QWidget*>(this->parent());
    QDialog window(parent);
    window.setWindowTitle(tr("Open picture"));
    auto* const files = new QFileDialog(&window);
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setFileMode(QFileDialog::ExistingFile);
    files->setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filter = BuildFilter(ReadableFormats());
    files->setNameFilters(filter);
    files->selectNameFilter(filter.first());
    ArrangeFileDialog(*files, InitialDir);
    auto* const preview = new TPreview(&window);
    auto* const layout = new QHBoxLayout(&window);
    layout->addWidget(files, 1);
    layout->addWidget(preview);
    connect(files, &QFileDialog::currentChanged, preview, &TPreview::Show);
    connect(files, &QFileDialog::finished, &window, &QDialog::done);
    window.resize(1000, 560);
    if (window.exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
        return false;
    FileName = files->selectedFiles().first().toStdString();
    return true;
}
