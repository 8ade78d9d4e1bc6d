// seamcarve --protect-faces end to end: it says how many faces it found, carves as the carver
// does with those faces protected, and a face detector that cannot be loaded stops it with the
// file's name and nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <string>

#include "carver/seamCarver.h"
#include "faces/FaceDetector.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/FacePicture.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

TEST(SeamcarveFaces, ReportsTheFacesAndKeepsThemOutOfTheSeams)
{
    const QTemporaryDir folder;
    const TIEBitmap picture = FacePicture(160, 2);   // 640 x 320
    const QString input = folder.filePath("in.png");
    const QString output = folder.filePath("out.png");
    WritePicture(picture, input.toStdString());
    const TSeamcarveRun run = RunSeamcarve({input, output, "--columns", "120", "--protect-faces"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 faces found and protected.\n");

    TPixelMask protect;
    // The same detection is run here, so the comparison checks that the tool passes its faces on
    // to the carver, not that the boxes are well placed.
    const std::vector<TFaceBox> faces = FindFaces(picture);
    MarkFaces(protect, 640, 320, faces);
    SuspendedCarver carving(picture);
    // The mask goes in before the pass is reset and the first seam taken, so that all 120 seams
    // are chosen with the faces protected.
    carving.carver->SetMasks(protect, {});
    carving.carver->ResetPass();
    for (int32_t seam = 0; seam < 120; ++seam)
        carving.carver->RemoveColumnSeam();
    carving.carver.reset();
    const TIEBitmap written = ReadPicture(output.toStdString());
    // A wrong width has to stop the test here, as the loops below read columns up to 519 of the
    // written picture.
    ASSERT_EQ(written.GetWidth(), 520);
    // The 120 removed columns leave the kept pixels at the right end of the view: column 0 is
    // compared with 120 and column 519 with 639.
    for (int32_t row = 0; row < 320; ++row)
        for (int32_t column = 0; column < 520; ++column)
            ASSERT_EQ(PixelAt(written, row, column), PixelAt(carving.view, row, column + 120));
    // Each row of each face's box is still there whole, nothing taken out of it.
    const PixelRows before = RowsOf(picture);
    // Only columns were removed, so a row has the same index before and after.
    const PixelRows after = RowsOf(written);
    // A box's top counts from the upper edge but rows count from the lower one, hence 319 - top: a
    // box with top 50 and height 100 covers rows 170 to 269.
    for (const TFaceBox& face : faces)
        for (int32_t row = 319 - face.top - face.height + 1; row <= 319 - face.top; ++row) {
            const auto first = before[size_t(row)].begin() + face.left;
            const auto end = first + face.width;
            // Seams taken to the left of a face shift it, so its run of face.width pixels is
            // searched for along the whole row and must turn up unbroken.
            EXPECT_NE(std::search(after[size_t(row)].begin(), after[size_t(row)].end(), first, end),
                      after[size_t(row)].end())
                << "surface row " << row << " of the face at column " << face.left;
        }
}

TEST(SeamcarveFaces, ADetectorThatCannotBeLoadedStopsItWithNothingWritten)
{
    const QTemporaryDir folder;
    const QString input = folder.filePath("in.png");
    WritePicture(FacePicture(60), input.toStdString());
    const QString detector = folder.filePath("missing.xml");
    qputenv("SEAMCARVE_FACE_CASCADE", detector.toUtf8());
    const TSeamcarveRun run =
        RunSeamcarve({input, folder.filePath("out.png"), "--columns", "3", "--protect-faces"});
    qunsetenv("SEAMCARVE_FACE_CASCADE");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot load the face detector \"" + detector.toStdString() + "\""),
              std::string::npos)
        << run.err;
    // Its reason, and nothing else: OpenCV's own log line stays off stderr.
    EXPECT_EQ(run.err, "seamcarve: Cannot load the face detector \"" + detector.toStdString() +
                           "\": there is no such file.\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"in.png"});
}

TEST(SeamcarveFaces, HelpDocumentsItWithAnExample)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    EXPECT_NE(run.out.find("seamcarve group.jpg out.jpg --width 1200 --protect-faces"),
              std::string::npos)
        << run.out;
}

}   // namespace
