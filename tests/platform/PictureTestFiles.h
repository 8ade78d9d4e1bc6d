#pragma once
// Picture files for the reader's and the writer's tests: a path in a temporary folder, bytes
// written there, and pictures encoded by Qt's own writers, which share no code with libvips.
#include <string>
#include <vector>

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

// One frame of an animated GIF: a rectangle of the canvas, its pixels as indices into the
// four-colour palette of AnimatedGif (row by row), how long it shows, and the index that is
// transparent in it (-1 for none). Each frame is drawn over what the frames before it left.
struct TGifFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    QByteArray indices;
    int delayCentiseconds = 10;
    int transparentIndex = -1;
    int fillerBytes = 0;   // data after the end code, which decoders skip
};

// An animated GIF of canvasWidth x canvasHeight with a palette of black, red, green and blue, the
// frames in order and a loop count (0: for ever), built byte by byte: every frame's coded data
// starts afresh every two pixels, so that its codes stay three bits wide, which every decoder
// reads.
QByteArray AnimatedGif(int canvasWidth, int canvasHeight, const std::vector<TGifFrame>& frames,
                       int loop);
