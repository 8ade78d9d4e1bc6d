// A picture file read on a thread of its own: Finished comes through the event loop of the
// thread that made the load, and Take hands over the picture and an independent copy (and the
// planes when asked for), or throws the reader's error; a load destroyed while it reads waits
// for its reader.
#include <QSignalSpy>

#include "platform/Exception.h"
#include "platform/PictureLoad.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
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

// The planes come only to a load that asks for them, the same as the reader gives them.
TEST(PictureLoad, HandsOverThePlanesOnlyWhenAskedForThem)
{
    TestApplication app;
    PictureFolder folder;
    const TIEBitmap picture = RandomFlatPicture(12, 8, 73);
    TPicturePlanes planes;
    planes.full = TCompanionPlane(12, 8, 4, 2);
    for (size_t index = 0; index < planes.full.bytes.size(); ++index)
        planes.full.bytes[index] = uint8_t(index * 37 + 11);
    const std::string path = folder.PathOf("deep.png");
    WritePicture(picture, path, 0, 0, -1, -1, {}, &planes);
    TPictureLoad asked(path, nullptr, true);
    TPictureLoad plain(path);
    QSignalSpy askedFinished(&asked, &TPictureLoad::Finished);
    QSignalSpy plainFinished(&plain, &TPictureLoad::Finished);
    ASSERT_TRUE(askedFinished.wait(60000));
    ASSERT_TRUE(plainFinished.count() > 0 || plainFinished.wait(60000));
    const TPictureAndCopy withPlanes = asked.Take();
    const TPictureAndCopy without = plain.Take();
    EXPECT_EQ(withPlanes.planes, planes);
    EXPECT_TRUE(without.planes.Empty());
    EXPECT_TRUE(SamePixels(RowsOf(withPlanes.picture), RowsOf(without.picture)));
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
