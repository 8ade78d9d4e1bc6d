#pragma once
// What the window's tests share: an application object whose error boxes are collected instead
// of shown, a folder of picture files written at test time, the wait for the worker, and the
// plain answer to "what should the view hold": a carver that is never started, driven directly.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "carver/seamCarver.h"
#include "platform/Application.h"
#include "platform/IEBitmap.h"
#include "platform/ImageView.h"
#include "platform/TrackBar.h"
#include "support/Pictures.h"

struct ShownBox {
    QString caption;
    QString text;
};

// The process's application object for one test; error boxes land in `boxes`.
class TestApplication {
public:
    TestApplication() : application(argc, argv)
    {
        application.Initialize();
        application.ShowErrorBox = [this](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
        };
    }
    TApplication application;
    std::vector<ShownBox> boxes;

private:
    static inline int argc = 1;
    static inline char name[] = "app_tests";
    static inline char* argv[] = {name, nullptr};
};

// A temporary folder of picture files.
class PictureFolder {
public:
    // Writes picture losslessly as a PNG file and gives its path.
    std::string Save(const TIEBitmap& picture, const QString& name) const
    {
        QImage image(picture.GetWidth(), picture.GetHeight(), QImage::Format_BGR888);
        for (int32_t row = 0; row < picture.GetHeight(); ++row)
            std::memcpy(image.scanLine(row), picture.GetScanLine(row),
                        size_t(picture.GetWidth()) * 3);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path.toStdString();
    }
    // Writes bytes as they are, for files that are damaged on purpose.
    std::string Write(const QByteArray& bytes, const QString& name) const
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName().toStdString();
    }
    std::string PathOf(const QString& name) const { return folder.filePath(name).toStdString(); }

private:
    QTemporaryDir folder;
};

// True once the worker has served every request and gone idle (its last refresh included).
inline bool WorkerIdle(TSeamCarver& carver)
{
    TLockHold hold(carver);
    return carver.mode.load() == TSeamCarver::Idle;
}

// Serves the GUI thread's events (the worker's refreshes among them) until the worker is idle.
inline bool WaitForWorker(TForm1& form)
{
    return form.carver && QTest::qWaitFor([&] { return WorkerIdle(*form.carver); }, 60000);
}

inline PixelRows ViewRows(TForm1& form)
{
    if (!form.carver)
        return RowsOf(*form.PaintView->GetIEBitmap());
    TLockHold hold(*form.carver);
    return RowsOf(*form.PaintView->GetIEBitmap());
}

// Compares two pictures and names the first pixel that differs, instead of printing them whole.
inline testing::AssertionResult SamePixels(const PixelRows& actual, const PixelRows& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " rows where " << expected.size() << " were expected";
    for (size_t row = 0; row < actual.size(); ++row) {
        if (actual[row].size() != expected[row].size())
            return testing::AssertionFailure() << "row " << row << " has " << actual[row].size()
                                               << " pixels, not " << expected[row].size();
        for (size_t column = 0; column < actual[row].size(); ++column)
            if (!(actual[row][column] == expected[row][column]))
                return testing::AssertionFailure() << "surface row " << row << ", column " << column
                                                   << ": " << actual[row][column] << " where "
                                                   << expected[row][column] << " was expected";
    }
    return testing::AssertionSuccess();
}

// One slider's worth of seams: columns (trackX) or rows (trackY).
struct CarveStep {
    enum { Columns, Rows } direction;
    int32_t seams;
};

// The pixels a never-started carver leaves after the Reset pass and the given seams, in order.
inline PixelRows CarvedAlone(const TIEBitmap& picture, const std::vector<CarveStep>& steps)
{
    SuspendedCarver reference(picture);
    reference.carver->ResetPass();
    for (const CarveStep& step : steps)
        for (int32_t seam = 0; seam < step.seams; ++seam) {
            if (step.direction == CarveStep::Columns)
                reference.carver->RemoveColumnSeam();
            else
                reference.carver->RemoveRowSeam();
        }
    return RowsOf(reference.view);
}

// Everything a failed load must leave as it was.
struct WindowState {
    const TSeamCarver* carver;
    const TIEBitmap* pristineCopy;
    PixelRows pristine;
    PixelRows view;
    int32_t positionX, positionY, maxX, maxY, lastX, lastY;
};

inline WindowState StateOf(TForm1& form)
{
    return {form.carver.get(),
            form.pristineCopy.get(),
            form.pristineCopy ? RowsOf(*form.pristineCopy) : PixelRows{},
            ViewRows(form),
            form.trackX->GetPosition(),
            form.trackY->GetPosition(),
            form.trackX->GetMax(),
            form.trackY->GetMax(),
            form.lastX,
            form.lastY};
}

inline testing::AssertionResult SameState(const WindowState& now, const WindowState& before)
{
    if (now.carver != before.carver)
        return testing::AssertionFailure() << "the carver was replaced";
    if (now.pristineCopy != before.pristineCopy)
        return testing::AssertionFailure() << "the pristine copy was replaced";
    if (const auto same = SamePixels(now.pristine, before.pristine); !same)
        return testing::AssertionFailure() << "pristine copy: " << same.message();
    if (const auto same = SamePixels(now.view, before.view); !same)
        return testing::AssertionFailure() << "view: " << same.message();
    const std::pair<const char*, std::pair<int32_t, int32_t>> numbers[] = {
        {"trackX position", {now.positionX, before.positionX}},
        {"trackY position", {now.positionY, before.positionY}},
        {"trackX Max", {now.maxX, before.maxX}},
        {"trackY Max", {now.maxY, before.maxY}},
        {"lastX", {now.lastX, before.lastX}},
        {"lastY", {now.lastY, before.lastY}},
    };
    for (const auto& [name, values] : numbers)
        if (values.first != values.second)
            return testing::AssertionFailure()
                   << name << " is " << values.first << ", was " << values.second;
    return testing::AssertionSuccess();
}
