// Messages as a screen shows them: UTF-8 text comes back as it is, and each byte that is not
// part of it (a file name made under another encoding), or that is a control character, as \xNN.
#include <gtest/gtest.h>

#include <string>

#include "platform/ReadableText.h"

namespace {

struct ReadableCase {
    const char* name;
    std::string bytes;
    std::string shown;
};
void PrintTo(const ReadableCase& c, std::ostream* out) { *out << c.name; }

const ReadableCase readableCases[] = {
    {"Ascii", "Cannot read \"in.png\": there is no such file.",
     "Cannot read \"in.png\": there is no such file."},
    {"Empty", "", ""},
    {"Utf8OfEveryLength", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x99\x82",
     "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x99\x82"},
    {"Latin1", "caf\xe9.png", "caf\\xe9.png"},
    {"StrayContinuation", "\x80\xbf", "\\x80\\xbf"},
    {"SequenceCutShort", "\xe2\x80", "\\xe2\\x80"},
    {"SequenceCutByAnotherCharacter", "\xe2\x80" "a", "\\xe2\\x80" "a"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
    {"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"ControlCharacters", "one\ntwo\tthree\x1b[2J\x7f",
     "one\\x0atwo\\x09three\\x1b[2J\\x7f"},
    {"NulByte", std::string("a\0b", 3), "a\\x00b"},
};

class Readable : public testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, ShowsTextAsItIsAndOtherBytesAsHex)
{
    const ReadableCase& c = GetParam();
    EXPECT_EQ(ReadableText(c.bytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, Readable, testing::ValuesIn(readableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
