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
    bool readOnly;   // else the disk fills up
    const char* reason;   // what the message says of it
};
void PrintTo(const WriteFault& c, std::ostream* out) { *out << c.name; }

const WriteFault writeFaults[] = {
    {"FullDiskPng", "png", false, "File too large"},
    {"FullDiskJpeg", "jpg", false, "File too large"},
    {"FullDiskTiff", "tif", false, "File too large"},
    {"FullDiskWebp", "webp", false, "File too large"},
    {"FullDiskBmp", "bmp", false, "File too large"},
    {"FullDiskPpm", "ppm", false, "File too large"},
    {"ReadOnlyPng", "png", true, "Read-only file system"},
    {"ReadOnlyBmp", "bmp", true, "Read-only file system"},
};

class WriteFaults : public testing::TestWithParam<WriteFault> {};

TEST_P(WriteFaults, NameTheFileAndReasonAndKeepTheOldFile)
{
    const WriteFault& c = GetParam();
    const QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("photo." + QString(c.extension)).toStdString();
    const QByteArray old = "the picture written before";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Noise does not compress: every format's file is far larger than the disk has room for.
    const TIEBitmap picture = RandomFlatPicture(400, 300, 7);
    std::string message;
    {
        TFullDisk fullDisk(c.readOnly ? RLIM_INFINITY : 16 * 1024);
        TReadOnlyFolder readOnly(c.readOnly ? folder.path().toStdString() : std::string());
        if (c.readOnly && !readOnly.Holds())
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
    if (!c.readOnly || geteuid() == 0) {   // an ordinary user hears "Permission denied"
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, WriteFaults, testing::ValuesIn(writeFaults),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
