// The window's road from a load through the sliders to Reset, on the real widgets offscreen,
// with the real worker; the view's pixels are checked against a carver driven directly.
#include <QPushButton>

#include "platform/OpenImageEnDialog.h"
#include "WindowHarness.h"

namespace {
class WindowCarving : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    // Loads picture through the window's Load handler, the dialog answered with its file.
    void Load(const TIEBitmap& picture, const QString& name = "picture.png")
    {
        ASSERT_TRUE(LoadThroughTheDialog(*form, folder.Save(picture, name)));
        ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
        ASSERT_TRUE(WaitForWorker(*form));
    }
};

TEST_F(WindowCarving, BeforeAnyLoadSlidersAndResetDoNothing)
{
    form->trackX->SetPosition(300);
    form->trackY->SetPosition(7);
    form->Button2->click();
    QTest::keyClick(form->trackX, Qt::Key_Right);

    EXPECT_EQ(form->Document().Carver(), nullptr);
    EXPECT_EQ(form->Document().Pristine(), nullptr);
    EXPECT_EQ(form->trackX->GetPosition(), 301);   // moved, and nobody answered
    EXPECT_EQ(form->trackY->GetPosition(), 7);
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->Document().RowsAsked(), 0);
    EXPECT_EQ(form->PaintView->UpdateCount(), 0);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(WindowCarving, LoadSetsLimitsAndQueuesNothingEvenWithSlidersAboveThem)
{
    const TIEBitmap first = RandomFlatPicture(640, 480, 1);
    form->trackX->SetPosition(500);   // above nothing yet: the design's maxima are 500 and 10
    form->trackY->SetPosition(10);
    Load(first);
    EXPECT_EQ(form->trackX->GetMax(), 630);
    EXPECT_EQ(form->trackY->GetMax(), 470);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    EXPECT_EQ(form->trackY->GetPosition(), 0);

    // Carve, so that both sliders stand above the next picture's maxima (90 and 40); no more
    // than that, since the wait below is long under ThreadSanitizer.
    form->trackX->SetPosition(120);
    form->trackY->SetPosition(60);
    ASSERT_TRUE(WaitForWorker(*form));
    const int64_t updatesBefore = form->PaintView->UpdateCount();

    const TIEBitmap second = RandomFlatPicture(100, 50, 2);
    Load(second, "second.png");
    EXPECT_EQ(form->trackX->GetMax(), 90);
    EXPECT_EQ(form->trackY->GetMax(), 40);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    EXPECT_EQ(form->trackY->GetPosition(), 0);
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->Document().RowsAsked(), 0);
    // The load's own refresh and nothing else: no request reached the new worker.
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + 1);
    EXPECT_EQ(form->Document().Carver()->removedColumns, 0);
    EXPECT_EQ(form->Document().Carver()->removedRows, 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(second)));
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(second)));
}

TEST_F(WindowCarving, ForwardMovesCarveWhatTheCarverAloneCarves)
{
    const TIEBitmap picture = RandomFlatPicture(64, 48, 3);
    Load(picture);
    const int64_t updatesBefore = form->PaintView->UpdateCount();

    form->trackX->SetPosition(7);
    EXPECT_EQ(form->Document().ColumnsAsked(), 7);
    form->trackX->SetPosition(12);
    EXPECT_EQ(form->Document().ColumnsAsked(), 12);
    ASSERT_TRUE(WaitForWorker(*form));

    EXPECT_EQ(form->Document().Carver()->removedColumns, 12);
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + 2);   // one refresh per request
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 12}})));
    // What is painted is what was carved.
    EXPECT_EQ(form->PaintView->Snapshot().pixel(0, 0), qRgb(0, 0, 0));   // the left band
}

TEST_F(WindowCarving, DraggingBackSpringsBackAndRestoresNothing)
{
    const TIEBitmap picture = RandomFlatPicture(64, 48, 4);
    Load(picture);
    form->trackX->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    const PixelRows carved = ViewRows(*form);
    const int64_t updatesBefore = form->PaintView->UpdateCount();

    form->trackX->SetPosition(4);
    EXPECT_EQ(form->trackX->GetPosition(), 12);
    EXPECT_EQ(form->Document().ColumnsAsked(), 12);
    ASSERT_TRUE(WaitForWorker(*form));
    // The spring-back's own notification queued one request of 0: a refresh, no seam.
    EXPECT_EQ(form->PaintView->UpdateCount(), updatesBefore + 1);
    EXPECT_EQ(form->Document().Carver()->removedColumns, 12);
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
}

TEST_F(WindowCarving, MouseDragBackAndTheEndOfADrag)
{
    const TIEBitmap picture = RandomFlatPicture(200, 40, 5);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Load(picture);
    form->trackX->SetPosition(100);
    ASSERT_TRUE(WaitForWorker(*form));
    const PixelRows carved = ViewRows(*form);
    const int64_t updatesBefore = form->PaintView->UpdateCount();

    // Press the handle, drag it to the left end, let go.
    TTrackBar& slider = *form->trackX;
    const QPoint handle = slider.HandleCentre();
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    for (int x = handle.x() - 20; x >= 0; x -= 20)
        QTest::mouseMove(&slider, QPoint(x, handle.y()));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(0, handle.y()));

    EXPECT_EQ(slider.GetPosition(), 100);
    EXPECT_EQ(form->Document().ColumnsAsked(), 100);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->removedColumns, 100);
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_GE(form->PaintView->UpdateCount(), updatesBefore + 1);   // at least the drag's end

    // A press and release without movement is one scroll notification: one request of 0.
    const int64_t beforeClick = form->PaintView->UpdateCount();
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->PaintView->UpdateCount(), beforeClick + 1);
    EXPECT_EQ(form->Document().Carver()->removedColumns, 100);
}

TEST_F(WindowCarving, RowsAndColumnsInterleaved)
{
    const TIEBitmap picture = RandomFlatPicture(50, 40, 6);
    Load(picture);
    const std::vector<CarveStep> steps = {{CarveStep::Rows, 3},
                                          {CarveStep::Columns, 4},
                                          {CarveStep::Rows, 2},
                                          {CarveStep::Columns, 1}};
    int32_t rows = 0;
    int32_t columns = 0;
    for (const CarveStep& step : steps) {
        // Each step waits for the last, so that the order of the seams is the one given.
        if (step.direction == CarveStep::Rows)
            form->trackY->SetPosition(rows += step.seams);
        else
            form->trackX->SetPosition(columns += step.seams);
        ASSERT_TRUE(WaitForWorker(*form));
    }
    EXPECT_EQ(form->Document().Carver()->removedRows, 5);
    EXPECT_EQ(form->Document().Carver()->removedColumns, 5);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, steps)));
    // trackY runs from the top: its position is the rows carved.
    EXPECT_EQ(form->Document().RowsAsked(), 5);
}

TEST_F(WindowCarving, KeysMoveTheSlidersForward)
{
    const TIEBitmap picture = RandomFlatPicture(40, 40, 7);
    Load(picture);
    QTest::keyClick(form->trackY, Qt::Key_Down);   // down is forward on the right-hand slider
    QTest::keyClick(form->trackY, Qt::Key_PageDown);   // a tenth of the slider's 30 rows
    QTest::keyClick(form->trackX, Qt::Key_Right);
    EXPECT_EQ(form->Document().RowsAsked(), 4);
    EXPECT_EQ(form->Document().ColumnsAsked(), 1);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->removedRows, 4);
    EXPECT_EQ(form->Document().Carver()->removedColumns, 1);
}

// A page key takes a tenth of the slider's range, rounded, at least 1 seam, for each picture
// loaded; a press stops at the slider's end.
struct PageCase {
    const char* name;
    int32_t width, height;
    int32_t columnEnd, rowEnd;   // the sliders' ends: 10 pixels are always left
    int32_t columnPage, rowPage;
};

TEST_F(WindowCarving, PageKeysMoveATenthOfTheSlider)
{
    const PageCase cases[] = {
        {"Small", 40, 30, 30, 20, 3, 2},
        {"Tiny", 15, 12, 5, 2, 1, 1},
        {"Larger", 200, 125, 190, 115, 19, 12},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(RandomFlatPicture(c.width, c.height, 9));
        ASSERT_EQ(form->trackX->GetMax(), c.columnEnd);
        ASSERT_EQ(form->trackY->GetMax(), c.rowEnd);
        // Forward: Page Up on the lower slider, Page Down on the right-hand one, as Qt has them.
        QTest::keyClick(form->trackX, Qt::Key_PageUp);
        QTest::keyClick(form->trackY, Qt::Key_PageDown);
        EXPECT_EQ(form->Document().ColumnsAsked(), c.columnPage);
        EXPECT_EQ(form->Document().RowsAsked(), c.rowPage);
        ASSERT_TRUE(WaitForWorker(*form));
        EXPECT_EQ(form->Document().Carver()->removedColumns, c.columnPage);
        EXPECT_EQ(form->Document().Carver()->removedRows, c.rowPage);
        QTest::keyClick(form->trackX, Qt::Key_PageUp);
        EXPECT_EQ(form->Document().ColumnsAsked(), std::min(2 * c.columnPage, c.columnEnd));
        ASSERT_TRUE(WaitForWorker(*form));
    }
}

TEST_F(WindowCarving, ResetRestoresTheLoadedPictureAndCarvingStartsAgainFromIt)
{
    const TIEBitmap picture = RandomFlatPicture(60, 45, 8);
    Load(picture);
    form->trackX->SetPosition(9);
    form->trackY->SetPosition(6);
    ASSERT_TRUE(WaitForWorker(*form));
    ASSERT_FALSE(SamePixels(ViewRows(*form), RowsOf(picture)));

    form->Button2->click();
    EXPECT_TRUE(
        SamePixels(ViewRows(*form), RowsOf(picture)));   // at once, before the worker's pass
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    EXPECT_EQ(form->trackY->GetPosition(), 0);
    EXPECT_EQ(form->trackX->GetMax(), 50);
    EXPECT_EQ(form->trackY->GetMax(), 35);
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->Document().RowsAsked(), 0);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->removedColumns, 0);
    EXPECT_EQ(form->Document().Carver()->removedRows, 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));

    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 5}})));
}

TEST_F(WindowCarving, ResetWhileTheWorkerCarvesLosesNothingOfTheRestoredPicture)
{
    const TIEBitmap picture = RandomFlatPicture(300, 200, 9);
    Load(picture);
    form->trackX->SetPosition(250);   // a long request; Reset comes while it runs
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Carver()->removedColumns, 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
}
}  // namespace
