// The application object: the full-stop rule of the error box, the guard around every
// handler, and the question asked before work is lost.
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "support/WidgetHarness.h"

namespace {
// Two tables of cases drive the full-stop rule and the save question through parameterised tests,
// while the Guard tests pass handlers that throw, or do not, and then read the boxes
// TestApplication recorded. The question test builds its own TApplication instead, so a real
// message box opens and a timer has to answer it from inside the box's event loop.
struct FullStopCase {
    const char* name;
    QString message, shown;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name and not
// the raw bytes of the struct.
void PrintTo(const FullStopCase& c, std::ostream* out) { *out << c.name; }

// The rule compares character codes, not kinds of punctuation: the full stop is 46, so "/" (47)
// and "?" (63) get one added, while "-" (45), ")" (41) and "!" (33) do not.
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

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Messages, FullStop, testing::ValuesIn(fullStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    // Reaches 4 only if each Guard call came back normally and the last handler really ran.
    EXPECT_EQ(after, 4);
    // Three boxes for four calls: the handler that throws nothing shows none.
    ASSERT_EQ(app.boxes.size(), 3u);
    EXPECT_EQ(app.boxes[0].text, "Cannot read \"x.png\": there is no such file.");
    EXPECT_EQ(app.boxes[1].text, "out of range.");
    EXPECT_EQ(app.boxes[2].text, "");   // no exception class: an empty box
    for (const ShownBox& box : app.boxes)
        EXPECT_EQ(box.caption, application.Title());
    EXPECT_FALSE(application.Title().isEmpty());
}

// Until the program gives a title, boxes carry the program file's name; then the title given.
TEST(Guard, BoxesCarryTheTitleTheProgramGives)
{
    TestApplication app;
    TApplication& application = app.application;
    EXPECT_EQ(application.Title(), QCoreApplication::applicationName());
    application.SetTitle("Seam Carving");
    application.Guard([] { throw Exception("Cannot write \"x.png\": the disk is full"); });
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].caption, "Seam Carving");
}

// The question box as the program shows it, answered by a button or a key.
struct QuestionCase {
    const char* name;
    QMessageBox::StandardButton clicked;   // NoButton: the key is pressed instead
    Qt::Key key;
    TSaveAnswer answer;
};
void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.name; }

// A row with a button never presses its key, so Key_unknown only fills the field.
const QuestionCase questionCases[] = {
    {"SaveButton", QMessageBox::Save, Qt::Key_unknown, TSaveAnswer::Save},
    {"DiscardButton", QMessageBox::Discard, Qt::Key_unknown, TSaveAnswer::Discard},
    {"CancelButton", QMessageBox::Cancel, Qt::Key_unknown, TSaveAnswer::Cancel},
    {"EscapeCancels", QMessageBox::NoButton, Qt::Key_Escape, TSaveAnswer::Cancel},
    {"EnterSaves", QMessageBox::NoButton, Qt::Key_Return, TSaveAnswer::Save},
};

class SaveQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(SaveQuestion, OffersSaveDiscardAndCancel)
{
    const QuestionCase& c = GetParam();
    // Qt needs argc and argv for as long as the application object lives, so they are declared
    // before it and go after it.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);   // the boxes as the program shows them
    application.Initialize();
    application.SetTitle("Seam Carving");
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    QStringList texts;
    // Queued before AskToSave, which blocks until the box is answered; the timer fires once an
    // event loop runs.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        // The box may not be the active modal widget at the first tick, so this keeps processing
        // events until it is.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        }));
        // Everything is copied out before the answer, because the box may be gone once it closes.
        caption = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        for (const QAbstractButton* const button : box->buttons())
            texts << button->shortcut().toString();
        if (c.clicked != QMessageBox::NoButton)
            box->button(c.clicked)->click();
        else
            QTest::keyClick(box, c.key);
    });
    // Returns only after the timer's handler has answered, so the captured values are filled in
    // for the checks below.
    EXPECT_EQ(application.AskToSave("Save changes to pagoda.jpg?"), c.answer);
    EXPECT_EQ(caption, "Seam Carving");
    EXPECT_EQ(text, "Save changes to pagoda.jpg?");
    EXPECT_EQ(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Every button has an Alt key of its own, the one its text underlines.
    texts.sort();
    // Sorted because the order of the buttons follows the platform's dialog layout.
    EXPECT_EQ(texts, QStringList({"Alt+C", "Alt+D", "Alt+S"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion, testing::ValuesIn(questionCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
