// The application object: the full-stop rule of the error box and the guard around every
// handler.
#include <stdexcept>

#include <QCoreApplication>

#include "support/WidgetHarness.h"

namespace {
struct FullStopCase {
    const char* name;
    QString message, shown;
};
void PrintTo(const FullStopCase& c, std::ostream* out) { *out << c.name; }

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
    EXPECT_EQ(after, 4);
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
}  // namespace
