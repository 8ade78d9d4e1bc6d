#pragma once
// Runs the seamcarve tool built beside the tests (its path, SEAMCARVE_PATH, comes from the
// build of each test area that uses it) and keeps what it said. A run that does not finish
// normally within the milliseconds allowed (five minutes unless given) is a test failure, and
// the process is killed.
#include <string>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/IEBitmap.h"
#include "platform/PictureWriter.h"

struct TSeamcarveRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline TSeamcarveRun RunSeamcarve(const QStringList& arguments, int milliseconds = 300000)
{
    QProcess process;
    process.start(QStringLiteral(SEAMCARVE_PATH), arguments);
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
