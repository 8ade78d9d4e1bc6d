// Loading and the window's background jobs (BackgroundJob.h): a picture read (from Load, a
// drop or the command line) and a Resize carved off the GUI thread, the busy pointer and the
// status line's word meanwhile, and each job's result handed to the document on the GUI thread
// once it has ended.
#include "Unit1.h"

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "app/ResizeCommand.h"
#include "app/WindowArguments.h"
#include "app/WindowGuard.h"
#include "carver/carverKernels.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/PictureLoad.h"
#include "platform/PictureReader.h"
#include "platform/SaveImageEnDialog.h"

namespace {
// The first local file among what is dragged, or an empty string. The name is taken from the
// URL's percent-encoded bytes: toLocalFile() would turn those that are not UTF-8 into U+FFFD.
std::string DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QByteArray file =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!url.host().isEmpty())   // a share on another machine, named as toLocalFile() names it
            file.prepend("//" + url.host().toUtf8());
        return file.toStdString();
    }
    return {};
}

// How far a resize has got, in the words the status line uses for the sliders' requests; empty
// before its first seam. The object's total grows while it is taken out: it is the fewest seams
// it may take, not a count.
QString ResizeProgress(const TCarveProgress& seams)
{
    if (seams.done == 0)
        return {};
    if (seams.stage == TCarveStage::Object)
        return QCoreApplication::translate("TForm1", "removing the object: %1 of at least %2 seams")
            .arg(seams.done)
            .arg(seams.total);
    return QCoreApplication::translate("TForm1", "carving: %1 of %2 seams")
        .arg(seams.done)
        .arg(seams.total);
}
}  // namespace

void TForm1::LoadFile(const std::string& fileName)
{
    // Read before anything is touched: a file that cannot be read throws here.
    TPictureAndCopy read;
    read.picture = ReadPicture(fileName, PictureLimit(), &read.facts, &read.planes);
    if (loading) {
        loading = nullptr;   // dropped: it goes when its work ends
        ShowBusy(false);
    }
    read.copy = std::make_unique<TIEBitmap>(read.picture);
    UsePicture(fileName, std::move(read));
}

void TForm1::BeginLoad(const std::string& fileName)
{
    // A read under way is dropped, not waited for: it stays a child of the window until its
    // work ends, and its result is then thrown away (LoadRead).
    loading = new TPictureLoad(fileName, this, true);
    TPictureLoad* const load = loading;
    connect(load, &TPictureLoad::Finished, this, [this, load] { LoadRead(load); });
    ShowBusy(true);
}

void TForm1::LoadRead(TPictureLoad* load)
{
    load->deleteLater();   // its work has ended: it goes without a wait
    if (load != loading)
        return;   // replaced by a later load
    loading = nullptr;
    ShowBusy(false);
    Guarded([&] { UsePicture(load->fileName, load->Take()); });   // Take throws what the read threw
    emit LoadEnded();
}

void TForm1::UsePicture(const std::string& fileName, TPictureAndCopy read)
{
    // Both dialogs open next in the folder of the picture loaded last.
    const QString folder = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    openDialog->InitialDir = folder.toStdString();
    saveDialog->InitialDir = folder.toStdString();
    document->Use(fileName, std::move(read.picture), std::move(read.facts), std::move(read.copy),
                  std::move(read.planes));
}

void TForm1::ResizeTo(int32_t width, int32_t height, const QString& name,
                      TResizeMethod method)
{
    if (!document->Carver())
        return;
    TResizeOrder order = document->ResizeOrder(width, height, method);
    order.afterSeam = resizeAfterSeam;
    // A resize under way is dropped, not waited for, as a read is (ResizeDone).
    DropResize();
    resizing = new TResizeJob(std::move(order), this);
    TResizeJob* const job = resizing;
    connect(job, &TResizeJob::Finished, this, [this, job, name] { ResizeDone(job, name); });
    setCursor(Qt::BusyCursor);
    // Asked at each of the status line's ticks; the job may have gone by then (a load that
    // began meanwhile keeps the line busy after the resize's end).
    status->WorkStarted(tr("Resizing to %1 \u00d7 %2\u2026").arg(width).arg(height),
                        [job = QPointer<TResizeJob>(job)] {
                            return job ? ResizeProgress(job->Seams()) : QString();
                        });
}

void TForm1::ResizeDone(TResizeJob* job, const QString& name)
{
    job->deleteLater();   // its work has ended: it goes without a wait
    if (job != resizing)
        return;   // replaced by a later resize, stopped, or its picture has gone
    DropResize();
    // Take throws what the carve threw. An Undo meanwhile may have put another picture in use:
    // the result is not for it.
    Guarded([&] { document->UseResized(job->order, job->Take(), name); });
    emit ResizeEnded();
}

void TForm1::DropResize()
{
    if (!resizing)
        return;
    resizing->Cancel();
    resizing = nullptr;
    if (!loading) {
        unsetCursor();
        status->LoadingEnded();
    }
}

void TForm1::ShowBusy(bool busy)
{
    if (busy) {
        setCursor(Qt::BusyCursor);   // busy, but still answering: not the wait cursor
        status->LoadingStarted(loading->fileName);
    } else {
        unsetCursor();
        status->LoadingEnded();
    }
}

void TForm1::OpenCommandLine(const std::vector<std::string>& arguments)
{
    // A command line that is wrong is said in the error box, and the window starts empty.
    Guarded([&] {
        const TWindowArguments given = ReadWindowArguments(arguments);
        if (given.threads)   // before the first carver is made, the loaded picture's
            UseCarverSearchLanes(*given.threads);
        if (!given.picture.empty())
            BeginLoad(given.picture);
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::string file = DraggedFile(event->mimeData());
    if (file.empty())
        return;
    event->acceptProposedAction();
    Guarded([&] {
        if (ResultMayGo())
            BeginLoad(file);
    });
}
