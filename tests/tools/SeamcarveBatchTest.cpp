// seamcarve --out-dir: many pictures with the same options, several at once. Each output must
// be the file the tool writes for that picture alone; a picture that fails is named with its
// reason while the others are still carved, and the exit status counts the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

// Runs the seamcarve tool on pictures saved in a temporary folder and judges it by its exit
// status, its error text and the files it leaves. SaveInputs makes the shared set of inputs, which
// the tests pick by position, so its order matters. The batch results are held against
// single-picture runs byte for byte; the other tests cover clashing output names, an unwritable
// format and mistaken command lines. Status 1 stands for work that failed, status 2 for a command
// line that is refused.
QString PathIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller
// comparing two files must also check that one is not empty.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures of several sizes saved losslessly; the third is not a picture at all.
QStringList SaveInputs(const QTemporaryDir& folder)
{
    // Names and sizes run in parallel, and the tests rely on the positions: 2 is the broken file,
    // 3 the only BMP.
    const QStringList names{"a.png", "b.png", "broken.png", "c.bmp", "d.png"};
    const int sizes[][2] = {{24, 16}, {40, 9}, {0, 0}, {17, 30}, {33, 33}};
    QStringList paths;
    for (int index = 0; index < names.size(); ++index) {
        const QString path = PathIn(folder.path(), names[index]);
        // A width of 0 marks the entry to be written as a broken file.
        if (sizes[index][0] == 0) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The 8 bytes of the PNG signature and 10 of plain text, 18 in all: the file begins
            // like a PNG but holds no picture. The length is passed explicitly and must follow any
            // change to the text.
            file.write("\x89PNG\r\n\x1a\nnot really", 18);
        } else {
            // The seed differs for each index, so an output written under the wrong name cannot
            // pass for the right one.
            WritePicture(RandomFlatPicture(sizes[index][0], sizes[index][1], uint32_t(index + 3)),
                         path.toStdString());
        }
        paths << path;
    }
    return paths;
}

TEST(SeamcarveBatch, CarvesEveryPictureAsAloneAndReportsTheOneThatFails)
{
    const QTemporaryDir folder;
    const QStringList inputs = SaveInputs(folder);
    const QString outDir = PathIn(folder.path(), "out/carved");   // made, parents too
    const QStringList options{"--columns", "5", "--rows", "3"};
    // One job and several must give the same files and the same report.
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        // Clears the previous round's files, which would otherwise let the second round pass
        // without writing anything.
        QDir(outDir).removeRecursively();
        const TSeamcarveRun run =
            RunSeamcarve(QStringList{"--out-dir", outDir, "-j", jobs} + options + inputs);
        // One failure is enough for status 1, although the other four pictures are written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("Cannot read \"" + inputs[2].toStdString() + "\""),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("1 of 5 pictures failed"), std::string::npos) << run.err;
        EXPECT_FALSE(QFile::exists(PathIn(outDir, "broken.png")));
        for (const int index : {0, 1, 3, 4}) {
            const QString name = QFileInfo(inputs[index]).fileName();
            SCOPED_TRACE(name.toStdString());
            // The prefix keeps the single run from overwriting its own input in the same folder;
            // the extension stays, so both runs write the same format.
            const QString alone = PathIn(folder.path(), "alone-" + name);
            ASSERT_EQ(RunSeamcarve(QStringList{inputs[index], alone} + options).exitCode, 0);
            const QByteArray written = Contents(PathIn(outDir, name));
            // Without this, two files that could not be read would compare equal.
            EXPECT_FALSE(written.isEmpty());
            EXPECT_EQ(written, Contents(alone));
        }
    }
}

TEST(SeamcarveBatch, FormatChangesTheExtensionAndSameNamesAreRefused)
{
    const QTemporaryDir folder;
    const QStringList inputs = SaveInputs(folder);
    const QString outDir = PathIn(folder.path(), "out");
    // c.bmp becomes c.png, and so does a second copy of a.png given again.
    const TSeamcarveRun run = RunSeamcarve(
        {"--out-dir", outDir, "--format", "png", "--width", "12", inputs[3], inputs[0], inputs[0]});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("1 of 3 pictures failed"), std::string::npos) << run.err;
    // The clash is between the two mentions of a.png: one a.png is still written, as checked
    // below, and the repeat is the 1 failure of 3.
    EXPECT_NE(run.err.find("would be written for \"" + inputs[0].toStdString() + "\" as well"),
              std::string::npos)
        << run.err;
    const TIEBitmap converted = ReadPicture(PathIn(outDir, "c.png").toStdString());
    // Only the width was asked for, so 17 x 30 becomes 12 x 30.
    EXPECT_EQ(converted.GetWidth(), 12);
    EXPECT_EQ(converted.GetHeight(), 30);
    EXPECT_TRUE(QFile::exists(PathIn(outDir, "a.png")));

    // The folder already holds a.png, but this run writes a BMP, so nothing clashes and the status
    // is 0.
    const TSeamcarveRun clean =
        RunSeamcarve({"--out-dir", outDir, "--format", "bmp", "--width", "12", inputs[0]});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.err, "");   // not a terminal: no progress bar
}

// A format nothing can write is an output that cannot be written, as for a single picture:
// status 1, before anything is carved.
TEST(SeamcarveBatch, FormatThatCannotBeWrittenIsRefusedWithStatus1)
{
    // in.png is not created here, so the refusal has to come from the format and not from reading
    // the input.
    const QTemporaryDir folder;
    const QString outDir = PathIn(folder.path(), "out");
    const TSeamcarveRun run =
        RunSeamcarve({"--out-dir", outDir, "--format", "nothing", PathIn(folder.path(), "in.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("\".nothing\" is not a picture format"), std::string::npos) << run.err;
    // Holds whether the folder was made and left empty or not made at all.
    EXPECT_TRUE(QDir(outDir).isEmpty());
}

struct UsageCase {
    const char* name;
    // DIR stands for an output folder that is known only once the test has its temporary folder.
    QStringList arguments;
    const char* message;
};
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

// Each entry breaks one rule of the command line; message is the part of the error text that must
// appear.
const UsageCase usageCases[] = {
    {"NoInput", {"--out-dir", "DIR", "--columns", "1"}, "--out-dir needs at least one INPUT"},
    {"JobsWithoutOutDir", {"in.png", "out.png", "-j", "2"}, "-j is for many pictures at once"},
    {"FormatWithoutOutDir", {"in.png", "out.png", "--format", "png"},
     "--format is for many pictures at once"},
    {"NoJobs", {"--out-dir", "DIR", "-j", "0", "in.png"}, "-j needs a whole number from 1 up"},
};

class SeamcarveBatchUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(SeamcarveBatchUsage, IsRefusedWithStatus2)
{
    const UsageCase& c = GetParam();
    const QTemporaryDir folder;
    QStringList arguments = c.arguments;
    // The replacement is case-sensitive and works inside strings, so the lower-case --out-dir is
    // left alone.
    arguments.replaceInStrings("DIR", PathIn(folder.path(), "out"));
    const TSeamcarveRun run = RunSeamcarve(arguments);
    // Status 2 sets a mistaken command line apart from the status 1 of a picture that fails.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Lines, SeamcarveBatchUsage, testing::ValuesIn(usageCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
