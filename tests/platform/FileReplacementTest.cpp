// A write that is interrupted: SIGINT, SIGTERM and SIGHUP remove the temporary file of every
// write under way and end the process as they would have; a host's own handler is kept; a child
// forked meanwhile, when it is stopped, leaves its parent's files alone. Each runs in a child
// process, which makes the writer's file through its private header and raises the signal.
// Threads that write at once each put their own file in place.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileReplacement_p.h"
#include "PictureTestFiles.h"

using pictures::RemoveReplacementsOnSignals;
using pictures::TFileReplacement;

namespace {

QStringList FilesIn(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Runs body in a child process and says how the child ended: "signal N" or "exit N". The child
// never returns into the test program.
std::string InChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        try {
            body();
        } catch (...) {
        }
        _exit(99);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "no child";
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                               : "exit " + std::to_string(WEXITSTATUS(status));
}

// In the child, the signal's disposition as in a program started afresh, and the writer's
// handlers over it.
void DefaultThenWritersHandler(int signal)
{
    std::signal(signal, SIG_DFL);
    RemoveReplacementsOnSignals();
}

struct EndingSignal {
    const char* name;
    int signal;
};

void PrintTo(const EndingSignal& c, std::ostream* out) { *out << c.name; }

const EndingSignal endingSignals[] = {
    {"Interrupt", SIGINT},
    {"Terminate", SIGTERM},
    {"HangUp", SIGHUP},
};

class SignalDuringWrites : public testing::TestWithParam<EndingSignal> {};

TEST_P(SignalDuringWrites, RemovesEveryTemporaryFileAndEndsTheProcess)
{
    const EndingSignal& c = GetParam();
    const QTemporaryDir folder;
    const std::string ended = InChild([&] {
        DefaultThenWritersHandler(c.signal);
        const TFileReplacement first(PathIn(folder, "victim.png"), "png");
        const TFileReplacement second(PathIn(folder, "other.jpeg"), "jpeg");
        std::raise(c.signal);
    });
    EXPECT_EQ(ended, "signal " + std::to_string(c.signal));
    EXPECT_EQ(FilesIn(folder), QStringList{}) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWrites, testing::ValuesIn(endingSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// A host that handles SIGINT itself, as Python's interpreter does to raise KeyboardInterrupt,
// keeps its handler; the write, once it returns, removes its file.
TEST(FileReplacement, KeepsAHostsOwnHandler)
{
    const QTemporaryDir folder;
    const std::string ended = InChild([&] {
        std::signal(SIGINT, [](int) { _exit(42); });
        RemoveReplacementsOnSignals();
        const TFileReplacement replacement(PathIn(folder, "victim.png"), "png");
        std::raise(SIGINT);
    });
    EXPECT_EQ(ended, "exit 42");
    const QStringList left = FilesIn(folder);
    ASSERT_EQ(left.size(), 1) << "the file was not made";
    EXPECT_TRUE(left[0].startsWith(".sc-") && left[0].endsWith(".png")) << left[0].toStdString();
}

TEST(FileReplacement, AForkedChildLeavesItsParentsFilesAlone)
{
    const QTemporaryDir folder;
    const TFileReplacement replacement(PathIn(folder, "victim.png"), "png");
    const std::string ended = InChild([] {
        DefaultThenWritersHandler(SIGTERM);
        std::raise(SIGTERM);
    });
    EXPECT_EQ(ended, "signal " + std::to_string(SIGTERM));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(replacement.Path())))
        << "the child removed its parent's file";
}

TEST(FileReplacement, ThreadsWritingAtOncePutEachTheirFileInPlace)
{
    const QTemporaryDir folder;
    constexpr int threadCount = 8;
    constexpr int filesEach = 16;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
        threads.emplace_back([&folder, thread] {
            for (int file = 0; file < filesEach; ++file) {
                const QByteArray name = QByteArray::number(thread * filesEach + file);
                TFileReplacement replacement(PathIn(folder, (name + ".png").constData()), "png");
                QFile written(QString::fromStdString(replacement.Path()));
                if (written.open(QIODevice::WriteOnly) && written.write(name) == name.size()) {
                    written.close();
                    replacement.PutInPlace();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const QStringList files = FilesIn(folder);
    ASSERT_EQ(files.size(), threadCount * filesEach) << "a temporary file was left behind";
    for (const QString& file : files) {
        QFile written(QDir(folder.path()).filePath(file));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(written.readAll() + ".png", file.toLatin1());
    }
}

}   // namespace
