// Writing picture files: the chosen part of a bitmap comes back from every format this program
// writes, exactly from those that keep every pixel; BMP, written by the program itself, reads in
// another reader too; EXIF data is kept with its orientation reset; a failed write names the file
// and the reason and leaves no file behind; a write over a file keeps its mode, owner and links;
// any name the folder holds can be written; the same picture always makes the same bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureFormats.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "PictureTestFiles.h"
#include "support/ByteNames.h"

namespace {

TIEBitmap NumberedBitmap(int32_t width, int32_t height)
{
    TIEBitmap bitmap(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            uint8_t* pixel = bitmap.GetScanLine(row) + 3 * column;
            pixel[0] = uint8_t(column * 20 + 1);
            pixel[1] = uint8_t(row * 30 + 2);
            pixel[2] = uint8_t(column * row + 3);
        }
    return bitmap;
}

QStringList FilesIn(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(PictureWriter, WritesTheChosenPartInEachLosslessFormat)
{
    const TIEBitmap bitmap = NumberedBitmap(9, 7);
    const QTemporaryDir folder;
    for (const char* name : {"part.png", "part.bmp", "part.ppm", "part.tiff", "part.TIF"}) {
        SCOPED_TRACE(name);
        const std::string path = PathIn(folder, name);
        WritePicture(bitmap, path, 2, 1, 5, 4);
        const TIEBitmap part = ReadPicture(path);
        ASSERT_EQ(part.GetWidth(), 5);
        ASSERT_EQ(part.GetHeight(), 4);
        for (int32_t row = 0; row < 4; ++row)
            EXPECT_EQ(std::memcmp(part.GetScanLine(row), bitmap.GetScanLine(row + 1) + 3 * 2, 15),
                      0)
                << "row " << row;
    }
}

// BMP is written by the program itself, not by a library: Qt's reader, which shares no code
// with the one ReadPicture uses, must read the same pixels, padded rows and all.
TEST(PictureWriter, WritesBmpThatAnotherReaderReads)
{
    const TIEBitmap bitmap = NumberedBitmap(9, 7);
    const QTemporaryDir folder;
    const std::string path = PathIn(folder, "other.bmp");
    WritePicture(bitmap, path, 2, 1, 5, 4);
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(5, 4)) << reader.errorString().toStdString();
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 5; ++column) {
            const uint8_t* pixel = bitmap.GetScanLine(row + 1) + 3 * (column + 2);
            EXPECT_EQ(image.pixel(column, row), qRgb(pixel[2], pixel[1], pixel[0]))
                << "row " << row << ", column " << column;
        }
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 54 + 4 * 16)
        << "a header and four rows of 15 bytes, each padded to 16";
}

TEST(PictureWriter, WritesTheWholePictureByDefaultAndReplacesAnOldFile)
{
    const TIEBitmap bitmap = NumberedBitmap(4, 3);
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "old.png", "old content");
    WritePicture(bitmap, path);
    const TIEBitmap back = ReadPicture(path);
    ASSERT_EQ(back.GetWidth(), 4);
    ASSERT_EQ(back.GetHeight(), 3);
    EXPECT_EQ(std::memcmp(back.GetScanLine(2), bitmap.GetScanLine(2), 12), 0);
    EXPECT_EQ(FilesIn(folder), QStringList{"old.png"});
}

struct WriteFailure {
    const char* name;
    const char* fileName;
    const char* reason;
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.name; }

const WriteFailure writeFailures[] = {
    {"UnknownExtension", "out.xyz", "\".xyz\" is not a picture format this program can write"},
    {"NoExtension", "out", "the name has no extension"},
    {"MissingFolder", "missing/out.png", "there is no folder"},
    {"Folder", "sub.png", "it is a folder"},
    // JPEG allows at most 65500 pixels a side.
    {"FormatTooSmall", "wide.jpg", "a JPEG picture can be at most 65500 pixels wide and high"},
};

class FailedWrite : public testing::TestWithParam<WriteFailure> {};

TEST_P(FailedWrite, ThrowsAndLeavesNoFileBehind)
{
    const WriteFailure& c = GetParam();
    const QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub.png"));
    const QStringList before = FilesIn(folder);
    const std::string path = PathIn(folder, c.fileName);
    try {
        WritePicture(NumberedBitmap(70000, 1), path);
        ADD_FAILURE() << "written without an error";
    } catch (const Exception& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Cannot write \"" + path + "\": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(FilesIn(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedWrite, testing::ValuesIn(writeFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A name that is not UTF-8 (Latin-1's é, the single byte E9), for the file or for its folder,
// is written as given, by libvips' writers and by the program's own BMP writer alike, and
// nothing else is left in the folder.
struct BytePathWrite {
    const char* name;
    const char* folder;   // made in the test's folder; "" for none
    const char* file;
};
void PrintTo(const BytePathWrite& c, std::ostream* out) { *out << c.name; }

const BytePathWrite bytePathWrites[] = {
    {"Latin1Png", "", "caf\xe9.png"},
    {"Latin1Bmp", "", "caf\xe9.bmp"},
    {"InALatin1FolderPng", "fotograf\xed" "as", "out.png"},
    {"InALatin1FolderJpeg", "fotograf\xed" "as", "out.jpg"},
    {"InALatin1FolderBmp", "fotograf\xed" "as", "out.bmp"},
    {"NoEncodingAtAll", "\xff\xfe", "\x80.tif"},
};

class BytePathWritten : public testing::TestWithParam<BytePathWrite> {};

TEST_P(BytePathWritten, UnderTheNameAsGiven)
{
    const BytePathWrite& c = GetParam();
    const BytesFolder folder;
    const std::string inFolder =
        *c.folder ? MakeFolderAt(folder.PathOf(c.folder)) : folder.Path();
    const std::string path = inFolder + "/" + c.file;
    try {
        WritePicture(NumberedBitmap(9, 7), path);
    } catch (const Exception& error) {
        FAIL() << error.what();
    }
    EXPECT_EQ(NamesIn(inFolder), std::vector<std::string>{c.file});
    const TIEBitmap back = ReadPicture(path);
    EXPECT_EQ(back.GetWidth(), 9);
    EXPECT_EQ(back.GetHeight(), 7);
}

INSTANTIATE_TEST_SUITE_P(Names, BytePathWritten, testing::ValuesIn(bytePathWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// Refusals of such a name quote it as given: a folder that is missing, and a folder where the
// file should go.
TEST(PictureWriter, RefusesANameOfBytesForWhatItIs)
{
    const BytesFolder folder;
    const std::string missing = folder.PathOf("gone\xe9");
    const std::string into = MakeFolderAt(folder.PathOf("d\xe9.png"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {missing + "/out.png", "there is no folder \"" + missing + "\""},
        {into, "it is a folder; give the name of the picture file to write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            WritePicture(NumberedBitmap(9, 7), c.path);
            ADD_FAILURE() << "written without an error";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write \"" + c.path + "\": " + c.reason + ".");
        }
    }
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"d\xe9.png"});
    EXPECT_TRUE(NamesIn(into).empty());
}

TEST(PictureWriter, AFailedWriteKeepsTheOldFile)
{
    const QTemporaryDir folder;
    const std::string path = WriteBytes(folder, "wide.jpg", "the old picture");
    EXPECT_THROW(WritePicture(NumberedBitmap(70000, 1), path), Exception);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the old picture"));
    EXPECT_EQ(FilesIn(folder), QStringList{"wide.jpg"});
}

// A write over a file keeps what the file had: its permissions, whatever the umask, its owner and
// group, and the symbolic links that lead to it, each still a link, the file at the end of them
// getting the new picture. Where there is no file yet, the new one gets a new file's mode.
struct KeptFile {
    const char* name;
    bool old;          // a file is there before the write
    mode_t mode;       // its mode, which the written file must have
    mode_t umask;      // the process's while it writes
    bool otherOwner;   // the file belongs to another user and group, which only root can keep
    int links;         // 0: out.png is the file; 1: an absolute link to pictures/real.png; 2: a
                       // relative one to pictures/step.png, itself a link to real.png beside it
};

void PrintTo(const KeptFile& c, std::ostream* out) { *out << c.name; }

const KeptFile keptFiles[] = {
    {"PrivateFile", true, 0600, 022, false, 0},
    {"ReadOnlyFile", true, 0444, 022, false, 0},
    {"ModeWiderThanTheUmask", true, 0664, 077, false, 0},
    {"AnotherUsersFile", true, 0640, 022, true, 0},
    {"SymbolicLink", true, 0600, 022, false, 1},
    {"ChainOfRelativeLinks", true, 0640, 022, false, 2},
    {"LinkToNoFileYet", false, 0644, 022, false, 1},
    {"NewFile", false, 0640, 027, false, 0},
};

class WriteOverAFile : public testing::TestWithParam<KeptFile> {};

TEST_P(WriteOverAFile, KeepsItsModeOwnerAndLinks)
{
    const KeptFile& c = GetParam();
    if (c.otherOwner && geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    constexpr uid_t otherUser = 4321;
    constexpr gid_t otherGroup = 4322;
    const QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("pictures"));
    const std::string output = PathIn(folder, "out.png");
    const std::string file = PathIn(folder, c.links == 0 ? "out.png" : "pictures/real.png");
    if (c.old) {
        WriteBytes(folder, c.links == 0 ? "out.png" : "pictures/real.png", "the old picture");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(chown(file.c_str(), otherUser, otherGroup), 0);
        }
    }
    if (c.links == 1) {
        ASSERT_EQ(symlink(file.c_str(), output.c_str()), 0);
    }
    if (c.links == 2) {
        ASSERT_EQ(symlink("pictures/step.png", output.c_str()), 0);
        ASSERT_EQ(symlink("real.png", PathIn(folder, "pictures/step.png").c_str()), 0);
    }
    const mode_t umaskBefore = umask(c.umask);
    EXPECT_NO_THROW(WritePicture(NumberedBitmap(9, 7), output));
    umask(umaskBefore);
    EXPECT_EQ(ReadPicture(output).GetWidth(), 9);
    struct stat status {};
    ASSERT_EQ(lstat(output.c_str(), &status), 0);
    EXPECT_EQ(S_ISLNK(status.st_mode), c.links > 0) << "the link is no longer a link";
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, c.otherOwner ? otherUser : geteuid());
    EXPECT_EQ(status.st_gid, c.otherOwner ? otherGroup : getegid());
    EXPECT_EQ(FilesIn(folder), (QStringList{"out.png", "pictures"}));
    const QStringList beside = c.links == 0   ? QStringList{}
                               : c.links == 1 ? QStringList{"real.png"}
                                              : QStringList{"real.png", "step.png"};
    EXPECT_EQ(QDir(folder.filePath("pictures")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden),
              beside)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Files, WriteOverAFile, testing::ValuesIn(keptFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest name a folder holds can be written: the temporary file's name does not grow with
// the name asked for.
TEST(PictureWriter, WritesTheLongestNameTheFolderHolds)
{
    const QTemporaryDir folder;
    const long longest = pathconf(folder.path().toLocal8Bit().constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    for (const std::string extension : {"png", "jpeg"}) {
        SCOPED_TRACE(extension);
        const std::string name =
            std::string(size_t(longest) - 1 - extension.size(), 'n') + "." + extension;
        const std::string path = PathIn(folder, name.c_str());
        EXPECT_NO_THROW(WritePicture(NumberedBitmap(9, 7), path));
        EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
    }
    EXPECT_EQ(FilesIn(folder).size(), 2u) << "a temporary file was left behind";
}

TEST(PictureWriter, CheckWritablePathRefusesWhatWritePictureWould)
{
    EXPECT_NO_THROW(CheckWritablePath("/nowhere/out.JPG"));
    EXPECT_THROW(CheckWritablePath("out.doc"), Exception);
}

// An EXIF block as a camera writes it: the maker and the orientation (6: stored lying on its
// side, to be turned a quarter clockwise).
QByteArray CameraExif(uint16_t orientation)
{
    QByteArray tiff("MM\0\x2A\0\0\0\x08\0\x02", 10);
    tiff.append(QByteArray("\x01\x0F\0\x02\0\0\0\x08\0\0\0\x26", 12));   // Make, at offset 38
    tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8));               // Orientation
    tiff.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append(QByteArray(2, '\0'));
    tiff.append(QByteArray(4, '\0'));   // no further directory
    tiff.append(QByteArray("TestCam\0", 8));
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray WithExif(const QByteArray& jpeg, const QByteArray& exif)
{
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// The orientation an EXIF block states (0 when it states none).
int ExifOrientation(const std::string& exif)
{
    const size_t start = exif.rfind("Exif\0\0", 0) == 0 ? 6 : 0;
    if (exif.size() < start + 8)
        return 0;
    const bool big = exif[start] == 'M';
    const auto number = [&](size_t at, int length) {
        uint32_t value = 0;
        for (int index = 0; index < length; ++index) {
            const uint8_t byte = uint8_t(exif.at(start + at + (big ? index : length - 1 - index)));
            value = value << 8 | byte;
        }
        return value;
    };
    const uint32_t directory = number(4, 4);
    const uint32_t entries = number(directory, 2);
    for (uint32_t entry = 0; entry < entries; ++entry) {
        const size_t at = directory + 2 + 12 * entry;
        if (number(at, 2) == 0x0112)
            return int(number(at + 8, 2));
    }
    return 0;
}

// A phone photo keeps its EXIF data through a carve, with the orientation set to 1: the pixels
// are written upright, so a viewer must not turn them again.
TEST(PictureWriter, KeepsTheExifDataWithTheOrientationReset)
{
    QImage lying(32, 16, QImage::Format_RGB32);
    lying.fill(qRgb(200, 60, 60));
    const QTemporaryDir folder;
    const std::string path =
        WriteBytes(folder, "phone.jpg", WithExif(Encoded(lying, "jpeg", 95), CameraExif(6)));
    TPictureFacts facts;
    const TIEBitmap upright = ReadPicture(path, PictureLimit(), &facts);
    ASSERT_EQ(upright.GetWidth(), 16);
    ASSERT_NE(facts.exif.find("TestCam"), std::string::npos);
    EXPECT_EQ(ExifOrientation(facts.exif), 6);
    for (const char* name : {"carved.jpg", "carved.png", "carved.webp"}) {
        SCOPED_TRACE(name);
        const std::string written = PathIn(folder, name);
        WritePicture(upright, written, 0, 0, -1, -1, {92, facts.exif});
        TPictureFacts writtenFacts;
        const TIEBitmap back = ReadPicture(written, PictureLimit(), &writtenFacts);
        EXPECT_EQ(back.GetWidth(), 16);
        EXPECT_EQ(back.GetHeight(), 32);
        EXPECT_NE(writtenFacts.exif.find("TestCam"), std::string::npos);
        EXPECT_EQ(ExifOrientation(writtenFacts.exif), 1);
    }
    // Without EXIF data to keep, none is written.
    const std::string plain = PathIn(folder, "plain.jpg");
    WritePicture(upright, plain);
    TPictureFacts plainFacts;
    ReadPicture(plain, PictureLimit(), &plainFacts);
    EXPECT_EQ(plainFacts.exif.find("TestCam"), std::string::npos);
}

// A picture written in each format this program writes comes back at its size, and exactly in
// those that keep every pixel.
TEST(PictureWriter, WritesEveryListedFormatAndReadsItBack)
{
    const TIEBitmap bitmap = NumberedBitmap(9, 7);
    const QTemporaryDir folder;
    const std::vector<std::string> exact = {"png", "tif", "tiff", "ppm", "pnm", "bmp"};
    int written = 0;
    for (const TPictureFormat& format : WritableFormats())
        for (const std::string& extension : format.extensions) {
            SCOPED_TRACE(extension);
            const std::string path = PathIn(folder, ("every." + extension).c_str());
            WritePicture(bitmap, path);
            ++written;
            const TIEBitmap back = ReadPicture(path);
            ASSERT_EQ(back.GetWidth(), 9);
            ASSERT_EQ(back.GetHeight(), 7);
            if (std::find(exact.begin(), exact.end(), extension) == exact.end())
                continue;
            for (int32_t row = 0; row < 7; ++row)
                EXPECT_EQ(std::memcmp(back.GetScanLine(row), bitmap.GetScanLine(row), 27), 0)
                    << "row " << row;
        }
    EXPECT_GE(written, 15);
    EXPECT_EQ(FilesIn(folder).size(), size_t(written)) << "a temporary file was left behind";
}

// The same picture gives the same file, byte for byte, in every format this program writes: a
// writer that stamps the time of writing into the file (the PPM writer's header comment did)
// makes two carves of one picture look different to a backup, a build or a comparison.
TEST(PictureWriter, WritesTheSameBytesForTheSamePicture)
{
    const TIEBitmap bitmap = NumberedBitmap(9, 7);
    const QTemporaryDir folder;
    const auto bytes = [&](const std::string& name) {
        QFile file(QString::fromStdString(PathIn(folder, name.c_str())));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const TPictureFormat& format : WritableFormats())
        for (const std::string& extension : format.extensions) {
            SCOPED_TRACE(extension);
            WritePicture(bitmap, PathIn(folder, ("first." + extension).c_str()));
            WritePicture(bitmap, PathIn(folder, ("second." + extension).c_str()));
            const QByteArray first = bytes("first." + extension);
            ASSERT_FALSE(first.isEmpty());
            EXPECT_TRUE(first == bytes("second." + extension)) << "two writes differ";
        }
}

}   // namespace
