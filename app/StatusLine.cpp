#include "StatusLine.h"

#include <mutex>
#include <utility>

#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "carver/seamCarver.h"

namespace {
// Often enough that a long request visibly moves on (five times a second); a tick never waits
// for a seam under way.
constexpr int statusInterval = 200;   // milliseconds

QString NameOf(const std::string& fileName)
{
    return QFileInfo(QString::fromStdString(fileName)).fileName();
}

QString Plural(int32_t count, const char* one, const char* many)
{
    return QString("%1 %2").arg(count).arg(count == 1 ? one : many);
}
}  // namespace

TStatusLine::TStatusLine(QWidget& window, QLabel& line, const char* programTitle,
                         std::function<TCarvingShown()> carving)
    : window(window), line(line), programTitle(programTitle), carving(std::move(carving))
{
    timer.setInterval(statusInterval);
    connect(&timer, &QTimer::timeout, this, [this] {
        Refresh();
        if (ticked)
            ticked();
    });
}

void TStatusLine::Opened(const std::string& fileName)
{
    shownName = NameOf(fileName);
    savedNotice.clear();
    window.setWindowTitle(QString("%1 - %2").arg(shownName, programTitle));
    Refresh();
    timer.start();
}

void TStatusLine::Closed()
{
    timer.stop();
    shownName.clear();
    savedNotice.clear();
    window.setWindowTitle(programTitle);
}

void TStatusLine::LoadingStarted(const std::string& fileName)
{
    loading = true;
    line.setText(QString("Loading %1\u2026").arg(NameOf(fileName)));
}

void TStatusLine::LoadingEnded()
{
    loading = false;
    Refresh();
}

void TStatusLine::Saved(const std::string& fileName, int32_t width, int32_t height)
{
    savedNotice = QString("Saved %1 (%2 x %3)").arg(NameOf(fileName)).arg(width).arg(height);
    savedWidth = width;
    savedHeight = height;
    Refresh();
}

QString TStatusLine::Text()
{
    const TCarvingShown shown = carving();
    if (!shown.carver)
        return {};
    // Only tried: the worker holds the lock for a whole seam (a Reset pass on a photograph takes
    // longer), and the status line is not worth a pause of the window. During a long request
    // the worker holds it nearly all the time, so the counters then come without it.
    std::unique_lock hold(shown.carver->carverLock, std::try_to_lock);
    const TCarverState state =
        hold.owns_lock() ? shown.carver->State() : shown.carver->Progress();
    const int32_t columns = state.removedColumns;
    const int32_t rows = state.removedRows;
    // Until the picture changes, a Save is what the user wants to hear about.
    if (!savedNotice.isEmpty() && !state.resetPending && state.columns == savedWidth &&
        state.rows == savedHeight)
        return savedNotice;
    savedNotice.clear();
    QString text = QString("%1    %2 \u00d7 %3 pixels    %4 and %5 removed")
                       .arg(shownName)
                       .arg(state.columns)
                       .arg(state.rows)
                       .arg(Plural(columns, "column", "columns"), Plural(rows, "row", "rows"));
    // A request under way: how many of the seams asked for since the last Load or Reset are
    // done, in each direction that still has some to do.
    QStringList progress;
    if (!state.resetPending && columns < shown.columnsAsked)
        progress << QString("%1 of %2 columns").arg(columns).arg(shown.columnsAsked);
    if (!state.resetPending && rows < shown.rowsAsked)
        progress << QString("%1 of %2 rows").arg(rows).arg(shown.rowsAsked);
    if (!progress.isEmpty())
        text += "    carving: " + progress.join(", ");
    return text;
}

void TStatusLine::Refresh()
{
    if (loading)
        return;   // the line says what is being loaded
    line.setText(Text());
}
