// The window as designed: controls, names, parents, places, sizes, captions and settings, and
// how the panels follow their alignment when the window is resized.
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>

#include "platform/Colors.h"
#include "platform/Panel.h"
#include "WindowHarness.h"

namespace {
struct Placed {
    const char* name;
    const char* parent;
    QRect designed;   // at the design's client size, 1069 x 785
    QRect resized;    // at 1200 x 900: docked panels follow, the sliders stretch, the rest stays
};

// Positions inside a panel with a border are one pixel further in: the client area begins
// inside the border.
const Placed placedControls[] = {
    {"Panel1", "Form1", {976, 0, 93, 785}, {1107, 0, 93, 900}},
    {"Panel2", "Form1", {0, 0, 976, 785}, {0, 0, 1107, 900}},
    {"PaintView", "Panel2", {0, 0, 976, 720}, {0, 0, 1107, 835}},
    {"Panel3", "Panel2", {0, 720, 976, 65}, {0, 835, 1107, 65}},
    // The sliders keep their distances to their panels' far edges: 29 pixels to the right of
    // trackX, 88 below trackY.
    {"trackX", "Panel3", {57, 14, 889, 25}, {57, 14, 889 + 131, 25}},
    {"trackY", "Panel1", {33, 137, 33, 559}, {33, 137, 33, 559 + 115}},
    {"Button1", "Panel1", {6, 17, 75, 25}, {6, 17, 75, 25}},
    {"Button2", "Panel1", {6, 57, 75, 25}, {6, 57, 75, 25}},
    {"Button3", "Panel1", {6, 97, 75, 25}, {6, 97, 75, 25}},
};

class WindowLayout : public testing::Test {
protected:
    TestApplication app;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    QWidget* Control(const char* name) const
    {
        return std::string(name) == "Form1" ? form.get() : form->findChild<QWidget*>(name);
    }
};

TEST_F(WindowLayout, ControlsSitWhereTheDesignPutsThemAndPanelsFollowAResize)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), QSize(1069, 785));
    for (const Placed& control : placedControls) {
        SCOPED_TRACE(control.name);
        QWidget* const widget = Control(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), Control(control.parent));
        EXPECT_EQ(widget->geometry(), control.designed);
    }
    form->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintView->height() == 835; }));
    for (const Placed& control : placedControls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(Control(control.name)->geometry(), control.resized);
    }
}

TEST_F(WindowLayout, MarkToolsFitUnderTrackYAndStayAtThePanelsBottom)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::vector<std::pair<QPushButton*, const char*>> tools = {
        {form->ProtectButton, "Protect"},
        {form->RemoveButton, "Remove"},
        {form->ClearMarksButton, "Clear marks"},
        {form->RemoveObjectButton, "Remove object"},
        {form->ProtectFacesButton, "Protect faces"},
    };
    const auto inForm = [&](const QWidget* widget) {
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
    };
    const QRect panel = inForm(form->Panel1);
    std::vector<QWidget*> others = {form->trackY, form->Button1, form->Button2};
    for (const auto& [tool, caption] : tools)
        others.push_back(tool);
    std::vector<int32_t> distancesToBottom;
    for (const auto& [tool, caption] : tools) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(tool->text(), caption);
        EXPECT_TRUE(tool->isVisible());
        const QRect place = inForm(tool);
        // Inside the panel's border, and clear of every other control.
        EXPECT_TRUE(panel.adjusted(1, 1, -1, -1).contains(place)) << place.x() << ", " << place.y();
        for (const QWidget* other : others) {
            if (other == tool)
                continue;
            EXPECT_FALSE(place.intersects(inForm(other))) << other->objectName().toStdString();
        }
        // The caption fits inside the button's frame (two pixels a side).
        const QFontMetrics metrics(tool->font());
        EXPECT_LE(metrics.horizontalAdvance(tool->text()) + 4, tool->width());
        EXPECT_LE(metrics.height(), tool->height());
        distancesToBottom.push_back(panel.bottom() - place.bottom());
    }
    EXPECT_TRUE(form->ProtectButton->isCheckable());
    EXPECT_TRUE(form->RemoveButton->isCheckable());

    form->resize(1200, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PaintView->height() == 835; }));
    const QRect grown = inForm(form->Panel1);
    for (size_t tool = 0; tool < tools.size(); ++tool) {
        SCOPED_TRACE(tools[tool].second);
        EXPECT_EQ(grown.bottom() - inForm(tools[tool].first).bottom(), distancesToBottom[tool]);
    }
}

TEST_F(WindowLayout, CaptionsAndSettings)
{
    EXPECT_EQ(form->windowTitle(), "Seam Carving");
    EXPECT_EQ(form->Button1->text(), "Load");
    EXPECT_EQ(form->Button2->text(), "Reset");
    EXPECT_EQ(form->Button3->text(), "Save");
    EXPECT_EQ(form->palette().color(QPalette::Window), clBtnFace);
    EXPECT_EQ(form->font().pixelSize(), 11);

    EXPECT_EQ(form->trackX->orientation(), Qt::Horizontal);
    EXPECT_EQ(form->trackX->GetMax(), 500);
    EXPECT_EQ(form->trackY->orientation(), Qt::Vertical);
    EXPECT_EQ(form->trackY->GetMax(), 10);
    for (const TTrackBar* slider : {form->trackX, form->trackY}) {
        EXPECT_EQ(slider->GetMin(), 0);
        EXPECT_EQ(slider->GetPosition(), 0);
        EXPECT_EQ(slider->GetLineSize(), 1);
        EXPECT_EQ(slider->GetPageSize(), 2);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
    }

    // Panels 1 and 3 have a single line as border, panel 2 none.
    EXPECT_EQ(form->Panel1->frameShape(), QFrame::Box);
    EXPECT_EQ(form->Panel3->frameShape(), QFrame::Box);
    EXPECT_EQ(form->Panel2->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(form->Panel1->lineWidth(), 1);

    // The tab order: the right panel's slider and buttons (Save after Reset), then the slider
    // under the picture, and round again; the window starts at the first.
    EXPECT_EQ(form->focusWidget(), form->trackY);
    std::vector<QWidget*> order;
    QWidget* widget = form->trackY;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != form->trackY && order.size() < 20);
    EXPECT_EQ(order,
              (std::vector<QWidget*>{form->trackY, form->Button1, form->Button2, form->Button3,
                                     form->trackX}));
}

TEST_F(WindowLayout, TheViewShowsALoadedPhotographShrunkToFitAndCentred)
{
    PictureFolder folder;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->LoadFile(folder.Save(RandomFlatPicture(1952, 720, 51), "wide.png"));
    // 1952 x 720 into 976 x 720: half the size, 360 high, centred in height.
    EXPECT_EQ(form->PaintView->PictureRect(), QRect(0, 180, 976, 360));
    const QImage shown = form->PaintView->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(488, 10)), clBtnFace);
    EXPECT_EQ(QColor(shown.pixel(488, 710)), clBtnFace);
    EXPECT_NE(QColor(shown.pixel(488, 360)), clBtnFace);
    ASSERT_TRUE(WaitForWorker(*form));
}

// Resized, the sliders reach from their designed start to their panels' far edges, so their
// ends stay in reach; the window cannot be made so small that a control is cut off or a slider
// too short to use.
struct ResizeCase {
    const char* name;
    QSize asked, got;
};
void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

const ResizeCase resizeCases[] = {
    {"Small800x600", {800, 600}, {800, 600}},
    {"Large1280x1024", {1280, 1024}, {1280, 1024}},
    {"BelowTheMinimum", {100, 100}, {380, 426}},
    {"NarrowButHigh", {200, 900}, {380, 900}},
};

class WindowResize : public WindowLayout, public testing::WithParamInterface<ResizeCase> {};

TEST_P(WindowResize, SlidersStretchAndEveryControlStaysUsable)
{
    const ResizeCase& c = GetParam();
    EXPECT_EQ(form->minimumSize(), QSize(380, 426));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->resize(c.asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Panel1->height() == c.got.height(); }));
    EXPECT_EQ(form->size(), c.got);

    const QRect trackX = form->trackX->geometry();
    EXPECT_EQ(trackX.left(), 57);
    EXPECT_EQ(form->Panel3->contentsRect().right() - trackX.right(), 29);
    EXPECT_GE(trackX.width(), TForm1::minimumSliderLength);
    const QRect trackY = form->trackY->geometry();
    EXPECT_EQ(trackY.top(), 137);
    EXPECT_EQ(form->Panel1->contentsRect().bottom() - trackY.bottom(), 88);
    EXPECT_GE(trackY.height(), TForm1::minimumSliderLength);
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->trackX, form->trackY, form->Button1, form->Button2, form->Button3}) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect onForm(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(form->rect().contains(onForm));
        EXPECT_TRUE(control->parentWidget()->contentsRect().contains(control->geometry()));
    }
    EXPECT_GT(form->PaintView->height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowResize, testing::ValuesIn(resizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture smaller than the view fills it, its shape kept and each pixel a sharp block.
TEST_F(WindowLayout, ASmallPictureIsShownEnlargedWithCrispPixels)
{
    PictureFolder folder;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Two columns, black and white, into 976 x 720: 488 times its size, centred in height.
    form->LoadFile(folder.Save(PictureFromRows({{{0, 0, 0}, {255, 255, 255}}}), "tiny.png"));
    EXPECT_EQ(form->PaintView->PictureRect(), QRect(0, 116, 976, 488));
    // Every pixel across is black or white, never a blend, and the colour changes once, where
    // the two blocks meet (to a pixel: where exactly is the painter's rounding).
    const QImage shown = form->PaintView->grab().toImage();
    int changes = 0;
    int changeAt = -1;
    for (int x = 0; x < 976; ++x) {
        const QRgb pixel = shown.pixel(x, 360);
        ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << "at x " << x;
        if (x > 0 && pixel != shown.pixel(x - 1, 360)) {
            ++changes;
            changeAt = x;
        }
    }
    EXPECT_EQ(QColor(shown.pixel(0, 360)), QColor(0, 0, 0));
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(changeAt, 488, 1);
    ASSERT_TRUE(WaitForWorker(*form));
}
}  // namespace
