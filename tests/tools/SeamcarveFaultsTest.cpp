// seamcarve when the disk fills up under its output: exit status 1, the file and the reason on
// stderr, the file that was there before kept byte for byte and nothing left beside it; in a
// batch, the other pictures are still written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "platform/PictureWriter.h"
#include "support/Faults.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {
constexpr rlim_t diskRoom = 16 * 1024;

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(SeamcarveFaults, AFullDiskFailsTheRunAndKeepsTheOldOutput)
{
    const QTemporaryDir folder;
    // Noise does not compress: its PNG is far larger than the room left.
    const QString input = SaveIn(folder, RandomFlatPicture(400, 300, 5), "noise.png");
    const QString output = PathIn(folder, "carved.png");
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's carve");
    }
    const QStringList before = FilesIn(folder.path());
    TSeamcarveRun run;
    {
        TFullDisk fullDisk(diskRoom);
        ASSERT_TRUE(fullDisk.Holds());
        run = RunSeamcarve({input, output, "--columns", "10"});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot write \"" + output.toStdString() + "\""), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(output), QByteArray("yesterday's carve"));
    EXPECT_EQ(FilesIn(folder.path()), before) << "a temporary file was left behind";
}

TEST(SeamcarveFaults, ABatchWritesThePicturesThatFitWhenOneOutputDoesNot)
{
    const QTemporaryDir folder;
    const QString small = SaveIn(folder, RandomFlatPicture(20, 15, 1), "small.png");
    const QString large = SaveIn(folder, RandomFlatPicture(400, 300, 2), "large.png");
    const QString outDir = PathIn(folder, "out");
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    const QStringList options{"--columns", "4"};
    TSeamcarveRun run;
    {
        TFullDisk fullDisk(diskRoom);
        ASSERT_TRUE(fullDisk.Holds());
        run = RunSeamcarve(QStringList{"--out-dir", outDir, "-j", "2", small, large} + options);
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot write \"" + QDir(outDir).filePath("large.png").toStdString() +
                           "\""),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1 of 2 pictures failed"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(outDir), QStringList{"small.png"}) << "a temporary file was left behind";
    const QString alone = PathIn(folder, "alone.png");
    ASSERT_EQ(RunSeamcarve(QStringList{small, alone} + options).exitCode, 0);
    EXPECT_EQ(Contents(QDir(outDir).filePath("small.png")), Contents(alone));
}
}  // namespace
