// File names are bytes: seamcarve reads its picture and its masks and writes its result by names
// that are not UTF-8 (Latin-1's é, the single byte E9), of a file or of its folder, under the C
// locale and a UTF-8 one alike, and carves as it does under plain names. A refusal quotes such a
// name readably: a byte that is not part of UTF-8 text, or a control character, as \xNN.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/IEBitmap.h"
#include "platform/PictureWriter.h"
#include "support/ByteNames.h"
#include "support/Pictures.h"
#include "support/SeamcarveRun.h"

namespace {

const char* const locales[] = {"C", "C.UTF-8"};

// This process's environment with LC_ALL set to locale, as a shell's LC_ALL=... would.
QStringList InLocale(const char* locale)
{
    QStringList environment;
    for (const QString& variable : QProcess::systemEnvironment())
        if (!variable.startsWith("LC_ALL=") && !variable.startsWith("LANG="))
            environment << variable;
    return environment << "LC_ALL=" + QString::fromLatin1(locale);
}

// The picture and the masks, each written under a plain name and then renamed to name (any
// folder in it made first), so that no name of bytes is made by the program under test.
void PutPicture(const BytesFolder& folder, const TIEBitmap& picture, const std::string& name)
{
    const std::string path = folder.PathOf(name);
    const std::string plain = folder.PathOf("setting-up.png");
    WritePicture(picture, plain);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::rename(plain, path);
}

TIEBitmap Picture() { return RandomFlatPicture(30, 20, 2); }

// Black with a white block of rows 6..11 and columns 10..15 (from the top).
TIEBitmap Mask(int32_t width = 30, int32_t height = 20)
{
    TIEBitmap mask = SolidPicture(width, height, 0, 0, 0);
    for (int32_t row = 6; row <= 11; ++row)
        for (int32_t column = 10; column <= 15; ++column)
            SetPixel(mask, height - 1 - row, column, {255, 255, 255});
    return mask;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// IN, MASK and OUT in the arguments stand for the files of these names in the folder; DIR for
// the folder that OUT lies in (for --out-dir, which names the output after the input).
std::vector<std::string> Arguments(const std::vector<std::string>& arguments,
                                   const BytesFolder& folder, const std::string& input,
                                   const std::string& mask, const std::string& output)
{
    std::vector<std::string> named;
    for (const std::string& argument : arguments) {
        if (argument == "IN")
            named.push_back(folder.PathOf(input));
        else if (argument == "MASK")
            named.push_back(folder.PathOf(mask));
        else if (argument == "OUT")
            named.push_back(folder.PathOf(output));
        else if (argument == "DIR")
            named.push_back(std::filesystem::path(folder.PathOf(output)).parent_path().string());
        else
            named.push_back(argument);
    }
    return named;
}

struct BytePathRun {
    const char* name;
    std::vector<std::string> arguments;
    const char* input;
    const char* mask;
    const char* output;
};
void PrintTo(const BytePathRun& c, std::ostream* out) { *out << c.name; }

const BytePathRun bytePathRuns[] = {
    {"Latin1Input", {"IN", "OUT", "--width", "26"}, "caf\xe9.png", "mask.png", "out.png"},
    {"InputInALatin1Folder", {"IN", "OUT", "--width", "26"}, "fotograf\xed" "as/in.png", "mask.png",
     "out.png"},
    {"Latin1ProtectMask", {"IN", "OUT", "--width", "26", "--protect", "MASK"}, "in.png",
     "m\xe1scara.png", "out.png"},
    {"Latin1RemoveMask", {"IN", "OUT", "--remove", "MASK"}, "in.png", "m\xe1scara.png", "out.png"},
    {"Latin1Output", {"IN", "OUT", "--width", "26"}, "in.png", "mask.png", "caf\xe9.png"},
    {"OutputInALatin1Folder", {"IN", "OUT", "--height", "17"}, "in.png", "mask.png",
     "fotograf\xed" "as/out.jpg"},
    {"NoEncodingAtAll", {"IN", "OUT", "--width", "26", "--protect", "MASK"}, "\xff\xfe.png",
     "\x80.png", "\xfe/\xff.bmp"},
    {"BatchOfLatin1Names", {"IN", "--out-dir", "DIR", "--width", "26"}, "caf\xe9.png", "mask.png",
     "recortadas\xe9/caf\xe9.png"},
};

class BytePathRunning : public testing::TestWithParam<BytePathRun> {};

TEST_P(BytePathRunning, CarvesAsUnderPlainNames)
{
    const BytePathRun& c = GetParam();
    const BytesFolder folder;
    const std::string outputName = std::filesystem::path(c.output).filename().string();
    PutPicture(folder, Picture(), "plain/in.png");
    PutPicture(folder, Mask(), "plain/mask.png");
    PutPicture(folder, Picture(), c.input);
    PutPicture(folder, Mask(), c.mask);
    // Under plain names, the same run: in a batch the output is named after the input.
    const std::string plainOutput = std::string("plain/out/") +
                                    (c.arguments[1] == "--out-dir" ? "in.png" : "out" +
                                     std::filesystem::path(outputName).extension().string());
    std::filesystem::create_directories(folder.PathOf("plain/out"));
    const TSeamcarveRun plain = RunSeamcarveBytes(
        Arguments(c.arguments, folder, "plain/in.png", "plain/mask.png", plainOutput));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string expected = FileBytes(folder.PathOf(plainOutput));
    ASSERT_FALSE(expected.empty());
    std::filesystem::create_directories(
        std::filesystem::path(folder.PathOf(c.output)).parent_path());
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        const TSeamcarveRun run =
            RunSeamcarveBytes(Arguments(c.arguments, folder, c.input, c.mask, c.output),
                         InLocale(locale));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(FileBytes(folder.PathOf(c.output)) == expected) << "not the same picture";
        std::filesystem::remove(folder.PathOf(c.output));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BytePathRunning, testing::ValuesIn(bytePathRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal quotes a name of bytes readably, under either locale: <F> in the message stands for
// the folder. Each name is made as its case needs (a missing file is not made).
struct BytePathRefusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* input;
    const char* mask;   // written 20 x 30, the picture 30 x 20
    const char* output;
    int exitCode;
    const char* message;   // the whole of stderr, but for --out-dir's count at the end
};
void PrintTo(const BytePathRefusal& c, std::ostream* out) { *out << c.name; }

const BytePathRefusal bytePathRefusals[] = {
    {"MissingInput", {"MISSING", "OUT"}, "in.png", "mask.png", "out.png", 1,
     "seamcarve: Cannot read \"<F>/gone\\xe9.png\": there is no such file.\n"},
    {"MissingInputWithALineBreak", {"BROKEN", "OUT"}, "in.png", "mask.png", "out.png", 1,
     "seamcarve: Cannot read \"<F>/one\\x0atwo.png\": there is no such file.\n"},
    {"MaskOfAnotherSize", {"IN", "OUT", "--protect", "MASK"}, "in\xe9.png", "m\xe1scara.png",
     "out.png", 1,
     "seamcarve: The protect mask \"<F>/m\\xe1scara.png\" is 20 x 30 pixels, but "
     "\"<F>/in\\xe9.png\" is 30 x 20.\n"},
    {"UnknownOutputFormat", {"IN", "OUT"}, "in.png", "mask.png", "out\xe9.xyz", 1,
     "seamcarve: Cannot write \"<F>/out\\xe9.xyz\": \".xyz\" is not a picture format this "
     "program can write (for example .png, .jpg, .webp or .tiff).\n"},
    {"MissingInputOfABatch", {"MISSING", "--out-dir", "DIR"}, "in.png", "mask.png",
     "recortadas/out.png", 1,
     "seamcarve: Cannot read \"<F>/gone\\xe9.png\": there is no such file.\n"},
    {"UnknownOption", {"IN", "OUT", "--anch\xe9"}, "in.png", "mask.png", "out.png", 2,
     "seamcarve: unknown option \"--anch\\xe9\"\nTry \"seamcarve --help\" for more.\n"},
};

class BytePathRefused : public testing::TestWithParam<BytePathRefusal> {};

TEST_P(BytePathRefused, QuotesTheNameReadably)
{
    const BytePathRefusal& c = GetParam();
    const BytesFolder folder;
    PutPicture(folder, Picture(), c.input);
    PutPicture(folder, Mask(20, 30), c.mask);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "MISSING"  ? folder.PathOf("gone\xe9.png")
                            : argument == "BROKEN" ? folder.PathOf("one\ntwo.png")
                                                   : argument);
    std::string message = c.message;
    for (size_t at; (at = message.find("<F>")) != std::string::npos;)
        message.replace(at, 3, folder.Path());
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        const TSeamcarveRun run = RunSeamcarveBytes(
            Arguments(arguments, folder, c.input, c.mask, c.output), InLocale(locale));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.substr(0, message.size()), message);
        EXPECT_FALSE(std::filesystem::exists(folder.PathOf(c.output)));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BytePathRefused, testing::ValuesIn(bytePathRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
