#pragma once
// Runs the seamcarve tool built beside the tests (its path, SEAMCARVE_PATH, comes from the
// build of each test area that uses it) and keeps what it said. A run that does not finish
// normally within the milliseconds allowed (five minutes unless given) is a test failure, and
// the process is killed.
#include <string>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "carver/pixelMasks.h"
#include "platform/IEBitmap.h"
#include "platform/PictureWriter.h"
#include "support/Pictures.h"

struct TSeamcarveRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Waits for a started run, at most milliseconds, and keeps what it said.
inline TSeamcarveRun FinishSeamcarve(QProcess& process, int milliseconds = 300000)
{
    TSeamcarveRun run;
    if (!process.waitForFinished(milliseconds) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "seamcarve did not finish normally: "
                      << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

inline TSeamcarveRun RunSeamcarve(const QStringList& arguments, int milliseconds = 300000)
{
    QProcess process;
    process.start(QStringLiteral(SEAMCARVE_PATH), arguments);
    return FinishSeamcarve(process, milliseconds);
}

// A run whose arguments are bytes, as a shell passes them, under environment (NAME=VALUE each).
// QProcess takes arguments as text, which cannot hold a file name that is not UTF-8, so the
// child it starts replaces itself with seamcarve and these bytes, once its channels are set up.
inline TSeamcarveRun RunSeamcarveBytes(const std::vector<std::string>& arguments,
                                       const QStringList& environment =
                                           QProcess::systemEnvironment())
{
    // Made before the child starts: between fork and exec, nothing may be allocated.
    std::vector<std::string> variables;
    for (const QString& variable : environment)
        variables.push_back(variable.toStdString());
    std::vector<char*> argv{const_cast<char*>(SEAMCARVE_PATH)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    QProcess process;
    process.setChildProcessModifier([&] {
        execve(SEAMCARVE_PATH, argv.data(), envp.data());
        _exit(127);   // no seamcarve to run: the test fails on the exit status
    });
    process.start(QStringLiteral(SEAMCARVE_PATH), {});
    return FinishSeamcarve(process);
}

// A file name in a test's temporary folder.
inline QString PathIn(const QTemporaryDir& folder, const char* name)
{
    return QDir(folder.path()).filePath(QString::fromLatin1(name));
}

// Writes picture into the folder under name (its extension picks the format); returns the path.
inline QString SaveIn(const QTemporaryDir& folder, const TIEBitmap& picture, const char* name)
{
    const QString path = PathIn(folder, name);
    WritePicture(picture, path.toStdString());
    return path;
}

// A mask file for --protect or --remove over width x height, the rectangle [left, right) x
// [top, bottom) white (rows from the top), written to path; and the same marks in memory, for
// the library's side of a comparison.
inline TPixelMask WriteRectangleMask(const QString& path, int32_t width, int32_t height,
                                     int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TIEBitmap picture = SolidPicture(width, height, 0, 0, 0);
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
    for (int32_t row = top; row < bottom; ++row)
        for (int32_t column = left; column < right; ++column) {
            SetPixel(picture, height - 1 - row, column, {255, 255, 255});
            mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
        }
    WritePicture(picture, path.toStdString());
    return mask;
}
