// Pictures that hold more than 24-bit pixels, in the window: their transparency, 16-bit samples
// and animation frames ride the window's seams into Save exactly as into seamcarve's output, the
// view shows the transparent parts over a checkerboard, and Resize, Undo and a failed load keep
// with the picture the planes that belong to it.
#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <string>

#include "WindowHarness.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "support/SeamcarveRun.h"
#include "carving/carvePicture.h"

namespace {

constexpr int32_t loadedWidth = 40;
constexpr int32_t loadedHeight = 30;
// The columns the transparent pictures leave see-through, from the left: two checkerboard
// squares wide, so that light and dark squares both show.
constexpr int32_t clearColumns = 16;

enum class Holds { Transparency, Depth, Frames };

TIEBitmap LoadedPicture()
{
    return RandomFlatPicture(loadedWidth, loadedHeight, 33);
}

// What each kind of picture holds beyond its pixels: RGBA 8-bit, clear at the left and half
// clear in a band of rows; RGB 16-bit whose low bytes are not those of 8-bit samples; or two
// further frames.
TPicturePlanes PlanesFor(const TIEBitmap& picture, Holds holds)
{
    if (holds == Holds::Frames)
        return PlanesOfPixels(picture, false, 2);
    TPicturePlanes planes = PlanesOfPixels(picture, holds == Holds::Depth, 0);
    TCompanionPlane& full = planes.full;
    for (int32_t row = 0; row < full.height; ++row)
        for (int32_t column = 0; column < full.width; ++column) {
            uint8_t* const pixel = full.Row(row) + full.PixelBytes() * size_t(column);
            if (holds == Holds::Transparency) {
                pixel[3] = column < clearColumns ? 0 : row >= 20 && row < 24 ? 128 : 255;
                continue;
            }
            for (int32_t sample = 0; sample < 3; ++sample) {
                uint16_t value = 0;
                std::memcpy(&value, pixel + 2 * sample, 2);
                value = uint16_t(value - value % 257 + (row * 7 + column * 3 + sample) % 257);
                std::memcpy(pixel + 2 * sample, &value, 2);
            }
        }
    return planes;
}

TIEBitmap ReadWithPlanes(const std::string& path, TPicturePlanes& planes)
{
    return ReadPicture(path, PictureLimit(), nullptr, &planes);
}

class WindowPlanes : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    // Writes the loaded picture with the planes of holds as name and loads it.
    std::string LoadPicture(Holds holds, const QString& name)
    {
        const TIEBitmap picture = LoadedPicture();
        const TPicturePlanes planes = PlanesFor(picture, holds);
        const std::string path = folder.PathOf(name);
        WritePicture(picture, path, 0, 0, -1, -1, {}, &planes);
        EXPECT_TRUE(LoadThroughTheDialog(*form, path));
        EXPECT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
        EXPECT_TRUE(WaitForWorker(*form));
        return path;
    }

    void Carve(int32_t columns, int32_t rows)
    {
        form->trackX->SetPosition(columns);
        ASSERT_TRUE(WaitForWorker(*form));
        form->trackY->SetPosition(rows);
        ASSERT_TRUE(WaitForWorker(*form));
    }

    bool WaitForResize()
    {
        return QTest::qWaitFor([&] { return !form->Resizing(); }, 120000) &&
               WaitForWorker(*form);
    }

    TPicturePlanes PlanesInUse() { return form->Document().Carver()->CopyPlanesInUse(); }
};

// ---------------------------------------------------------------------------------------------
// Save

struct SavedPlanesCase {
    const char* name;
    Holds holds;
    const char* input;
    const char* output;
    int32_t columns, rows;
    bool forward;
};
void PrintTo(const SavedPlanesCase& c, std::ostream* out) { *out << c.name; }

const SavedPlanesCase savedPlanesCases[] = {
    {"TransparentPng", Holds::Transparency, "input.png", "saved.png", 7, 4, false},
    {"TransparentPngWithForwardEnergy", Holds::Transparency, "input.png", "saved.png", 5, 3, true},
    {"DeepPng", Holds::Depth, "input.png", "saved.png", 6, 2, false},
    {"DeepPngToTiff", Holds::Depth, "input.png", "saved.tif", 3, 5, false},
    {"AnimatedGif", Holds::Frames, "input.gif", "saved.gif", 4, 3, false},
};

class SavedPlanes : public WindowPlanes, public testing::WithParamInterface<SavedPlanesCase> {};

TEST_P(SavedPlanes, EqualWhatSeamcarveWritesForTheSameSeams)
{
    const SavedPlanesCase& c = GetParam();
    const std::string input = LoadPicture(c.holds, c.input);
    ASSERT_NE(form->Document().Planes(), nullptr) << "the load dropped the picture's planes";
    Carve(c.columns, c.rows);
    if (c.forward) {
        form->ForwardButton->click();
        ASSERT_TRUE(WaitForWorker(*form));
    }
    const std::string saved = folder.PathOf(c.output);
    form->SaveFile(saved);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    EXPECT_FALSE(form->statusLine->text().contains("frames")) << form->statusLine->text().toStdString();

    const std::string expected = folder.PathOf(QString("expected.") + QString(c.output).section('.', -1));
    QStringList arguments{QString::fromStdString(input), QString::fromStdString(expected),
                          "--columns", QString::number(c.columns), "--rows",
                          QString::number(c.rows)};
    if (c.forward)
        arguments << "--energy" << "forward";
    const TSeamcarveRun run = RunSeamcarve(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    TPicturePlanes savedPlanes;
    TPicturePlanes expectedPlanes;
    const TIEBitmap written = ReadWithPlanes(saved, savedPlanes);
    EXPECT_EQ(written.GetWidth(), loadedWidth - c.columns);
    EXPECT_EQ(written.GetHeight(), loadedHeight - c.rows);
    EXPECT_TRUE(SamePixels(RowsOf(written), RowsOf(ReadWithPlanes(expected, expectedPlanes))));
    EXPECT_FALSE(savedPlanes.Empty()) << "the saved file lost the planes";
    EXPECT_TRUE(savedPlanes == expectedPlanes) << "the saved planes are not seamcarve's";
    if (c.holds == Holds::Frames) {
        EXPECT_EQ(savedPlanes.frames.size(), 2u);
        EXPECT_EQ(savedPlanes.delays, std::vector<int32_t>(3, 40));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedPlanes, testing::ValuesIn(savedPlanesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An animation saved where a single picture goes: the first frame is written, the save counts
// as done, and the status line says what was left out.
TEST_F(WindowPlanes, AnAnimationSavedAsOnePictureSaysOnlyItsFirstFrameWasWritten)
{
    LoadPicture(Holds::Frames, "input.gif");
    Carve(3, 0);
    const std::string saved = folder.PathOf("first.png");
    form->SaveFile(saved);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    TPicturePlanes planes;
    EXPECT_EQ(ReadWithPlanes(saved, planes).GetWidth(), loadedWidth - 3);
    EXPECT_TRUE(planes.frames.empty());
    const QString line = form->statusLine->text();
    EXPECT_TRUE(line.startsWith("Saved first.png")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"first.png\" holds a single picture: only the first of 3 frames "
                              "was written"))
        << line.toStdString();
    // Saved, the carve is not lost: closing asks nothing.
    form->close();
    EXPECT_TRUE(app.questions.empty());
}

// Transparency saved where the format holds none goes onto white, the save counts as done, and
// the status line says so, as it does of an animation's frames; a format that holds it is
// saved without a word of it.
struct FlattenedSaveCase {
    const char* name;
    const char* output;
    bool flattened;
};
void PrintTo(const FlattenedSaveCase& c, std::ostream* out) { *out << c.name; }

const FlattenedSaveCase flattenedSaveCases[] = {
    {"Jpeg", "flat.jpg", true},
    {"Bmp", "flat.bmp", true},
    {"Png", "kept.png", false},
};

class FlattenedSave : public WindowPlanes,
                      public testing::WithParamInterface<FlattenedSaveCase> {};

TEST_P(FlattenedSave, SaysWhenTheTransparencyWentOntoWhite)
{
    const FlattenedSaveCase& c = GetParam();
    LoadPicture(Holds::Transparency, "input.png");
    Carve(3, 2);
    form->SaveFile(folder.PathOf(c.output));
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    const QString line = form->statusLine->text();
    const QString saved = QString("Saved %1 (%2 x %3)")
                              .arg(c.output)
                              .arg(loadedWidth - 3)
                              .arg(loadedHeight - 2);
    EXPECT_TRUE(line.startsWith(saved)) << line.toStdString();
    const QString note =
        QString("\"%1\" holds no transparency: it was flattened onto white").arg(c.output);
    EXPECT_EQ(line.contains(saved + ": " + note), c.flattened) << line.toStdString();
    EXPECT_EQ(line.contains("transparency"), c.flattened) << line.toStdString();
    form->close();
    EXPECT_TRUE(app.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, FlattenedSave, testing::ValuesIn(flattenedSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The view

// The snapshot's pixel for each picture pixel (a small picture is snapshot at its own size):
// the checkerboard's square, with the colour over it, where the picture in use is not opaque;
// the bitmap's pixel (a black band's too) elsewhere. A further frame (frame above 0) is drawn
// so over all of the picture in use. Counts the dark squares seen through fully clear pixels,
// which the white that the carver sees there would not show.
testing::AssertionResult ShowsTheCheckerboard(TForm1& form, int32_t& darkSquares, int32_t frame = 0)
{
    TLockHold hold(*form.Document().Carver());
    const QImage& snapshot = form.PaintView->Snapshot();
    const TIEBitmap& bitmap = *form.PaintView->GetIEBitmap();
    if (snapshot.size() != QSize(bitmap.GetWidth(), bitmap.GetHeight()))
        return testing::AssertionFailure() << "the snapshot is not at the picture's size";
    const TPictureRect inUse = form.Document().Carver()->PictureInUse();
    const TPicturePlanes planes = form.Document().Carver()->CopyPlanesInUse();
    const TCompanionPlane& shown = frame == 0 ? planes.full : planes.frames[size_t(frame - 1)];
    for (int32_t row = 0; row < bitmap.GetHeight(); ++row)
        for (int32_t column = 0; column < bitmap.GetWidth(); ++column) {
            const uint8_t* const bgr = bitmap.GetScanLine(row) + 3 * column;
            QRgb expected = qRgb(bgr[2], bgr[1], bgr[0]);
            if (column >= inUse.left && row < inUse.height) {
                const uint8_t* const rgba = shown.Row(row) + 4 * (column - inUse.left);
                const int32_t square = (row / 8 + column / 8) % 2 == 0 ? 255 : 204;
                const auto over = [&](int32_t sample) {
                    return (rgba[sample] * rgba[3] + square * (255 - rgba[3]) + 127) / 255;
                };
                if (rgba[3] < 255 || frame > 0)
                    expected = qRgb(over(0), over(1), over(2));
                if (rgba[3] == 0 && square == 204)
                    ++darkSquares;
            }
            if (snapshot.pixel(column, row) != expected)
                return testing::AssertionFailure()
                       << "pixel " << column << ", " << row << " shows " << std::hex
                       << snapshot.pixel(column, row) << ", not " << expected;
        }
    return testing::AssertionSuccess();
}

TEST_F(WindowPlanes, ShowsTransparentPartsOverACheckerboardAsTheyAreCarved)
{
    LoadPicture(Holds::Transparency, "input.png");
    int32_t darkSquares = 0;
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares)) << "as loaded";
    EXPECT_GT(darkSquares, 0);
    Carve(6, 3);
    darkSquares = 0;
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares)) << "carved";
    EXPECT_GT(darkSquares, 0);
    // Reset shows the loaded picture again, the same as it was loaded.
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares)) << "after Reset";
}

// Opaque pictures look as ever: a deep one without transparency shows its bitmap.
TEST_F(WindowPlanes, ShowsNoCheckerboardOverAnOpaquePicture)
{
    LoadPicture(Holds::Depth, "input.png");
    Carve(4, 2);
    TLockHold hold(*form->Document().Carver());
    const TIEBitmap& bitmap = *form->PaintView->GetIEBitmap();
    const QImage& snapshot = form->PaintView->Snapshot();
    ASSERT_EQ(snapshot.size(), QSize(bitmap.GetWidth(), bitmap.GetHeight()));
    for (int32_t row = 0; row < bitmap.GetHeight(); ++row)
        for (int32_t column = 0; column < bitmap.GetWidth(); ++column) {
            const uint8_t* const bgr = bitmap.GetScanLine(row) + 3 * column;
            ASSERT_EQ(snapshot.pixel(column, row), qRgb(bgr[2], bgr[1], bgr[0]))
                << column << ", " << row;
        }
}

// An animation shows its first frame, as the file's first picture; the keys step through the
// further ones, carved as the first, and back.
TEST_F(WindowPlanes, ShowsTheFirstFrameOfAnAnimationAndTheOthersByTheKeys)
{
    const std::string input = LoadPicture(Holds::Frames, "input.gif");
    TPicturePlanes planes;
    const TIEBitmap first = ReadWithPlanes(input, planes);
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(first)));
    ASSERT_NE(form->Document().Planes(), nullptr);
    EXPECT_TRUE(*form->Document().Planes() == planes);
    EXPECT_EQ(form->FrameShown(), 0);
    int32_t darkSquares = 0;
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares));

    Carve(5, 2);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const int32_t frame : {1, 2, 2}) {   // no frame after the last
        QTest::keyClick(form->trackX, Qt::Key_Period);
        EXPECT_EQ(form->FrameShown(), frame);
        EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares, frame)) << "frame " << frame;
        EXPECT_TRUE(form->statusLine->text().contains(QString("frame %1 of 3").arg(frame + 1)))
            << form->statusLine->text().toStdString();
    }
    // The slider with the focus has not moved: the keys are the window's.
    EXPECT_EQ(form->trackX->GetPosition(), 5);
    for (const int32_t frame : {1, 0, 0}) {   // none before the first
        QTest::keyClick(form->trackX, Qt::Key_Comma);
        EXPECT_EQ(form->FrameShown(), frame);
    }
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares));
}

// ---------------------------------------------------------------------------------------------
// Resize and Undo

struct ResizePlanesCase {
    const char* name;
    int32_t width, height;
};
void PrintTo(const ResizePlanesCase& c, std::ostream* out) { *out << c.name; }

const ResizePlanesCase resizePlanesCases[] = {
    {"Larger", 47, 33},
    {"Smaller", 33, 26},
};

class ResizedPlanes : public WindowPlanes,
                      public testing::WithParamInterface<ResizePlanesCase> {};

TEST_P(ResizedPlanes, AreCarvePicturesAndUndoBringsTheCarveBeforeBack)
{
    const ResizePlanesCase& c = GetParam();
    const std::string input = LoadPicture(Holds::Transparency, "input.png");
    const std::shared_ptr<const TPicturePlanes> loaded = form->Document().Planes();
    Carve(4, 0);
    const TPicturePlanes carved = PlanesInUse();

    form->ResizeTo(c.width, c.height);
    ASSERT_TRUE(WaitForResize());
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    TPicturePlanes expected;
    TIEBitmap read = ReadWithPlanes(input, expected);
    TCarveOrder order;
    order.pictureName = input;
    order.width = c.width;
    order.height = c.height;
    CarvePicture(read, order, {}, &expected);
    const TPicturePlanes resized = PlanesInUse();
    EXPECT_EQ(resized.full.width, c.width);
    EXPECT_EQ(resized.full.height, c.height);
    EXPECT_TRUE(resized == expected) << "the resized planes are not CarvePicture's";
    const bool larger = c.width > loadedWidth;
    if (larger) {
        ASSERT_NE(form->Document().Planes(), nullptr);
        EXPECT_TRUE(*form->Document().Planes() == expected) << "Reset would not give the result";
    } else {
        EXPECT_EQ(form->Document().Planes(), loaded);
    }

    form->UndoButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Planes(), loaded);
    EXPECT_TRUE(PlanesInUse() == carved) << "Undo did not bring the carve's planes back";
    int32_t darkSquares = 0;
    EXPECT_TRUE(ShowsTheCheckerboard(*form, darkSquares));

    form->RedoButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(PlanesInUse() == expected) << "Redo did not bring the resized planes back";
    // Reset returns to the picture Reset has: the result of a larger Resize, else the loaded.
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(PlanesInUse() == (larger ? expected : *loaded));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizedPlanes, testing::ValuesIn(resizePlanesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Loads

TEST_F(WindowPlanes, AFailedLoadKeepsThePlanesOfThePictureInUse)
{
    LoadPicture(Holds::Transparency, "input.png");
    Carve(5, 2);
    const WindowState before = StateOf(*form);
    const std::shared_ptr<const TPicturePlanes> loaded = form->Document().Planes();
    const TPicturePlanes carved = PlanesInUse();
    const std::string broken = folder.Write(QByteArray("\x89PNG\r\n\x1a\n broken"), "broken.png");
    ASSERT_TRUE(LoadThroughTheDialog(*form, broken));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(SameState(StateOf(*form), before));
    EXPECT_EQ(form->Document().Planes(), loaded);
    EXPECT_TRUE(PlanesInUse() == carved);
}

// A 16-bit picture's plane is twice its pixels: the carver shares the window's copy.
TEST_F(WindowPlanes, TheCarverSharesTheLoadedPlanesRatherThanCopyingThem)
{
    LoadPicture(Holds::Depth, "input.png");
    Carve(4, 1);
    ASSERT_NE(form->Document().Planes(), nullptr);
    TLockHold hold(*form->Document().Carver());
    EXPECT_EQ(form->Document().Carver()->planes.Shared(), form->Document().Planes());
}

// A picture without planes after one with them: none are left over, in the carver or the view.
TEST_F(WindowPlanes, APictureWithoutPlanesLeavesNoneOfTheOneBefore)
{
    LoadPicture(Holds::Transparency, "input.png");
    Carve(3, 0);
    ASSERT_TRUE(LoadThroughTheDialog(*form, folder.Save(LoadedPicture(), "plain.png")));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Planes(), nullptr);
    EXPECT_TRUE(PlanesInUse().Empty());
    const std::string saved = folder.PathOf("saved.png");
    form->SaveFile(saved);
    TPicturePlanes planes;
    EXPECT_TRUE(SamePixels(RowsOf(ReadWithPlanes(saved, planes)), RowsOf(LoadedPicture())));
    EXPECT_TRUE(planes.Empty());
}

}  // namespace
