#pragma once
// Names for the six pixel tables of a surface, so that a test can say which one it expects
// and check that every other one is absent.
#include <array>
#include <string>

#include "surface/Varnosurfacebasic.h"

enum class PixelTable { None, Rgb, Bgr, Gray8, Gray16, Gray32, Rgb32 };

inline const TVarnoSurfaceBasic::RowTable& TableOf(const TVarnoSurfaceBasic& surface,
                                                   PixelTable table)
{
    switch (table) {
    case PixelTable::Rgb: return surface.rgbRows;
    case PixelTable::Bgr: return surface.bgrRows;
    case PixelTable::Gray8: return surface.gray8Rows;
    case PixelTable::Gray16: return surface.gray16Rows;
    case PixelTable::Gray32: return surface.gray32Rows;
    case PixelTable::Rgb32: break;
    case PixelTable::None: break;
    }
    return surface.rgb32Rows;
}

inline constexpr std::array<PixelTable, 6> allPixelTables{
    PixelTable::Rgb,    PixelTable::Bgr,    PixelTable::Gray8,
    PixelTable::Gray16, PixelTable::Gray32, PixelTable::Rgb32};

// The pixel tables that are present, by name ("" when none): the layout a reader would see.
inline std::string PresentTables(const TVarnoSurfaceBasic& surface)
{
    static const char* const names[] = {"rgb", "bgr", "gray8", "gray16", "gray32", "rgb32"};
    std::string present;
    for (size_t i = 0; i < allPixelTables.size(); ++i)
        if (TableOf(surface, allPixelTables[i]))
            present += (present.empty() ? "" : " ") + std::string(names[i]);
    return present;
}

inline std::string NameOf(PixelTable table)
{
    static const char* const names[] = {"", "rgb", "bgr", "gray8", "gray16", "gray32", "rgb32"};
    return names[int(table)];
}
