// Seeing the result: the zoom (Ctrl+wheel, Ctrl+0, Ctrl+1) with its scrolling shows the pixels
// its mapping names and the brush marks the pixel under the pointer at any zoom; "Compare" and
// the backslash key show the loaded picture; "Show seams" draws exactly the seams the sliders
// then take.
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QLabel>
#include <QScrollBar>

#include "app/ViewTools.h"
#include "MarkingWindow.h"

namespace {

// The picture pixel that a view pixel shows, as the view's own painting says: its colour is the
// pixel's tag.
std::pair<int32_t, int32_t> ShownPixel(const QImage& shot, QPoint at, int32_t width, int32_t height)
{
    // Reads the colour back as a tag and splits it into a place. Tags run along the stored rows
    // from the bottom one up, so the row is flipped to count from the top, as the view does. With
    // a picture 400 x 300, tag 805 gives column 5 and stored row 2, which is row 300 - 1 - 2 =
    // 297.
    const QRgb colour = shot.pixel(at);
    const uint32_t tag = Untag(Bgr{uint8_t(qBlue(colour)), uint8_t(qGreen(colour)),
                                   uint8_t(qRed(colour))});
    return {int32_t(tag % uint32_t(width)), height - 1 - int32_t(tag / uint32_t(width))};
}

// The view less its visible scroll bars.
QRect ViewPort(const TImageEnVect& view)
{
    // isVisibleTo asks whether a bar shows within the view, whatever the state of the windows
    // around it. The bar down the side takes away width, the one across takes away height.
    const QScrollBar* across = view.HorizontalScrollBar();
    const QScrollBar* down = view.VerticalScrollBar();
    return {0, 0, view.width() - (down->isVisibleTo(&view) ? down->width() : 0),
            view.height() - (across->isVisibleTo(&view) ? across->height() : 0)};
}

// Whether the snapshot shows picture pixel for pixel (taken at the picture's own size).
testing::AssertionResult SnapshotShows(const QImage& snapshot, const TIEBitmap& picture)
{
    // The sizes are compared first: the loop below takes its bounds from the picture and would
    // read outside a smaller snapshot.
    if (snapshot.width() != picture.GetWidth() || snapshot.height() != picture.GetHeight())
        return testing::AssertionFailure() << "the snapshot is not at the picture's size";
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        for (int32_t column = 0; column < picture.GetWidth(); ++column) {
            // PixelAt counts stored rows from the bottom and the snapshot from the top: snapshot
            // row 0 is stored row height - 1.
            const Bgr pixel = PixelAt(picture, picture.GetHeight() - 1 - row, column);
            if (snapshot.pixel(column, row) != qRgb(pixel.r, pixel.g, pixel.b))
                return testing::AssertionFailure() << "pixel (" << column << ", " << row << ")";
        }
    return testing::AssertionSuccess();
}

// 400 x 300 needs 120000 different tags, which fit in the 24 bits of a pixel's three channels. A
// larger test picture must stay under that limit, or a colour would no longer name one place.
constexpr int32_t tagWidth = 400;
constexpr int32_t tagHeight = 300;

struct ZoomCase {
    const char* name;
    double zoom;
    // 0 leaves a bar at value 0, 1 puts it at its maximum, and 0.25 a quarter of the way there.
    double scrollAcross, scrollDown;   // parts of the scroll bars' ranges
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }

// The picture is drawn from 400 x 300 view pixels at zoom 1 up to 2000 x 1500 at zoom 5, so the
// cases take in different sizes and scroll positions.
const ZoomCase zoomCases[] = {
    {"HundredPercentCentred", 1, 0, 0},
    {"TwiceCentred", 2, 0, 0},
    {"ThreeTimesScrolled", 3, 0.5, 0.25},
    {"FiveTimesAtTheEnd", 5, 1, 1},
    {"FourTimesAtTheStart", 4, 0, 0},
};

class WindowZoom : public MarkingWindow, public testing::WithParamInterface<ZoomCase> {
protected:
    // The zoom is set before the bars are read, because each bar's maximum depends on how large
    // the picture is drawn.
    void ZoomAndScroll(const ZoomCase& c)
    {
        Load(TaggedPicture(tagWidth, tagHeight));
        TImageEnVect& view = *form->PaintView;
        view.SetZoom(c.zoom);
        for (auto [bar, part] : {std::pair{view.HorizontalScrollBar(), c.scrollAcross},
                                 std::pair{view.VerticalScrollBar(), c.scrollDown}})
            bar->setValue(int(std::lround(bar->maximum() * part)));
    }
};

// Compares two independent answers for a grid of view pixels: the place PicturePoint computes, and
// the place named by the colour that was really painted there.
TEST_P(WindowZoom, TheViewShowsThePixelsItsMappingNames)
{
    const ZoomCase& c = GetParam();
    ZoomAndScroll(c);
    const TImageEnVect& view = *form->PaintView;
    // The scale is the inverse of the zoom, in picture pixels per view pixel: at zoom 5 one view
    // pixel covers 0.2 of a picture pixel.
    EXPECT_DOUBLE_EQ(view.PictureScale(), 1 / c.zoom);
    const QImage shot = form->PaintView->grab().toImage();
    // The grab includes the scroll bars, and a small picture leaves margins around it. Only the
    // overlap of picture and port holds tag colours that can be decoded.
    const QRect port = ViewPort(view);
    const QRect shown = view.PictureRect().intersected(port);
    ASSERT_FALSE(shown.isEmpty());
    // A picture larger than the view fills it; the scroll bars reach its ends.
    const QSize drawn(int(tagWidth * c.zoom), int(tagHeight * c.zoom));
    EXPECT_EQ(view.HorizontalScrollBar()->isVisibleTo(&view), drawn.width() > port.width());
    EXPECT_EQ(view.VerticalScrollBar()->isVisibleTo(&view), drawn.height() > port.height());
    if (drawn.width() > port.width()) {
        EXPECT_EQ(shown.width(), port.width());
    }
    // The steps 37 and 41 share no factor with the zooms 2 to 5, so the samples fall on different
    // parts of the enlarged pixels and not on the same edge each time.
    for (int32_t y = shown.top(); y <= shown.bottom(); y += 37)
        for (int32_t x = shown.left(); x <= shown.right(); x += 41) {
            // The half aims at the centre of the view pixel. At zoom 2 the centres fall at 0.25
            // and 0.75 of a picture pixel, well away from the borders where rounding could tip
            // floor to a neighbour.
            const QPointF point = view.PicturePoint(QPointF(x + 0.5, y + 0.5));
            const auto [column, row] = ShownPixel(shot, {x, y}, tagWidth, tagHeight);
            ASSERT_EQ(int32_t(std::floor(point.x())), column) << "at " << x << ", " << y;
            ASSERT_EQ(int32_t(std::floor(point.y())), row) << "at " << x << ", " << y;
        }
}

TEST_P(WindowZoom, TheBrushMarksThePixelUnderThePointer)
{
    const ZoomCase& c = GetParam();
    ZoomAndScroll(c);
    // The shot is taken before the brush is chosen and before any stroke, so nothing drawn for
    // them can alter the tag colours that ShownPixel decodes.
    const QImage shot = form->PaintView->grab().toImage();
    const QRect shown = form->PaintView->PictureRect().intersected(ViewPort(*form->PaintView));
    form->ProtectButton->click();
    form->brush->diameter = 2;   // under one picture pixel at any of these zooms
    // The offsets keep the two outer points just inside the shown corners, where an error in the
    // scrolling or the scale would show as well as in the middle.
    for (const QPoint at : {shown.center(), shown.topLeft() + QPoint(7, 5),
                            shown.bottomRight() - QPoint(9, 3)}) {
        SCOPED_TRACE(testing::Message() << "at " << at.x() << ", " << at.y());
        const auto [column, row] = ShownPixel(shot, at, tagWidth, tagHeight);
        // The pixel must start unmarked, or the check after the click would prove nothing.
        // Clearing the marks at the end of each round restores this for the next point.
        ASSERT_EQ(form->Document().Marks().At(row, column), Unmarked);
        QTest::mouseClick(form->PaintView, Qt::LeftButton, {}, at);
        EXPECT_EQ(form->Document().Marks().At(row, column), Protected);
        form->ClearMarksButton->click();
    }
}
INSTANTIATE_TEST_SUITE_P(Zooms, WindowZoom, testing::ValuesIn(zoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WindowView : public MarkingWindow {
protected:
    void SetUp() override
    {
        MarkingWindow::SetUp();
        // The tests press keys that act on the whole window, and Qt gives window shortcuts to the
        // active window. A failed assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TImageEnVect& View() { return *form->PaintView; }
};

TEST_F(WindowView, CtrlOneShowsEveryPixelAndCtrlZeroFitsAgain)
{
    Load(TaggedPicture(tagWidth, tagHeight));
    const QRect fitted = View().PictureRect();
    ASSERT_EQ(fitted.height(), View().height());   // enlarged to fit at first
    // The key goes to a slider, not to the view, so this also shows that the shortcut works while
    // another control has the focus.
    QTest::keyClick(form->trackY, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(View().PictureRect().size(), QSize(tagWidth, tagHeight));
    EXPECT_TRUE(SnapshotShows(View().Snapshot(), *form->PaintView->GetIEBitmap()));
    QTest::keyClick(form->trackY, Qt::Key_0, Qt::ControlModifier);
    // A zoom of 0 stands for fitting the picture to the view; it is not a scale.
    EXPECT_EQ(View().Zoom(), 0);
    EXPECT_EQ(View().PictureRect(), fitted);
}

TEST_F(WindowView, CtrlWheelZoomsAtThePointerAndThePlainWheelStillSizesTheBrush)
{
    Load(TaggedPicture(tagWidth, tagHeight));
    form->ProtectButton->click();
    const double diameter = form->brush->diameter;
    const QPoint at = View().PictureRect().topLeft() + QPoint(300, 200);
    // The steps build on each other: from the fitted size the factors reach 1.25, 1.5625, 1.25
    // again and then about 1.95, the last by two notches in one event.
    for (const int32_t notches : {1, 1, -1, 2}) {
        SCOPED_TRACE(notches);
        const QPointF before = View().PicturePoint(at);
        const double width = View().PictureRect().width();
        // Qt reports one notch of a common wheel as an angle delta of 120, so a delta of 240 is
        // two notches.
        QWheelEvent wheel(at, View().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View(), &wheel);
        // PictureRect holds whole view pixels, so the width may miss the exact factor by up to
        // one.
        EXPECT_NEAR(View().PictureRect().width(), width * std::pow(1.25, notches), 1.0);
        // The same picture point under the pointer, to a view pixel.
        const QPointF after = View().PicturePoint(at);
        // PictureScale is one view pixel measured in picture pixels, here at the new zoom.
        EXPECT_NEAR(after.x(), before.x(), View().PictureScale());
        EXPECT_NEAR(after.y(), before.y(), View().PictureScale());
    }
    EXPECT_EQ(form->brush->diameter, diameter);
    Wheel(at, 1);   // no Ctrl: the brush's size, as before
    EXPECT_GT(form->brush->diameter, diameter);
}

// Zoomed, the status line says by how much, as the view shows it; fitted, it says nothing of it.
TEST_F(WindowView, TheStatusLineSaysTheZoomWhileTheViewDoesNotFit)
{
    Load(TaggedPicture(tagWidth, tagHeight));
    const QLabel& line = *form->statusLine;
    EXPECT_FALSE(line.text().contains("zoom")) << line.text().toStdString();
    QTest::keyClick(form->trackY, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(line.text().contains("zoom 100 %")) << line.text().toStdString();
    const QPoint at = View().PictureRect().center();
    // Starting from 100 %, one notch up gives 125 %. Two notches down then divide by 1.25 twice:
    // 1.25 / 1.5625 = 0.8, shown as 80 %.
    for (const auto& [notches, shown] : {std::pair{1, "zoom 125 %"}, std::pair{-2, "zoom 80 %"}}) {
        QWheelEvent wheel(at, View().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View(), &wheel);
        EXPECT_NEAR(View().PictureRect().width(), tagWidth * View().Zoom(), 1.0);
        EXPECT_TRUE(line.text().contains(shown)) << line.text().toStdString();
    }
    QTest::keyClick(form->trackY, Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(line.text().contains("zoom")) << line.text().toStdString();
}

TEST_F(WindowView, ComparingShowsTheLoadedPictureWhileHeldOrChecked)
{
    const TIEBitmap picture = TaggedPicture(60, 40);
    Load(picture);
    form->trackX->SetPosition(7);
    ASSERT_TRUE(WaitForWorker(*form));
    const WindowState carved = StateOf(*form);
    // The carver's lock is held while the snapshot is taken and compared, so the worker cannot
    // change the picture between the two. It is released when the lambda returns.
    const auto showsCarved = [&] {
        TLockHold hold(*form->Document().Carver());
        return SnapshotShows(View().Snapshot(), *View().GetIEBitmap());
    };
    ASSERT_TRUE(showsCarved());
    QPushButton& button = *form->viewTools->compareButton;
    // Each way is called with true to start comparing and false to stop. The key must be held down
    // in between, while the button ignores the argument because each click toggles it.
    const std::pair<const char*, std::function<void(bool)>> ways[] = {
        {"backslash held on the focused slider",
         [&](bool on) {
             if (on)
                 QTest::keyPress(form->trackY, Qt::Key_Backslash);
             else
                 QTest::keyRelease(form->trackY, Qt::Key_Backslash);
         }},
        {"the Compare button", [&](bool) { button.click(); }},
    };
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        press(true);
        EXPECT_TRUE(SnapshotShows(View().Snapshot(), picture));
        press(false);
        EXPECT_TRUE(showsCarved());
    }
    // Comparing is a matter of the view alone: the state taken before both rounds must come back
    // unchanged.
    EXPECT_TRUE(SameState(StateOf(*form), carved));
    // A new picture ends the comparison: the old pristine copy is gone.
    button.click();
    // The comparison must be on before the load, or the unchecked button afterwards would prove
    // nothing.
    ASSERT_TRUE(button.isChecked());
    Load(RandomFlatPicture(30, 20, 3));
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(View().ShownInstead(), nullptr);
}

// The window before the seams are shown: the seams carved first, then what else is done.
struct SeamCase {
    const char* name;
    bool columns;   // which slider then takes the seams shown
    int32_t carvedColumns, carvedRows;
    // Extra work after the carving; an empty function means there is none.
    std::function<void(MarkingWindow&, TForm1&)> setup;
};
void PrintTo(const SeamCase& c, std::ostream* out) { *out << c.name; }

// The using declaration makes PaintBlock public here, so that the setup lambdas in the table,
// which are not members, can call it.
class WindowSeams : public MarkingWindow, public testing::WithParamInterface<SeamCase> {
public:
    using MarkingWindow::PaintBlock;
};

const SeamCase seamCases[] = {
    {"Columns", true, 0, 0, {}},
    {"Rows", false, 0, 0, {}},
    {"ColumnsAfterACarve", true, 6, 4, {}},
    {"RowsAfterACarve", false, 3, 5, {}},
    {"RowsAroundProtection", false, 0, 0,
     [](MarkingWindow& window, TForm1& form) {
         form.ProtectButton->click();
         // The cast holds because the test passes its own fixture, a WindowSeams, as the window.
         // Calling this setup from another fixture would be undefined behaviour.
         static_cast<WindowSeams&>(window).PaintBlock(Qt::LeftButton, QRect(0, 10, 40, 6));
         ASSERT_TRUE(WaitForWorker(form));
     }},
    {"ColumnsWithForwardEnergy", true, 0, 0,
     [](MarkingWindow&, TForm1& form) {
         {
             // The energy and the mode are changed under the lock that the worker shares. The
             // inner block releases it before the wait, since a worker in need of the lock could
             // not finish while this thread held it.
             TLockHold hold(*form.Document().Carver());
             form.Document().Carver()->SetEnergy(TEnergyKind::Forward);
             form.Document().Carver()->SetMode(TSeamCarver::Reset);
         }
         ASSERT_TRUE(WaitForWorker(form));
     }},
};

std::set<uint32_t> TagsInUse(TForm1& form)
{
    // Collects the tags of the pixels still in the picture and drops their places, because carving
    // moves the pixels that stay but leaves their tags alone.
    std::set<uint32_t> tags;
    for (const auto& [tag, place] : TaggedPlaces(form))
        tags.insert(tag);
    return tags;
}

// Notes the tags under the previewed seams, lets the slider take as many seams, and compares the
// tags that vanished with those noted. Tags are used because places shift with each seam removed.
TEST_P(WindowSeams, AreTheSeamsTheSliderThenTakes)
{
    const SeamCase& c = GetParam();
    Load(TaggedPicture(60, 40));
    // The sliders are moved one after the other, each with its own wait, so the seams are taken in
    // a fixed order: columns, then rows.
    for (auto [slider, seams] : {std::pair{form->trackX, c.carvedColumns},
                                 std::pair{form->trackY, c.carvedRows}}) {
        slider->SetPosition(seams);
        ASSERT_TRUE(WaitForWorker(*form));
    }
    if (c.setup)
        c.setup(*this, *form);
    // A failed ASSERT inside the setup lambda returns from the lambda alone, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    const WindowState before = StateOf(*form);
    form->viewTools->seamsButton->click();
    EXPECT_TRUE(SameState(StateOf(*form), before));   // found on a copy: nothing moved
    const std::vector<QPolygonF> lines = form->PaintView->SeamLines();
    const int32_t count = TSeamPreview::seamCount;
    ASSERT_EQ(lines.size(), size_t(2 * count));   // columns first, then rows
    const TCarverState state = form->Document().Carver()->State();
    std::set<uint32_t> seamTags;
    for (int32_t seam = 0; seam < count; ++seam) {
        // The row seams follow the column seams in one list: row seam 2 is at index count + 2.
        const QPolygonF& line = lines[size_t(seam + (c.columns ? 0 : count))];
        // A column seam crosses each row once and a row seam each column once. After 4 rows are
        // carved from 40, a column seam has 36 points.
        ASSERT_EQ(line.size(), c.columns ? state.rows : state.columns);
        TLockHold hold(*form->Document().Carver());
        // Points count y from the top, so the stored row is found by going down from lastRow. The
        // casts drop any fraction, leaving the pixel that the point lies in.
        for (const QPointF& point : line)
            seamTags.insert(Untag(PixelAt(*form->PaintView->GetIEBitmap(),
                                          form->Document().Carver()->lastRow - int32_t(point.y()),
                                          int32_t(point.x()))));
    }
    // A set drops duplicates, so this size is reached only if no two seams share a pixel.
    EXPECT_EQ(seamTags.size(), size_t(count) * (c.columns ? state.rows : state.columns));

    const std::set<uint32_t> tagsBefore = TagsInUse(*form);
    TTrackBar& slider = c.columns ? *form->trackX : *form->trackY;
    // The slider holds the total number of seams, so the preview's count is added to what is
    // already carved: after 6 columns it asks for 6 + count.
    slider.SetPosition(slider.GetPosition() + count);
    ASSERT_TRUE(WaitForWorker(*form));
    // What is left after erasing the tags still in use are the pixels the slider removed. Equality
    // fails both for a pixel shown but kept and for one taken but not shown.
    std::set<uint32_t> gone = tagsBefore;
    for (const uint32_t tag : TagsInUse(*form))
        gone.erase(tag);
    EXPECT_EQ(gone, seamTags);
    // Found again for the carved picture, and gone once the toggle is up.
    EXPECT_EQ(form->PaintView->SeamLines().size(), size_t(2 * count));
    form->viewTools->seamsButton->click();
    EXPECT_TRUE(form->PaintView->SeamLines().empty());
}
// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Setups, WindowSeams, testing::ValuesIn(seamCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
