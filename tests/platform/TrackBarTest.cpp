// The slider's change notification, which the window's handlers rely on: it comes whenever the
// position changes and on every scroll notification, with the new position already in place.
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "platform/TrackBar.h"

namespace {
// Records the position each OnChange finds.
struct Notifications {
    explicit Notifications(TTrackBar& slider)
    {
        QObject::connect(&slider, &TTrackBar::OnChange, &slider,
                         [this, &slider] { positions.push_back(slider.GetPosition()); });
    }
    std::vector<int32_t> positions;
};

TEST(TrackBar, DefaultsOfThePlatform)
{
    TTrackBar slider(nullptr);
    EXPECT_EQ(slider.GetMin(), 0);
    EXPECT_EQ(slider.GetMax(), 10);
    EXPECT_EQ(slider.GetPosition(), 0);
    EXPECT_EQ(slider.GetLineSize(), 1);
    EXPECT_EQ(slider.GetPageSize(), 2);
    EXPECT_EQ(slider.tickPosition(), QSlider::NoTicks);
}

TEST(TrackBar, ProgramSetPositionsNotifyOnlyWhenTheyMove)
{
    TTrackBar slider(nullptr);
    slider.SetMax(100);
    Notifications seen(slider);
    slider.SetPosition(30);
    slider.SetPosition(30);
    slider.SetPosition(500);   // clamped
    slider.SetPosition(-4);
    EXPECT_EQ(seen.positions, (std::vector<int32_t>{30, 100, 0}));
}

TEST(TrackBar, MaxBelowMinIsRefusedAndAClampingMaxNotifies)
{
    TTrackBar slider(nullptr);
    slider.SetMax(100);
    slider.SetPosition(80);
    Notifications seen(slider);
    slider.SetMax(-5);
    EXPECT_EQ(slider.GetMax(), 100);
    EXPECT_TRUE(seen.positions.empty());
    slider.SetMax(90);   // the position stays inside: no notification
    EXPECT_TRUE(seen.positions.empty());
    slider.SetMax(50);
    EXPECT_EQ(slider.GetPosition(), 50);
    EXPECT_EQ(seen.positions, (std::vector<int32_t>{50}));
    slider.SetMax(0);
    EXPECT_EQ(seen.positions, (std::vector<int32_t>{50, 0}));
}

struct KeyCase {
    const char* name;
    TTrackBar::TTrackBarOrientation orientation;
    int32_t start;
    Qt::Key key;
    std::vector<int32_t> seen;   // positions found by the notifications
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const KeyCase keyCases[] = {
    {"RightMovesForward", TTrackBar::trHorizontal, 5, Qt::Key_Right, {6}},
    {"LeftMovesBack", TTrackBar::trHorizontal, 5, Qt::Key_Left, {4}},
    {"RightAtTheEndStillNotifies", TTrackBar::trHorizontal, 10, Qt::Key_Right, {10}},
    {"LeftAtZeroStillNotifies", TTrackBar::trHorizontal, 0, Qt::Key_Left, {0}},
    {"DownMovesAVerticalOneForward", TTrackBar::trVertical, 5, Qt::Key_Down, {6}},
    {"UpMovesAVerticalOneBack", TTrackBar::trVertical, 5, Qt::Key_Up, {4}},
    {"PageDownIsAPageForward", TTrackBar::trVertical, 5, Qt::Key_PageDown, {7}},
    {"PageDownAtTheEndStillNotifies", TTrackBar::trVertical, 10, Qt::Key_PageDown, {10}},
};

class TrackBarKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TrackBarKeys, OneNotificationWithTheNewPosition)
{
    const KeyCase& c = GetParam();
    TTrackBar slider(nullptr, c.orientation);
    slider.SetPosition(c.start);
    Notifications seen(slider);
    QTest::keyClick(&slider, c.key);
    EXPECT_EQ(seen.positions, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Keys, TrackBarKeys, testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackBar, ADragNotifiesEachMoveAndItsEnd)
{
    TTrackBar slider(nullptr);
    slider.resize(220, 25);
    slider.SetMax(100);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    Notifications seen(slider);
    const QPoint handle = slider.HandleCentre();

    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    EXPECT_TRUE(seen.positions.empty());   // pressing the handle is no move
    QTest::mouseMove(&slider, handle + QPoint(40, 0));
    QTest::mouseMove(&slider, handle + QPoint(80, 0));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(80, 0));

    ASSERT_EQ(seen.positions.size(), 3u);
    EXPECT_GT(seen.positions[0], 0);
    EXPECT_GT(seen.positions[1], seen.positions[0]);
    EXPECT_EQ(seen.positions[2], seen.positions[1]);   // the end of the drag, without movement
    EXPECT_EQ(slider.GetPosition(), seen.positions[2]);
}

TEST(TrackBar, AVerticalOneHasZeroAtTheTop)
{
    TTrackBar slider(nullptr, TTrackBar::trVertical);
    slider.resize(33, 300);
    slider.SetMax(100);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    // A click on the groove moves the handle towards the click.
    slider.SetPosition(50);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(16, 4));
    EXPECT_LT(slider.GetPosition(), 50);
    slider.SetPosition(50);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(16, 296));
    EXPECT_GT(slider.GetPosition(), 50);

    // The handle is found where position 10 of 100 stands, near the top: a press there moves
    // nothing (a press on the groove would step a page), and dragging it down raises it.
    slider.SetPosition(10);
    Notifications seen(slider);
    const QPoint handle = slider.HandleCentre();
    EXPECT_LT(handle.y(), 100);
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    EXPECT_TRUE(seen.positions.empty());
    QTest::mouseMove(&slider, handle + QPoint(0, 120));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(0, 120));
    EXPECT_GT(slider.GetPosition(), 40);
}
}  // namespace
