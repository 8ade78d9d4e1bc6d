/*
 * Describes a block of pixels by its layout and turns it into tables of row addresses. Setup
 * stores the layout, derives the stride, and has BuildTable fill the alpha table and the one pixel
 * table that fits.
 */
#include "Varnosurfacebasic.h"

#include <cassert>

namespace {
// Bytes needed to round length up to a multiple of alignment.
int32_t PaddingFor(int32_t length, int32_t alignment)
{
    const int32_t remainder = length % alignment;
    return remainder > 0 ? alignment - remainder : 0;
}
}  // namespace

// Reads the height member, so Setup must store it first. A height of 0 or less gives an empty
// array, not a null table.
TVarnoSurfaceBasic::RowTable TVarnoSurfaceBasic::BuildTable(uint8_t* first, int32_t rowStep) const
{
    RowTable table(new uint8_t*[size_t(height > 0 ? height : 0)]);
    uint8_t* address = first;
    for (int32_t row = 0; row < height; ++row, address += rowStep)
        table[row] = address;
    return table;
}

bool TVarnoSurfaceBasic::Setup(int32_t width, int32_t height, int32_t channels,
                               int32_t bitsPerChannel, int32_t channelOrder, int32_t rowAlignment,
                               uint8_t* pixels, uint8_t* alphaPixels)
{
    assert(rowAlignment >= 1 && "rows must be aligned to at least one byte");
    this->width = width;
    this->height = height;
    this->channels = channels;
    this->bitsPerChannel = bitsPerChannel;
    this->channelOrder = channelOrder;
    this->rowAlignment = rowAlignment;
    this->pixels = pixels;
    this->alphaPixels = alphaPixels;

    // Seven pixels of 3 x 8 bits are 21 bytes; aligned to 4 they get 3 bytes of padding and a
    // stride of 24.
    const int32_t rowBytes = width * channels * (bitsPerChannel / 8);
    rowPadding = PaddingFor(rowBytes, rowAlignment);
    stride = rowBytes + rowPadding;

    // The alpha rows come first and do not depend on whether the layout has a table.
    if (alphaPixels)
        alphaRows = BuildTable(alphaPixels, width + PaddingFor(width, rowAlignment));

    RowTable* chosen = nullptr;
    if (channels == 3 && bitsPerChannel == 8) {
        if (channelOrder == 1)
            chosen = &bgrRows;
        else if (channelOrder == 0)
            chosen = &rgbRows;
    } else if (channels == 1 && bitsPerChannel == 8) {
        chosen = &gray8Rows;
    } else if (channels == 1 && bitsPerChannel == 32) {
        chosen = &gray32Rows;
    } else if (channels == 3 && bitsPerChannel == 32) {
        chosen = &rgb32Rows;
    } else if (channels == 1 && bitsPerChannel == 16) {
        chosen = &gray16Rows;
    }
    // The fields and any alpha table stay set even when no pixel table fits, for instance for 3 x
    // 8 bits with a channel order other than 0 or 1.
    if (!chosen)
        return false;
    *chosen = BuildTable(pixels, stride);
    return true;
}
