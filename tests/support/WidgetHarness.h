#pragma once
// What the tests of widgets and of the window share: an application object whose error boxes
// are collected instead of shown, a folder of picture files written at test time, and a pixel
// comparison that names the first difference.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/IEBitmap.h"
#include "support/Pictures.h"

struct ShownBox {
    QString caption;
    QString text;
};

// The process's application object for one test; error boxes land in `boxes`, message boxes
// in `messages`, questions before work is lost in `questions`. Such a question takes the next
// of `answers`, or Discard when none is left: what the program did before it asked.
class TestApplication {
public:
    TestApplication() : application(argc, argv)
    {
        application.Initialize();
        application.ShowErrorBox = [this](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
        };
        application.ShowMessageBox = [this](const QString& caption, const QString& text) {
            messages.push_back({caption, text});
        };
        application.ShowSaveQuestionBox = [this](const QString& caption, const QString& text) {
            questions.push_back({caption, text});
            if (answers.empty())
                return TSaveAnswer::Discard;
            const TSaveAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    TApplication application;
    std::vector<ShownBox> boxes;
    std::vector<ShownBox> messages;
    std::vector<ShownBox> questions;
    std::deque<TSaveAnswer> answers;

private:
    static inline int argc = 1;
    static inline char name[] = "tests";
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
