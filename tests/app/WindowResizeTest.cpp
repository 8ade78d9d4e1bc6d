// Resize, the forward energy toggle and "Remove object" keeping the size, on the real window with
// its worker: each result is, pixel for pixel, what seamcarve writes for the same loaded file,
// marks and energy, and each is one step that Undo takes back exactly.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MarkingWindow.h"
#include "app/ResizeCommand.h"
#include "app/ResizeDialog.h"
#include "platform/Panel.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/SeamcarveRun.h"
#include "carving/carvePicture.h"

namespace {

// The expected numbers further down follow from this 60 x 40 picture. With 12 columns removed the
// dialog shows 48, which is 80.0 % of 60, and a width of 90 with the proportions kept gives a
// height of 60.
constexpr int32_t loadedWidth = 60;
constexpr int32_t loadedHeight = 40;
// Painted with the brush, so a pixel or two around each block is marked as well.
const QRect protectBlock(8, 6, 6, 10);
// Columns 36 to 39 and rows 14 to 22. The protected block covers columns 8 to 13, so the two stay
// far apart even with the brush's extra pixels, and no pixel gets both marks.
const QRect removeBlock(36, 14, 4, 9);

TIEBitmap LoadedPicture()
{
    return RandomFlatPicture(loadedWidth, loadedHeight, 21);
}

// A mask file as seamcarve reads it: white where marked, black elsewhere.
TIEBitmap MaskPicture(const TPixelMask& mask)
{
    // The picture starts black, so the loops write marked pixels only. A pixel is three bytes in
    // its row, and all three become 255, which is white in whatever order the channels are stored.
    TIEBitmap picture = SolidPicture(mask.width, mask.height, 0, 0, 0);
    for (int32_t row = 0; row < mask.height; ++row)
        for (int32_t column = 0; column < mask.width; ++column)
            if (mask.marks[size_t(row) * size_t(mask.width) + size_t(column)])
                std::fill_n(picture.GetScanLine(row) + 3 * column, 3, uint8_t(255));
    return picture;
}

class WindowResizing : public MarkingWindow {
protected:
    // The leading colons reach the harness's free function. Without them the name would find this
    // member, which takes no argument.
    bool WaitForResize() { return ::WaitForResize(*form); }

    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failure
    // ends the helper but not the calling test, whose next lines still run.
    void ResizeThroughTheDialog(int32_t width, int32_t height)
    {
        ASSERT_TRUE(::ResizeThroughTheDialog(*form, width, height));
    }

    // What seamcarve writes for the loaded file with the window's marks as mask files and the
    // given further options.
    PixelRows SeamcarveOutput(QStringList options)
    {
        // The input is the file picture.png in the test's folder and not the picture in the
        // window. The result is thus always computed from the loaded file, whatever the window has
        // carved or resized since.
        const QString loaded = QString::fromStdString(folder.PathOf("picture.png"));
        const QString output = QString::fromStdString(folder.PathOf("expected.png"));
        QStringList arguments{loaded, output};
        // A mask file is written and passed only for a kind of mark that is present. A test that
        // leaves marksAtLoad unset therefore runs seamcarve without masks, so a test with marks
        // must fill it before calling this.
        for (const auto& [mark, option, name] :
             {std::tuple{Protected, "--protect", "protect.png"},
              std::tuple{Removed, "--remove", "remove.png"}})
            if (marksAtLoad.Any(mark))
                arguments << option
                          << QString::fromStdString(
                                 folder.Save(MaskPicture(marksAtLoad.Mask(mark)), name));
        arguments << options;
        const TSeamcarveRun run = RunSeamcarve(arguments);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return RowsOf(ReadPicture(output.toStdString()));
    }

    // Marks block with a brush, as a person does: the brush's button down, a stroke, the button
    // up again.
    void Mark(QAbstractButton* brush, const QRect& block)
    {
        brush->click();
        PaintBlock(Qt::LeftButton, block);
        brush->click();
    }

    // By the arrows: the dialog, a window of its own, may have kept the keys' focus.
    void Undo()
    {
        form->UndoButton->click();
        // The wait belongs to the step: the checks that follow read the view and the sliders,
        // which are settled only once the worker is idle.
        ASSERT_TRUE(WaitForWorker(*form));
    }
    void Redo()
    {
        form->RedoButton->click();
        ASSERT_TRUE(WaitForWorker(*form));
    }

    // What Save writes now.
    PixelRows Saved()
    {
        const std::string path = folder.PathOf("saved.png");
        form->SaveFile(path);
        return RowsOf(ReadPicture(path));
    }

    // The loaded picture's marks before the command under test.
    TPictureMarks marksAtLoad;
};

struct ResizeCase {
    // Also the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int32_t width, height;
    bool protect, remove, forward;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

// Sizes are targets, not seam counts: 47 x 31 means 13 columns and 9 rows removed. OnePixel means
// 59 and 39, more than the 50 columns that the slider's maximum of width - 10 allows this picture
// elsewhere, and the slider is still expected to show 59.
const ResizeCase resizeCases[] = {
    {"Smaller", 47, 31, false, false, false},
    {"Larger", 83, 52, false, false, false},
    {"WiderAndLower", 75, 29, false, false, false},
    {"NarrowerAndHigher", 41, 55, false, false, false},
    {"OnePixel", 1, 1, false, false, false},
    {"SmallerWithMarks", 44, 33, true, true, false},
    {"LargerWithMarks", 70, 50, true, true, false},
    {"SmallerWithForwardEnergy", 46, 30, false, false, true},
    {"MixedWithForwardEnergyAndProtection", 72, 34, true, false, true},
};

class ResizeResults : public WindowResizing, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeResults, GivesWhatSeamcarveWritesAndUndoTakesItBack)
{
    const ResizeCase& c = GetParam();
    const TIEBitmap picture = LoadedPicture();
    Load(picture);
    if (c.protect)
        Mark(form->ProtectButton, protectBlock);
    if (c.remove)
        Mark(form->RemoveButton, removeBlock);
    if (c.forward)
        form->ForwardButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    marksAtLoad = form->Document().Marks();
    const int32_t stepsBefore = form->Document().UndoSteps();

    ResizeThroughTheDialog(c.width, c.height);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    QStringList options{"--width", QString::number(c.width), "--height", QString::number(c.height)};
    if (c.forward)
        options << "--energy" << "forward";
    const PixelRows expected = SeamcarveOutput(options);
    EXPECT_TRUE(SamePixels(Saved(), expected));
    EXPECT_EQ(form->Document().UndoSteps(), stepsBefore + 1);
    if (c.width <= loadedWidth && c.height <= loadedHeight) {
        // The carver at those counts, which the sliders show; Reset goes back to the loaded file.
        EXPECT_EQ(form->Document().Pristine()->GetWidth(), loadedWidth);
        EXPECT_EQ(form->trackX->GetPosition(), loadedWidth - c.width);
        EXPECT_EQ(form->trackY->GetPosition(), loadedHeight - c.height);
        EXPECT_EQ(form->Document().ColumnsAsked(), loadedWidth - c.width);
        EXPECT_EQ(form->Document().RowsAsked(), loadedHeight - c.height);
    } else {
        // The result is the picture now, its sliders at 0.
        EXPECT_EQ(form->Document().Pristine()->GetWidth(), c.width);
        EXPECT_EQ(form->Document().Pristine()->GetHeight(), c.height);
        EXPECT_TRUE(SamePixels(ViewRows(*form), expected));
        EXPECT_EQ(form->Document().ColumnsAsked(), 0);
        EXPECT_EQ(form->trackX->GetMax(), std::max(c.width - 10, 0));
    }
    EXPECT_EQ(form->Document().Carver()->Energy(),
              c.forward ? TEnergyKind::Forward : TEnergyKind::Gradient);

    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    EXPECT_EQ(form->Document().RowsAsked(), 0);
    EXPECT_EQ(form->Document().Marks().Mask(Protected).marks, marksAtLoad.Mask(Protected).marks);
    EXPECT_EQ(form->Document().Marks().Mask(Removed).marks, marksAtLoad.Mask(Removed).marks);
    EXPECT_EQ(form->ForwardButton->isChecked(), c.forward);
    EXPECT_TRUE(app.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeResults, testing::ValuesIn(resizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowResizing, TheDialogShowsTheSizeInUseWithWidthFocusedAndEnterApplies)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Load(LoadedPicture());
    form->trackX->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    QTest::keySequence(form.get(), QKeySequence("Ctrl+E"));
    TResizeDialog* const dialog = form->resizeDialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Chosen(), QSize(loadedWidth - 12, loadedHeight));
    EXPECT_EQ(dialog->focusWidget(), dialog->widthBox);
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == "80.0 %"; }));

    // Typed over the size filled in; the proportions kept make the height follow.
    dialog->keepProportions->setChecked(true);
    QTest::keyClicks(dialog->widthBox, "90");
    EXPECT_EQ(dialog->Chosen(), QSize(90, 60));
    QTest::keyClick(dialog->widthBox, Qt::Key_Return);
    ASSERT_TRUE(WaitForResize());
    EXPECT_EQ(form->Document().Pristine()->GetWidth(), 90);
    EXPECT_EQ(form->Document().Pristine()->GetHeight(), 60);
    EXPECT_TRUE(app.boxes.empty());

    // Escape cancels: nothing changes.
    const WindowState before = StateOf(*form);
    form->ResizeButton->click();
    dialog->widthBox->setValue(20);
    QTest::keyClick(dialog->widthBox, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(form->Resizing());
    EXPECT_TRUE(SameState(StateOf(*form), before));
}

TEST_F(WindowResizing, ASizeBeyondTheMemoryIsRefusedAndChangesNothing)
{
    Load(LoadedPicture());
    form->trackY->SetPosition(4);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);
    const int32_t steps = form->Document().UndoSteps();
    form->ResizeButton->click();
    form->resizeDialog->widthBox->setValue(TResizeDialog::largest);
    form->resizeDialog->heightBox->setValue(TResizeDialog::largest);
    QTest::keyClick(form->resizeDialog->widthBox, Qt::Key_Return);
    ASSERT_TRUE(WaitForResize());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes.front().text.contains("memory")) << app.boxes.front().text.toStdString();
    EXPECT_TRUE(app.boxes.front().text.contains("1000000 x 1000000"));
    EXPECT_TRUE(SameState(StateOf(*form), before));
    EXPECT_EQ(form->Document().UndoSteps(), steps);
}

// Escape while a resize is under way drops it at once, before its end can come through the
// event loop, however fast the carve: the window is as it was, no step is added, and the job,
// cancelled, goes once its work has stopped without a word.
TEST_F(WindowResizing, EscapeStopsAResizeUnderWay)
{
    Load(LoadedPicture());
    form->trackX->SetPosition(3);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);
    const int32_t steps = form->Document().UndoSteps();
    QSignalSpy ended(form.get(), &TForm1::ResizeEnded);
    form->ResizeTo(120, 80);
    ASSERT_TRUE(form->Resizing());
    EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(form->statusLine->text().startsWith("Resizing to 120"))
        << form->statusLine->text().toStdString();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->Resizing());
    EXPECT_NE(form->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(form->statusLine->text().startsWith("Resizing"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->findChildren<TResizeJob*>().isEmpty(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(SameState(StateOf(*form), before));
    EXPECT_EQ(form->Document().UndoSteps(), steps);
    EXPECT_TRUE(app.boxes.empty());
}

// A size beyond the largest picture this program makes, seamcarve's limit: the pixels alone, or
// with the planes that the loaded file holds, which the result would carry as well.
enum class Holds { Nothing, Depth, Frames };

struct BeyondCase {
    const char* name;
    Holds holds;
    const char* file;
    int32_t width, height;
    int64_t planeBytes;   // of a pixel in the planes as read
    const char* with;     // what the message says of them
};
void PrintTo(const BeyondCase& c, std::ostream* out) { *out << c.name; }

const BeyondCase beyondCases[] = {
    {"Pixels", Holds::Nothing, "picture.png", 1000000, 300, 0, ""},
    {"DeepPicture", Holds::Depth, "deep.png", 1000000, 190, 6,
     " with the transparency and depth it holds"},
    {"Animation", Holds::Frames, "animation.gif", 1000000, 150, 12, " with the 3 frames it holds"},
};

class ResizeBeyond : public WindowResizing, public testing::WithParamInterface<BeyondCase> {};

TEST_P(ResizeBeyond, IsRefusedBeforeCarvingAndChangesNothing)
{
    const BeyondCase& c = GetParam();
    const TIEBitmap picture = LoadedPicture();
    const TPicturePlanes planes = c.holds == Holds::Nothing
                                      ? TPicturePlanes{}
                                      : PlanesOfPixels(picture, c.holds == Holds::Depth,
                                                       c.holds == Holds::Frames ? 2 : 0);
    const std::string path = folder.PathOf(c.file);
    WritePicture(picture, path, 0, 0, -1, -1, {}, &planes);
    form->LoadFile(path);
    ASSERT_TRUE(WaitForWorker(*form));
    // Every pixel protected: a carve begun all the same stops at its first seam inserted,
    // instead of growing for minutes.
    form->ProtectButton->click();
    PaintBlock(Qt::LeftButton, QRect(0, 0, loadedWidth, loadedHeight));
    form->ProtectButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    const TPixelMask protect = form->Document().Marks().Mask(Protected);
    ASSERT_TRUE(std::all_of(protect.marks.begin(), protect.marks.end(),
                            [](uint8_t mark) { return mark != 0; }));
    const WindowState before = StateOf(*form);
    const int32_t steps = form->Document().UndoSteps();

    form->ResizeButton->click();
    form->resizeDialog->keepProportions->setChecked(false);
    form->resizeDialog->widthBox->setValue(c.width);
    form->resizeDialog->heightBox->setValue(c.height);
    QTest::keyClick(form->resizeDialog->widthBox, Qt::Key_Return);
    // Refused at once, on the GUI thread: no carve was started.
    EXPECT_FALSE(form->Resizing());
    ASSERT_TRUE(WaitForResize());
    ASSERT_EQ(app.boxes.size(), 1u);
    const int64_t limit = std::min(PictureLimit(), MaxPicturePixels) * CarvingBytesPerPixel /
                          (CarvingBytesPerPixel + 2 * c.planeBytes);
    const std::string expected = "A picture of " + std::to_string(c.width) + " x " +
                                 std::to_string(c.height) +
                                 " pixels does not fit in this computer's memory" + c.with +
                                 ": at most " + std::to_string(limit / 1000000) +
                                 " million pixels can be carved here.";
    EXPECT_EQ(app.boxes.front().text.toStdString(), expected);
    EXPECT_TRUE(SameState(StateOf(*form), before));
    EXPECT_EQ(form->Document().UndoSteps(), steps);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeBeyond, testing::ValuesIn(beyondCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowResizing, ResetAndUndoAfterALargerResult)
{
    const TIEBitmap picture = LoadedPicture();
    Load(picture);
    form->trackX->SetPosition(6);
    ASSERT_TRUE(WaitForWorker(*form));
    const PixelRows carved = ViewRows(*form);
    ResizeThroughTheDialog(78, 40);
    const PixelRows larger = ViewRows(*form);
    EXPECT_TRUE(SamePixels(larger, SeamcarveOutput({"--width", "78", "--height", "40"})));

    // Carved on, then Reset: the larger picture is back, not the file.
    form->trackX->SetPosition(9);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form),
                           CarvedAlone(*form->Document().Pristine(), {{CarveStep::Columns, 9}})));
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), larger));

    // A result not saved is asked about before another picture replaces it.
    app.answers.push_back(TSaveAnswer::Cancel);
    form->openDialog->AnswerNextExecute(folder.Save(RandomFlatPicture(30, 20, 22), "other.png"));
    form->Button1->click();
    ASSERT_TRUE(WaitForLoad(*form));
    EXPECT_EQ(app.questions.size(), 1u);
    EXPECT_EQ(form->Document().Pristine()->GetWidth(), 78);

    // Undo: the Reset, the carve, the Resize, which brings the file's picture and its carve back.
    for (int32_t step = 0; step < 2; ++step) {
        Undo();
    }
    EXPECT_TRUE(SamePixels(ViewRows(*form), larger));
    Undo();
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_EQ(form->trackX->GetPosition(), 6);
    EXPECT_EQ(form->trackX->GetMax(), loadedWidth - 10);
    Redo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), larger));
    EXPECT_EQ(form->Document().Pristine()->GetWidth(), 78);
    Undo();
    // Carving on from there is carving on from the loaded file.
    form->trackX->SetPosition(10);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 10}})));
    EXPECT_TRUE(app.boxes.empty());
}

// The dialog offers the methods of carving/'s table, each with its line; "warp", chosen with
// the keys, gives what seamcarve --method warp writes (and CarvePicture makes of the same
// order), as a new picture whatever its size, and stays chosen for the next Resize.
TEST_F(WindowResizing, TheWarpChosenInTheDialogIsWhatSeamcarveWritesAndStaysChosen)
{
    const TIEBitmap picture = LoadedPicture();
    Load(picture);
    Mark(form->ProtectButton, protectBlock);
    ASSERT_TRUE(WaitForWorker(*form));
    marksAtLoad = form->Document().Marks();
    form->ResizeButton->click();
    TResizeDialog* const dialog = form->resizeDialog;
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_EQ(dialog->methodBox->count(), int(ResizeMethodNames().size()));
    for (size_t method = 0; method < ResizeMethodNames().size(); ++method) {
        const TResizeMethodName& name = ResizeMethodNames()[method];
        EXPECT_EQ(dialog->methodBox->itemText(int(method)), name.word);
        dialog->methodBox->setCurrentIndex(int(method));
        EXPECT_EQ(dialog->methodLine->text(), name.does);
    }
    dialog->methodBox->setCurrentIndex(0);
    EXPECT_EQ(dialog->Method(), TResizeMethod::Carve);   // seams unless chosen otherwise

    // As a person would: the size typed, Tab on past Height and the proportions to the method,
    // "w" for warp, Enter.
    dialog->keepProportions->setChecked(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClicks(dialog->widthBox, "47");
    QTest::keyClick(dialog->widthBox, Qt::Key_Tab);
    QTest::keyClick(dialog->heightBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->heightBox, "44");
    QTest::keyClick(dialog->heightBox, Qt::Key_Tab);
    QTest::keyClick(dialog->keepProportions, Qt::Key_Tab);
    ASSERT_EQ(dialog->focusWidget(), dialog->methodBox);
    QTest::keyClicks(dialog->methodBox, "w");
    EXPECT_EQ(dialog->Chosen(), QSize(47, 44));
    EXPECT_EQ(dialog->methodBox->currentText(), "warp");
    EXPECT_EQ(dialog->Method(), TResizeMethod::Warp);
    QTest::keyClick(dialog->widthBox, Qt::Key_Return);
    ASSERT_FALSE(dialog->isVisible());
    ASSERT_TRUE(WaitForResize());
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();

    const PixelRows expected =
        SeamcarveOutput({"--width", "47", "--height", "44", "--method", "warp"});
    TCarveOrder order;
    order.width = 47;
    order.height = 44;
    order.method = TResizeMethod::Warp;
    order.protect = marksAtLoad.Mask(Protected);
    TIEBitmap work(picture);
    const TCarved warped = CarvePicture(work, order);
    ASSERT_TRUE(warped.enlarged);
    EXPECT_TRUE(SamePixels(RowsOf(*warped.enlarged), expected));
    EXPECT_TRUE(SamePixels(Saved(), expected));
    // A new picture, which Reset returns to, and the sliders carve it by seams from 0.
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), expected));
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form),
                           CarvedAlone(*form->Document().Pristine(), {{CarveStep::Columns, 5}})));

    // Chosen still, with its line, when the dialog opens again.
    form->ResizeButton->click();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Method(), TResizeMethod::Warp);
    EXPECT_EQ(dialog->methodLine->text(), ResizeMethodNames()[1].does);
    QTest::keyClick(dialog->widthBox, Qt::Key_Escape);

    Undo();
    Undo();
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
}

// The tags of a tagged picture's pixels that marks gives mark, and how many pixels it gives it.
std::pair<std::set<uint32_t>, size_t> TagsMarked(const TIEBitmap& picture,
                                                 const TPictureMarks& marks, TMark mark)
{
    std::set<uint32_t> tags;
    size_t pixels = 0;
    for (int32_t row = 0; row < marks.Height(); ++row)
        for (int32_t column = 0; column < marks.Width(); ++column)
            if (marks.At(row, column) == mark) {
                ++pixels;
                tags.insert(Untag(PixelAt(picture, marks.Height() - 1 - row, column)));
            }
    return {tags, pixels};
}

// After a Resize to a larger size the marks were gone. They follow the seams now: every pixel
// protected in the loaded picture is protected where it stands in the larger one, and no other
// (an inserted pixel has the mark of the seam pixel it was made from, which seams that go
// around the protection never are); the sliders and Reset go on steering by them.
TEST_F(WindowResizing, TheMarksOfALargerResultFollowItsSeams)
{
    const TIEBitmap picture = TaggedPicture(loadedWidth, loadedHeight);
    Load(picture);
    Mark(form->ProtectButton, protectBlock);
    ASSERT_TRUE(WaitForWorker(*form));
    marksAtLoad = form->Document().Marks();
    const auto [protectedTags, protectedPixels] = TagsMarked(picture, marksAtLoad, Protected);
    ASSERT_GT(protectedPixels, 50u);
    ASSERT_EQ(protectedTags.size(), protectedPixels);

    ResizeThroughTheDialog(83, 52);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    const TIEBitmap larger = *form->Document().Pristine();
    ASSERT_EQ(larger.GetWidth(), 83);
    const TPictureMarks& marks = form->Document().Marks();
    ASSERT_EQ(marks.Width(), 83);
    ASSERT_EQ(marks.Height(), 52);
    const auto [tags, pixels] = TagsMarked(larger, marks, Protected);
    EXPECT_EQ(pixels, protectedPixels);
    EXPECT_EQ(tags, protectedTags);
    EXPECT_FALSE(marks.Any(Removed));
    EXPECT_FALSE(form->PaintView->Overlay().isNull());   // and they show

    // The slider carves around them, as a carver given them as its masks does.
    form->trackX->SetPosition(20);
    ASSERT_TRUE(WaitForWorker(*form));
    SuspendedCarver reference(larger);
    reference.carver->SetMasks(marks.Mask(Protected), {});
    reference.carver->ResetPass();
    for (int32_t seam = 0; seam < 20; ++seam)
        reference.carver->RemoveColumnSeam();
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(reference.view)));
    const std::map<uint32_t, std::pair<int32_t, int32_t>> places = TaggedPlaces(*form);
    for (const uint32_t tag : protectedTags)
        EXPECT_TRUE(places.count(tag)) << "protected pixel " << tag << " carved away";
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(larger)));
    EXPECT_EQ(TagsMarked(larger, form->Document().Marks(), Protected).first, protectedTags);

    // Undo all the way: the loaded picture with its own marks.
    Undo();
    Undo();
    Undo();
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
    EXPECT_EQ(form->Document().Marks(), marksAtLoad);
}

TEST_F(WindowResizing, RemoveObjectKeepingTheSizeIsWhatSeamcarveMakes)
{
    const TIEBitmap picture = LoadedPicture();
    Load(picture);
    Mark(form->RemoveButton, removeBlock);
    ASSERT_TRUE(WaitForWorker(*form));
    marksAtLoad = form->Document().Marks();
    form->KeepSizeButton->click();
    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForResize());
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    EXPECT_EQ(form->Document().Pristine()->GetWidth(), loadedWidth);
    EXPECT_EQ(form->Document().Pristine()->GetHeight(), loadedHeight);
    EXPECT_FALSE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
    const PixelRows expected = SeamcarveOutput(
        {"--width", QString::number(loadedWidth), "--height", QString::number(loadedHeight)});
    EXPECT_TRUE(SamePixels(ViewRows(*form), expected));
    EXPECT_TRUE(SamePixels(Saved(), expected));

    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    EXPECT_EQ(form->Document().Marks().Mask(Removed).marks, marksAtLoad.Mask(Removed).marks);

    // Without "Keep size" the removal narrows the picture as before.
    form->KeepSizeButton->click();
    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForRemoval());
    EXPECT_GT(form->Document().ColumnsAsked(), 0);
    EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
}

// The new tools take room the design left free: inside their panels, clear of every other
// control, at the designed size and when the window grows, as their anchors keep them.
TEST_F(WindowResizing, TheNewToolsTakeRoomTheDesignLeftFree)
{
    // A widget's geometry is relative to its own parent, so controls in different panels can be
    // compared only after mapping them to the form.
    const auto inForm = [&](const QWidget* widget) {
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
    };
    const auto placedClear = [&](QPushButton* tool) -> testing::AssertionResult {
        const QWidget* const panel = tool->parentWidget();
        if (!panel->contentsRect().contains(tool->geometry()))
            return testing::AssertionFailure() << "outside its panel";
        for (const QWidget* other : form->findChildren<QWidget*>()) {
            // Skipped are the widgets that overlap the tool by nature, its ancestors and children,
            // and those that cover nothing on the form: hidden ones and those in a window of their
            // own, such as a dialog.
            if (other == tool || !other->isVisible() || other->isAncestorOf(tool) ||
                tool->isAncestorOf(other) || other->window() != form.get())
                continue;
            if (inForm(tool).intersects(inForm(other)))
                return testing::AssertionFailure() << "over " << other->objectName().toStdString();
        }
        return testing::AssertionSuccess();
    };
    for (const QSize size : {QSize(1069, 785), QSize(1200, 900), TForm1::MinimumClientSize()}) {
        form->resize(size);
        // The panels follow a resize through events, so positions are read only after Panel1 has
        // taken the new height.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Panel1->height() == size.height(); }));
        for (QPushButton* const tool :
             {form->ResizeButton, form->ForwardButton, form->KeepSizeButton}) {
            SCOPED_TRACE(tool->objectName().toStdString() + " at " +
                         std::to_string(size.width()) + " x " + std::to_string(size.height()));
            EXPECT_TRUE(tool->isVisible());
            EXPECT_TRUE(placedClear(tool));
            EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
        }
    }
    EXPECT_TRUE(form->ForwardButton->isCheckable());
    EXPECT_TRUE(form->KeepSizeButton->isCheckable());
    EXPECT_FALSE(form->ForwardButton->isChecked());
    EXPECT_FALSE(form->KeepSizeButton->isChecked());
}

// The carver against CarvePicture's, seamcarve's carving, at the same counts: the whole
// surface with its bands, as the window's view holds it.
PixelRows CarvedByTheTool(const TIEBitmap& picture, int32_t columns, int32_t rows,
                          TEnergyKind energy)
{
    TIEBitmap carved(picture);
    TCarveOrder order;
    order.columns = columns;
    order.rows = rows;
    order.energy = energy;
    CarvePicture(carved, order);
    return RowsOf(carved);
}

TEST_F(WindowResizing, ForwardEnergyCarvesTheCountsAgainAsOneStep)
{
    const TIEBitmap picture = LoadedPicture();
    Load(picture);
    form->trackX->SetPosition(14);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(6);
    ASSERT_TRUE(WaitForWorker(*form));
    const PixelRows gradient = ViewRows(*form);
    ASSERT_TRUE(SamePixels(gradient, CarvedByTheTool(picture, 14, 6, TEnergyKind::Gradient)));
    const int32_t steps = form->Document().UndoSteps();

    form->ForwardButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(form->ForwardButton->isChecked());
    const PixelRows forward = CarvedByTheTool(picture, 14, 6, TEnergyKind::Forward);
    ASSERT_FALSE(SamePixels(forward, gradient));
    EXPECT_TRUE(SamePixels(ViewRows(*form), forward));
    EXPECT_EQ(form->trackX->GetPosition(), 14);
    EXPECT_EQ(form->trackY->GetPosition(), 6);
    EXPECT_EQ(form->Document().UndoSteps(), steps + 1);

    Undo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), gradient));
    EXPECT_FALSE(form->ForwardButton->isChecked());
    EXPECT_EQ(form->Document().Carver()->Energy(), TEnergyKind::Gradient);
    Redo();
    EXPECT_TRUE(SamePixels(ViewRows(*form), forward));
    EXPECT_TRUE(form->ForwardButton->isChecked());

    // The choice holds for the seams that follow and for the next picture.
    form->Button2->click();
    form->trackY->SetPosition(9);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedByTheTool(picture, 0, 9, TEnergyKind::Forward)));
    const TIEBitmap second = RandomFlatPicture(30, 25, 23);
    Load(second, "second.png");
    form->trackX->SetPosition(7);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedByTheTool(second, 7, 0, TEnergyKind::Forward)));
    EXPECT_TRUE(app.boxes.empty());
}

}  // namespace

// The dialog opened a second time with "Keep the proportions" ticked, at a size in use whose
// proportions are not the loaded picture's: Enter carves what the boxes show, whichever box it
// is pressed in, and a size that cannot be carved keeps the dialog open with what was typed.
struct TypedCase {
    const char* name;
    std::vector<int> keys;   // pressed in the Width box, after it has been selected
    const char* typed;       // then typed
    bool carves;             // else refused with the dialog open
    const char* refusal;     // a word of the message, in the dialog or in a box
};

TEST_F(WindowResizing, EnterCarvesWhatTheBoxesShowOrKeepsTheDialogOpen)
{
    const TypedCase cases[] = {
        {"EnterInWidth", {}, "", true, ""},
        {"TabToHeightFirst", {Qt::Key_Tab}, "", true, ""},
        {"Zero", {}, "0", false, "at least 1 pixel"},
        {"Emptied", {Qt::Key_Backspace}, "", false, "at least 1 pixel"},
        {"TooLarge", {}, "100000", false, "memory"},
    };
    Load(LoadedPicture());
    form->trackX->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        app.boxes.clear();
        QTest::mouseClick(form->ResizeButton, Qt::LeftButton);
        TResizeDialog* const dialog = form->resizeDialog;
        ASSERT_NE(dialog, nullptr);
        if (!dialog->keepProportions->isChecked()) {
            QTest::mouseClick(dialog->keepProportions, Qt::LeftButton);
            ASSERT_TRUE(dialog->keepProportions->isChecked());
            QTest::keyClick(dialog->widthBox, Qt::Key_Escape);
            ASSERT_FALSE(dialog->isVisible());
            QTest::mouseClick(form->ResizeButton, Qt::LeftButton);
        }
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_TRUE(dialog->keepProportions->isChecked());
        ASSERT_EQ(dialog->Chosen(), QSize(loadedWidth - 12, loadedHeight));
        QWidget* focused = dialog->widthBox;
        for (const int key : c.keys) {
            QTest::keyClick(focused, Qt::Key(key));
            focused = dialog->focusWidget();
        }
        QTest::keyClicks(focused, c.typed);
        const QString widthShown = dialog->widthBox->text();
        const QString heightShown = dialog->heightBox->text();
        QTest::keyClick(focused, Qt::Key_Return);
        if (c.carves) {
            ASSERT_FALSE(dialog->isVisible());
            ASSERT_TRUE(WaitForResize());
            EXPECT_TRUE(app.boxes.empty());
            const TIEBitmap& loaded = *form->Document().Pristine();
            EXPECT_EQ(QString("%1 px").arg(loaded.GetWidth() - form->Document().ColumnsAsked()),
                      widthShown);
            EXPECT_EQ(QString("%1 px").arg(loaded.GetHeight() - form->Document().RowsAsked()),
                      heightShown);
            continue;
        }
        EXPECT_FALSE(form->Resizing());
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->widthBox->text(), widthShown);
        EXPECT_EQ(dialog->heightBox->text(), heightShown);
        // Said in the dialog, or in the error box over it.
        const QLabel* const refusal = dialog->findChild<QLabel*>("refusal");
        const QString said = !app.boxes.empty()                       ? app.boxes.front().text
                             : refusal && refusal->isVisibleTo(dialog) ? refusal->text()
                                                                       : QString();
        EXPECT_TRUE(said.contains(c.refusal)) << said.toStdString();
        EXPECT_EQ(form->Document().ColumnsAsked(), 12);
        EXPECT_EQ(form->Document().RowsAsked(), 0);
        QTest::keyClick(dialog->widthBox, Qt::Key_Escape);
        ASSERT_FALSE(dialog->isVisible());
    }
}
