// The window as designed: controls, names, parents, places, sizes, captions and settings, and
// how the panels follow their alignment when the window is resized.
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
    QRect resized;    // at 1200 x 900: docked panels follow, the rest stays
};

// Positions inside a panel with a border are one pixel further in: the client area begins
// inside the border.
const Placed placedControls[] = {
    {"Panel1", "Form1", {976, 0, 93, 785}, {1107, 0, 93, 900}},
    {"Panel2", "Form1", {0, 0, 976, 785}, {0, 0, 1107, 900}},
    {"PaintView", "Panel2", {0, 0, 976, 720}, {0, 0, 1107, 835}},
    {"Panel3", "Panel2", {0, 720, 976, 65}, {0, 835, 1107, 65}},
    {"trackX", "Panel3", {57, 14, 889, 25}, {57, 14, 889, 25}},
    {"trackY", "Panel1", {33, 137, 33, 559}, {33, 137, 33, 559}},
    {"Button1", "Panel1", {6, 17, 75, 25}, {6, 17, 75, 25}},
    {"Button2", "Panel1", {6, 57, 75, 25}, {6, 57, 75, 25}},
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

TEST_F(WindowLayout, CaptionsAndSettings)
{
    EXPECT_EQ(form->windowTitle(), "Seam Carving");
    EXPECT_EQ(form->Button1->text(), "Load");
    EXPECT_EQ(form->Button2->text(), "Reset");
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

    // The tab order: the right panel's slider and buttons, then the slider under the picture,
    // and round again; the window starts at the first.
    EXPECT_EQ(form->focusWidget(), form->trackY);
    std::vector<QWidget*> order;
    QWidget* widget = form->trackY;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != form->trackY && order.size() < 20);
    EXPECT_EQ(order,
              (std::vector<QWidget*>{form->trackY, form->Button1, form->Button2, form->trackX}));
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
}  // namespace
