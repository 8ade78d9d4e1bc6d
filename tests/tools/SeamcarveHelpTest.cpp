// What seamcarve --help prints is part of its face: scripts and the manual page's readers rely on
// it, so it must not change by accident. seamcarve-help.txt holds it as it was written out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

}  // namespace
