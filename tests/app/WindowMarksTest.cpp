// The mark tools on the real window offscreen, with the real worker: painting with the brushes
// (left marks, right erases), marks that belong to the loaded picture (Load clears them, Reset
// keeps them, painting on a carved picture keeps the carve), protection that keeps a marked
// block whole, "Remove object", "Protect faces", and the overlay at a zoom.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <QWheelEvent>

#include <QApplication>
#include <QPushButton>

#include "support/FacePicture.h"
#include "MarkingWindow.h"
#include "carving/carvePicture.h"

namespace {
class WindowMarks : public MarkingWindow {};

TEST_F(WindowMarks, BrushesAreOneAtATimeAndWithoutOneTheViewOnlyShows)
{
    Load(RandomFlatPicture(60, 40, 1));
    Stroke(Qt::LeftButton, {{10, 10}, {30, 10}});
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_FALSE(form->Document().Marks().Any(Removed));
    const double diameter = form->brush->diameter;
    Wheel(ViewPoint(20, 20), 1);
    EXPECT_EQ(form->brush->diameter, diameter);
    EXPECT_TRUE(form->PaintView->BrushOutline().isEmpty());

    form->ProtectButton->click();
    EXPECT_EQ(form->brush->ActiveMark(), Protected);
    form->RemoveButton->click();
    EXPECT_EQ(form->brush->ActiveMark(), Removed);
    EXPECT_FALSE(form->ProtectButton->isChecked());
    form->RemoveButton->click();
    EXPECT_EQ(form->brush->ActiveMark(), Unmarked);

    // The wheel sizes an active brush, and the outline under the pointer shows that size.
    form->ProtectButton->click();
    QTest::mouseMove(form->PaintView, ViewPoint(20, 20));
    Wheel(ViewPoint(20, 20), 1);
    EXPECT_DOUBLE_EQ(form->brush->diameter, diameter * 1.25);
    const QRectF outline = form->PaintView->BrushOutline();
    EXPECT_DOUBLE_EQ(outline.width(), form->brush->diameter);
    EXPECT_EQ(outline.center().toPoint(), ViewPoint(20, 20));
    for (int32_t notch = 0; notch < 40; ++notch)
        Wheel(ViewPoint(20, 20), -1);
    EXPECT_EQ(form->brush->diameter, TMarkBrush::minDiameter);
    EXPECT_TRUE(app.boxes.empty());
}

struct EraseCase {
    const char* name;
    QPushButton* TForm1::*brush;
    TMark mark;
};
const EraseCase eraseCases[] = {
    {"Protect", &TForm1::ProtectButton, Protected},
    {"Remove", &TForm1::RemoveButton, Removed},
};
class WindowMarksErase : public WindowMarks, public testing::WithParamInterface<EraseCase> {};

TEST_P(WindowMarksErase, LeftButtonMarksRightButtonErases)
{
    const EraseCase& c = GetParam();
    Load(RandomFlatPicture(60, 40, 2));
    (form.get()->*c.brush)->click();
    const QRect block(10, 8, 30, 20);
    PaintBlock(Qt::LeftButton, block);
    EXPECT_TRUE(MarkedExactlyAround(block, c.mark, 2));
    EXPECT_FALSE(form->PaintView->Overlay().isNull());

    // A wide erasing stroke across the middle rows: they lose their marks, the rest keeps them.
    form->brush->diameter = 6 * Zoom();
    Stroke(Qt::RightButton, {{5, 18}, {45, 18}});
    for (int32_t column = block.left(); column <= block.right(); ++column) {
        SCOPED_TRACE(column);
        for (int32_t row = 16; row <= 20; ++row)
            EXPECT_EQ(form->Document().Marks().At(row, column), Unmarked);
        EXPECT_EQ(form->Document().Marks().At(block.top(), column), c.mark);
        EXPECT_EQ(form->Document().Marks().At(block.bottom(), column), c.mark);
    }
    // The carver has the marks as they are now: its weights match them pixel for pixel.
    ASSERT_TRUE(WaitForWorker(*form));
    TLockHold hold(*form->Document().Carver());
    ASSERT_NE(form->Document().Carver()->weights, nullptr);
    for (int32_t row = 0; row < 40; ++row)
        for (int32_t column = 0; column < 60; ++column) {
            const int32_t weight = (*form->Document().Carver()->weights)[39 - row][column];
            ASSERT_EQ(weight != 0, form->Document().Marks().At(row, column) == c.mark)
                << "pixel (" << column << ", " << row << ")";
        }
}
INSTANTIATE_TEST_SUITE_P(Brushes, WindowMarksErase, testing::ValuesIn(eraseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMarks, MarksBelongToTheLoadedPicture)
{
    const TIEBitmap picture = RandomFlatPicture(60, 40, 3);
    Load(picture);
    form->ProtectButton->click();
    PaintBlock(Qt::LeftButton, QRect(20, 10, 10, 10));
    const TPictureMarks painted = form->Document().Marks();
    ASSERT_TRUE(painted.Any(Protected));

    // Reset keeps them.
    form->trackX->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->Document().Marks().Mask(Protected).marks, painted.Mask(Protected).marks);

    // Painting on a carved picture keeps the carve: sliders, pixels and seams stay, and the
    // stroke marks the pixels under it, which the loaded picture's marks hold where they were
    // loaded (WindowUndoTest follows each pixel there on a picture whose pixels tell).
    form->trackX->SetPosition(15);
    form->trackY->SetPosition(6);
    ASSERT_TRUE(WaitForWorker(*form));
    const PixelRows carved = ViewRows(*form);
    Stroke(Qt::LeftButton, {{25, 30}, {28, 30}});
    EXPECT_EQ(form->trackX->GetPosition(), 15);
    EXPECT_EQ(form->trackY->GetPosition(), 6);
    EXPECT_EQ(form->Document().ColumnsAsked(), 15);
    EXPECT_EQ(form->Document().RowsAsked(), 6);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), carved));
    EXPECT_EQ(form->Document().Carver()->removedColumns, 15);
    {
        TLockHold hold(*form->Document().Carver());
        EXPECT_EQ(form->Document().Carver()->MarkAt(30, 26), Protected);
        const int32_t lastRow = form->Document().Carver()->lastRow;
        const TSurfacePoint loaded =
            form->Document().Carver()->Seams().ToLoaded({lastRow - 30, 26});
        EXPECT_EQ(form->Document().Marks().At(lastRow - loaded.row, loaded.column), Protected);
    }
    EXPECT_EQ(form->Document().Marks().At(15, 25), Protected);   // the first marks are still there

    // A new picture comes without marks; so does "Clear marks" on this one.
    Load(RandomFlatPicture(50, 30, 4), "second.png");
    EXPECT_EQ(form->Document().Marks().Width(), 50);
    EXPECT_EQ(form->Document().Marks().Height(), 30);
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_TRUE(form->PaintView->Overlay().isNull());
    EXPECT_EQ(form->Document().Carver()->weights, nullptr);
    PaintBlock(Qt::LeftButton, QRect(5, 5, 6, 6));
    ASSERT_TRUE(form->Document().Marks().Any(Protected));
    form->ClearMarksButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
    EXPECT_EQ(form->Document().Carver()->weights, nullptr);
    EXPECT_TRUE(form->PaintView->Overlay().isNull());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(WindowMarks, ProtectedBlockStaysWholeUnderManySeams)
{
    const int32_t width = 80, height = 50;
    Load(TaggedPicture(width, height));
    form->ProtectButton->click();
    PaintBlock(Qt::LeftButton, QRect(30, 12, 16, 20));
    form->trackX->SetPosition(45);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    ASSERT_EQ(form->Document().Carver()->removedColumns, 45);
    ASSERT_EQ(form->Document().Carver()->removedRows, 12);

    // Every protected pixel is still there, and all moved by the same offset: the block as a
    // whole, neither cut nor sheared.
    const auto places = TaggedPlaces(*form);
    std::optional<std::pair<int32_t, int32_t>> offset;
    int32_t protectedPixels = 0;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            if (form->Document().Marks().At(row, column) != Protected)
                continue;
            ++protectedPixels;
            const auto place = places.find(TagAt(width, height, column, row));
            ASSERT_NE(place, places.end()) << "pixel (" << column << ", " << row << ") was carved";
            const std::pair moved{place->second.first - row, place->second.second - column};
            if (!offset)
                offset = moved;
            ASSERT_EQ(moved, *offset) << "pixel (" << column << ", " << row << ")";
        }
    EXPECT_GE(protectedPixels, 16 * 20);

    // The overlay follows the carved picture: green where the block now stands.
    const QImage& overlay = form->PaintView->Overlay();
    ASSERT_FALSE(overlay.isNull());
    ASSERT_EQ(overlay.size(), QSize(width, height));   // shown at its own size
    EXPECT_EQ(OverlayAt(overlay, 38 + offset->second, 22 + offset->first), MarkColour(Protected));
    EXPECT_EQ(OverlayAt(overlay, 0, 0), 0u);   // in the removed band
}

struct RemovalCase {
    const char* name;
    QRect object;
    bool columns;   // the direction that needs fewer seams
};
const RemovalCase removalCases[] = {
    {"TallObjectGoesByColumns", QRect(20, 8, 6, 24), true},
    {"WideObjectGoesByRows", QRect(10, 15, 30, 5), false},
};
class WindowRemoval : public WindowMarks, public testing::WithParamInterface<RemovalCase> {};

TEST_P(WindowRemoval, RemoveObjectLeavesNoMarkedPixelAndSetsTheSlider)
{
    const RemovalCase& c = GetParam();
    const int32_t width = 60, height = 40;
    const TIEBitmap picture = TaggedPicture(width, height);
    Load(picture);
    form->RemoveButton->click();
    PaintBlock(Qt::LeftButton, c.object);
    std::vector<uint32_t> marked;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (form->Document().Marks().At(row, column) == Removed)
                marked.push_back(TagAt(width, height, column, row));

    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForRemoval());
    EXPECT_TRUE(app.boxes.empty());
    TTrackBar& used = c.columns ? *form->trackX : *form->trackY;
    TTrackBar& other = c.columns ? *form->trackY : *form->trackX;
    const int32_t extent = c.columns ? c.object.width() : c.object.height();
    EXPECT_GE(used.GetPosition(), extent);
    EXPECT_LE(used.GetPosition(), extent + 6);   // the brush's margin, and a seam or two more
    EXPECT_EQ(other.GetPosition(), 0);
    EXPECT_EQ(form->Document().ColumnsAsked(), form->trackX->GetPosition());
    EXPECT_EQ(form->Document().RowsAsked(), form->trackY->GetPosition());
    {
        TLockHold hold(*form->Document().Carver());
        EXPECT_EQ(form->Document().Carver()->removedColumns, form->trackX->GetPosition());
        EXPECT_EQ(form->Document().Carver()->removedRows, form->trackY->GetPosition());
        EXPECT_EQ(form->Document().Carver()->MarkedExtent().pixels, 0);
    }
    const auto places = TaggedPlaces(*form);
    for (const uint32_t tag : marked)
        ASSERT_EQ(places.count(tag), 0u) << "marked pixel " << tag << " is still there";
    EXPECT_TRUE(form->PaintView->Overlay().isNull());   // nothing marked is left to show

    // The pixels are those of the sliders moved by hand with the same marks, and Reset and
    // the sliders go on as before.
    const int32_t seams = used.GetPosition();
    const PixelRows removed = ViewRows(*form);
    form->Button2->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
    EXPECT_EQ(used.GetPosition(), 0);
    used.SetPosition(seams);
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_TRUE(SamePixels(ViewRows(*form), removed));
}
INSTANTIATE_TEST_SUITE_P(Objects, WindowRemoval, testing::ValuesIn(removalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMarks, RemoveObjectWithoutRemovalMarksSaysSoAndChangesNothing)
{
    Load(RandomFlatPicture(60, 40, 5));
    form->ProtectButton->click();
    PaintBlock(Qt::LeftButton, QRect(10, 10, 8, 8));
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState before = StateOf(*form);
    form->RemoveObjectButton->click();
    // A hint, in an information box: nothing went wrong.
    EXPECT_TRUE(app.boxes.empty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(app.messages.front().text.contains("Nothing is marked for removal"));
    EXPECT_FALSE(form->Document().RemovingObject());
    EXPECT_TRUE(SameState(StateOf(*form), before));
}

// "Remove object" takes the seams that seamcarve --remove takes for the same marks, the fewest
// that leave nothing marked: a thin diagonal stroke spans 60 columns and 60 rows, yet a seam
// follows it, where the marks' bounding box once asked for 61 (and a rectangle its narrower side).
struct WindowRemovalCase {
    const char* name;
    bool diagonal;   // else an upright rectangle
};
void PrintTo(const WindowRemovalCase& c, std::ostream* out) { *out << c.name; }

const WindowRemovalCase windowRemovalCases[] = {{"ThinDiagonal", true}, {"Rectangle", false}};

class WindowRemovalRule : public MarkingWindow,
                      public testing::WithParamInterface<WindowRemovalCase> {};

TEST_P(WindowRemovalRule, TakesAsFewSeamsAsSeamcarve)
{
    const WindowRemovalCase& c = GetParam();
    const TIEBitmap picture = RandomFlatPicture(160, 120, 31);
    Load(picture);
    TCarvingDocument& document = form->Document();
    document.StrokeStarts();
    if (c.diagonal)
        for (int32_t step = 0; step < 60; ++step)
            document.PaintDisc(QPointF(30.5 + step, 20.5 + step), 1.0, Removed);
    else
        for (int32_t row = 40; row < 70; ++row)
            for (int32_t column = 50; column < 62; ++column)
                document.PaintDisc(QPointF(column + 0.5, row + 0.5), 0.5, Removed);
    document.MarksPainted();
    document.StrokeEnds();
    ASSERT_TRUE(WaitForWorker(*form));

    TCarveOrder order;
    order.pictureName = "picture.png";
    order.remove = TNamedMask{"the Remove brush", document.Marks().Mask(Removed)};
    TIEBitmap carved(picture);
    const TCarved expected = CarvePicture(carved, order);
    ASSERT_GT(expected.columns + expected.rows, 0);

    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForRemoval());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(document.ColumnsAsked(), expected.columns);
    EXPECT_EQ(document.RowsAsked(), expected.rows);
    if (c.diagonal)
        EXPECT_LT(expected.columns + expected.rows, 10);
    TLockHold hold(*document.Carver());
    EXPECT_EQ(document.Carver()->MarkedExtent().pixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Objects, WindowRemovalRule, testing::ValuesIn(windowRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMarks, RemoveObjectStopsAtTheSlidersEndAndSaysWhatIsLeft)
{
    // An object nearly the whole picture: 30 rows is all trackY may carve of 40, too few.
    Load(RandomFlatPicture(60, 40, 6));
    form->RemoveButton->click();
    PaintBlock(Qt::LeftButton, QRect(3, 3, 54, 34));
    form->RemoveObjectButton->click();
    ASSERT_TRUE(WaitForRemoval());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes.front().text.contains("cannot be removed whole"))
        << app.boxes.front().text.toStdString();
    EXPECT_EQ(form->trackY->GetPosition(), form->trackY->GetMax());
    EXPECT_EQ(form->Document().RowsAsked(), 30);
    EXPECT_EQ(form->trackX->GetPosition(), 0);
    TLockHold hold(*form->Document().Carver());
    EXPECT_EQ(form->Document().Carver()->removedRows, 30);
    EXPECT_GT(form->Document().Carver()->MarkedExtent().pixels, 0);
}

TEST_F(WindowMarks, OverlayAndBrushMapToPicturePixelsAtAZoom)
{
    // 1952 x 1440 in a view 976 x 720: shown at half size, so a view pixel spans two.
    Load(SolidPicture(1952, 1440, 128, 128, 128), "large.png");
    ASSERT_EQ(form->PaintView->PictureRect(), QRect(0, 0, 976, 720));
    form->RemoveButton->click();
    form->brush->diameter = 20;   // 10 view pixels of radius: 20 picture pixels
    const QPoint at(300, 200);
    QTest::mousePress(form->PaintView, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->PaintView, Qt::LeftButton, {}, at);

    const QPointF centre = form->PaintView->PicturePoint(at);
    EXPECT_EQ(centre, QPointF(600, 400));
    const struct {
        QPoint pixel;
        TMark mark;
    } probes[] = {
        {{600, 400}, Removed}, {{618, 400}, Removed}, {{581, 400}, Removed},
        {{600, 418}, Removed}, {{600, 381}, Removed}, {{622, 400}, Unmarked},
        {{577, 400}, Unmarked}, {{600, 423}, Unmarked}, {{614, 414}, Unmarked},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.pixel.x() << ", " << probe.pixel.y());
        EXPECT_EQ(form->Document().Marks().At(probe.pixel.y(), probe.pixel.x()), probe.mark);
    }

    // On the screen the mark is red over the grey picture just where it was painted.
    const QImage shown = form->PaintView->grab().toImage();
    const QColor under(shown.pixel(at));
    EXPECT_GT(under.red(), under.green() + 40);
    const QColor beside(shown.pixel(at + QPoint(13, 0)));
    EXPECT_EQ(beside.red(), beside.green());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(WindowMarks, ProtectFacesMarksEachFaceFound)
{
    Load(FacePicture(160, 2), "faces.png");
    form->ProtectFacesButton->click();
    ASSERT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(app.messages.front().text.contains("2 faces")) << app.messages.front().text.toStdString();
    // Each face is drawn in a square 320 pixels wide, its skin around (160, 170) of it.
    for (const int32_t face : {0, 1}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(form->Document().Marks().At(170, 320 * face + 160), Protected);
        EXPECT_EQ(form->Document().Marks().At(170, 320 * face + 2), Unmarked);
    }
    EXPECT_FALSE(form->PaintView->Overlay().isNull());

    // The marks can be edited as painted ones: erased with the right button.
    form->ProtectButton->click();
    form->brush->diameter = 30;
    Stroke(Qt::RightButton, {{160, 170}});
    EXPECT_EQ(form->Document().Marks().At(170, 160), Unmarked);
    EXPECT_EQ(form->Document().Marks().At(170, 480), Protected);
    ASSERT_TRUE(WaitForWorker(*form));
}

TEST_F(WindowMarks, ProtectFacesWithADetectorThatFailsToLoadShowsAnError)
{
    Load(FacePicture(160, 1), "face.png");
    const std::string missing = folder.PathOf("missing.xml");
    qputenv("SEAMCARVE_FACE_CASCADE", QByteArray::fromStdString(missing));
    form->ProtectFacesButton->click();
    qunsetenv("SEAMCARVE_FACE_CASCADE");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes.front().text.contains(QString::fromStdString(missing)))
        << app.boxes.front().text.toStdString();
    EXPECT_TRUE(app.messages.empty());
    EXPECT_FALSE(form->Document().Marks().Any(Protected));
}
}  // namespace
