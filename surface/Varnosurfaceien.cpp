#include "Varnosurfaceien.h"

#include "platform/IEBitmap.h"

TVarnoSurfaceIen::TVarnoSurfaceIen(TIEBitmap& bitmap)
{
    const TIEPixelFormat format = bitmap.GetPixelFormat();
    const int32_t bitsPerChannel = format == ie16g ? 16 : format == ie32f ? 32 : 8;
    const int32_t channels = bitmap.GetChannelCount();
    const int32_t height = bitmap.GetHeight();
    if (height <= 0 || bitmap.GetWidth() <= 0) {
        // Nothing to address, and no row -1 to ask for: no rows and no pixel table, not even
        // an empty one, so a reader that checks for its table sees at once there is nothing.
        Setup(bitmap.GetWidth(), 0, channels, bitsPerChannel, 1, 4, nullptr, nullptr);
        for (RowTable* table :
             {&rgbRows, &bgrRows, &gray8Rows, &gray16Rows, &gray32Rows, &rgb32Rows})
            table->reset();
        return;
    }
    uint8_t* const pixels = bitmap.GetScanLine(height - 1);
    uint8_t* const alpha =
        bitmap.GetHasAlphaChannel() ? bitmap.GetAlphaChannel()->GetScanLine(height - 1) : nullptr;
    Setup(bitmap.GetWidth(), height, channels, bitsPerChannel, 1, 4, pixels, alpha);
    // A 1-bit or 48-bit row is not width x channels bytes: the table built from the mapping
    // would run past the rows (1-bit) or misread them (48-bit), so such a surface keeps none.
    if (format == ie1g || format == ie48RGB) {
        gray8Rows.reset();
        bgrRows.reset();
    }
}
