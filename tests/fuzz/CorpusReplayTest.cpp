// Every file the fuzzer keeps goes through the fuzz step once more: the seeds (small valid
// pictures of every format), the minimised corpus, and the inputs that once crashed or broke a
// promise. A seed must also be read and carved, unless it is one of the few made to be refused.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fuzz/PictureFuzz.h"

namespace {

struct FuzzInput {
    std::string folder;
    std::string name;
    QByteArray bytes;
};

std::vector<FuzzInput> InputsIn(const char* folder)
{
    std::vector<FuzzInput> inputs;
    const QDir directory(QString(FUZZ_FOLDER) + "/" + folder);
    for (const QFileInfo& entry : directory.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            inputs.push_back({folder, entry.fileName().toStdString(), file.readAll()});
    }
    return inputs;
}

TFuzzOutcome Replay(const FuzzInput& input)
{
    return FuzzPictureBytes(reinterpret_cast<const uint8_t*>(input.bytes.constData()),
                            size_t(input.bytes.size()));
}

// Headers declaring more than the reader's limit or more than the file holds, and formats that
// the picture library here does not read (Apple's ICNS icons, WAP's WBMP): seeds all the same,
// for the paths that refuse them.
const std::set<std::string> seedsMadeToBeRefused = {
    "huge-header-png", "huge-frame-gif", "huge-frame-jpg", "short-tga", "icon-icns", "mono-wbmp"};

TEST(FuzzCorpus, EverySeedOfEveryFormatIsReadAndCarvedLikeThePlainReference)
{
    const std::vector<FuzzInput> seeds = InputsIn("seeds");
    ASSERT_GE(seeds.size(), 40u) << "the seeds are missing from " << FUZZ_FOLDER;
    for (const FuzzInput& seed : seeds) {
        const TFuzzOutcome outcome = Replay(seed);
        EXPECT_EQ(outcome.broken, "") << seed.name;
        const bool refused = seedsMadeToBeRefused.count(seed.name) > 0;
        EXPECT_EQ(outcome.road, refused ? TFuzzOutcome::Refused : TFuzzOutcome::Carved)
            << seed.name << (refused ? " was read" : " was not read and carved");
    }
}

TEST(FuzzCorpus, MinimisedCorpusAndFormerCrashersKeepEveryPromise)
{
    std::vector<FuzzInput> inputs = InputsIn("corpus");
    ASSERT_FALSE(inputs.empty()) << "the corpus is missing from " << FUZZ_FOLDER;
    for (FuzzInput& crasher : InputsIn("crashers"))
        inputs.push_back(std::move(crasher));
    int carved = 0;
    for (const FuzzInput& input : inputs) {
        const TFuzzOutcome outcome = Replay(input);
        EXPECT_EQ(outcome.broken, "") << input.folder << "/" << input.name;
        carved += outcome.road == TFuzzOutcome::Carved;
    }
    // The corpus is mostly damaged files, but not only: a replay that carves nothing would
    // mean the reader had stopped reading pictures at all.
    EXPECT_GT(carved, 0);
}

}   // namespace
