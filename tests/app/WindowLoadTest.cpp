// Loads that fail, loads and closes while the worker carves, and pictures too small to carve.
#include <QPushButton>

#include "platform/OpenImageEnDialog.h"
#include "WindowHarness.h"

namespace {
class WindowLoad : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    void LoadThroughTheDialog(const std::string& path)
    {
        ASSERT_TRUE(::LoadThroughTheDialog(*form, path));
    }
};

struct FailedLoadCase {
    const char* name;
    QByteArray bytes;   // written to the file; a missing file when null
    const char* fileName;
};
void PrintTo(const FailedLoadCase& c, std::ostream* out) { *out << c.name; }

const FailedLoadCase failedLoadCases[] = {
    {"MissingFile", QByteArray(), "missing.png"},
    {"EmptyFile", QByteArray(""), "empty.png"},
    {"NotAPicture", QByteArray("these are words, not pixels\n"), "words.png"},
    // A PNG cut off after its signature and the start of its header.
    {"CutOffPng", QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000040"), "cut.png"},
};

class FailedLoad : public WindowLoad, public testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, KeepsEverythingAndSaysWhichFileAndWhy)
{
    const FailedLoadCase& c = GetParam();
    const TIEBitmap picture = RandomFlatPicture(60, 40, 11);
    LoadThroughTheDialog(folder.Save(picture, "good.png"));
    ASSERT_TRUE(app.boxes.empty());
    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));   // each move served before the next: a fixed order
    form->trackY->SetPosition(3);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);

    const std::string path =
        c.bytes.isNull() ? folder.PathOf(c.fileName) : folder.Write(c.bytes, c.fileName);
    LoadThroughTheDialog(path);

    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].caption, app.application.Title());
    EXPECT_TRUE(app.boxes[0].text.contains(QString::fromStdString(path)))
        << app.boxes[0].text.toStdString();
    EXPECT_TRUE(app.boxes[0].text.endsWith('.'));
    EXPECT_TRUE(SameState(StateOf(*form), before));

    // The program goes on with the picture it had: carving continues from where it stood.
    form->trackX->SetPosition(7);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 5},
                                                                  {CarveStep::Rows, 3},
                                                                  {CarveStep::Columns, 2}})));
    // And Reset still finds the picture that was loaded.
    form->Button2->click();
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
}

INSTANTIATE_TEST_SUITE_P(Files, FailedLoad, testing::ValuesIn(failedLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLoad, FailedFirstLoadLeavesTheWindowInert)
{
    LoadThroughTheDialog(folder.PathOf("missing.png"));
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(form->Document().Carver(), nullptr);
    EXPECT_EQ(form->Document().Pristine(), nullptr);
    form->trackX->SetPosition(4);   // still nothing listens
    EXPECT_EQ(form->Document().ColumnsAsked(), 0);
}

TEST_F(WindowLoad, CancelledDialogChangesNothing)
{
    const TIEBitmap picture = RandomFlatPicture(40, 30, 12);
    LoadThroughTheDialog(folder.Save(picture, "good.png"));
    form->trackX->SetPosition(3);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);

    form->openDialog->AnswerNextExecute(std::nullopt);
    form->Button1->click();
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(SameState(StateOf(*form), before));
}

TEST_F(WindowLoad, LoadingAgainWhileTheWorkerCarvesEndsItFirst)
{
    const TIEBitmap first = RandomFlatPicture(400, 300, 13);
    const TIEBitmap second = RandomFlatPicture(120, 90, 14);
    const std::string secondPath = folder.Save(second, "second.png");
    LoadThroughTheDialog(folder.Save(first, "first.png"));
    for (int32_t position = 50; position <= 350; position += 50)
        form->trackX->SetPosition(position);   // a queue of work that takes a while

    // Replacing the picture frees the old pixels: a worker still running over them would be
    // caught by the sanitizers, and would scribble over the new picture.
    LoadThroughTheDialog(secondPath);
    ASSERT_TRUE(app.boxes.empty());
    EXPECT_EQ(form->trackX->GetMax(), 110);
    EXPECT_EQ(form->trackY->GetMax(), 80);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(second)));
    form->trackY->SetPosition(4);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(second, {{CarveStep::Rows, 4}})));
}

TEST_F(WindowLoad, ClosingWhileTheWorkerCarvesEndsItFirst)
{
    const TIEBitmap picture = RandomFlatPicture(400, 300, 15);
    form->show();
    LoadThroughTheDialog(folder.Save(picture, "picture.png"));
    for (int32_t position = 50; position <= 350; position += 50)
        form->trackX->SetPosition(position);
    form->trackY->SetPosition(100);
    QTest::qWait(0);
    form->close();
    // The worker stops after the seam under way and is waited for before any pixels go.
    form.reset();
    EXPECT_TRUE(app.boxes.empty());
}

struct SmallPictureCase {
    const char* name;
    int32_t width, height;
    int32_t maxX, maxY;
};
void PrintTo(const SmallPictureCase& c, std::ostream* out) { *out << c.name; }

const SmallPictureCase smallPictureCases[] = {
    {"TenWide", 10, 30, 0, 20}, {"FiveWide", 5, 30, 0, 20}, {"TenHigh", 30, 10, 20, 0},
    {"FiveHigh", 30, 5, 20, 0}, {"OnePixel", 1, 1, 0, 0},   {"ElevenSquare", 11, 11, 1, 1},
};

class SmallPicture : public WindowLoad, public testing::WithParamInterface<SmallPictureCase> {};

TEST_P(SmallPicture, SlidersNeverAskForMoreThanThePictureHas)
{
    const SmallPictureCase& c = GetParam();
    // A large picture first, so that old maxima would be there to keep.
    LoadThroughTheDialog(folder.Save(RandomFlatPicture(640, 480, 16), "large.png"));
    const TIEBitmap picture = RandomFlatPicture(c.width, c.height, 17);
    LoadThroughTheDialog(folder.Save(picture, "small.png"));
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    EXPECT_EQ(form->trackX->GetMax(), c.maxX);
    EXPECT_EQ(form->trackY->GetMax(), c.maxY);

    form->trackX->SetPosition(c.width);   // as far as it goes
    QTest::keyClick(form->trackX, Qt::Key_Right);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(c.height);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().ColumnsAsked(), c.maxX);
    EXPECT_EQ(form->Document().RowsAsked(), c.maxY);
    EXPECT_EQ(form->Document().Carver()->removedColumns, c.maxX);
    EXPECT_EQ(form->Document().Carver()->removedRows, c.maxY);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, c.maxX},
                                                                  {CarveStep::Rows, c.maxY}})));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallPicture, testing::ValuesIn(smallPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
