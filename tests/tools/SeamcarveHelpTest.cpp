// What seamcarve --help prints is part of its face: scripts and the manual page's readers rely on
// it, so it must not change by accident. seamcarve-help.txt holds it as it was written out by hand.
// The manual page must name the same options as --help, in its synopsis and its option list;
// both are read here as a user sees them, so a page or a help text that drifts fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/SeamcarveRun.h"

namespace {

std::string FileText(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SeamcarveHelp, IsByteForByteTheTextItHasAlwaysBeen)
{
    const std::string kept = FileText(SEAMCARVE_HELP_TEXT);
    ASSERT_FALSE(kept.empty());
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kept);
    EXPECT_EQ(run.err, "");
}

// The option names in text: "-j" and "--out-dir", not "--" alone nor the hyphen in "8-bit".
std::set<std::string> OptionNames(const std::string& text)
{
    static const std::regex name(R"((?:^|[\s\["])(--?[a-z][a-z-]*))");
    std::set<std::string> names;
    for (std::sregex_iterator each(text.begin(), text.end(), name), end; each != end; ++each)
        names.insert((*each)[1]);
    return names;
}

// The page as troff source with its hyphens unescaped, so that names read as they are typed.
std::string ManualPage()
{
    std::string page = FileText(SEAMCARVE_MANUAL_PAGE);
    for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
        page.erase(at, 1);
    return page;
}

// The lines of text from the line that starts with from up to the next that starts with to.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    std::istringstream lines(text);
    std::string line;
    std::string part;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (inside && line.starts_with(to))
            break;
        if (inside)
            part += line + "\n";
        inside = inside || line.starts_with(from);
    }
    return part;
}

// Every option --help describes: the lines that start with two spaces and a hyphen.
std::set<std::string> HelpOptions(const std::string& help)
{
    std::istringstream lines(help);
    std::string line;
    std::set<std::string> names;
    while (std::getline(lines, line))
        if (line.starts_with("  -"))
            names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// Every option the page describes: the tag of each tagged paragraph in OPTIONS.
std::set<std::string> PageOptions(const std::string& page)
{
    std::istringstream lines(Between(page, ".SH OPTIONS", ".SH "));
    std::string line;
    std::set<std::string> names;
    bool tag = false;
    while (std::getline(lines, line)) {
        if (tag && (line.starts_with(".B ") || line.starts_with(".BI "))) {
            const size_t start = line.find(' ') + 1;
            names.insert(line.substr(start, line.find(' ', start) - start));
        }
        tag = line == ".TP";
    }
    return names;
}

TEST(SeamcarveHelp, ManualPageDescribesTheOptionsHelpDescribes)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    const std::set<std::string> help = HelpOptions(run.out);
    EXPECT_TRUE(help.contains("--energy") && help.contains("-j") && help.contains("--help"));
    EXPECT_EQ(PageOptions(ManualPage()), help);
}

TEST(SeamcarveHelp, ManualPageSynopsisHasTheUsageLinesOptions)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    // The usage lines are --help's first paragraph.
    const std::set<std::string> usage = OptionNames(run.out.substr(0, run.out.find("\n\n")));
    EXPECT_TRUE(usage.contains("--columns") && usage.contains("--out-dir"));
    EXPECT_EQ(OptionNames(Between(ManualPage(), ".SH SYNOPSIS", ".SH ")), usage);
}

// Prose as a reader sees it: the font requests that the page's prose uses (.I, .B, .IR, whose
// words join without a space) taken away, the lines joined, runs of white space made one.
std::string ReadAsProse(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::string prose;
    while (std::getline(lines, line)) {
        if (line.starts_with(".I ") || line.starts_with(".B "))
            line = line.substr(3);
        else if (line.starts_with(".IR ")) {
            line = line.substr(4);
            line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        }
        prose += line + " ";
    }
    std::string words;
    std::istringstream each(prose);
    for (std::string word; each >> word;)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

// The page's PICTURES section is written by hand beside --help's paragraph on pictures; the
// two must say the same, so that a correction cannot reach only one of them.
TEST(SeamcarveHelp, ManualPageSaysWhatHelpSaysOfPictures)
{
    const TSeamcarveRun run = RunSeamcarve({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    const size_t from = run.out.find("INPUT may be");
    ASSERT_NE(from, std::string::npos);
    const std::string help = ReadAsProse(run.out.substr(from, run.out.find("\n\n", from) - from));
    EXPECT_NE(help.find("transparency, 16-bit samples and further frames"), std::string::npos)
        << help;
    EXPECT_EQ(ReadAsProse(Between(ManualPage(), ".SH PICTURES", ".PP")), help);
}

}  // namespace
