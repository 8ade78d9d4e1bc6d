// Long requests on the real window: the status line and the view follow the work while the
// worker holds the carver's lock seam after seam, and Escape stops the requests after the seam
// under way, the sliders then showing what was done.
#include <QLabel>
#include <QTest>

#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "MarkingWindow.h"
#include "app/ResizeDialog.h"
#include "app/StatusLine.h"
#include "support/Pictures.h"
#include "support/SeamGate.h"

namespace {

class WindowProgress : public MarkingWindow {
protected:
    int32_t Removed() const { return form->Document().Carver()->Progress().removedColumns; }
};

// The cause of a status line that froze: it only tried the lock, which the worker holds nearly
// all the time during a long request. Here another thread holds it, as the worker would, after
// a seam the line has not shown yet.
TEST_F(WindowProgress, StatusLineReadsTheCountersWhileTheLockIsHeld)
{
    Load(RandomFlatPicture(80, 40, 12));
    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));
    ASSERT_NE(form->status->Text().indexOf("5 columns"), -1);

    std::promise<void> seamDone;
    std::promise<void> release;
    std::thread worker([&] {
        TLockHold hold(*form->Document().Carver());
        form->Document().Carver()->RemoveColumnSeam();   // the worker is idle: nobody else carves
        seamDone.set_value();
        release.get_future().wait();
    });
    seamDone.get_future().wait();
    const QString text = form->status->Text();
    release.set_value();
    worker.join();
    EXPECT_NE(text.indexOf("6 columns"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("74 \u00d7 40"), -1) << text.toStdString();
}

// One request of many seams: before its one refresh at the end, the status line has shown it
// moving on at each tick and the view has glanced at it. The worker is held at chosen seams
// and the status line ticked there, so that the test sees the request under way on any machine.
TEST_F(WindowProgress, ALongRequestShowsItsWorkBeforeItEnds)
{
    Load(RandomFlatPicture(200, 60, 13));
    form->status->TickByHand();
    TSeamGate gate(*form->Document().Carver());
    const int64_t updatesBefore = form->PaintView->UpdateCount();
    const int64_t glancesBefore = form->PaintView->GlanceCount();
    const int32_t holds[] = {10, 40, 70};
    gate.HoldAt(holds[0]);
    form->trackX->SetPosition(100);
    std::set<std::string> seen;
    for (size_t hold = 0; hold < std::size(holds); ++hold) {
        SCOPED_TRACE(holds[hold]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Held(); }, 120000));
        form->status->Tick();
        const QString text = form->status->Text();
        EXPECT_NE(text.indexOf(QString("carving: %1 of 100 columns").arg(holds[hold])), -1)
            << text.toStdString();
        seen.insert(form->statusLine->text().toStdString());
        EXPECT_EQ(form->PaintView->GlanceCount(), glancesBefore + int64_t(hold) + 1);
        EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore);   // not refreshed yet
        gate.Release(hold + 1 < std::size(holds) ? holds[hold + 1] : -1);
    }
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(seen.size(), std::size(holds)) << "the status line did not move on at every tick";
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + 1);   // the request's own refresh
    EXPECT_EQ(Removed(), 100);
}

// A person who raises the target again and again while the worker carves (End, key steps): each
// raise queues a request behind the one under way, and the glances and the status line go on
// through all of them, not only through the first. The worker is held in the middle of each.
TEST_F(WindowProgress, TheWorkShowsThroughATargetRaisedSeveralTimes)
{
    Load(RandomFlatPicture(300, 60, 15));
    form->status->TickByHand();
    TSeamGate gate(*form->Document().Carver());
    constexpr int32_t step = 50;
    constexpr int32_t raises = 4;
    const int64_t updatesBefore = form->PaintView->UpdateCount();
    const int64_t glancesBefore = form->PaintView->GlanceCount();
    gate.HoldAt(step / 2);
    for (int32_t raise = 1; raise <= raises; ++raise)
        form->trackX->SetPosition(raise * step);
    for (int32_t request = 0; request < raises; ++request) {
        const int32_t held = request * step + step / 2;
        SCOPED_TRACE(held);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Held(); }, 120000));
        form->status->Tick();
        const QString text = form->status->Text();
        EXPECT_NE(text.indexOf(QString("carving: %1 of %2 columns").arg(held).arg(raises * step)),
                  -1)
            << text.toStdString();
        EXPECT_EQ(form->PaintView->GlanceCount(), glancesBefore + request + 1)
            << "no glance in request " << request + 1;
        // The requests before this one have had their refresh, this one not yet.
        EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + request);
        gate.Release(request + 1 < raises ? held + step : -1);
    }
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(Removed(), raises * step);
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + raises);   // one refresh a request
}

// Escape with the worker held after its third seam: the requests stop after that seam, the
// rows' request is dropped unserved, and the sliders show what was done.
TEST_F(WindowProgress, EscapeStopsTheRequestsAndTheSlidersShowWhatWasDone)
{
    const TIEBitmap picture = RandomFlatPicture(400, 300, 14);
    Load(picture);
    TSeamGate gate(*form->Document().Carver());
    gate.HoldAt(3);
    form->trackX->SetPosition(390);
    // The rows are asked for once the worker is held in the columns' request: asked at once,
    // they could reach a worker that has not yet woken, which would serve them first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Held(); }, 120000));
    form->trackY->SetPosition(200);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    gate.Release();
    ASSERT_TRUE(WaitForWorker(*form));
    const int32_t done = form->Document().Carver()->State().removedColumns;
    EXPECT_EQ(done, 3);
    EXPECT_EQ(form->trackX->GetPosition(), done);
    EXPECT_EQ(form->Document().ColumnsAsked(), done);
    EXPECT_EQ(form->trackY->GetPosition(), 0);   // the rows' request was dropped unserved
    EXPECT_EQ(form->Document().Carver()->State().removedRows, 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, done}})));

    // The sliders go on from there, and Undo goes back to before the request.
    form->trackX->SetPosition(done + 4);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->State().removedColumns, done + 4);
    // Three steps: the columns, the rows, the four columns after Escape.
    for (int32_t step = 0; step < 3; ++step)
        QTest::keySequence(form.get(), QKeySequence("Ctrl+Z"));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    EXPECT_TRUE(app.boxes.empty());
}

// Escape while a Reset pass is still to run drops the requests queued behind it: the sliders
// then show what the carver will have removed, none, and carving goes on from there.
TEST_F(WindowProgress, EscapeBeforeTheResetPassPutsTheSlidersBack)
{
    const TIEBitmap picture = RandomFlatPicture(80, 40, 15);
    Load(picture);
    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));
    {
        // Held here, the lock keeps the worker from beginning its Reset pass meanwhile.
        TLockHold hold(*form->Document().Carver());
        form->Button2->click();
        form->trackX->SetPosition(3);   // queued behind the Reset pass
        QTest::keyClick(form.get(), Qt::Key_Escape);
    }
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->State().removedColumns, 0);
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    form->trackX->SetPosition(2);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->State().removedColumns, 2);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 2}})));
    EXPECT_TRUE(app.boxes.empty());
}

// A Resize carves on a thread and a carver of its own, which the sliders' progress never saw:
// the status line said "Resizing to ..." alone until the end. It now says how many of the seams
// are done at each tick, those taken out to shrink it and those found to widen it alike; the
// carve is held at chosen seams so that any machine shows it.
class ResizeProgress : public WindowProgress, public testing::WithParamInterface<int32_t> {};

TEST_P(ResizeProgress, AResizeShowsHowFarItHasGot)
{
    const int32_t width = GetParam();   // of a picture 200 wide: 50 seams either way
    Load(RandomFlatPicture(200, 40, 16));
    form->status->TickByHand();
    TSeamGate gate;
    form->resizeAfterSeam = gate.ProgressHook();
    const int32_t holds[] = {10, 35};
    gate.HoldAt(holds[0]);
    form->ResizeButton->click();
    TResizeDialog* const dialog = form->resizeDialog;
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->keepProportions->setChecked(false);
    dialog->widthBox->setValue(width);
    QTest::keyClick(dialog->widthBox, Qt::Key_Return);
    std::set<std::string> seen;
    for (size_t hold = 0; hold < std::size(holds); ++hold) {
        SCOPED_TRACE(holds[hold]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Held(); }, 120000));
        form->status->Tick();
        const QString text = form->statusLine->text();
        EXPECT_TRUE(text.startsWith(QString("Resizing to %1 \u00d7 40\u2026").arg(width)))
            << text.toStdString();
        EXPECT_NE(text.indexOf(QString("carving: %1 of 50 seams").arg(holds[hold])), -1)
            << text.toStdString();
        seen.insert(text.toStdString());
        gate.Release(hold + 1 < std::size(holds) ? holds[hold + 1] : -1);
    }
    ASSERT_TRUE(WaitForResize(*form));
    EXPECT_EQ(seen.size(), std::size(holds));
    EXPECT_NE(form->statusLine->text().indexOf(QString("%1 \u00d7 40 pixels").arg(width)), -1)
        << form->statusLine->text().toStdString();
    EXPECT_EQ(form->statusLine->text().indexOf("Resizing"), -1);
}

INSTANTIATE_TEST_SUITE_P(NarrowerAndWider, ResizeProgress, testing::Values(150, 250),
                         [](const auto& info) {
                             return info.param < 200 ? "Narrower" : "Wider";
                         });

}  // namespace
