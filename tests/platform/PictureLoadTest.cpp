// A picture file read on a thread of its own: Finished comes through the event loop of the
// thread that made the load, and Take hands over the picture and an independent copy, or
// throws the reader's error; a load destroyed while it reads waits for its reader.
#include <QSignalSpy>

#include "platform/Exception.h"
#include "platform/PictureLoad.h"
#include "platform/PictureReader.h"
#include "support/WidgetHarness.h"

namespace {
TEST(PictureLoad, HandsOverThePictureAndACopyThroughTheEventLoop)
{
    TestApplication app;
    PictureFolder folder;
    const TIEBitmap picture = RandomFlatPicture(30, 20, 71);
    TPictureLoad load(folder.Save(picture, "picture.png"));
    QSignalSpy finished(&load, &TPictureLoad::Finished);
    // Announced through the event loop only, never from the reader's thread.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(load.Done());
    TPictureAndCopy read = load.Take();
    EXPECT_TRUE(SamePixels(RowsOf(read.picture), RowsOf(picture)));
    ASSERT_NE(read.copy, nullptr);
    EXPECT_TRUE(SamePixels(RowsOf(*read.copy), RowsOf(picture)));
    EXPECT_NE(read.copy->GetScanLine(0), read.picture.GetScanLine(0));
    EXPECT_EQ(finished.count(), 1);
}

TEST(PictureLoad, TakeThrowsTheReadersErrorNamingTheFile)
{
    TestApplication app;
    PictureFolder folder;
    const std::string path = folder.PathOf("missing.png");
    TPictureLoad load(path);
    QSignalSpy finished(&load, &TPictureLoad::Finished);
    ASSERT_TRUE(finished.wait(60000));
    try {
        load.Take();
        ADD_FAILURE() << "a missing file was read";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

TEST(PictureLoad, DestroyedWhileReadingWaitsForTheReaderAndAnnouncesNothing)
{
    TestApplication app;
    PictureFolder folder;
    bool announced = false;
    {
        TPictureLoad load(folder.Save(RandomFlatPicture(1500, 1000, 72), "large.png"));
        QObject::connect(&load, &TPictureLoad::Finished, [&] { announced = true; });
    }
    QCoreApplication::processEvents();   // an announcement still queued would arrive here
    EXPECT_FALSE(announced);
}
}  // namespace
