// Long requests on the real window: the status line and the view follow the work while the
// worker holds the carver's lock seam after seam, and Escape stops the requests after the seam
// under way, the sliders then showing what was done.
#include <QLabel>
#include <QTest>

#include <future>
#include <set>
#include <string>
#include <thread>

#include "MarkingWindow.h"
#include "app/StatusLine.h"
#include "support/Pictures.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

namespace {

class WindowProgress : public MarkingWindow {
protected:
    int32_t Removed() const { return form->carver->Progress().removedColumns; }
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
        TLockHold hold(*form->carver);
        form->carver->RemoveColumnSeam();   // the worker is idle: nobody else carves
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
// moving on several times and the view has glanced at it.
TEST_F(WindowProgress, ALongRequestShowsItsWorkBeforeItEnds)
{
    // Wide, so that the request is long (about 2 s here) while each seam is short. Under a
    // sanitizer a seam takes 10 to 50 times as long: fewer make a request of seconds there too.
    Load(RandomFlatPicture(3000, 500, 13));
    const int64_t updatesBefore = form->PaintView->UpdateCount();
    const int64_t glancesBefore = form->PaintView->GlanceCount();
    form->trackX->SetPosition(sanitized ? 300 : 2990);
    std::set<std::string> seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (form->PaintView->UpdateCount() == updatesBefore)
                seen.insert(form->statusLine->text().toStdString());
            return WorkerIdle(*form->carver);
        },
        120000));
    EXPECT_GE(seen.size(), 3u) << "the status line moved on " << seen.size() << " times";
    EXPECT_GE(form->PaintView->GlanceCount(), glancesBefore + 2);
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + 1);   // the request's own refresh
}

// A person who raises the target again and again while the worker carves (End, key steps): each
// raise queues a request behind the one under way, and the glances and the status line go on
// through all of them, not only through the first.
TEST_F(WindowProgress, TheWorkShowsThroughATargetRaisedSeveralTimes)
{
    Load(RandomFlatPicture(3000, 500, 15));
    // Each request long enough for a few ticks of the status line: a seam here takes about
    // 0.5 ms, some 10 times as long under AddressSanitizer and 80 times under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
    constexpr int32_t step = 40;
#elif defined(__SANITIZE_ADDRESS__)
    constexpr int32_t step = 150;
#else
    constexpr int32_t step = 700;
#endif
    constexpr int32_t raises = 4;
    const int64_t updatesBefore = form->PaintView->UpdateCount();
    const int64_t glancesBefore = form->PaintView->GlanceCount();
    for (int32_t raise = 1; raise <= raises; ++raise)
        form->trackX->SetPosition(raise * step);
    std::set<std::string> seen;
    // Glances seen after the first request's own refresh: the later requests' work.
    int64_t glancesAtFirstRefresh = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            seen.insert(form->statusLine->text().toStdString());
            if (glancesAtFirstRefresh < 0 && form->PaintView->UpdateCount() > updatesBefore)
                glancesAtFirstRefresh = form->PaintView->GlanceCount();
            return WorkerIdle(*form->carver);
        },
        120000));
    EXPECT_EQ(Removed(), raises * step);
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + raises);   // one refresh a request
    EXPECT_GE(seen.size(), 4u) << "the status line moved on " << seen.size() << " times";
    EXPECT_GE(form->PaintView->GlanceCount(), glancesBefore + 3);
    EXPECT_GE(form->PaintView->GlanceCount(), glancesAtFirstRefresh + 2)
        << "the glances stopped after the first request";
}

TEST_F(WindowProgress, EscapeStopsTheRequestsAndTheSlidersShowWhatWasDone)
{
    const TIEBitmap picture = RandomFlatPicture(1600, 900, 14);
    Load(picture);
    form->trackX->SetPosition(1590);
    form->trackY->SetPosition(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Removed() >= 3; }, 60000));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitForWorker(*form));
    const int32_t done = form->carver->State().removedColumns;
    EXPECT_LT(done, 1590);
    EXPECT_EQ(form->trackX->GetPosition(), done);
    EXPECT_EQ(form->lastX, done);
    EXPECT_EQ(form->trackY->GetPosition(), 0);   // the rows' request was dropped unserved
    EXPECT_EQ(form->carver->State().removedRows, 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, done}})));

    // The sliders go on from there, and Undo goes back to before the request.
    form->trackX->SetPosition(done + 4);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->carver->State().removedColumns, done + 4);
    // Three steps: the columns, the rows, the four columns after Escape.
    for (int32_t step = 0; step < 3; ++step)
        QTest::keySequence(form.get(), QKeySequence("Ctrl+Z"));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->lastX, 0);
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
        TLockHold hold(*form->carver);
        form->Button2->click();
        form->trackX->SetPosition(3);   // queued behind the Reset pass
        QTest::keyClick(form.get(), Qt::Key_Escape);
    }
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->carver->State().removedColumns, 0);
    EXPECT_EQ(form->lastX, 0);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    form->trackX->SetPosition(2);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->carver->State().removedColumns, 2);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 2}})));
    EXPECT_TRUE(app.boxes.empty());
}

}  // namespace
