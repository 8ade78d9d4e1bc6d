// seamcarve maps the libraries a run needs and no more: --help and a refused command line start
// without libvips, and only a carve with faces maps OpenCV. Its carving and the face detector are
// libraries of its own, found from the program's folder as an installation lays them out, and
// one that is missing or damaged is named, with nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FacePicture.h"
#include "support/SeamcarveRun.h"

namespace {

// What the dynamic loader says it opened for a run (LD_DEBUG=files, on stderr).
struct LibrariesCase {
    const char* name;
    std::vector<std::string> arguments;   // IN and OUT stand for the test's files
    int exitCode;
    bool vips;
    bool openCv;
};
void PrintTo(const LibrariesCase& c, std::ostream* out) { *out << c.name; }

const LibrariesCase librariesCases[] = {
    {"Help", {"--help"}, 0, false, false},
    {"RefusedCommandLine", {"IN", "OUT", "--columns", "many"}, 2, false, false},
    {"Version", {"--version"}, 0, true, false},
    {"Carve", {"IN", "OUT", "--columns", "2"}, 0, true, false},
    {"CarveWithFaces", {"IN", "OUT", "--columns", "2", "--protect-faces"}, 0, true, true},
};

class SeamcarveLibraries : public testing::TestWithParam<LibrariesCase> {};

TEST_P(SeamcarveLibraries, MapsOnlyWhatTheRunNeeds)
{
    const LibrariesCase& c = GetParam();
    const QTemporaryDir folder;
    const QString input = SaveIn(folder, FacePicture(60), "in.png");
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "IN"    ? input.toStdString()
                            : argument == "OUT" ? PathIn(folder, "out.png").toStdString()
                                                : argument);
    QStringList environment = QProcess::systemEnvironment();
    environment << "LD_DEBUG=files";
    const TSeamcarveRun run = RunSeamcarveBytes(arguments, environment);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.find("file=libvips.so") != std::string::npos, c.vips);
    EXPECT_EQ(run.err.find("file=libopencv_core.so") != std::string::npos, c.openCv);
}

INSTANTIATE_TEST_SUITE_P(Runs, SeamcarveLibraries, testing::ValuesIn(librariesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// seamcarve installed outside the build tree, in PREFIX/bin, with what an installation puts into
// PREFIX/LIBRARY_DIR: all of it, the carving alone, the carving with a damaged detector, or
// nothing. A hard link where the folder's file system allows it, else a copy: either is a file of
// its own folder, as an installed one is.
struct InstalledCase {
    const char* name;
    bool carving;
    enum { None, Damaged, Built } detector;
    bool carves;   // a carve without faces succeeds
    const char* facesSay;   // what --protect-faces says, its first words on stderr when it fails
};
void PrintTo(const InstalledCase& c, std::ostream* out) { *out << c.name; }

const InstalledCase installedCases[] = {
    {"Complete", true, InstalledCase::Built, true, "1 face found and protected.\n"},
    {"WithoutTheDetector", true, InstalledCase::None, true,
     "seamcarve: Cannot find the face detector's library seamcarving-faces.so: there is no "},
    {"WithADamagedDetector", true, InstalledCase::Damaged, true,
     "seamcarve: Cannot load the face detector's library"},
    {"WithoutItsCarving", false, InstalledCase::None, false,
     "seamcarve: Cannot find seamcarve's library seamcarve-run.so: there is no "},
};

void PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to.parent_path());
    std::error_code linking;
    std::filesystem::create_hard_link(from, to, linking);
    if (linking)
        std::filesystem::copy_file(from, to);
}

class SeamcarveInstalled : public testing::TestWithParam<InstalledCase> {};

TEST_P(SeamcarveInstalled, FindsItsLibrariesOrNamesTheMissingOne)
{
    const InstalledCase& c = GetParam();
    const QTemporaryDir folder;
    const std::filesystem::path prefix = folder.path().toStdString();
    const std::filesystem::path libraries = prefix / SEAMCARVING_LIBRARY_DIR;
    const std::filesystem::path built = SEAMCARVING_LIBRARY_OUTPUT;
    const std::filesystem::path program = prefix / "bin" / "seamcarve";
    PlaceFile(SEAMCARVE_PATH, program);
    if (c.carving)
        PlaceFile(built / "seamcarve-run.so", libraries / "seamcarve-run.so");
    if (c.detector == InstalledCase::Built)
        PlaceFile(built / "seamcarving-faces.so", libraries / "seamcarving-faces.so");
    if (c.detector == InstalledCase::Damaged) {
        std::filesystem::create_directories(libraries);
        QFile damaged(QString::fromStdString((libraries / "seamcarving-faces.so").string()));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a library\n");
    }
    const QString input = SaveIn(folder, FacePicture(160), "in.png");
    const QString output = PathIn(folder, "out.png");
    const auto run = [&program](const QStringList& arguments) {
        QProcess process;
        process.start(QString::fromStdString(program.string()), arguments);
        return FinishSeamcarve(process);
    };

    const TSeamcarveRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0) << "--help needs none of the libraries: " << help.err;
    const TSeamcarveRun carve = run({input, output, "--columns", "2"});
    EXPECT_EQ(carve.exitCode, c.carves ? 0 : 1) << carve.err;
    EXPECT_EQ(QFile::exists(output), c.carves);
    QFile::remove(output);

    const TSeamcarveRun faces = run({input, output, "--columns", "2", "--protect-faces"});
    const bool found = c.detector == InstalledCase::Built;
    EXPECT_EQ(faces.exitCode, found ? 0 : 1) << faces.err;
    EXPECT_EQ((found ? faces.out : faces.err).rfind(c.facesSay, 0), 0u)
        << faces.out << faces.err;
    EXPECT_EQ(QFile::exists(output), found);
    if (!found) {
        // The file that could not be loaded, or the place looked in, is named.
        const std::string named =
            (libraries / (c.carving ? "seamcarving-faces.so" : "seamcarve-run.so")).string();
        EXPECT_NE(faces.err.find("\"" + named + "\""), std::string::npos) << faces.err;
        EXPECT_TRUE(faces.err.ends_with(".\n")) << faces.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SeamcarveInstalled, testing::ValuesIn(installedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
