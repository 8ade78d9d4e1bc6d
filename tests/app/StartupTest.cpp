// The start-up: an exception escaping a window's handler, and the entry point's outer handlers,
// which return 0 on every path.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/Startup.h"
#include "platform/OpenImageEnDialog.h"
#include "WindowHarness.h"

namespace {
TEST(Guard, AnExceptionEscapingAWindowHandlerIsShownAndTheWindowGoesOn)
{
    TestApplication app;
    PictureFolder folder;
    TForm1 form(nullptr);
    // The reader's exception leaves the load's hand-over; the window goes on all the same.
    ASSERT_TRUE(LoadThroughTheDialog(form, folder.PathOf("nowhere.png")));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes[0].text.contains("nowhere.png"));
    const TIEBitmap picture = RandomFlatPicture(30, 20, 41);
    ASSERT_TRUE(LoadThroughTheDialog(form, folder.Save(picture, "there.png")));
    EXPECT_EQ(app.boxes.size(), 1u);
    ASSERT_NE(form.Document().Carver(), nullptr);
    EXPECT_EQ(form.trackX->GetMax(), 20);
}

class ThrowingForm : public QWidget {
public:
    explicit ThrowingForm(QWidget*) { throw Exception("The window cannot be built"); }
};

class ThrowingSomethingForm : public QWidget {
public:
    explicit ThrowingSomethingForm(QWidget*) { throw 7; }
};

// An application object as the entry point gets it, not yet initialised (the start-up must
// do that itself); its error boxes land in boxes.
struct UnstartedApplication {
    UnstartedApplication()
    {
        application.ShowErrorBox = [this](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
        };
    }
    static inline int argc = 1;
    static inline char name[] = "app_tests";
    static inline char* argv[] = {name, nullptr};
    TApplication application{argc, argv};
    std::vector<ShownBox> boxes;
};

TEST(Startup, AnExceptionBuildingTheWindowIsShownAndZeroReturned)
{
    UnstartedApplication app;
    TApplication& application = app.application;
    const std::vector<ShownBox>& boxes = app.boxes;
    ThrowingForm* form = nullptr;
    EXPECT_EQ(StartProgram(application, form), 0);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(application.MainForm(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The window cannot be built.");
    EXPECT_TRUE(application.MainFormOnTaskBar);
}

TEST(Startup, AnExceptionBeforeTheLoopIsShownAndZeroReturned)
{
    // What runs between building the window and serving events (the program opens the
    // picture named on its command line there) is under the same outer handler.
    UnstartedApplication app;
    QWidget* form = nullptr;
    bool ranWithTheWindow = false;
    EXPECT_EQ(StartProgram(app.application, form,
                           [&] {
                               ranWithTheWindow = form != nullptr;
                               throw Exception("Cannot open the picture");
                           }),
              0);
    EXPECT_TRUE(ranWithTheWindow);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "Cannot open the picture.");
}

TEST(Startup, SomethingThatIsNoExceptionShowsAnEmptyBoxAndZeroReturned)
{
    UnstartedApplication app;
    TApplication& application = app.application;
    const std::vector<ShownBox>& boxes = app.boxes;
    ThrowingSomethingForm* form = nullptr;
    EXPECT_EQ(StartProgram(application, form), 0);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "");
    EXPECT_EQ(boxes[0].caption, application.Title());
}

TEST(Startup, ANormalStartShowsOneCentredWindowAndEndsWhenItCloses)
{
    UnstartedApplication app;
    TApplication& application = app.application;
    const std::vector<ShownBox>& boxes = app.boxes;
    bool shown = false;
    int visibleWindows = -1;
    QRect frame;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return Form1 && Form1->isVisible(); }));
        shown = true;
        visibleWindows = 0;
        for (const QWidget* window : QApplication::topLevelWidgets())
            visibleWindows += window->isVisible();
        frame = QRect(Form1->pos(), Form1->size());   // the frame's place, the client's size
        Form1->close();
    });
    EXPECT_EQ(StartProgram(application, Form1), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(visibleWindows, 1);
    EXPECT_EQ(application.MainForm(), Form1);
    EXPECT_EQ(Form1->windowTitle(), "Seam Carving");
    // Centred on the screen, or at its top left corner when the screen is too small for it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint(std::max((screen.width() - frame.width()) / 2, 0),
                                        std::max((screen.height() - frame.height()) / 2, 0)));
    EXPECT_TRUE(boxes.empty());
    Form1 = nullptr;   // the window goes with the application object
}
}  // namespace
