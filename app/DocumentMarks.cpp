// The document's marks: strokes of the brush, "Clear marks", "Protect faces" and "Remove
// object", each on the loaded picture or, on a carved one, through the seam log to the pixels
// as they were loaded, with the carve kept.
#include "CarvingDocument.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "carving/objectRemoval.h"
#include "faces/FaceDetector.h"
#include "platform/Exception.h"

void TCarvingDocument::StrokeStarts()
{
    BeginStep(QCoreApplication::translate("TCarvingDocument", "Brush stroke"));
    strokeChanged = false;
}

bool TCarvingDocument::PaintDisc(QPointF centre, double radius, TMark mark)
{
    // Marks belong to the loaded picture's pixels; on a carved picture they go through the
    // carve to them.
    return Carved() ? PaintCarvedDisc(centre, radius, mark)
                    : marks.PaintDisc(centre, radius, mark);
}

void TCarvingDocument::MarksPainted()
{
    strokeChanged = true;
    if (!Carved())
        marksChanged = true;
}

void TCarvingDocument::StrokeEnds()
{
    if (strokeChanged)
        markedSinceSave = true;
    if (!strokeChanged)
        history.DropLast();   // a stroke that changes no mark is no step
    else if (marksChanged && carver)
        RestorePicture();   // hands the marks to the carver, which begins again
    else
        screen.seamsChanged();   // the carve stays; its next seams steer by the marks
    screen.commandsChanged();
}

void TCarvingDocument::ClearMarks()
{
    if (!carver || (!marks.Any(Protected) && !marks.Any(Removed)))
        return;
    BeginStep(QCoreApplication::translate("TCarvingDocument", "Clear marks"));
    marks.Reset(marks.Width(), marks.Height());
    markedSinceSave = true;
    if (Carved()) {
        carver->ClearMarksInUse();   // the carve stays; its next Reset has no masks
        masksBehind = true;
        screen.repaintMarks();
        screen.commandsChanged();
        return;
    }
    marksChanged = true;
    RestorePicture();   // the carver forgets them from the loaded picture on
}

int32_t TCarvingDocument::ProtectFaces()
{
    if (!carver)
        return 0;
    const std::vector<TFaceBox> faces = FindFaces(*pristineCopy);
    if (faces.empty())
        return 0;
    TPixelMask found;
    MarkFaces(found, pristineCopy->GetWidth(), pristineCopy->GetHeight(), faces);
    BeginStep(QCoreApplication::translate("TCarvingDocument", "Protect faces"));
    marks.MarkAll(found, Protected);
    markedSinceSave = true;
    if (Carved()) {
        MarkCarved(found, Protected);   // the carve stays
    } else {
        marksChanged = true;
        RestorePicture();   // the marks refer to the loaded picture, as painted ones do
    }
    return int32_t(faces.size());
}

TRemoval TCarvingDocument::RemoveObject(bool keepSize)
{
    if (marksChanged)
        RestorePicture();
    if (!marks.Any(Removed))
        return TRemoval::NothingMarked;
    // With the size kept, from the loaded picture as a Resize, as seamcarve --remove with the
    // size before the removal as its --width and --height: the object out, then seams in until
    // that size is back.
    if (keepSize)
        return TRemoval::Resizing;
    BeginStep(QCoreApplication::translate("TCarvingDocument", "Remove object"));
    removingObject = true;
    removalDirection.reset();
    ContinueRemoval();
    return TRemoval::Started;
}

void TCarvingDocument::ContinueRemoval()
{
    if (!removingObject || !carver)
        return;
    TMarkedLines lines;
    if (lastX == 0 && lastY == 0) {
        lines = MarkedLinesOf(marks.Mask(Removed));   // nothing carved: the marks as painted
    } else {
        TLockHold hold(*carver);
        // Not yet: the worker has not carved all that was asked, and will refresh again.
        const TCarverState state = carver->State();
        if (state.resetPending || state.removedColumns != lastX || state.removedRows != lastY)
            return;
        lines = carver->MarkedLines();
    }
    if (lines.pixels == 0) {
        removingObject = false;
        return;
    }
    int32_t seams = 0;
    if (!removalDirection) {
        // The rule of every front end (carving/objectRemoval.h): the fewest seams, found on a
        // copy of the carver, which the worker then takes out as a slider's request, the very
        // same seams, so that Reset and the sliders go on as before.
        try {
            const TObjectRemoved plan = ObjectSeams(*carver->Snapshot(), "the Remove brush");
            removalDirection = plan.direction;
            seams = plan.seams;
        } catch (const Exception&) {
            // Not without the whole picture: the way the rule tries first, as far as the slider
            // goes, and the box below says what is left.
            removalDirection = FirstObjectDirection(lines);
            seams = SeamsAtLeast(lines, *removalDirection);
        }
    } else {
        // Left after the seams planned, as a slider's end may leave it: at least what the marks
        // still need.
        seams = SeamsAtLeast(lines, *removalDirection);
    }
    const bool columns = *removalDirection == TSeamDirection::Columns;
    const int32_t limit = columns ? columnLimit : rowLimit;
    const int32_t last = columns ? lastX : lastY;
    if (last >= limit) {
        removingObject = false;
        const char* const why =
            columns ? QT_TRANSLATE_NOOP("TCarvingDocument",
                                        "The marked object cannot be removed whole: the picture "
                                        "can get no narrower, and %1 marked pixels are left.")
                    : QT_TRANSLATE_NOOP("TCarvingDocument",
                                        "The marked object cannot be removed whole: the picture "
                                        "can get no lower, and %1 marked pixels are left.");
        throw Exception(
            QCoreApplication::translate("TCarvingDocument", why).arg(lines.pixels).toStdString());
    }
    // As a person would move the slider: Reset and the sliders go on as before.
    AskSeams(*removalDirection, int32_t(std::min<int64_t>(int64_t(last) + std::max(seams, 1), limit)),
             false);
    screen.seamsMoved();
}

bool TCarvingDocument::PaintCarvedDisc(QPointF centre, double radius, TMark mark)
{
    TLockHold hold(*carver);
    const TCarverState state = carver->State();
    if (state.resetPending) {
        // The pixels stand where they were loaded, and the Reset pass has yet to take masks.
        const bool changed = marks.PaintDisc(centre, radius, mark);
        if (changed)
            carver->SetMasks(marks.Mask(Protected), marks.Mask(Removed));
        return changed;
    }
    const TSeamLog& seams = carver->Seams();
    const int32_t lastRow = carver->lastRow;
    std::vector<TSurfacePoint> points;
    bool changed = false;
    // The picture in use only: the black bands have no pixel to mark.
    ForDiscRuns(centre, radius, carver->width, state.rows,
                [&](int32_t row, int32_t left, int32_t right) {
                    for (int32_t column = std::max(left, state.removedColumns); column <= right;
                         ++column) {
                        const TSurfacePoint now{lastRow - row, column};
                        const TSurfacePoint loaded = seams.ToLoaded(now);
                        changed = marks.Set(lastRow - loaded.row, loaded.column, mark) || changed;
                        points.push_back(now);
                    }
                });
    if (!changed)
        return false;
    carver->MarkInUse(points, mark);
    masksBehind = true;
    return true;
}

void TCarvingDocument::MarkCarved(const TPixelMask& mask, TMark mark)
{
    TLockHold hold(*carver);
    if (carver->State().resetPending) {
        carver->SetMasks(marks.Mask(Protected), marks.Mask(Removed));
        return;
    }
    const TSeamLog& seams = carver->Seams();
    const int32_t lastRow = carver->lastRow;
    std::vector<TSurfacePoint> points;
    for (int32_t row = 0; row < mask.height; ++row)
        for (int32_t column = 0; column < mask.width; ++column)
            if (mask.marks[size_t(row) * size_t(mask.width) + size_t(column)])
                if (const auto now = seams.FromLoaded({lastRow - row, column}))
                    points.push_back(*now);
    carver->MarkInUse(points, mark);
    masksBehind = true;
    screen.repaintMarks();
    screen.commandsChanged();
}
