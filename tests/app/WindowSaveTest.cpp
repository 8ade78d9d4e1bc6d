// Saving the carved picture: the same pixels as the command-line tool gives for the same seams,
// the loaded photo's EXIF data kept, the extension settled by the dialog's filter, and failures
// that leave no file and say which file and why.
#include <cstring>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/OpenImageEnDialog.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "platform/SaveImageEnDialog.h"
#include "reference/PictureFiles.h"
#include "support/SeamcarveRun.h"
#include "WindowHarness.h"

namespace {
class WindowSave : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    void LoadThroughTheDialog(const std::string& path)
    {
        ASSERT_TRUE(::LoadThroughTheDialog(*form, path));
    }

    void SaveThroughTheDialog(const std::string& typed, const char* filterExtension = "png")
    {
        form->saveDialog->AnswerNextExecute(typed, FilterIndexOf(filterExtension));
        form->Button3->click();
    }

    int FilterIndexOf(const char* extension) const
    {
        const auto& filter = form->saveDialog->Filter();
        for (size_t index = 0; index < filter.size(); ++index)
            if (filter[index].extension == extension)
                return int(index) + 1;
        ADD_FAILURE() << "the save filter has no entry for " << extension;
        return 1;
    }

    // Moves a slider to position and waits until the worker has carved it, so that the seams
    // of one direction are all removed before those of the other.
    void Carve(TTrackBar& slider, int32_t position)
    {
        slider.SetPosition(position);
        ASSERT_TRUE(WaitForWorker(*form));
    }
};

struct SavedCarvingCase {
    const char* name;
    int32_t columns, rows;
    bool rowsFirst;
};
void PrintTo(const SavedCarvingCase& c, std::ostream* out) { *out << c.name; }

const SavedCarvingCase savedCarvingCases[] = {
    {"ColumnsThenRows", 9, 6, false},
    {"RowsThenColumns", 9, 6, true},
    {"ColumnsOnly", 12, 0, false},
    {"NothingCarved", 0, 0, false},
};

class SavedCarving : public WindowSave, public testing::WithParamInterface<SavedCarvingCase> {};

TEST_P(SavedCarving, EqualsWhatSeamcarveWritesForTheSameSeams)
{
    const SavedCarvingCase& c = GetParam();
    const std::string input = folder.Save(RandomFlatPicture(64, 48, 61), "input.png");
    LoadThroughTheDialog(input);
    ASSERT_TRUE(WaitForWorker(*form));
    if (c.rowsFirst) {
        Carve(*form->trackY, c.rows);
        Carve(*form->trackX, c.columns);
    } else {
        Carve(*form->trackX, c.columns);
        Carve(*form->trackY, c.rows);
    }
    const std::string saved = folder.PathOf("saved.png");
    SaveThroughTheDialog(saved);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();

    const std::string expected = folder.PathOf("expected.png");
    QStringList arguments{QString::fromStdString(input), QString::fromStdString(expected),
                          "--columns", QString::number(c.columns), "--rows",
                          QString::number(c.rows)};
    if (c.rowsFirst)
        arguments << "--rows-first";
    const TSeamcarveRun run = RunSeamcarve(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TIEBitmap written = ReadPicture(saved);
    EXPECT_EQ(written.GetWidth(), 64 - c.columns);
    EXPECT_EQ(written.GetHeight(), 48 - c.rows);
    EXPECT_TRUE(SamePixels(RowsOf(written), RowsOf(ReadPicture(expected))));
    // Saving changes nothing in the window.
    EXPECT_EQ(form->trackX->GetPosition(), c.columns);
    EXPECT_EQ(form->Document().RowsAsked(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Orders, SavedCarving, testing::ValuesIn(savedCarvingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A phone's photo keeps its EXIF data in the saved copy, which is upright and says so.
TEST_F(WindowSave, KeepsTheExifDataOfTheLoadedPhoto)
{
    QImage lying(40, 24, QImage::Format_RGB32);
    lying.fill(qRgb(90, 140, 200));
    const std::string input =
        folder.Write(WithExifOrientation(EncodedPicture(lying, "jpeg", 95), 6), "phone.jpg");
    LoadThroughTheDialog(input);
    Carve(*form->trackX, 3);
    const std::string saved = folder.PathOf("carved.jpg");
    SaveThroughTheDialog(saved, "jpg");
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    TPictureFacts facts;
    const TIEBitmap written = ReadPicture(saved, PictureLimit(), &facts);
    EXPECT_EQ(written.GetWidth(), 24 - 3);
    EXPECT_EQ(written.GetHeight(), 40);
    EXPECT_FALSE(facts.exif.empty());
}

// Save in the middle of a long request writes the picture as far as it has been carved at
// that moment, a whole number of seams, and the view shows exactly what was written.
TEST_F(WindowSave, DuringCarvingSavesThePictureAsCarvedSoFar)
{
    const TIEBitmap picture = RandomFlatPicture(300, 200, 62);
    LoadThroughTheDialog(folder.Save(picture, "long.png"));
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackX->SetPosition(290);
    const std::string saved = folder.PathOf("early.png");
    form->SaveFile(saved);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    const TIEBitmap written = ReadPicture(saved);
    ASSERT_EQ(written.GetHeight(), 200);
    const int32_t removed = 300 - written.GetWidth();
    EXPECT_EQ(form->PaintView->Snapshot().width(), 300);   // the view keeps the picture's size
    const TIEBitmap carved = PictureFromRows(CarvedAlone(picture, {{CarveStep::Columns, removed}}));
    TIEBitmap inUse(300 - removed, 200, ie24RGB);
    carved.CopyRectTo(inUse, removed, 0, 0, 0, 300 - removed, 200);
    EXPECT_TRUE(SamePixels(RowsOf(written), RowsOf(inUse))) << removed << " seams removed";
    ASSERT_TRUE(WaitForWorker(*form));
}

TEST_F(WindowSave, BeforeAnyLoadSaveDoesNothing)
{
    const std::string path = folder.PathOf("nothing.png");
    form->saveDialog->AnswerNextExecute(path);
    form->Button3->click();
    form->SaveFile(path);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    // The dialog was never opened: its answer is still waiting.
    EXPECT_TRUE(form->saveDialog->Execute());
}

// Names as typed in the dialog, with the entry selected in its filter: what is written, or the
// error box that names the file, with no file left behind.
struct SaveNameCase {
    const char* name;
    const char* typed;            // inside the test's folder; "/..." as it stands
    const char* filterExtension;  // the entry selected
    const char* written;          // the file written, or nullptr for a refusal
    const char* reason;           // part of the error box's text
};
void PrintTo(const SaveNameCase& c, std::ostream* out) { *out << c.name; }

const SaveNameCase saveNameCases[] = {
    {"ExtensionTypedWins", "typed.bmp", "png", "typed.bmp", nullptr},
    {"UpperCaseExtension", "CAMERA.PNG", "jpg", "CAMERA.PNG", nullptr},
    {"NoExtensionGetsTheFilters", "plain", "png", "plain.png", nullptr},
    {"UnknownExtensionGetsTheFilters", "holiday.2024", "tif", "holiday.2024.tif", nullptr},
    {"MissingFolder", "no-such-folder/out.png", "png", nullptr, "no folder"},
    {"FolderInTheWay", "taken.png", "png", nullptr, "folder"},
    {"UnwritableFolder", "/proc/carved.png", "png", nullptr, "cannot be created"},
};

class SaveName : public WindowSave, public testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, WritesTheSettledNameOrSaysWhyNot)
{
    const SaveNameCase& c = GetParam();
    LoadThroughTheDialog(folder.Save(RandomFlatPicture(30, 20, 63), "input.png"));
    ASSERT_TRUE(WaitForWorker(*form));
    QDir files(QString::fromStdString(folder.PathOf("")), {}, QDir::Name,
               QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_TRUE(files.mkdir("taken.png"));
    const auto entries = [&files] {
        files.refresh();
        return files.entryList();
    };
    const QStringList before = entries();
    const std::string typed = c.typed[0] == '/' ? c.typed : folder.PathOf(c.typed);

    SaveThroughTheDialog(typed, c.filterExtension);

    if (c.written) {
        ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
        const TIEBitmap written = ReadPicture(folder.PathOf(c.written));
        EXPECT_EQ(written.GetWidth(), 30);
        QStringList expected = before + QStringList{c.written};
        expected.sort();
        EXPECT_EQ(entries(), expected);
        return;
    }
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].caption, app.application.Title());
    const QString text = app.boxes[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(typed))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
    EXPECT_EQ(entries(), before);
    EXPECT_FALSE(QFileInfo(QString::fromStdString(typed)).isFile());
}

INSTANTIATE_TEST_SUITE_P(Names, SaveName, testing::ValuesIn(saveNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog opens on NAME-carved beside the loaded file, in its format where the dialog offers
// that one and in PNG otherwise, with that entry selected: a name typed without an extension
// gets the loaded format's.
struct SuggestionCase {
    const char* name;
    const char* loaded;
    const char* suggested;
    const char* extension;   // of the entry selected
};
void PrintTo(const SuggestionCase& c, std::ostream* out) { *out << c.name; }

const SuggestionCase suggestionCases[] = {
    {"Png", "pagoda.png", "pagoda-carved.png", "png"},
    {"JpegByItsLongExtension", "photo.jpeg", "photo-carved.jpg", "jpg"},
    {"Bmp", "scan.bmp", "scan-carved.bmp", "bmp"},
    {"UpperCaseExtension", "CAMERA.JPG", "CAMERA-carved.jpg", "jpg"},
    {"DotsInTheName", "trip.2024.png", "trip.2024-carved.png", "png"},
    {"WebpIsNotOfferedSoPng", "leaf.webp", "leaf-carved.png", "png"},
};

class SaveSuggestion : public WindowSave, public testing::WithParamInterface<SuggestionCase> {};

TEST_P(SaveSuggestion, NamesTheCarvedCopyInTheLoadedFormat)
{
    const SuggestionCase& c = GetParam();
    const std::string loaded = folder.PathOf(c.loaded);
    WritePicture(RandomFlatPicture(30, 20, 64), loaded);
    LoadThroughTheDialog(loaded);
    Carve(*form->trackX, 4);

    form->saveDialog->AnswerNextExecute(std::nullopt);
    form->Button3->click();
    EXPECT_EQ(form->saveDialog->FileName, folder.PathOf(c.suggested));
    const auto& filter = form->saveDialog->Filter();
    ASSERT_GE(form->saveDialog->FilterIndex, 1);
    ASSERT_LE(size_t(form->saveDialog->FilterIndex), filter.size());
    EXPECT_EQ(filter[size_t(form->saveDialog->FilterIndex - 1)].extension, c.extension);

    form->saveDialog->AnswerNextExecute(folder.PathOf("plain"));   // the entry left selected
    form->Button3->click();
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    const TIEBitmap written = ReadPicture(folder.PathOf("plain.") + c.extension);
    EXPECT_EQ(written.GetWidth(), 30 - 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveSuggestion, testing::ValuesIn(suggestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An extension typed that names no format the program writes is refused in seamcarve's words,
// instead of the entry's extension being added to it; nothing is written.
class UnwritableExtension : public WindowSave, public testing::WithParamInterface<const char*> {};

TEST_P(UnwritableExtension, IsRefusedAsSeamcarveRefusesIt)
{
    const std::string input = folder.Save(RandomFlatPicture(30, 20, 65), "input.png");
    LoadThroughTheDialog(input);
    Carve(*form->trackX, 2);
    QDir files(QString::fromStdString(folder.PathOf("")));
    const QStringList before = files.entryList(QDir::Files);
    const std::string typed = folder.PathOf(GetParam());

    SaveThroughTheDialog(typed, "jpg");

    ASSERT_EQ(app.boxes.size(), 1u);
    const TSeamcarveRun run = RunSeamcarve({QString::fromStdString(input),
                                            QString::fromStdString(typed), "--columns", "2"});
    ASSERT_NE(run.exitCode, 0);
    const QString said = QString::fromStdString(run.err).trimmed();
    ASSERT_TRUE(said.startsWith("seamcarve: ")) << run.err;
    EXPECT_EQ(app.boxes[0].text, said.mid(int(strlen("seamcarve: "))));
    EXPECT_TRUE(app.boxes[0].text.contains("is not a picture format this program can write"))
        << app.boxes[0].text.toStdString();
    files.refresh();
    EXPECT_EQ(files.entryList(QDir::Files), before);
    EXPECT_FALSE(form->statusLine->text().startsWith("Saved"));
}

INSTANTIATE_TEST_SUITE_P(Names, UnwritableExtension,
                         testing::Values("weird.xyz", "notes.TXT", "holiday.photo"),
                         [](const auto& info) {
                             return QString(info.param).replace('.', '_').toStdString();
                         });

// After a Save the status line says what was written, until the picture changes.
TEST_F(WindowSave, StatusLineSaysWhatWasWrittenUntilThePictureChanges)
{
    LoadThroughTheDialog(folder.Save(RandomFlatPicture(60, 40, 66), "flat.png"));
    Carve(*form->trackX, 5);
    Carve(*form->trackY, 2);
    SaveThroughTheDialog(folder.PathOf("out.png"));
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    EXPECT_EQ(form->statusLine->text(), "Saved out.png (55 x 38)");
    EXPECT_EQ(form->windowTitle(), "flat.png - Seam Carving");
    form->status->Refresh();   // as the timer does: the notice stays while nothing changes
    EXPECT_EQ(form->statusLine->text(), "Saved out.png (55 x 38)");

    Carve(*form->trackX, 8);
    EXPECT_EQ(form->statusLine->text(),
              "flat.png    52 \u00d7 38 pixels    8 columns and 2 rows removed");
    SaveThroughTheDialog(folder.PathOf("again.bmp"));
    EXPECT_EQ(form->statusLine->text(), "Saved again.bmp (52 x 38)");
    form->Button2->click();
    EXPECT_EQ(form->statusLine->text(),
              "flat.png    60 \u00d7 40 pixels    0 columns and 0 rows removed");
    ASSERT_TRUE(WaitForWorker(*form));
}
}  // namespace
