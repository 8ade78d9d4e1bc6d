#pragma once
// Picture files for the reader's and the writer's tests: a path in a temporary folder, bytes
// written there, and pictures encoded by Qt's own writers, which share no code with libvips.
#include <string>

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QTemporaryDir>

std::string PathIn(const QTemporaryDir& folder, const char* name);

// Writes bytes to the file name in folder; its path.
std::string WriteBytes(const QTemporaryDir& folder, const char* name, const QByteArray& bytes);

// The picture as a file in format, as Qt writes it (quality -1: Qt's default).
QByteArray Encoded(const QImage& picture, const char* format, int quality = -1,
                   QImageIOHandler::Transformations transformation = {});
