#include "PictureTestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QImageWriter>
#include <QString>

std::string PathIn(const QTemporaryDir& folder, const char* name)
{
    return QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString();
}

std::string WriteBytes(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const std::string path = PathIn(folder, name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    EXPECT_EQ(file.write(bytes), bytes.size()) << path;
    return path;
}

QByteArray Encoded(const QImage& picture, const char* format, int quality,
                   QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}
