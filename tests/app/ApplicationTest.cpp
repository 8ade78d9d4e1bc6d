// The application object and the start-up: the full-stop rule of the error box, the guard
// around every handler, and the entry point's outer handlers, which return 0 on every path.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/Startup.h"
#include "platform/Dialogs.h"
#include "WindowHarness.h"

namespace {
struct FullStopCase {
    const char* name;
    QString message, shown;
};
// GoogleTest finds this by its name and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const FullStopCase& c, std::ostream* out) { *out << c.name; }

// Each case turns on the last character's code compared with the full stop's, 0x2E. The slash,
// 0x2F, and the hyphen, 0x2D, are the neighbours on either side; the full stop itself is not above
// and so gets no second one.
const FullStopCase fullStopCases[] = {
    {"LetterGetsOne", "File not found", "File not found."},
    {"DigitGetsOne", "Error 42", "Error 42."},
    {"FullStopStays", "Done.", "Done."},
    {"EmptyStaysEmpty", "", ""},
    {"SlashIsAboveTheFullStop", "a/", "a/."},
    {"QuestionMarkIsAbove", "Why?", "Why?."},
    {"ClosingBracketIsBelow", "(see above)", "(see above)"},
    {"HyphenIsBelow", "range 1-", "range 1-"},
    {"ExclamationIsBelow", "Stop!", "Stop!"},
    {"SpaceIsBelow", "trailing ", "trailing "},
    {"LineBreakIsBelow", "two\nlines\n", "two\nlines\n"},
    {"NonAsciiIsAbove", QString::fromUtf8("caf\u00e9"), QString::fromUtf8("caf\u00e9.")},
};

class FullStop : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStop, AddedWhenTheLastCharacterIsAboveTheFullStop)
{
    EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Messages, FullStop, testing::ValuesIn(fullStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counter goes up after each guarded call that returns, and once inside the last handler,
// which throws nothing. A total of 4 with 3 boxes shows that every throw was caught and the quiet
// handler ran without a box.
TEST(Guard, ShowsWhatEscapesAndReturns)
{
    TestApplication app;
    TApplication& application = app.application;
    int after = 0;
    application.Guard([] { throw Exception("Cannot read \"x.png\": there is no such file"); });
    ++after;
    application.Guard([] { throw std::runtime_error("out of range"); });
    ++after;
    application.Guard([] { throw 42; });
    ++after;
    application.Guard([&] { ++after; });
    EXPECT_EQ(after, 4);
    ASSERT_EQ(app.boxes.size(), 3u);
    EXPECT_EQ(app.boxes[0].text, "Cannot read \"x.png\": there is no such file.");
    EXPECT_EQ(app.boxes[1].text, "out of range.");
    EXPECT_EQ(app.boxes[2].text, "");   // no exception class: an empty box
    for (const ShownBox& box : app.boxes)
        EXPECT_EQ(box.caption, application.Title());
    EXPECT_FALSE(application.Title().isEmpty());
}

TEST(Guard, AnExceptionEscapingAWindowHandlerIsShownAndTheWindowGoesOn)
{
    TestApplication app;
    PictureFolder folder;
    TForm1 form(nullptr);
    // The reader's exception leaves Button1Click; the button's click comes back all the same.
    form.openDialog->AnswerNextExecute(folder.PathOf("nowhere.png"));
    form.Button1->click();
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes[0].text.contains("nowhere.png"));
    // A second click on the same form must work as if the first had not failed: still one box in
    // all, and now a carver.
    const TIEBitmap picture = RandomFlatPicture(30, 20, 41);
    form.openDialog->AnswerNextExecute(folder.Save(picture, "there.png"));
    form.Button1->click();
    EXPECT_EQ(app.boxes.size(), 1u);
    ASSERT_NE(form.carver, nullptr);
    EXPECT_EQ(form.trackX->GetMax(), 20);
}

// Throws from its constructor, so no object ever exists and the caller's pointer has nothing to
// take.
class ThrowingForm : public QWidget {
public:
    explicit ThrowingForm(QWidget*) { throw Exception("The window cannot be built"); }
};

// Throws an int, which no handler for an exception class can catch.
class ThrowingSomethingForm : public QWidget {
public:
    explicit ThrowingSomethingForm(QWidget*) { throw 7; }
};

// At namespace scope these outlive each application object built from them, as Qt requires of argc
// and argv. The name is an array because argv holds pointers to writable characters.
int argc = 1;
char name[] = "app_tests";
char* argv[] = {name, nullptr};

TEST(Startup, AnExceptionBuildingTheWindowIsShownAndZeroReturned)
{
    TApplication application(argc, argv);
    std::vector<ShownBox> boxes;
    // Replaced before StartProgram runs, so the box is recorded here and the test does not wait
    // for someone to close it.
    application.ShowErrorBox = [&](const QString& caption, const QString& text) {
        boxes.push_back({caption, text});
    };
    ThrowingForm* form = nullptr;
    EXPECT_EQ(StartProgram(application, form), 0);
    // The pointer is still null because the constructor never finished, and the application must
    // not have taken a main form either.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(application.MainForm(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The window cannot be built.");
    EXPECT_TRUE(application.MainFormOnTaskBar);
}

TEST(Startup, SomethingThatIsNoExceptionShowsAnEmptyBoxAndZeroReturned)
{
    TApplication application(argc, argv);
    std::vector<ShownBox> boxes;
    application.ShowErrorBox = [&](const QString& caption, const QString& text) {
        boxes.push_back({caption, text});
    };
    ThrowingSomethingForm* form = nullptr;
    EXPECT_EQ(StartProgram(application, form), 0);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "");
    // The text is empty, but the box still carries the application's title.
    EXPECT_EQ(boxes[0].caption, application.Title());
}

TEST(Startup, ANormalStartShowsOneCentredWindowAndEndsWhenItCloses)
{
    TApplication application(argc, argv);
    std::vector<ShownBox> boxes;
    application.ShowErrorBox = [&](const QString& caption, const QString& text) {
        boxes.push_back({caption, text});
    };
    bool shown = false;
    // Starts at -1 so that a count never made differs from a count of no windows.
    int visibleWindows = -1;
    QRect frame;
    // StartProgram returns only after the window closes, so the checks on the open window are
    // queued first and run from its event loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return Form1 && Form1->isVisible(); }));
        shown = true;
        visibleWindows = 0;
        for (const QWidget* window : QApplication::topLevelWidgets())
            visibleWindows += window->isVisible();
        frame = QRect(Form1->pos(), Form1->size());   // the frame's place, the client's size
        // Closing the window is what lets StartProgram return below.
        Form1->close();
    });
    EXPECT_EQ(StartProgram(application, Form1), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(visibleWindows, 1);
    EXPECT_EQ(application.MainForm(), Form1);
    EXPECT_EQ(Form1->windowTitle(), "Seam Carving");
    // Centred on the screen, or at its top left corner when the screen is too small for it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen 1920 wide, a window of 800 starts 560 from the left edge; on one 600 wide the
    // half difference is -100 and is raised to 0.
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint(std::max((screen.width() - frame.width()) / 2, 0),
                                        std::max((screen.height() - frame.height()) / 2, 0)));
    EXPECT_TRUE(boxes.empty());
    // Form1 outlives this test, so it is cleared rather than left pointing at a destroyed window.
    Form1 = nullptr;   // the window goes with the application object
}
}  // namespace
