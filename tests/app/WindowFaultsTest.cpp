// Faults that cost people their files, met through the window: a Save onto a full disk or into
// a folder turned read-only says which file and why, keeps the file that was there byte for
// byte, leaves nothing beside it and keeps the carve, so that the next Save can still write it;
// a picture deleted, cut short or replaced after it was chosen is refused or read as it now is.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "platform/PictureReader.h"
#include "platform/SaveImageEnDialog.h"
#include "support/Faults.h"
#include "WindowHarness.h"

namespace {
class WindowFaults : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    // Noise does not compress: its PNG is far larger than a full disk's room.
    const TIEBitmap picture = RandomFlatPicture(240, 160, 17);
    static constexpr int32_t carved = 6;

    void SetUp() override
    {
        ASSERT_TRUE(LoadThroughTheDialog(*form, folder.Save(picture, "noise.png")));
        form->trackX->SetPosition(carved);
        ASSERT_TRUE(WaitForWorker(*form));
    }

    void Save(const std::string& path)
    {
        form->saveDialog->AnswerNextExecute(path);
        form->Button3->click();
    }

    QStringList Files() const
    {
        return QDir(QFileInfo(QString::fromStdString(folder.PathOf("x"))).path())
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

struct SaveFault {
    const char* name;
    bool readOnly;   // else the disk fills up
    const char* reason;
};
void PrintTo(const SaveFault& c, std::ostream* out) { *out << c.name; }

const SaveFault saveFaults[] = {
    {"FullDisk", false, "File too large"},
    {"ReadOnlyFolder", true, "Read-only file system"},
};

class FailedSave : public WindowFaults, public testing::WithParamInterface<SaveFault> {};

TEST_P(FailedSave, SaysWhichFileAndWhyAndLosesNothing)
{
    const SaveFault& c = GetParam();
    const QByteArray old = "the carve saved yesterday";
    const std::string path = folder.Write(old, "carved.png");
    const QStringList before = Files();
    const WindowState state = StateOf(*form);
    {
        TFullDisk fullDisk(c.readOnly ? RLIM_INFINITY : 16 * 1024);
        TReadOnlyFolder readOnly(c.readOnly ? QFileInfo(QString::fromStdString(path)).path().toStdString()
                                            : std::string());
        if (c.readOnly && !readOnly.Holds())
            GTEST_SKIP() << "this process can make no folder read-only";
        Save(path);
    }
    ASSERT_EQ(app.boxes.size(), 1u);
    const std::string message = app.boxes[0].text.toStdString();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    if (!c.readOnly || geteuid() == 0) {   // an ordinary user hears "Permission denied"
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(Files(), before) << "a temporary file was left behind";
    EXPECT_TRUE(SameState(StateOf(*form), state));

    // Once there is room again, the same Save writes the carve.
    Save(path);
    ASSERT_EQ(app.boxes.size(), 1u) << app.boxes.back().text.toStdString();
    const TIEBitmap written = ReadPicture(path);
    EXPECT_EQ(written.GetWidth(), picture.GetWidth() - carved);
    EXPECT_TRUE(SamePixels(RowsOf(written), RowsOf(form->Document().Carver()->CopyPictureInUse())));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave, testing::ValuesIn(saveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What happens to the chosen file after the dialog and before the read.
struct ChangedFile {
    const char* name;
    enum { Deleted, CutShort, ReplacedByPicture, ReplacedByWords } change;
};
void PrintTo(const ChangedFile& c, std::ostream* out) { *out << c.name; }

const ChangedFile changedFiles[] = {
    {"Deleted", ChangedFile::Deleted},
    {"CutShort", ChangedFile::CutShort},
    {"ReplacedByAnotherPicture", ChangedFile::ReplacedByPicture},
    {"ReplacedByWords", ChangedFile::ReplacedByWords},
};

class ChangedBeforeTheRead : public WindowFaults,
                             public testing::WithParamInterface<ChangedFile> {};

TEST_P(ChangedBeforeTheRead, IsRefusedOrReadAsItNowIs)
{
    const ChangedFile& c = GetParam();
    const std::string path = folder.Save(RandomFlatPicture(50, 30, 3), "chosen.png");
    const TIEBitmap replacement = RandomFlatPicture(44, 28, 4);
    const WindowState state = StateOf(*form);
    form->openDialog->AnswerNextExecute(path);
    // The dialog has given its answer; the file changes before the read begins.
    QFile file(QString::fromStdString(path));
    switch (c.change) {
    case ChangedFile::Deleted: ASSERT_TRUE(file.remove()); break;
    case ChangedFile::CutShort: ASSERT_TRUE(file.resize(file.size() / 2)); break;
    case ChangedFile::ReplacedByPicture: {
        const std::string other = folder.Save(replacement, "other.png");
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        break;
    }
    case ChangedFile::ReplacedByWords:
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("a shopping list, not a picture\n");
        file.close();
        break;
    }
    form->Button1->click();
    ASSERT_TRUE(WaitForLoad(*form));
    if (c.change == ChangedFile::ReplacedByPicture) {
        EXPECT_TRUE(app.boxes.empty());
        ASSERT_TRUE(WaitForWorker(*form));
        EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(replacement)));
        return;
    }
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes[0].text.contains(QString::fromStdString(path)))
        << app.boxes[0].text.toStdString();
    EXPECT_TRUE(SameState(StateOf(*form), state));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedBeforeTheRead, testing::ValuesIn(changedFiles),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
