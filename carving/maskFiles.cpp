/*
 * Turns a picture file into a mask with one byte per pixel, after checking that it has the size
 * the caller expects.
 */
#include "maskFiles.h"

#include <vector>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"

TPixelMask ReadMask(const std::string& path, const char* kind, const std::string& pictureName,
                    int32_t width, int32_t height)
{
    const TIEBitmap bitmap = ReadPicture(path);
    // The loops below run over the caller's width and height, so a bitmap of another size must be
    // refused before its lines are read.
    if (bitmap.GetWidth() != width || bitmap.GetHeight() != height)
        throw Exception("The " + std::string(kind) + " mask \"" + path + "\" is " +
                        std::to_string(bitmap.GetWidth()) + " x " +
                        std::to_string(bitmap.GetHeight()) + " pixels, but \"" + pictureName +
                        "\" is " + std::to_string(width) + " x " + std::to_string(height) + ".");
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = bitmap.GetScanLine(row);
        uint8_t* const marks = &mask.marks[size_t(row) * size_t(width)];
        // The mark is the three channel bytes ORed together, zero only for pure black. Channels 0,
        // 4 and 1 give 5, so a mark is to be tested against zero, not against 1.
        for (int32_t column = 0; column < width; ++column)
            marks[column] = line[3 * column] | line[3 * column + 1] | line[3 * column + 2];
    }
    return mask;
}
