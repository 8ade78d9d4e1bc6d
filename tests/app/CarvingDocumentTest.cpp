// The document alone, without a window: a plain bitmap for its carver to carve and a view that
// only counts its refreshes. Each gesture is one of its operations; each step goes back and comes
// again under its name, and the hooks tell whoever shows the document what to show.
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "app/CarvingDocument.h"
#include "app/SaveCommand.h"
#include "platform/Control.h"
#include "platform/PictureReader.h"
#include "reference/PictureFiles.h"

namespace {
// What the view of a document is told, and the bitmap its carver carves.
struct PlainScreen : TControl {
    TIEBitmap bitmap;
    int32_t updates = 0;
    int32_t seamsMoved = 0;
    std::vector<std::string> opened;
    void Update() override { ++updates; }

    TDocumentScreen Hooks()
    {
        TDocumentScreen screen;
        screen.bitmap = &bitmap;
        screen.view = this;
        screen.show = [this](TIEBitmap picture, const std::function<void()>& beforeChange) {
            beforeChange();
            bitmap = std::move(picture);
        };
        screen.paintLock = [](TTurnLock*) {};
        screen.carverGoes = [] {};
        screen.pictureGoes = [] {};
        screen.dropStroke = [] {};
        screen.seamsMoved = [this] { ++seamsMoved; };
        screen.opened = [this](const std::string& fileName) { opened.push_back(fileName); };
        screen.closed = [] {};
        screen.statusChanged = [] {};
        screen.repaint = [this] { Update(); };
        screen.repaintMarks = [] {};
        screen.seamsChanged = [] {};
        screen.commandsChanged = [] {};
        return screen;
    }
};

bool DocumentIdle(const TCarvingDocument& document)
{
    return document.Carver() &&
           QTest::qWaitFor([&] { return WorkerIdle(*document.Carver()); }, 60000);
}

void UsePicture(TCarvingDocument& document, const TIEBitmap& picture)
{
    document.Use("picture.png", TIEBitmap(picture), {}, std::make_unique<TIEBitmap>(picture), {});
}

TEST(CarvingDocument, EachStepGoesBackAndComesAgainUnderItsName)
{
    TestApplication app;
    PlainScreen screen;
    TCarvingDocument document(screen.Hooks());
    EXPECT_EQ(document.Carver(), nullptr);
    const TIEBitmap picture = RandomFlatPicture(40, 30, 11);
    UsePicture(document, picture);
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(screen.opened, std::vector<std::string>{"picture.png"});
    EXPECT_EQ(document.ColumnLimit(), 30);
    EXPECT_EQ(document.RowLimit(), 20);
    EXPECT_FALSE(document.CanUndo());

    EXPECT_EQ(document.AskSeams(TSeamDirection::Columns, 6, false), 6);
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(document.AskSeams(TSeamDirection::Rows, 3, false), 3);
    ASSERT_TRUE(DocumentIdle(document));
    const PixelRows carved = RowsOf(screen.bitmap);
    EXPECT_TRUE(SamePixels(carved, CarvedAlone(picture, {{CarveStep::Columns, 6},
                                                         {CarveStep::Rows, 3}})));
    // Moved back, a count springs back: no seam comes back, no step begins.
    EXPECT_EQ(document.AskSeams(TSeamDirection::Columns, 2, false), 6);
    EXPECT_EQ(document.UndoSteps(), 2);
    EXPECT_EQ(document.UndoName(), "Carve rows");

    document.Undo();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(document.RowsAsked(), 0);
    EXPECT_EQ(document.ColumnsAsked(), 6);
    EXPECT_EQ(document.UndoName(), "Carve columns");
    EXPECT_EQ(document.RedoName(), "Carve rows");
    EXPECT_TRUE(SamePixels(RowsOf(screen.bitmap), CarvedAlone(picture, {{CarveStep::Columns, 6}})));
    document.Redo();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_TRUE(SamePixels(RowsOf(screen.bitmap), carved));

    document.Reset();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_FALSE(document.Carved());
    EXPECT_TRUE(SamePixels(RowsOf(screen.bitmap), RowsOf(picture)));
    EXPECT_EQ(document.UndoName(), "Reset");
    document.Undo();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_TRUE(SamePixels(RowsOf(screen.bitmap), carved));
    EXPECT_GT(screen.seamsMoved, 0);
}

// A drag's moves are one step: the first begins it, the rest join it until the drag ends.
TEST(CarvingDocument, ADragsMovesMergeIntoOneStep)
{
    TestApplication app;
    PlainScreen screen;
    TCarvingDocument document(screen.Hooks());
    const TIEBitmap picture = RandomFlatPicture(50, 20, 12);
    UsePicture(document, picture);
    ASSERT_TRUE(DocumentIdle(document));
    for (const int32_t position : {3, 7, 12})
        document.AskSeams(TSeamDirection::Columns, position, true);
    document.DragEnded();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(document.UndoSteps(), 1);
    document.AskSeams(TSeamDirection::Columns, 15, true);   // a new drag: a step of its own
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(document.UndoSteps(), 2);
    document.Undo();
    document.Undo();
    ASSERT_TRUE(DocumentIdle(document));
    EXPECT_EQ(document.ColumnsAsked(), 0);
    EXPECT_TRUE(SamePixels(RowsOf(screen.bitmap), RowsOf(picture)));
}

// The file's EXIF data stays with the document, which writes it into what it saves.
TEST(CarvingDocument, SavesTheFilesExifDataThatItKeeps)
{
    TestApplication app;
    PictureFolder folder;
    QImage lying(40, 24, QImage::Format_RGB32);
    lying.fill(qRgb(90, 140, 200));
    const std::string path =
        folder.Write(WithExifOrientation(EncodedPicture(lying, "jpeg", 95), 6), "phone.jpg");
    TPictureFacts facts;
    const TIEBitmap read = ReadPicture(path, PictureLimit(), &facts);
    ASSERT_FALSE(facts.exif.empty());
    // The same carve saved by a document that holds the file's facts and by one that holds none:
    // only the first carries them into the file.
    std::vector<std::string> writtenExif;
    for (const bool withFacts : {true, false}) {
        SCOPED_TRACE(withFacts ? "the file's facts" : "no facts");
        PlainScreen screen;
        TCarvingDocument document(screen.Hooks());
        document.Use(path, TIEBitmap(read), withFacts ? facts : TPictureFacts{},
                     std::make_unique<TIEBitmap>(read), {});
        ASSERT_TRUE(DocumentIdle(document));
        EXPECT_EQ(document.FileName(), path);
        EXPECT_EQ(document.Facts().exif, withFacts ? facts.exif : std::string());
        document.AskSeams(TSeamDirection::Columns, 3, false);
        ASSERT_TRUE(DocumentIdle(document));
        const std::string saved = folder.PathOf(withFacts ? "kept.jpg" : "without.jpg");
        const TSavedSize size = document.Save(saved);
        EXPECT_EQ(size.width, 24 - 3);
        EXPECT_EQ(size.height, 40);
        EXPECT_FALSE(document.Unsaved());
        TPictureFacts written;
        ReadPicture(saved, PictureLimit(), &written);
        writtenExif.push_back(written.exif);
    }
    ASSERT_EQ(writtenExif.size(), 2u);
    EXPECT_FALSE(writtenExif[0].empty());
    EXPECT_NE(writtenExif[0], writtenExif[1]);
}
}  // namespace
