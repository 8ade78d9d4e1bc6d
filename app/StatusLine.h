#pragma once
// The status line under trackX and the window's title. While a picture is in use the title
// names its file, and the line says the file, the picture's current size, the seams removed and,
// during a long request, how far the worker has got; the view's refreshes bring it up to date,
// and between them, during a long request, a timer does. Where the line is too short for all
// that (a small window), it drops the file's name, and then says the size and the seams removed
// in a few figures. While the view does not fit the picture, the line says its zoom as well.
// While a file is read the line says so instead. After a Save the line says
// what was written, until the picture in use changes.
#include <cstdint>
#include <functional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/PictureWriter.h"

class QLabel;
class QWidget;
class TSeamCarver;
struct TStatusForms;

// What the status line reports on: the carver in use (null without a picture) and the seams
// handed to it since the last Load or Reset, in each direction.
struct TCarvingShown {
    TSeamCarver* carver;
    int32_t columnsAsked;
    int32_t rowsAsked;
    // An animation's frame in the view (0 the first) and how many it has; 1 for a picture.
    int32_t frameShown = 0;
    int32_t frames = 1;
    // The view's zoom (view pixels a picture pixel spans), 0 while it fits the picture.
    double zoom = 0;
};

class TStatusLine : public QObject {
public:
    // Writes into line and window's title, which is programTitle alone without a picture; both
    // must outlive the status line. carving is asked on each refresh.
    TStatusLine(QWidget& window, QLabel& line, const char* programTitle,
                std::function<TCarvingShown()> carving);

    // A picture read from fileName is in use: the title and the line name it, and the timer
    // reads the carver from now on.
    void Opened(const std::string& fileName);
    // The picture goes: the timer stops and the title is the program's alone.
    void Closed();
    // A file is being read: the line says so, until LoadingEnded.
    void LoadingStarted(const std::string& fileName);
    // Other work under way (a resize): the line says text until LoadingEnded, and after it,
    // refreshed as the carver's progress is (each tick), what progress says, if anything.
    void WorkStarted(const QString& text, std::function<QString()> progress = {});
    void LoadingEnded();
    // fileName was written from the picture in use, width x height pixels: the line says so
    // while the picture in use keeps that size, and, when an animation's further frames could
    // not go into the file's format, that only its first frame was written; when its
    // transparency could not, that it was flattened onto white.
    void Saved(const std::string& fileName, int32_t width, int32_t height,
               const TPictureWritten& written = {});

    // The line's whole text for the picture in use; empty without one.
    QString Text();
    void Refresh();
    // Called at each of the timer's ticks after the line is refreshed: the window's glance at
    // the view during a long request.
    std::function<void()> ticked;
    // One tick of the timer: the line refreshed, then ticked called.
    void Tick();
    // The timer stops for good, and ticks come only from Tick: for a test that ticks at the
    // moments it chooses, whatever the machine's speed.
    void TickByHand();

protected:
    // The line's width changed: the form that fits it is chosen again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStatusForms Forms();

    QWidget& window;
    QLabel& line;
    const char* const programTitle;
    const std::function<TCarvingShown()> carving;
    // The file in use, as shown in the title and the line; empty before the first Load.
    QString shownName;
    bool loading = false;
    // The work under way, and how far it has got.
    QString workText;
    std::function<QString()> workProgress;
    // What the last Save wrote, and the size of the picture it was written from; empty when
    // there is nothing to say.
    QString savedNotice;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
    QTimer timer;
    bool tickingByHand = false;
};
