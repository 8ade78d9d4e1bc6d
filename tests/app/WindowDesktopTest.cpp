// The window as a desktop program: pictures opened from the command line and dropped onto it,
// files read on a thread of their own while the window goes on serving events, a second load
// replacing the first, the status line and the title, and the empty view's hint.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

#include "carver/carverKernels.h"
#include "platform/Colors.h"
#include "platform/Panel.h"
#include "platform/PictureLoad.h"
#include "platform/ReadableText.h"
#include "support/ByteNames.h"
#include "support/JobGate.h"
#include "WindowHarness.h"

namespace {
// Each test gets its own window, folder and application object. Members are destroyed in reverse
// order, so the window goes first, while the folder and the application it works with still exist;
// keep this order when adding members.
class WindowDesktop : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    // A picture loaded and carved a little, so that a failure has something to keep.
    const TIEBitmap before = RandomFlatPicture(40, 30, 61);
    // The ASSERT here only leaves this helper: a failed wait is recorded, but the calling test
    // carries on. The 40 by 30 picture allows up to 30 columns, so position 4 is a valid request.
    void LoadAndCarveBefore()
    {
        form->LoadFile(folder.Save(before, "before.png"));
        form->trackX->SetPosition(4);
        ASSERT_TRUE(WaitForWorker(*form));
    }

    // Every read the window started has ended and gone, dropped ones included.
    bool AllReadsEnded()
    {
        // Reads are found as child objects of the window, so this depends on each one being its
        // child until it is deleted. qWaitFor runs the event loop between checks, which lets
        // finished reads deliver their results and be deleted; it gives up after 60 seconds.
        return QTest::qWaitFor([&] { return form->findChildren<TPictureLoad*>().isEmpty(); },
                               60000);
    }
};

// A file that is not a picture, for the failures.
const QByteArray words("these are words, not pixels\n");

struct CommandLineCase {
    const char* name;
    int arguments;         // 1: the program alone; 2: the program and a file
    const char* file;      // saved as a picture, written as words, or missing
    enum { Picture, Words, Missing } kind;
    bool loaded;
};
// GoogleTest finds this overload by the argument's type and uses it in failure messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

const CommandLineCase commandLineCases[] = {
    {"Picture", 2, "given.png", CommandLineCase::Picture, true},
    {"NotAPicture", 2, "words.png", CommandLineCase::Words, false},
    {"MissingFile", 2, "missing.png", CommandLineCase::Missing, false},
    {"NoArgument", 1, "", CommandLineCase::Missing, false},
    // argv holds bytes, and a name that is not UTF-8 (Latin-1's é) names the file it names.
    {"PictureOfALatin1Name", 2, "caf\xe9.png", CommandLineCase::Picture, true},
    {"WordsOfALatin1Name", 2, "notes\xe9.png", CommandLineCase::Words, false},
};

// WindowDesktop is already a testing::Test, so only the parameter interface is added; that lets
// plain and parameterised tests share one fixture.
class CommandLine : public WindowDesktop, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLine, OpensThePictureOrShowsWhyAndStaysEmpty)
{
    const CommandLineCase& c = GetParam();
    const TIEBitmap picture = RandomFlatPicture(50, 20, 62);
    const BytesFolder named;
    const std::string path = named.PathOf(c.file);
    if (c.kind == CommandLineCase::Picture)
        std::filesystem::rename(folder.Save(picture, "saved.png"), path);
    else if (c.kind == CommandLineCase::Words)
        WriteBytesAt(path, words);
    std::vector<std::string> arguments{"SeamCarving"};
    if (c.arguments == 2)
        arguments.push_back(path);

    form->OpenCommandLine(arguments);
    ASSERT_TRUE(WaitForLoad(*form));

    if (c.loaded) {
        EXPECT_TRUE(app.boxes.empty());
        ASSERT_NE(form->Document().Carver(), nullptr);
        EXPECT_EQ(form->trackX->GetMax(), 40);
        EXPECT_EQ(form->trackY->GetMax(), 10);
        EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(picture)));
        if (std::string(c.file) == "given.png") {
            EXPECT_EQ(form->windowTitle(), "given.png - Seam Carving");
        }
        ASSERT_TRUE(WaitForWorker(*form));
        return;
    }
    EXPECT_EQ(app.boxes.size(), c.arguments == 2 ? 1u : 0u);
    if (!app.boxes.empty()) {   // a byte that is not UTF-8 shows as \xNN
        EXPECT_TRUE(app.boxes[0].text.contains(QString::fromStdString(ReadableText(path))))
            << app.boxes[0].text.toStdString();
    }
    EXPECT_EQ(form->Document().Carver(), nullptr);
    EXPECT_EQ(form->Document().Pristine(), nullptr);
    EXPECT_EQ(form->windowTitle(), "Seam Carving");
    EXPECT_TRUE(form->statusLine->text().isEmpty()) << form->statusLine->text().toStdString();
}

// The lambda turns each case's name into the last part of the test's name, so names in the table
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(commandLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --threads N reaches the carvers: every carver made once the command line is read (the loaded
// picture's first) takes N threads, and the picture after it opens and carves. A number outside
// 1 to 64, or none, is said in the error box, and nothing is set or opened.
struct ThreadsCase {
    const char* name;
    std::vector<std::string> arguments;   // PICTURE stands for the picture's path
    int32_t threads;                      // what the carvers take; 0 where they choose
    const char* refusal;                  // the error box's text, or null
};
void PrintTo(const ThreadsCase& c, std::ostream* out) { *out << c.name; }

const ThreadsCase threadsCases[] = {
    {"Three", {"--threads", "3", "PICTURE"}, 3, nullptr},
    {"JoinedToTheOption", {"--threads=64", "PICTURE"}, 64, nullptr},
    {"AfterThePicture", {"PICTURE", "--threads", "1"}, 1, nullptr},
    {"None", {"--threads", "0", "PICTURE"}, 0,
     "--threads needs a whole number from 1 to 64, not \"0\"."},
    {"TooMany", {"--threads", "65", "PICTURE"}, 0,
     "--threads needs a whole number from 1 to 64, not \"65\"."},
    {"Words", {"--threads=all", "PICTURE"}, 0,
     "--threads needs a whole number from 1 to 64, not \"all\"."},
    {"Missing", {"PICTURE", "--threads"}, 0, "--threads needs a number of threads after it."},
};

class CommandLineThreads : public WindowDesktop,
                           public testing::WithParamInterface<ThreadsCase> {
protected:
    void TearDown() override { UseCarverSearchLanes(0); }   // the process's, for the next test
};

TEST_P(CommandLineThreads, ReachTheCarversOrAreRefused)
{
    const ThreadsCase& c = GetParam();
    const TIEBitmap picture = RandomFlatPicture(50, 20, 64);
    const std::string path = folder.Save(picture, "given.png");
    std::vector<std::string> arguments{"SeamCarving"};
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "PICTURE" ? path : argument);
    ASSERT_EQ(ChosenSearchLanes(), 0);

    form->OpenCommandLine(arguments);
    ASSERT_TRUE(WaitForLoad(*form));

    EXPECT_EQ(ChosenSearchLanes(), c.threads);
    if (c.refusal) {
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].text.toStdString(), c.refusal);
        EXPECT_EQ(form->Document().Carver(), nullptr);
        return;
    }
    EXPECT_TRUE(app.boxes.empty());
    ASSERT_NE(form->Document().Carver(), nullptr);
    // Carved on those threads, the seams are those the carver takes on one.
    form->trackX->SetPosition(12);
    ASSERT_TRUE(WaitForWorker(*form));
    UseCarverSearchLanes(1);
    EXPECT_TRUE(SamePixels(ViewRows(*form), CarvedAlone(picture, {{CarveStep::Columns, 12}})));
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineThreads, testing::ValuesIn(threadsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
    const char* name;
    enum { Picture, Words, WebAddress } kind;
    bool accepted;   // the drag is taken as a file to open
    bool loaded;
    const char* file = "dropped.png";
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

const DropCase dropCases[] = {
    {"Picture", DropCase::Picture, true, true},
    {"NotAPicture", DropCase::Words, true, false},
    {"WebAddress", DropCase::WebAddress, false, false},
    // The URL carries the name's bytes percent-encoded, those that are not UTF-8 too.
    {"PictureOfALatin1Name", DropCase::Picture, true, true, "caf\xe9 #1.png"},
    {"WordsOfALatin1Name", DropCase::Words, true, false, "notes\xe9.png"},
};

class Drop : public WindowDesktop, public testing::WithParamInterface<DropCase> {};

TEST_P(Drop, LoadsADroppedFileOrChangesNothing)
{
    const DropCase& c = GetParam();
    LoadAndCarveBefore();
    const WindowState state = StateOf(*form);
    const TIEBitmap picture = RandomFlatPicture(30, 25, 63);
    const BytesFolder named;
    const std::string path = named.PathOf(c.file);
    if (c.kind == DropCase::Picture)
        std::filesystem::rename(folder.Save(picture, "saved.png"), path);
    else if (c.kind == DropCase::Words)
        WriteBytesAt(path, words);
    QUrl url("https://example.org/picture.png");
    if (c.kind != DropCase::WebAddress)
        url = QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
    QMimeData data;
    data.setUrls({url});

    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    ASSERT_TRUE(WaitForLoad(*form));

    if (c.loaded) {
        EXPECT_TRUE(app.boxes.empty());
        EXPECT_EQ(form->trackX->GetMax(), 20);
        EXPECT_EQ(form->trackX->GetPosition(), 0);
        EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(picture)));
        ASSERT_TRUE(WaitForWorker(*form));
        return;
    }
    ASSERT_EQ(app.boxes.size(), c.kind == DropCase::Words ? 1u : 0u);
    if (!app.boxes.empty()) {
        EXPECT_TRUE(app.boxes[0].text.contains(QString::fromStdString(ReadableText(path))))
            << app.boxes[0].text.toStdString();
    }
    EXPECT_TRUE(SameState(StateOf(*form), state));
    EXPECT_EQ(form->windowTitle(), "before.png - Seam Carving");
}

INSTANTIATE_TEST_SUITE_P(Drags, Drop, testing::ValuesIn(dropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowDesktop, ALargePictureLoadsWhileTheWindowServesEventsWithTheOldPictureInPlace)
{
    LoadAndCarveBefore();
    const WindowState state = StateOf(*form);
    const std::string large = folder.Save(RandomFlatPicture(3000, 2000, 64), "large.png");

    // The read is held at its start while the event loop goes round: a timer of 0 ms fires on
    // every pass, and each tick looks at the window as it stands. After a few passes the read
    // goes on; the ticks after that look at it too, for as long as it lasts.
    TJobGate gate;
    constexpr int heldTicks = 3;
    int ticksWhileLoading = 0;
    bool oldPictureKept = true;
    bool busyShown = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!form->Loading())
            return;
        ++ticksWhileLoading;
        oldPictureKept = oldPictureKept && SameState(StateOf(*form), state);
        busyShown = busyShown && form->cursor().shape() == Qt::BusyCursor &&
                    form->statusLine->text() == "Loading large.png\u2026";
        if (ticksWhileLoading == heldTicks)
            gate.Release();
    });
    QSignalSpy ended(form.get(), &TForm1::LoadEnded);
    form->BeginLoad(large);
    EXPECT_TRUE(form->Loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Held() == 1; }, 60000));
    ticker.start(0);
    ASSERT_TRUE(WaitForLoad(*form));
    ticker.stop();

    EXPECT_GE(ticksWhileLoading, heldTicks);
    EXPECT_TRUE(oldPictureKept);
    EXPECT_TRUE(busyShown);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_NE(form->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(form->trackX->GetMax(), 2990);
    EXPECT_EQ(form->trackY->GetMax(), 1990);
    ASSERT_TRUE(WaitForWorker(*form));
}

struct ReplacedLoadCase {
    const char* name;
    bool secondReadable;
};
void PrintTo(const ReplacedLoadCase& c, std::ostream* out) { *out << c.name; }

const ReplacedLoadCase replacedLoadCases[] = {{"SecondIsRead", true}, {"SecondFails", false}};

class ReplacedLoad : public WindowDesktop, public testing::WithParamInterface<ReplacedLoadCase> {};

TEST_P(ReplacedLoad, TheFirstLoadsResultIsDropped)
{
    const ReplacedLoadCase& c = GetParam();
    LoadAndCarveBefore();
    const WindowState state = StateOf(*form);
    const TIEBitmap second = RandomFlatPicture(35, 15, 65);
    const std::string first = folder.Save(RandomFlatPicture(2000, 1500, 66), "first.png");
    const std::string secondPath =
        c.secondReadable ? folder.Save(second, "second.png") : folder.Write(words, "second.png");
    QSignalSpy ended(form.get(), &TForm1::LoadEnded);

    form->BeginLoad(first);
    form->BeginLoad(secondPath);
    // Until the first one's reader has ended as well, so that its result had every chance to
    // arrive.
    ASSERT_TRUE(WaitForLoad(*form));
    ASSERT_TRUE(AllReadsEnded());
    QCoreApplication::processEvents();

    EXPECT_EQ(ended.count(), 1);
    if (c.secondReadable) {
        EXPECT_TRUE(app.boxes.empty());
        EXPECT_TRUE(SamePixels(RowsOf(*form->Document().Pristine()), RowsOf(second)));
        EXPECT_EQ(form->trackX->GetMax(), 25);
        EXPECT_EQ(form->windowTitle(), "second.png - Seam Carving");
        ASSERT_TRUE(WaitForWorker(*form));
    } else {
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_TRUE(app.boxes[0].text.contains("second.png"));
        EXPECT_TRUE(SameState(StateOf(*form), state));
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, ReplacedLoad, testing::ValuesIn(replacedLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowDesktop, ClosingWhileAFileIsReadWaitsForTheReadAndShowsNothing)
{
    form->BeginLoad(folder.Save(RandomFlatPicture(2000, 1500, 67), "large.png"));
    // Destroys the window in the middle of the read. The events processed afterwards give a late
    // result or message its chance to appear, and the fixture is then left with an empty pointer.
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(WindowDesktop, StatusLineAndTitleFollowLoadCarvingAndReset)
{
    EXPECT_EQ(form->windowTitle(), "Seam Carving");
    form->LoadFile(folder.Save(RandomFlatPicture(60, 40, 68), "flat.png"));
    EXPECT_EQ(form->windowTitle(), "flat.png - Seam Carving");
    const QString size = "flat.png    %1 \u00d7 %2 pixels    %3 and %4 removed";
    EXPECT_EQ(form->statusLine->text(), size.arg(60).arg(40).arg("0 columns", "0 rows"));

    form->trackX->SetPosition(5);
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackY->SetPosition(1);
    ASSERT_TRUE(WaitForWorker(*form));
    // The worker's refresh after each request brings the line up to date.
    EXPECT_EQ(form->statusLine->text(), size.arg(55).arg(39).arg("5 columns", "1 row"));

    {
        // Held, the lock keeps the worker from starting on the request: the line shows it
        // waiting, as a timer tick during a long request would.
        TLockHold hold(*form->Document().Carver());
        form->trackX->SetPosition(25);
        form->trackY->SetPosition(4);
        EXPECT_EQ(form->status->Text(), size.arg(55).arg(39).arg("5 columns", "1 row") +
                                            "    carving: 5 of 25 columns, 1 of 4 rows");
    }
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->statusLine->text(), size.arg(35).arg(36).arg("25 columns", "4 rows"));

    form->Button2->click();
    EXPECT_EQ(form->statusLine->text(), size.arg(60).arg(40).arg("0 columns", "0 rows"));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(form->status->Text(), size.arg(60).arg(40).arg("0 columns", "0 rows"));
}

TEST_F(WindowDesktop, StatusLineLiesUnderTheSliderInsideItsPanel)
{
    // Geometry is relative to the parent widget, so comparing the line with the slider makes sense
    // only while both lie in Panel3. QRect's bottom is the last row inside, so a greater top means
    // the two do not overlap.
    const QRect line = form->statusLine->geometry();
    EXPECT_EQ(form->statusLine->parentWidget(), form->Panel3);
    EXPECT_EQ(line.left(), form->trackX->geometry().left());
    EXPECT_EQ(line.width(), form->trackX->width());
    EXPECT_GT(line.top(), form->trackX->geometry().bottom());
    EXPECT_LE(line.bottom(), form->Panel3->contentsRect().bottom());
}

TEST_F(WindowDesktop, TheEmptyViewSaysHowToBegin)
{
    const QString hint = form->PaintView->EmptyText();
    EXPECT_TRUE(hint.contains("Load a picture") && hint.contains("Ctrl+O") && hint.contains("drop"))
        << hint.toStdString();
    // Painted: the view is not all background. A loaded picture takes its place.
    const auto paintedOutsideThePicture = [&] {
        // grab paints the widget into an image, so the window need not be shown. Pixels inside the
        // picture's rectangle are skipped, since their colours say nothing about the hint; the
        // first other pixel that is not background settles the answer.
        const QImage shown = form->PaintView->grab().toImage();
        const QRect picture = form->PaintView->PictureRect();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!picture.contains(x, y) && QColor(shown.pixel(x, y)) != clBtnFace)
                    return true;
        return false;
    };
    EXPECT_TRUE(paintedOutsideThePicture());
    form->LoadFile(folder.Save(RandomFlatPicture(20, 20, 69), "small.png"));
    EXPECT_FALSE(paintedOutsideThePicture());
    ASSERT_TRUE(WaitForWorker(*form));
}
}  // namespace
