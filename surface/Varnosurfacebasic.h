#pragma once
// A pixel surface describes one block of pixels that somebody else owns; it owns only its row
// tables. Row 0 lies at the lowest address, each further row one stride higher; the stride is
// the row's bytes rounded up to rowAlignment. At most one pixel table exists, and its name tells
// the layout (and, for 3 x 8 bits, the channel order) of the pixels behind it. The tables are
// fixed by Setup: a supplier that moves or resizes its pixels needs a new surface.
#include <cstdint>
#include <memory>
#include <string>

class TVarnoSurfaceBasic {
public:
    // An array of height row addresses, or none.
    using RowTable = std::unique_ptr<uint8_t*[]>;

    TVarnoSurfaceBasic() = default;
    TVarnoSurfaceBasic(const TVarnoSurfaceBasic&) = delete;
    TVarnoSurfaceBasic& operator=(const TVarnoSurfaceBasic&) = delete;
    virtual ~TVarnoSurfaceBasic() = default;

    virtual std::string TypeName() const { return "TVarnoSurfaceBasic"; }

    // Fills every field and builds the row tables; true when a pixel table for the layout was
    // built. The alpha table is built whenever alphaPixels is given, whatever the layout.
    bool Setup(int32_t width, int32_t height, int32_t channels, int32_t bitsPerChannel,
               int32_t channelOrder, int32_t rowAlignment, uint8_t* pixels, uint8_t* alphaPixels);

    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t bitsPerChannel = 0;
    int32_t channelOrder = 0;     // 3 x 8 bits: 0 = R, G, B; 1 = B, G, R
    int32_t rowAlignment = 1;
    uint8_t* pixels = nullptr;    // surface row 0
    uint8_t* alphaPixels = nullptr;
    int32_t rowPadding = 0;
    int32_t stride = 0;

    RowTable rgbRows;     // 3 x 8 bits, R, G, B
    RowTable bgrRows;     // 3 x 8 bits, B, G, R
    RowTable gray8Rows;   // 1 x 8 bits
    RowTable alphaRows;   // alpha, 1 x 8 bits
    RowTable gray32Rows;  // 1 x 32 bits
    RowTable gray16Rows;  // 1 x 16 bits
    RowTable rgb32Rows;   // 3 x 32 bits

private:
    RowTable BuildTable(uint8_t* first, int32_t rowStep) const;
};
