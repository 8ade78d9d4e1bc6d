#include "StatusLine.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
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

QString Translated(const char* source, int32_t count = -1)
{
    return QCoreApplication::translate("TStatusLine", source, nullptr, count);
}

constexpr const char* gap = "    ";

// 100 %, 156 %, and a tenth below 10 %: the wheel's quarter steps go down to 3.1 %.
QString ZoomPercent(double zoom)
{
    const double percent = zoom * 100;
    return Translated(QT_TRANSLATE_NOOP("TStatusLine", "%1 %"))
        .arg(percent, 0, 'f', percent < 10 ? 1 : 0);
}
}  // namespace

// The line's text in its forms, longest first: the whole of it, then without the file's name
// (the title still names it), then the picture's size and what was removed in a few figures.
struct TStatusForms {
    QString full;
    QString unnamed;
    QString brief;
};

TStatusLine::TStatusLine(QWidget& window, QLabel& line, const char* programTitle,
                         std::function<TCarvingShown()> carving)
    : window(window), line(line), programTitle(programTitle), carving(std::move(carving))
{
    timer.setInterval(statusInterval);
    connect(&timer, &QTimer::timeout, this, &TStatusLine::Tick);
    line.installEventFilter(this);
}

void TStatusLine::Opened(const std::string& fileName)
{
    shownName = NameOf(fileName);
    savedNotice.clear();
    window.setWindowTitle(QString("%1 - %2").arg(shownName, programTitle));
    Refresh();
    if (!tickingByHand)
        timer.start();
}

void TStatusLine::Tick()
{
    Refresh();
    if (ticked)
        ticked();
}

void TStatusLine::TickByHand()
{
    tickingByHand = true;
    timer.stop();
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
    WorkStarted(
        Translated(QT_TRANSLATE_NOOP("TStatusLine", "Loading %1\u2026")).arg(NameOf(fileName)));
}

void TStatusLine::WorkStarted(const QString& text, std::function<QString()> progress)
{
    loading = true;
    workText = text;
    workProgress = std::move(progress);
    line.setText(text);
}

void TStatusLine::LoadingEnded()
{
    loading = false;
    workText.clear();
    workProgress = nullptr;
    Refresh();
}

void TStatusLine::Saved(const std::string& fileName, int32_t width, int32_t height,
                        const TPictureWritten& written)
{
    const QString name = NameOf(fileName);
    savedNotice = Translated(QT_TRANSLATE_NOOP("TStatusLine", "Saved %1 (%2 x %3)"))
                      .arg(name)
                      .arg(width)
                      .arg(height);
    // The notes seamcarve writes on stderr (FramesDroppedNote, TransparencyFlattenedNote), in
    // the window's language.
    QStringList notes;
    if (written.FramesDropped())
        notes << Translated(QT_TRANSLATE_NOOP("TStatusLine",
                                              "\"%1\" holds a single picture: only the "
                                              "first of %2 frames was written"))
                     .arg(name)
                     .arg(written.framesGiven);
    if (written.transparencyFlattened)
        notes << Translated(
                     QT_TRANSLATE_NOOP("TStatusLine",
                                       "\"%1\" holds no transparency: it was flattened onto white"))
                     .arg(name);
    if (!notes.isEmpty())
        savedNotice += Translated(QT_TRANSLATE_NOOP("TStatusLine", ": ")) +
                       notes.join(Translated(QT_TRANSLATE_NOOP("TStatusLine", "; ")));
    savedWidth = width;
    savedHeight = height;
    Refresh();
}

QString TStatusLine::Text()
{
    return Forms().full;
}

TStatusForms TStatusLine::Forms()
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
        return {savedNotice, savedNotice, savedNotice};
    savedNotice.clear();
    const QString size = QString("%1 \u00d7 %2").arg(state.columns).arg(state.rows);
    QString text = Translated(QT_TRANSLATE_NOOP("TStatusLine", "%1 pixels")).arg(size) + gap +
                   Translated(QT_TRANSLATE_NOOP("TStatusLine", "%1 and %2 removed"))
                       .arg(Translated(QT_TRANSLATE_N_NOOP("TStatusLine", "%n column(s)"), columns),
                            Translated(QT_TRANSLATE_N_NOOP("TStatusLine", "%n row(s)"), rows));
    if (shown.frames > 1)
        text += gap + Translated(QT_TRANSLATE_NOOP("TStatusLine", "frame %1 of %2"))
                          .arg(shown.frameShown + 1)
                          .arg(shown.frames);
    // Fitted, the view's scale is whatever the window's size makes it, and says nothing.
    if (shown.zoom > 0)
        text += gap + Translated(QT_TRANSLATE_NOOP("TStatusLine", "zoom %1")).arg(ZoomPercent(shown.zoom));
    QString brief = size + QString(" (\u2212%1, \u2212%2)").arg(columns).arg(rows);
    // A request under way: how many of the seams asked for since the last Load or Reset are
    // done, in each direction that still has some to do.
    QStringList progress;
    if (!state.resetPending && columns < shown.columnsAsked)
        progress << Translated(QT_TRANSLATE_NOOP("TStatusLine", "%1 of %2 columns"))
                        .arg(columns)
                        .arg(shown.columnsAsked);
    if (!state.resetPending && rows < shown.rowsAsked)
        progress << Translated(QT_TRANSLATE_NOOP("TStatusLine", "%1 of %2 rows"))
                        .arg(rows)
                        .arg(shown.rowsAsked);
    if (!progress.isEmpty()) {
        text += gap + Translated(QT_TRANSLATE_NOOP("TStatusLine", "carving: %1"))
                          .arg(progress.join(Translated(QT_TRANSLATE_NOOP("TStatusLine", ", "))));
        const int64_t asked = int64_t(shown.columnsAsked) + shown.rowsAsked;
        brief += QString(" %1 %").arg((int64_t(columns) + rows) * 100 / asked);
    }
    return {shownName + gap + text, text, brief};
}

void TStatusLine::Refresh()
{
    if (loading) {
        // The line says what is being loaded or carved, and how far a carve has got.
        const QString progress = workProgress ? workProgress() : QString();
        if (!progress.isEmpty())
            line.setText(line.fontMetrics().elidedText(workText + gap + progress, Qt::ElideRight,
                                                       line.contentsRect().width()));
        return;
    }
    // The longest form that fits the line, which is shorter in a small window.
    const TStatusForms forms = Forms();
    const QFontMetrics metrics = line.fontMetrics();
    const int32_t room = line.contentsRect().width();
    for (const QString& form : {forms.full, forms.unnamed})
        if (metrics.horizontalAdvance(form) <= room) {
            line.setText(form);
            return;
        }
    line.setText(metrics.elidedText(forms.brief, Qt::ElideRight, room));
}

bool TStatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &line && event->type() == QEvent::Resize && !loading)
        Refresh();
    return false;
}
