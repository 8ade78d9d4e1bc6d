// picture_bench: time and peak memory to read a large JPEG into the bitmap the carver works on,
// and to write that bitmap as PNG and as JPEG, through the program's reader and writer (libvips)
// and through Qt's image plugins, which the program used before. Each step runs in a child
// process of its own, three times; the table shows the best time and the largest memory.
// A second table sets a 16-bit PNG of the same size, read and written with its planes, beside
// the 8-bit PNG read and written as the bitmap alone.
//
//   picture_bench [photo.jpg]   without a photograph, a 6000 x 4000 one is made from a sample
//
// Memory is the child's peak resident size above what it held before the step (for a write:
// above the picture already read), from the kernel's high-water mark, which the child resets
// (/proc/self/clear_refs) just before the step.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"

namespace {

constexpr int runs = 3;
constexpr int jpegQuality = 92;   // the same for both, so that the files are alike

// The kernel's figure for this process, in kilobytes: "VmHWM" (peak) or "VmRSS" (now).
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Qt's way, as the program read before: the decoded picture converted strip by strip into the
// bitmap (the orientation left out, which a straight photograph does not need).
TIEBitmap QtRead(const std::string& path)
{
    QImageReader::setAllocationLimit(2048);
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    QImage picture;
    if (!reader.read(&picture))
        throw Exception("Qt cannot read " + path);
    TIEBitmap bitmap(picture.width(), picture.height(), ie24RGB);
    const int stripRows = std::max(1, int((1 << 20) / picture.bytesPerLine()));
    for (int first = 0; first < picture.height(); first += stripRows) {
        const int rows = std::min(stripRows, picture.height() - first);
        const QImage strip =
            QImage(picture.constScanLine(first), picture.width(), rows, picture.bytesPerLine(),
                   picture.format())
                .convertToFormat(QImage::Format_BGR888);
        for (int row = 0; row < rows; ++row)
            std::memcpy(bitmap.GetScanLine(first + row), strip.constScanLine(row),
                        size_t(picture.width()) * 3);
    }
    return bitmap;
}

// Qt's way, as the program wrote before: a copy as a QImage, written through QSaveFile.
void QtWrite(const TIEBitmap& bitmap, const std::string& path)
{
    QImage picture(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_BGR888);
    for (int row = 0; row < bitmap.GetHeight(); ++row)
        std::memcpy(picture.scanLine(row), bitmap.GetScanLine(row), size_t(bitmap.GetWidth()) * 3);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception("cannot create " + path);
    QImageWriter writer(&file, QFileInfo(file.fileName()).suffix().toLatin1());
    writer.setQuality(jpegQuality);
    if (!writer.write(picture) || !file.commit())
        throw Exception("Qt cannot write " + path);
}

// One step in this (child) process; prints "milliseconds kilobytes bytes-written".
int Child(const std::string& step, const std::string& input, const std::string& output)
{
    const bool qt = step.rfind("qt-", 0) == 0;
    const bool reading = step.ends_with("read");
    // "planes-": the 16-bit PNG, read and written with its planes.
    TPicturePlanes planesRead;
    TPicturePlanes* const planes = step.rfind("planes-", 0) == 0 ? &planesRead : nullptr;
    TIEBitmap picture;
    if (!reading)
        picture = ReadPicture(input, PictureLimit(), nullptr, planes);
    const long before = StatusKilobytes("VmRSS:");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    if (reading)
        picture = qt ? QtRead(input) : ReadPicture(input, PictureLimit(), nullptr, planes);
    else if (qt)
        QtWrite(picture, output);
    else
        WritePicture(picture, output, 0, 0, -1, -1, {jpegQuality, {}}, planes);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = StatusKilobytes("VmHWM:");
    std::printf("%.0f %ld %lld\n", milliseconds, peak - before,
                reading ? 0LL : static_cast<long long>(QFileInfo(QString::fromStdString(output)).size()));
    return 0;
}

struct TFigures {
    double milliseconds = 1e300;
    long kilobytes = 0;
    long long bytes = 0;
};

TFigures Measure(const char* self, const std::string& step, const std::string& input,
                 const std::string& output)
{
    TFigures figures;
    for (int run = 0; run < runs; ++run) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            std::exit(1);
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            execl(self, self, "--child", step.c_str(), input.c_str(), output.c_str(), nullptr);
            _exit(127);
        }
        close(pipeEnds[1]);
        char text[128] = {};
        const ssize_t length = read(pipeEnds[0], text, sizeof text - 1);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        double milliseconds = 0;
        long kilobytes = 0;
        long long bytes = 0;
        if (length <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(text, "%lf %ld %lld", &milliseconds, &kilobytes, &bytes) != 3) {
            std::fprintf(stderr, "picture_bench: the step %s failed\n", step.c_str());
            std::exit(1);
        }
        figures.milliseconds = std::min(figures.milliseconds, milliseconds);
        figures.kilobytes = std::max(figures.kilobytes, kilobytes);
        figures.bytes = bytes;
    }
    return figures;
}

// Writes the picture as an 8-bit PNG and as a 16-bit one, the latter with a full plane whose
// low bytes vary, and prints reading and writing each: the 16-bit one with its planes.
void PrintDepthTable(const char* self, const QTemporaryDir& folder, const TIEBitmap& picture)
{
    const std::string png8 = QDir(folder.path()).filePath("photo-8.png").toStdString();
    const std::string png16 = QDir(folder.path()).filePath("photo-16.png").toStdString();
    WritePicture(picture, png8);
    TPicturePlanes planes;
    planes.full = TCompanionPlane(picture.GetWidth(), picture.GetHeight(), 3, 2);
    for (int32_t row = 0; row < picture.GetHeight(); ++row) {
        const uint8_t* from = picture.GetScanLine(row);
        uint8_t* to = planes.full.Row(row);
        for (int32_t column = 0; column < picture.GetWidth(); ++column)
            for (int32_t sample = 0; sample < 3; ++sample) {
                // R, G, B from B, G, R, with noise in the low byte as a real 16-bit scan has
                const uint16_t value =
                    uint16_t(from[3 * column + 2 - sample] * 257 + (column * 7 + row * 13) % 128);
                std::memcpy(to + 6 * column + 2 * sample, &value, 2);
            }
    }
    WritePicture(picture, png16, 0, 0, -1, -1, {}, &planes);
    std::printf("\n%-30s %10s %10s %8s %10s %10s %8s %12s %12s\n", "step (libvips)", "8-bit ms",
                "16-bit ms", "ratio", "8-bit MB", "16-bit MB", "ratio", "8-bit bytes",
                "16-bit bytes");
    const struct {
        const char* name;
        const char* step;
    } steps[] = {{"read PNG (16: with planes)", "read"}, {"write PNG (16: with planes)", "png"}};
    for (const auto& step : steps) {
        const std::string output = QDir(folder.path()).filePath("out.png").toStdString();
        const TFigures eight = Measure(self, std::string("vips-") + step.step, png8, output);
        const TFigures sixteen = Measure(self, std::string("planes-") + step.step, png16, output);
        std::printf("%-30s %10.0f %10.0f %8.2f %10.1f %10.1f %8.2f %12lld %12lld\n", step.name,
                    eight.milliseconds, sixteen.milliseconds,
                    sixteen.milliseconds / eight.milliseconds, eight.kilobytes / 1024.0,
                    sixteen.kilobytes / 1024.0,
                    double(sixteen.kilobytes) / double(std::max(1L, eight.kilobytes)),
                    eight.bytes, sixteen.bytes);
    }
    std::printf("\nratio: 16-bit / 8-bit; a read is of a %lld-byte and a %lld-byte file\n",
                static_cast<long long>(QFileInfo(QString::fromStdString(png8)).size()),
                static_cast<long long>(QFileInfo(QString::fromStdString(png16)).size()));
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    try {
        if (argc == 5 && std::string(argv[1]) == "--child")
            return Child(argv[2], argv[3], argv[4]);
        const QTemporaryDir folder;
        std::string photo = argc > 1 ? argv[1] : "";
        if (photo.empty()) {
            photo = QDir(folder.path()).filePath("photo-6000x4000.jpg").toStdString();
            const QImage sample(QStringLiteral(SAMPLES_DIR "/dandelions-1920x1080.jpg"));
            sample.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(QString::fromStdString(photo), "jpeg", 90);
        }
        const TIEBitmap picture = ReadPicture(photo);
        std::printf("%s: %d x %d pixels, %lld bytes; best of %d runs, memory above the step's "
                    "start\n\n",
                    photo.c_str(), picture.GetWidth(), picture.GetHeight(),
                    static_cast<long long>(QFileInfo(QString::fromStdString(photo)).size()), runs);
        std::printf("%-22s %10s %10s %8s %10s %10s %8s %12s %12s\n", "step", "Qt ms", "vips ms",
                    "ratio", "Qt MB", "vips MB", "ratio", "Qt bytes", "vips bytes");
        const struct {
            const char* name;
            const char* step;
            const char* output;
        } steps[] = {{"read JPEG", "read", "-"},
                     {"write PNG", "png", "out.png"},
                     {"write JPEG (q92)", "jpeg", "out.jpg"}};
        for (const auto& step : steps) {
            const std::string output = QDir(folder.path()).filePath(step.output).toStdString();
            const TFigures qt = Measure(argv[0], std::string("qt-") + step.step, photo, output);
            const TFigures vips = Measure(argv[0], std::string("vips-") + step.step, photo, output);
            std::printf("%-22s %10.0f %10.0f %8.2f %10.1f %10.1f %8.2f %12lld %12lld\n", step.name,
                        qt.milliseconds, vips.milliseconds, vips.milliseconds / qt.milliseconds,
                        qt.kilobytes / 1024.0, vips.kilobytes / 1024.0,
                        double(vips.kilobytes) / double(std::max(1L, qt.kilobytes)), qt.bytes,
                        vips.bytes);
        }
        std::printf("\nratio: vips / Qt (below 1: the program's path is faster or smaller)\n");
        PrintDepthTable(argv[0], folder, picture);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "picture_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
