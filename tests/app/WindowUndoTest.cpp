// Undo and Redo on the real window with its worker: every step a person takes (slider gestures,
// Reset, strokes, the mark tools) goes back and comes again exactly: the view, the carver's
// pixels, energies, weights and counters, the sliders and the status line are what they were.
// And marks painted on a carved picture keep the carve and land on the loaded pixels under the
// brush.
#include <QKeySequence>
#include <QTest>

#include <set>
#include <string>
#include <vector>

#include "MarkingWindow.h"
#include "support/FacePicture.h"
#include "app/StatusLine.h"
#include "carver/carverSnapshot.h"
#include "platform/PictureReader.h"
#include "support/SeamcarveRun.h"

namespace {

class WindowUndo : public MarkingWindow {
protected:
    void Press(const QKeySequence& keys)
    {
        QTest::keySequence(form.get(), keys);
        ASSERT_TRUE(WaitForWorker(*form));
    }
    void Undo() { Press(QKeySequence("Ctrl+Z")); }
    void Redo() { Press(QKeySequence("Ctrl+Y")); }
    void Slide(TTrackBar& slider, int32_t position)
    {
        slider.SetPosition(position);
        ASSERT_TRUE(WaitForWorker(*form));
    }
};

// The window's carver against a never-started one carved straight through steps: the pixels,
// all four tables and the counters, bit for bit, and the sliders where the steps put them.
testing::AssertionResult CarvedAs(TForm1& form, const TIEBitmap& picture,
                                  const std::vector<CarveStep>& steps)
{
    SuspendedCarver reference(picture);
    reference.carver->ResetPass();
    int32_t columns = 0;
    int32_t rows = 0;
    for (const CarveStep& step : steps) {
        for (int32_t seam = 0; seam < step.seams; ++seam) {
            if (step.direction == CarveStep::Columns)
                reference.carver->RemoveColumnSeam();
            else
                reference.carver->RemoveRowSeam();
        }
        (step.direction == CarveStep::Columns ? columns : rows) += step.seams;
    }
    if (form.trackX->GetPosition() != columns || form.trackY->GetPosition() != rows ||
        form.Document().ColumnsAsked() != columns || form.Document().RowsAsked() != rows)
        return testing::AssertionFailure()
               << "sliders at " << form.trackX->GetPosition() << ", " << form.trackY->GetPosition()
               << " (handed over " << form.Document().ColumnsAsked() << ", "
               << form.Document().RowsAsked() << "), not " << columns << ", " << rows;
    TLockHold hold(*form.Document().Carver());
    const TSeamCarver& carver = *form.Document().Carver();
    const TSeamCarver& expected = *reference.carver;
    if (carver.removedColumns != columns || carver.removedRows != rows ||
        carver.minColumnCost != expected.minColumnCost || carver.minRowCost != expected.minRowCost)
        return testing::AssertionFailure() << "counters differ";
    if (auto same = SamePixels(RowsOf(*form.PaintView->GetIEBitmap()), RowsOf(reference.view));
        !same)
        return same;
    for (const auto& [name, table, other] :
         {std::tuple{"energy", &carver.energy, &expected.energy},
          std::tuple{"cumulative", &carver.cumulative, &expected.cumulative},
          std::tuple{"rowSteps", &carver.rowSteps, &expected.rowSteps},
          std::tuple{"columnSteps", &carver.columnSteps, &expected.columnSteps}})
        for (int32_t row = 0; row < carver.height; ++row)
            for (int32_t column = 0; column < carver.width; ++column)
                if ((*table)[row][column] != (*other)[row][column])
                    return testing::AssertionFailure()
                           << name << " differs at " << row << ", " << column;
    return testing::AssertionSuccess();
}

TEST_F(WindowUndo, SliderStepsGoBackAndComeAgainExactly)
{
    const TIEBitmap picture = RandomFlatPicture(70, 50, 5);
    Load(picture);
    EXPECT_FALSE(form->UndoButton->isEnabled());
    EXPECT_FALSE(form->RedoButton->isEnabled());
    std::vector<std::string> statusAfter;
    Slide(*form->trackX, 8);
    statusAfter.push_back(form->status->Text().toStdString());
    Slide(*form->trackY, 5);
    statusAfter.push_back(form->status->Text().toStdString());
    Slide(*form->trackX, 14);
    EXPECT_TRUE(form->UndoButton->isEnabled());
    EXPECT_FALSE(form->RedoButton->isEnabled());

    const CarveStep x8{CarveStep::Columns, 8}, y5{CarveStep::Rows, 5}, x6{CarveStep::Columns, 6};
    Undo();
    EXPECT_TRUE(CarvedAs(*form, picture, {x8, y5}));
    EXPECT_EQ(form->status->Text().toStdString(), statusAfter[1]);
    // Saved now, the picture is what seamcarve writes for those seams.
    const std::string saved = folder.PathOf("undone.png");
    const std::string expected = folder.PathOf("expected.png");
    form->SaveFile(saved);
    const TSeamcarveRun run = RunSeamcarve({QString::fromStdString(folder.PathOf("picture.png")),
                                            QString::fromStdString(expected), "--columns", "8",
                                            "--rows", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(SamePixels(RowsOf(ReadPicture(saved)), RowsOf(ReadPicture(expected))));
    EXPECT_TRUE(form->RedoButton->isEnabled());
    form->UndoButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(CarvedAs(*form, picture, {x8}));
    EXPECT_EQ(form->status->Text().toStdString(), statusAfter[0]);
    Redo();
    EXPECT_TRUE(CarvedAs(*form, picture, {x8, y5}));
    Press(QKeySequence("Ctrl+Shift+Z"));
    EXPECT_TRUE(CarvedAs(*form, picture, {x8, y5, x6}));
    EXPECT_FALSE(form->RedoButton->isEnabled());

    // A new step after an Undo forgets what could be redone; carving goes on from the undone
    // state as if the undone step had never been.
    Undo();
    Slide(*form->trackY, 9);
    EXPECT_FALSE(form->Document().CanRedo());
    EXPECT_TRUE(CarvedAs(*form, picture, {x8, y5, {CarveStep::Rows, 4}}));
    for (int32_t step = 0; step < 3; ++step)
        Undo();
    EXPECT_TRUE(CarvedAs(*form, picture, {}));
    EXPECT_FALSE(form->UndoButton->isEnabled());
    Undo();   // nothing left: nothing happens
    EXPECT_TRUE(CarvedAs(*form, picture, {}));
    EXPECT_TRUE(app.boxes.empty());
}

// The arrows' tooltips name the step each would take back or do again, and read as before
// while there is none.
// The first Undo after a step took a second on a photograph where the later ones took a tenth:
// it copied the carver into fresh memory, since nothing had gone yet whose memory it could take
// over. Undo and Redo now trade places with the state they put back, in its memory: after the
// step's own snapshot, going back and forth maps no further block, and each lands exactly.
TEST_F(WindowUndo, StepsBackAndForthTakeNoFreshMemory)
{
    const TIEBitmap picture = RandomFlatPicture(90, 60, 23);
    Load(picture);
    Slide(*form->trackX, 12);
    Slide(*form->trackY, 5);
    const int64_t mapped = SnapshotBlocksMapped();
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        EXPECT_TRUE(CarvedAs(*form, picture, {{CarveStep::Columns, 12}}));
        Undo();
        EXPECT_TRUE(CarvedAs(*form, picture, {}));
        Redo();
        EXPECT_TRUE(CarvedAs(*form, picture, {{CarveStep::Columns, 12}}));
        Redo();
        EXPECT_TRUE(CarvedAs(*form, picture, {{CarveStep::Columns, 12}, {CarveStep::Rows, 5}}));
    }
    EXPECT_EQ(SnapshotBlocksMapped(), mapped);
}

TEST_F(WindowUndo, TheArrowsNameTheirSteps)
{
    const QString undoNothing = "Undo the last step (Ctrl+Z)";
    const QString redoNothing = "Redo the step undone last (Ctrl+Shift+Z, Ctrl+Y)";
    EXPECT_EQ(form->UndoButton->toolTip(), undoNothing);
    EXPECT_EQ(form->RedoButton->toolTip(), redoNothing);
    const TIEBitmap picture = RandomFlatPicture(60, 40, 8);
    Load(picture);
    Slide(*form->trackX, 6);
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Carve columns (Ctrl+Z)");
    Slide(*form->trackY, 4);
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Carve rows (Ctrl+Z)");
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Reset (Ctrl+Z)");
    EXPECT_EQ(form->RedoButton->toolTip(), redoNothing);
    Undo();
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Carve rows (Ctrl+Z)");
    EXPECT_EQ(form->RedoButton->toolTip(), "Redo Reset (Ctrl+Shift+Z, Ctrl+Y)");
    form->ForwardButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Forward energy (Ctrl+Z)");
    EXPECT_EQ(form->RedoButton->toolTip(), redoNothing);
    ASSERT_TRUE(ResizeThroughTheDialog(*form, 50, 30));
    EXPECT_EQ(form->UndoButton->toolTip(), "Undo Resize (Ctrl+Z)");
    // Through the arrow: the window the dialog went from may not have the keys back yet.
    const auto undo = [&] {
        form->UndoButton->click();
        return WaitForWorker(*form);
    };
    ASSERT_TRUE(undo());
    EXPECT_EQ(form->RedoButton->toolTip(), "Redo Resize (Ctrl+Shift+Z, Ctrl+Y)");
    for (int32_t step = 0; step < 3; ++step)
        ASSERT_TRUE(undo());
    EXPECT_FALSE(form->UndoButton->isEnabled());
    EXPECT_EQ(form->UndoButton->toolTip(), undoNothing);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(WindowUndo, ADragIsOneStepAndASpringBackNone)
{
    const TIEBitmap picture = RandomFlatPicture(200, 30, 6);
    Load(picture);
    TTrackBar& slider = *form->trackX;
    const QPoint handle = slider.HandleCentre();
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    for (int x = handle.x() + 20; x <= handle.x() + 200; x += 20)
        QTest::mouseMove(&slider, QPoint(x, handle.y()));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(handle.x() + 200, handle.y()));
    ASSERT_TRUE(WaitForWorker(*form));
    const int32_t dragged = slider.GetPosition();
    ASSERT_GT(dragged, 20);
    EXPECT_EQ(form->Document().UndoSteps(), 1);

    slider.SetPosition(dragged / 2);   // springs back: nothing to undo
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().UndoSteps(), 1);
    Undo();
    EXPECT_TRUE(CarvedAs(*form, picture, {}));
}

TEST_F(WindowUndo, ResetAndRemoveObjectAreOneStepEach)
{
    const TIEBitmap picture = RandomFlatPicture(60, 40, 7);
    Load(picture);
    Slide(*form->trackX, 12);
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    // (The Reset pass leaves the searches' tables as they were: only the pixels are the loaded.)
    ASSERT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    Undo();
    EXPECT_TRUE(CarvedAs(*form, picture, {{CarveStep::Columns, 12}}));
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));

    // A stroke on the loaded picture, then the removal, which moves the slider several times.
    form->RemoveButton->click();
    PaintBlock(Qt::LeftButton, QRect(20, 10, 6, 8));
    ASSERT_TRUE(WaitForWorker(*form));
    const TPictureMarks painted = form->Document().Marks();
    const int32_t stepsBefore = form->Document().UndoSteps();
    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForRemoval());
    ASSERT_GT(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->Document().UndoSteps(), stepsBefore + 1);
    Undo();
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    EXPECT_EQ(form->Document().Marks().Mask(Removed).marks, painted.Mask(Removed).marks);
    Undo();   // the stroke
    EXPECT_FALSE(form->Document().Marks().Any(Removed));
    EXPECT_EQ(form->Document().Carver()->weights, nullptr);
    EXPECT_TRUE(app.boxes.empty());
}

// The tags of the picture's pixels under a block of view pixels (rows from the top).
std::set<uint32_t> TagsUnder(TForm1& form, const QRect& block)
{
    std::set<uint32_t> tags;
    TLockHold hold(*form.Document().Carver());
    const TIEBitmap& view = *form.PaintView->GetIEBitmap();
    for (int32_t row = block.top(); row <= block.bottom(); ++row)
        for (int32_t column = block.left(); column <= block.right(); ++column)
            tags.insert(Untag(PixelAt(view, form.Document().Carver()->lastRow - row, column)));
    return tags;
}

TEST_F(WindowUndo, StrokeOnACarvedPictureKeepsTheCarveAndMarksThePixelsUnderIt)
{
    const int32_t width = 60;
    const int32_t height = 40;
    Load(TaggedPicture(width, height));
    Slide(*form->trackX, 15);
    Slide(*form->trackY, 6);
    const PixelRows carved = ViewRows(*form);
    const QRect block(30, 10, 6, 6);
    const std::set<uint32_t> under = TagsUnder(*form, block);

    form->ProtectButton->click();
    PaintBlock(Qt::LeftButton, block);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().ColumnsAsked(), 15);
    EXPECT_EQ(form->Document().RowsAsked(), 6);
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    // Each pixel under the block is marked where it was loaded, and the carver protects it.
    for (const uint32_t tag : under) {
        const int32_t row = height - 1 - int32_t(tag) / width;   // rows from the top
        const int32_t column = int32_t(tag) % width;
        EXPECT_EQ(form->Document().Marks().At(row, column), Protected)
            << "loaded pixel " << column << ", " << row;
    }
    for (int32_t row = block.top(); row <= block.bottom(); ++row)
        for (int32_t column = block.left(); column <= block.right(); ++column)
            EXPECT_EQ(form->Document().Carver()->MarkAt(row, column), Protected);

    // The seams that follow go around them.
    Slide(*form->trackX, 40);
    const auto places = TaggedPlaces(*form);
    for (const uint32_t tag : under)
        EXPECT_EQ(places.count(tag), 1u) << "protected pixel " << tag << " was carved away";

    // Reset shows them on the loaded picture, where they were loaded.
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    for (const uint32_t tag : under) {
        const int32_t row = height - 1 - int32_t(tag) / width;
        EXPECT_EQ(form->Document().Carver()->MarkAt(row, int32_t(tag) % width), Protected);
    }

    // Undo: the Reset, the carve to 40, the stroke; the marks go with the stroke.
    Undo();
    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_EQ(form->Document().Carver()->MarkAt(block.top(), block.left()), Protected);
    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->MarkAt(block.top(), block.left()), Unmarked);
    Redo();
    EXPECT_TRUE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->MarkAt(block.top(), block.left()), Protected);

    // Clear marks keeps the carve too, and comes undone.
    form->ClearMarksButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().ColumnsAsked(), 15);
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->MarkAt(block.top(), block.left()), Unmarked);
    Undo();
    EXPECT_TRUE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->MarkAt(block.top(), block.left()), Protected);
    EXPECT_TRUE(app.boxes.empty());
}

// Every pixel in use steers as the loaded picture's marks say of the pixel it came from.
testing::AssertionResult WeightsFollowTheMarks(TForm1& form)
{
    TLockHold hold(*form.Document().Carver());
    const TSeamCarver& carver = *form.Document().Carver();
    const int32_t lastRow = carver.lastRow;
    for (int32_t row = carver.removedRows; row <= lastRow; ++row)
        for (int32_t column = carver.removedColumns; column <= carver.lastColumn; ++column) {
            const TSurfacePoint loaded = carver.Seams().ToLoaded({row, column});
            const TMark expected = form.Document().Marks().At(lastRow - loaded.row, loaded.column);
            if (carver.MarkAt(lastRow - row, column) != expected)
                return testing::AssertionFailure()
                       << "the pixel at surface row " << row << ", column " << column
                       << " steers as " << int(carver.MarkAt(lastRow - row, column))
                       << ", its loaded pixel is marked " << int(expected);
        }
    return testing::AssertionSuccess();
}

TEST_F(WindowUndo, ProtectFacesOnACarvedPictureKeepsTheCarve)
{
    Load(FacePicture(160, 2), "faces.png");
    Slide(*form->trackX, 100);
    Slide(*form->trackY, 20);
    const PixelRows carved = ViewRows(*form);
    form->ProtectFacesButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().ColumnsAsked(), 100);
    EXPECT_EQ(form->Document().RowsAsked(), 20);
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    ASSERT_TRUE(form->Document().Marks().Any(Protected));
    EXPECT_TRUE(WeightsFollowTheMarks(*form));
    Slide(*form->trackX, 140);   // the seams from here on steer by the faces
    EXPECT_TRUE(WeightsFollowTheMarks(*form));

    Undo();
    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->weights, nullptr);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(app.messages.front().text.contains("2 faces"));
}

TEST_F(WindowUndo, AnUndoAfterSavingIsWorkThatALoadAsksAbout)
{
    Load(RandomFlatPicture(50, 40, 10));
    Slide(*form->trackX, 6);
    Slide(*form->trackX, 9);
    form->SaveFile(folder.PathOf("saved.png"));
    Undo();
    app.answers.push_back(TSaveAnswer::Cancel);
    form->openDialog->AnswerNextExecute(folder.Save(RandomFlatPicture(30, 20, 11), "second.png"));
    form->Button1->click();
    ASSERT_TRUE(WaitForLoad(*form));
    ASSERT_EQ(app.questions.size(), 1u);
    EXPECT_EQ(form->Document().Pristine()->GetWidth(), 50);   // cancelled: the undone carve stays
    EXPECT_EQ(form->Document().ColumnsAsked(), 6);
}

TEST_F(WindowUndo, ALoadForgetsTheSteps)
{
    Load(RandomFlatPicture(50, 40, 8));
    Slide(*form->trackX, 10);
    ASSERT_TRUE(form->Document().CanUndo());
    Load(RandomFlatPicture(40, 30, 9), "second.png");
    EXPECT_FALSE(form->Document().CanUndo());
    EXPECT_FALSE(form->UndoButton->isEnabled());
    Undo();
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
}

}  // namespace
