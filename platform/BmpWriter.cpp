#include "BmpWriter_p.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace pictures {

bool WriteBmp(const TIEBitmap& bitmap, const std::string& file, int32_t firstColumn,
              int32_t firstRow, int32_t columns, int32_t rows)
{
    uint8_t header[54] = {'B', 'M'};
    const uint64_t rowBytes = (3 * uint64_t(columns) + 3) / 4 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(rows);
    if (sizeof header + pixelBytes > UINT32_MAX) {   // the header states sizes in 32 bits
        errno = EFBIG;
        return false;
    }
    const auto put = [&header](size_t at, uint32_t value, size_t bytes) {
        for (size_t byte = 0; byte < bytes; ++byte)
            header[at + byte] = uint8_t(value >> (8 * byte));
    };
    put(2, uint32_t(sizeof header + pixelBytes), 4);   // the file's size
    put(10, sizeof header, 4);                        // where the pixels start
    put(14, 40, 4);                                   // the size of the info header that follows
    put(18, uint32_t(columns), 4);
    put(22, uint32_t(rows), 4);                       // positive: the bottom row first
    put(26, 1, 2);                                    // one plane
    put(28, 24, 2);                                   // bits a pixel
    put(34, uint32_t(pixelBytes), 4);                 // no compression, so the pixels' size
    put(38, 2835, 4);                                 // 72 pixels an inch, across and up
    put(42, 2835, 4);
    std::FILE* const out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(header, sizeof header, 1, out) == 1;
    const uint8_t padding[3] = {};
    const size_t paddingBytes = rowBytes - 3 * size_t(columns);
    for (int32_t row = firstRow + rows - 1; written && row >= firstRow; --row)
        written = std::fwrite(bitmap.GetScanLine(row) + 3 * size_t(firstColumn), 3,
                              size_t(columns), out) == size_t(columns) &&
                  std::fwrite(padding, 1, paddingBytes, out) == paddingBytes;
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;   // a full disk may show only here
    if (!written)
        errno = writeError;
    return written && closed;
}

}   // namespace pictures
