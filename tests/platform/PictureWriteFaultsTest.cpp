// A write that meets a full disk or a folder turned read-only: the error names the file and the
// reason, the file that was there keeps every byte, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "platform/Exception.h"
#include "platform/PictureWriter.h"
#include "support/Faults.h"
#include "support/Pictures.h"

namespace {
struct WriteFault {
    const char* name;
    const char* extension;
    enum { SizeLimit, SmallDisk, ReadOnly } fault;   // a size limit fails as a full disk does
    const char* reason;   // what the message says of it
};
void PrintTo(const WriteFault& c, std::ostream* out) { *out << c.name; }

const WriteFault writeFaults[] = {
    {"FullDiskPng", "png", WriteFault::SizeLimit, "File too large"},
    {"FullDiskJpeg", "jpg", WriteFault::SizeLimit, "File too large"},
    {"FullDiskTiff", "tif", WriteFault::SizeLimit, "File too large"},
    {"FullDiskWebp", "webp", WriteFault::SizeLimit, "File too large"},
    {"FullDiskBmp", "bmp", WriteFault::SizeLimit, "File too large"},
    {"FullDiskPpm", "ppm", WriteFault::SizeLimit, "File too large"},
    {"FullDiskJpeg2000", "jp2", WriteFault::SizeLimit, "File too large"},
    // A disk that is full says so in the program's words, whichever layers of the library
    // passed the failure on.
    {"NoSpaceLeftPng", "png", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"NoSpaceLeftJpeg", "jpg", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"NoSpaceLeftTiff", "tif", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"NoSpaceLeftWebp", "webp", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"NoSpaceLeftBmp", "bmp", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"NoSpaceLeftPpm", "ppm", WriteFault::SmallDisk, "there is no space left on the disk"},
    // OpenJPEG retried its write for ever on a full disk.
    {"NoSpaceLeftJpeg2000", "jp2", WriteFault::SmallDisk, "there is no space left on the disk"},
    {"ReadOnlyPng", "png", WriteFault::ReadOnly, "Read-only file system"},
    {"ReadOnlyBmp", "bmp", WriteFault::ReadOnly, "Read-only file system"},
};

class WriteFaults : public testing::TestWithParam<WriteFault> {};

TEST_P(WriteFaults, NameTheFileAndReasonAndKeepTheOldFile)
{
    const WriteFault& c = GetParam();
    const QTemporaryDir temporary;
    // The small disk is a folder of its own, mounted before the old file is written onto it.
    const QString where = c.fault == WriteFault::SmallDisk ? temporary.filePath("disk")
                                                           : temporary.path();
    ASSERT_TRUE(QDir().mkpath(where));
    const TSmallDisk smallDisk(c.fault == WriteFault::SmallDisk ? where.toStdString()
                                                                : std::string(),
                               64 * 1024);
    if (c.fault == WriteFault::SmallDisk && !smallDisk.Holds())
        GTEST_SKIP() << "this process can mount no small disk";
    const QDir folder(where);
    const std::string path = folder.filePath("photo." + QString(c.extension)).toStdString();
    const QByteArray old = "the picture written before";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    // Noise does not compress: every format's file is far larger than the disk has room for.
    const TIEBitmap picture = RandomFlatPicture(400, 300, 7);
    std::string message;
    {
        TFullDisk fullDisk(c.fault == WriteFault::SizeLimit ? 16 * 1024 : RLIM_INFINITY);
        TReadOnlyFolder readOnly(c.fault == WriteFault::ReadOnly ? where.toStdString()
                                                                 : std::string());
        if (c.fault == WriteFault::ReadOnly && !readOnly.Holds())
            GTEST_SKIP() << "this process can make no folder read-only";
        ASSERT_TRUE(fullDisk.Holds());
        try {
            WritePicture(picture, path);
            ADD_FAILURE() << "written without an error";
        } catch (const Exception& error) {
            message = error.what();
        }
    }
    EXPECT_EQ(message.rfind("Cannot write \"" + path + "\": ", 0), 0u) << message;
    // An ordinary user hears "Permission denied" of a read-only folder.
    if (c.fault != WriteFault::ReadOnly || geteuid() == 0) {
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    if (c.fault == WriteFault::SmallDisk) {   // and nothing but that: no account of the library's
        EXPECT_EQ(message, "Cannot write \"" + path + "\": " + c.reason + ".");
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), before)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, WriteFaults, testing::ValuesIn(writeFaults),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
