// Face detection over OpenCV: drawn faces are found where they are, a picture without one gives
// none, a detector file that cannot be loaded is named in the error with the reason, and the
// marks cover each face with its margin, clipped at the picture's edges.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "faces/FaceDetector.h"
#include "platform/Exception.h"
#include "support/ByteNames.h"
#include "support/FacePicture.h"
#include "support/Pictures.h"

namespace {

// Each face is drawn in a square twice its size wide, its skin around the square's centre. The
// last picture is longer than faceSearchSide, so it is searched scaled down, and its boxes must
// come back in the picture's own pixels: around the drawn face, both eyes inside.
TEST(FaceDetector, FindsEachDrawnFaceWhereItIs)
{
    struct TCase {
        int32_t size;
        int32_t faces;
    };
    for (const TCase c : {TCase{160, 1}, TCase{160, 2}, TCase{160, 3}, TCase{1000, 2}}) {
        SCOPED_TRACE(std::to_string(c.faces) + " faces of " + std::to_string(c.size));
        const std::vector<TFaceBox> found = FindFaces(FacePicture(c.size, c.faces));
        ASSERT_EQ(int32_t(found.size()), c.faces);
        const double s = c.size / 100.0;   // FacePicture's unit
        std::vector<bool> seen(static_cast<size_t>(c.faces));
        for (const TFaceBox& box : found) {
            const int32_t centreX = box.left + box.width / 2, centreY = box.top + box.height / 2;
            const int32_t face = centreX / (2 * c.size);
            ASSERT_LT(face, c.faces);
            EXPECT_NEAR(centreX - 2 * c.size * face, c.size, 25 * s);
            EXPECT_NEAR(centreY, c.size + 6 * s, 25 * s);
            const double originX = c.size / 2.0 + 2.0 * c.size * face, originY = c.size / 2.0;
            EXPECT_LE(box.left, originX + 28 * s);                // the left eye's left end
            EXPECT_GE(box.left + box.width, originX + 72 * s);    // the right eye's right end
            EXPECT_LE(box.top, originY + 43 * s);                 // the eyes' top
            EXPECT_GE(box.top + box.height, originY + 51 * s);    // and bottom
            EXPECT_FALSE(seen[size_t(face)]) << "face " << face << " found twice";
            seen[size_t(face)] = true;
        }
    }
}

TEST(FaceDetector, FindsNoneWhereThereIsNone)
{
    EXPECT_TRUE(FindFaces(RandomFlatPicture(300, 200, 3)).empty());
    EXPECT_TRUE(FindFaces(SolidPicture(40, 30, 128, 128, 128)).empty());
    EXPECT_TRUE(FindFaces(SolidPicture(1, 1, 0, 0, 0)).empty());   // smaller than any face
    // Searched scaled down, a row this long would be less than a pixel high.
    EXPECT_TRUE(FindFaces(SolidPicture(4100, 1, 0, 0, 0)).empty());
}

// A detector file that cannot be loaded is named with the reason in the program's words, and
// OpenCV's own account of it stays off stderr: its log line, or words of its parser ("buf.",
// "parseTag.") that say nothing to a person.
struct DetectorFault {
    const char* name;
    const char* file;
    enum { Missing, Folder, Bytes } kind;
    std::function<QByteArray()> bytes;
    const char* reason;
};
void PrintTo(const DetectorFault& c, std::ostream* out) { *out << c.name; }

QByteArray CascadeBytes()
{
    QFile file(QString::fromStdString(DefaultFaceCascade()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << DefaultFaceCascade();
    return file.readAll();
}

const char* const notACascade =
    "it is not a face detector file: it is damaged, or not an OpenCV cascade";

const DetectorFault detectorFaults[] = {
    {"Missing", "missing.xml", DetectorFault::Missing, nullptr, "there is no such file"},
    {"MissingWithALatin1Name", "caf\xe9.xml", DetectorFault::Missing, nullptr,
     "there is no such file"},
    {"Folder", "faces.xml", DetectorFault::Folder, nullptr,
     "it is a folder, not a face detector file"},
    {"Empty", "faces.xml", DetectorFault::Bytes, [] { return QByteArray(); },
     "the file is empty"},
    {"CutShort", "faces.xml", DetectorFault::Bytes, [] { return CascadeBytes().left(3000); },
     notACascade},
    {"AnotherOpenCvFile", "faces.xml", DetectorFault::Bytes,
     [] { return QByteArray("<?xml version=\"1.0\"?>\n<opencv_storage></opencv_storage>\n"); },
     notACascade},
    {"NotXml", "faces.xml", DetectorFault::Bytes, [] { return QByteArray("a list of names\n"); },
     notACascade},
};

class DetectorFile : public testing::TestWithParam<DetectorFault> {};

TEST_P(DetectorFile, ThatCannotBeLoadedIsNamedWithTheReason)
{
    const DetectorFault& c = GetParam();
    const BytesFolder folder;
    const std::string path = folder.PathOf(c.file);
    if (c.kind == DetectorFault::Folder)
        MakeFolderAt(path);
    else if (c.kind == DetectorFault::Bytes)
        WriteBytesAt(path, c.bytes());
    std::string message = "(loaded without an error)";
    testing::internal::CaptureStderr();
    try {
        FindFaces(FacePicture(60), path);
    } catch (const Exception& error) {
        message = error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(message, "Cannot load the face detector \"" + path + "\": " + c.reason + ".");
}

INSTANTIATE_TEST_SUITE_P(Files, DetectorFile, testing::ValuesIn(detectorFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The detector's file is named by bytes, as any other file: one whose name is not UTF-8 loads.
TEST(FaceDetector, LoadsADetectorFileWhoseNameIsNotUtf8)
{
    const BytesFolder folder;
    const std::string path = WriteBytesAt(folder.PathOf("caf\xe9.xml"), CascadeBytes());
    EXPECT_EQ(FindFaces(FacePicture(160), path).size(), 1u);
}

TEST(FaceDetector, MarksEachFaceWithAQuarterMarginClippedAtTheEdges)
{
    TPixelMask mask;
    MarkFaces(mask, 40, 30, {{4, 4, 8, 8}, {30, 20, 12, 12}});
    ASSERT_EQ(mask.marks.size(), size_t(40 * 30));
    const auto marked = [&](int32_t row, int32_t column) {
        return mask.marks[size_t(row * 40 + column)] != 0;
    };
    int32_t count = 0;
    for (int32_t row = 0; row < 30; ++row)
        for (int32_t column = 0; column < 40; ++column) {
            // The first box grows by 2 to rows and columns 2..13, the second by 3 to columns
            // 27..39 and rows 17..29, clipped at the edges.
            const bool first = row >= 2 && row <= 13 && column >= 2 && column <= 13;
            const bool second = row >= 17 && column >= 27;
            EXPECT_EQ(marked(row, column), first || second) << row << ", " << column;
            count += marked(row, column);
        }
    EXPECT_EQ(count, 12 * 12 + 13 * 13);
    // Marks already there stay.
    MarkFaces(mask, 40, 30, {});
    EXPECT_TRUE(marked(2, 2));
}

}  // namespace
