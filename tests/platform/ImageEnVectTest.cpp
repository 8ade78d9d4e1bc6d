// The image view: it owns the bitmap it shows, loads into it only what could be read, and
// draws a snapshot centred, fitted to the view with its shape kept, on the background colour:
// shrunk when larger, enlarged with crisp pixels when smaller.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <QImage>

#include "platform/Colors.h"
#include "platform/ImageEnVect.h"
#include "support/WidgetHarness.h"

namespace {
struct FitCase {
    const char* name;
    QSize view, picture;
    QRect drawn;
};
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

const FitCase fitCases[] = {
    {"SmallerIsEnlargedToFill", {200, 100}, {100, 50}, {0, 0, 200, 100}},
    {"SmallerSquareIsEnlargedToTheHeight", {200, 100}, {20, 20}, {50, 0, 100, 100}},
    {"SameSizeFillsTheView", {200, 100}, {200, 100}, {0, 0, 200, 100}},
    {"WiderIsShrunkToTheWidth", {200, 100}, {400, 100}, {0, 25, 200, 50}},
    {"HigherIsShrunkToTheHeight", {200, 100}, {100, 400}, {87, 0, 25, 100}},
    {"LargerBothWaysKeepsItsShape", {200, 100}, {1920, 1080}, {11, 0, 177, 100}},
};

class ImageViewFit : public testing::TestWithParam<FitCase> {};

TEST_P(ImageViewFit, DrawsWhereItShould)
{
    const FitCase& c = GetParam();
    TImageEnVect view(nullptr);
    view.resize(c.view);
    *view.GetIEBitmap() = SolidPicture(c.picture.width(), c.picture.height(), 10, 200, 30);
    view.Update();
    EXPECT_EQ(view.PictureRect(), c.drawn);

    const QImage shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(c.drawn.center())), QColor(30, 200, 10));
    if (c.drawn.left() > 0) {
        EXPECT_EQ(QColor(shown.pixel(0, c.view.height() / 2)), clBtnFace);
    }
    if (c.drawn.top() > 0) {
        EXPECT_EQ(QColor(shown.pixel(c.view.width() / 2, 0)), clBtnFace);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageViewFit, testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Enlarged, each pixel is a block of its own colour: no blend of neighbours at the seams
// between blocks, so that a small picture and its carving can be looked at closely.
TEST(ImageView, ASmallerPictureIsEnlargedWithCrispPixels)
{
    TImageEnVect view(nullptr);
    view.resize(90, 60);
    *view.GetIEBitmap() = PictureFromRows({{{0, 0, 0}, {255, 255, 255}, {0, 0, 0}},
                                           {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}}});
    view.Update();
    ASSERT_EQ(view.PictureRect(), QRect(0, 0, 90, 60));
    EXPECT_EQ(view.Snapshot().size(), QSize(3, 2));   // taken at its own size
    const QImage shown = view.grab().toImage();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            // The top row is surface row 1: white, black, white.
            const bool white = (x / 30 + y / 30) % 2 == 0;
            ASSERT_EQ(QColor(shown.pixel(x, y)), white ? QColor(Qt::white) : QColor(Qt::black))
                << "at " << x << ", " << y;
        }
}

TEST(ImageView, PaintsTheSnapshotNotTheLiveBitmap)
{
    TImageEnVect view(nullptr);
    view.resize(20, 10);
    *view.GetIEBitmap() = PictureFromRows({{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}});
    view.Update();
    // The snapshot is upright: surface row 0 is the picture's bottom row.
    EXPECT_EQ(QColor(view.Snapshot().pixel(0, 1)), QColor(3, 2, 1));
    EXPECT_EQ(QColor(view.Snapshot().pixel(1, 0)), QColor(12, 11, 10));

    SetPixel(*view.GetIEBitmap(), 0, 0, {100, 100, 100});
    EXPECT_EQ(QColor(view.Snapshot().pixel(0, 1)), QColor(3, 2, 1));   // until the next Update
    view.Update();
    EXPECT_EQ(QColor(view.Snapshot().pixel(0, 1)), QColor(100, 100, 100));
}

// The filter redraws every snapshot, a glance's too, and is told which bitmap it came from: the
// view's own or the one shown in its place.
TEST(ImageView, EverySnapshotGoesThroughTheFilter)
{
    TImageEnVect view(nullptr);
    view.resize(20, 10);
    *view.GetIEBitmap() = PictureFromRows({{{1, 2, 3}, {4, 5, 6}}});
    const TIEBitmap other = PictureFromRows({{{7, 8, 9}, {10, 11, 12}}});
    std::vector<const TIEBitmap*> sources;
    view.SetSnapshotFilter([&](const TIEBitmap& source, QImage& snapshot) {
        sources.push_back(&source);
        snapshot.setPixel(0, 0, qRgb(200, 0, 0));
    });
    view.Update();
    view.Glance();
    view.SetShownInstead(&other);
    const std::vector<const TIEBitmap*> expected{view.GetIEBitmap(), view.GetIEBitmap(), &other};
    ASSERT_GE(sources.size(), expected.size());
    EXPECT_EQ(std::vector(sources.end() - 3, sources.end()), expected);
    EXPECT_EQ(QColor(view.Snapshot().pixel(0, 0)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(view.Snapshot().pixel(1, 0)), QColor(12, 11, 10));   // B, G, R given
}

// A picture larger than the view is snapshot at the size it is shown, each pixel the mean of
// the pixels at the centre of its area: stripes one column wide come out as their mean, not as
// one of the stripes. A resize takes a snapshot at the new size.
TEST(ImageView, ALargerPictureIsSnapshotAtTheSizeShown)
{
    TImageEnVect view(nullptr);
    view.resize(100, 60);
    view.show();   // a hidden widget is told of a resize only when it is shown
    TIEBitmap& bitmap = *view.GetIEBitmap();
    bitmap = SolidPicture(400, 200, 0, 0, 0);
    for (int32_t row = 0; row < 200; ++row)
        for (int32_t column = 1; column < 200; column += 2)
            SetPixel(bitmap, row, column, {250, 250, 250});
    for (int32_t row = 0; row < 200; ++row)   // the right half blue (B, G, R)
        for (int32_t column = 200; column < 400; ++column)
            SetPixel(bitmap, row, column, {200, 0, 0});
    view.Update();
    EXPECT_EQ(view.Snapshot().size(), QSize(100, 50));
    EXPECT_EQ(view.PictureRect(), QRect(0, 5, 100, 50));
    EXPECT_EQ(QColor(view.Snapshot().pixel(10, 25)), QColor(125, 125, 125));
    EXPECT_EQ(QColor(view.Snapshot().pixel(90, 25)), QColor(0, 0, 200));

    view.resize(50, 60);
    EXPECT_EQ(view.Snapshot().size(), QSize(50, 25));
    EXPECT_EQ(QColor(view.Snapshot().pixel(5, 12)), QColor(125, 125, 125));
    EXPECT_EQ(view.UpdateCount(), 1);   // a resize is not a refresh
}

TEST(ImageView, AnEmptyViewShowsItsBackground)
{
    TImageEnVect view(nullptr);
    view.resize(30, 20);
    view.Update();
    EXPECT_TRUE(view.PictureRect().isNull());
    EXPECT_EQ(QColor(view.grab().toImage().pixel(15, 10)), clBtnFace);
}

TEST(ImageView, LoadReplacesTheBitmapOnlyAfterASuccessfulRead)
{
    PictureFolder folder;
    TImageEnVect view(nullptr);
    TIEBitmap* const bitmap = view.GetIEBitmap();
    const TIEBitmap first = RandomFlatPicture(12, 9, 21);
    int calls = 0;
    view.GetImageEnIO()->LoadFromFile(folder.Save(first, "first.png"), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view.GetIEBitmap(), bitmap);   // the same object, new contents
    EXPECT_TRUE(SamePixels(RowsOf(*bitmap), RowsOf(first)));
    EXPECT_EQ(view.UpdateCount(), 1);

    EXPECT_THROW(view.GetImageEnIO()->LoadFromFile(folder.PathOf("missing.png"), [&] { ++calls; }),
                 Exception);
    EXPECT_EQ(calls, 1);   // nobody was told to let go of the bitmap
    EXPECT_TRUE(SamePixels(RowsOf(*bitmap), RowsOf(first)));
    EXPECT_EQ(view.UpdateCount(), 1);
}

TEST(ImageView, TakesTheSnapshotUnderThePaintLock)
{
    // Another thread paints the whole bitmap one grey level after another, each under the lock,
    // for as long as the GUI thread takes snapshots; every snapshot must then be of one level.
    // Without the lock they tear (and ThreadSanitizer reports the race).
    TImageEnVect view(nullptr);
    *view.GetIEBitmap() = SolidPicture(256, 256, 0, 0, 0);
    TTurnLock lock;
    view.SetPaintLock(&lock);
    constexpr int snapshots = 40;
    std::atomic<int> taken = 0;
    std::thread painter([&] {
        TIEBitmap& bitmap = *view.GetIEBitmap();
        for (int level = 0; taken.load() < snapshots; level = (level + 1) % 256) {
            std::lock_guard hold(lock);
            for (int32_t row = 0; row < bitmap.GetHeight(); ++row)
                std::memset(bitmap.GetScanLine(row), level, size_t(bitmap.GetWidth()) * 3);
        }
    });
    int torn = 0;
    for (; taken.load() < snapshots; ++taken) {
        view.Update();
        const QImage shot = view.Snapshot().convertToFormat(QImage::Format_RGB32);
        const QRgb first = shot.pixel(0, 0);
        for (int y = 0; y < shot.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            torn += std::count_if(line, line + shot.width(),
                                  [first](QRgb pixel) { return pixel != first; }) > 0;
        }
    }
    painter.join();
    EXPECT_EQ(torn, 0) << "torn rows in " << snapshots << " snapshots";
}
}  // namespace
