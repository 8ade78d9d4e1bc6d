#pragma once
// What a picture holds beyond the 24-bit pixels that are carved and shown. The carver chooses
// its seams on the 24-bit picture (transparency composited onto white, depth rounded to 8 bits)
// and on an animation's further frames, flattened the same way, and every plane here rides
// those seams: a seam takes out, moves and inserts a plane's values
// exactly where it takes out, moves and inserts the picture's pixels, so that what is written
// afterwards keeps the transparency, the depth and the frames the file had.
#include <cstddef>
#include <cstdint>
#include <vector>

// A colour sample of 8 bits with its alpha, shown over white: the colour covers alpha parts of
// the pixel and white the rest, rounded to the nearest. The reader flattens a transparent
// first frame into the 24-bit bitmap this way (in libvips' arithmetic, which gives these
// numbers for 8-bit samples), and the carver the further frames, whose energies count in the
// seams beside the first frame's: a frame equal to the first must count exactly as the first.
inline uint8_t FlattenOnWhite(uint8_t value, uint8_t alpha)
{
    return uint8_t((int32_t(value) * alpha + 255 * (255 - int32_t(alpha)) + 127) / 255);
}

// One value of samples x sampleBytes bytes for every pixel of a picture, rows from the top,
// packed (no padding between rows). Samples of 2 bytes are uint16_t in the machine's order.
struct TCompanionPlane {
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;       // samples a pixel: 1..4
    int32_t sampleBytes = 1;   // 1 (8-bit) or 2 (16-bit)
    std::vector<uint8_t> bytes;

    TCompanionPlane() = default;
    TCompanionPlane(int32_t width, int32_t height, int32_t samples, int32_t sampleBytes)
        : width(width), height(height), samples(samples), sampleBytes(sampleBytes),
          bytes(size_t(width) * size_t(height) * size_t(samples) * size_t(sampleBytes))
    {
    }

    size_t PixelBytes() const { return size_t(samples) * size_t(sampleBytes); }
    size_t RowBytes() const { return size_t(width) * PixelBytes(); }
    uint8_t* Row(int32_t row) { return bytes.data() + size_t(row) * RowBytes(); }
    const uint8_t* Row(int32_t row) const { return bytes.data() + size_t(row) * RowBytes(); }
    bool operator==(const TCompanionPlane&) const = default;
};

// The planes of one picture, all of the picture's size. A picture with none of them is what the
// 24-bit bitmap shows, and is read, carved and written as ever.
struct TPicturePlanes {
    // The first frame's own samples when they hold more than the 24-bit bitmap: RGBA (4
    // samples) when the picture has transparency, RGB (3) otherwise, 16-bit when the file
    // holds more than 8 bits a sample. Empty (samples of a default plane, no bytes) when the
    // 24-bit bitmap holds it all.
    TCompanionPlane full;
    // The further frames of an animation, in order, each as RGBA 8-bit (4 samples).
    std::vector<TCompanionPlane> frames;
    // How long each frame is shown, in milliseconds, first frame first (one a frame when
    // frames is not empty); and how often the animation plays, 0 for ever.
    std::vector<int32_t> delays;
    int32_t loop = 0;

    bool HasFull() const { return !full.bytes.empty(); }
    bool Empty() const { return full.bytes.empty() && frames.empty(); }
    // The bytes that one pixel takes in all the planes together.
    int64_t PixelBytes() const
    {
        int64_t bytes = HasFull() ? int64_t(full.PixelBytes()) : 0;
        for (const TCompanionPlane& frame : frames)
            bytes += int64_t(frame.PixelBytes());
        return bytes;
    }
    // Every plane that rides the seams, full first, then the frames.
    std::vector<TCompanionPlane*> All()
    {
        std::vector<TCompanionPlane*> all;
        if (HasFull())
            all.push_back(&full);
        for (TCompanionPlane& frame : frames)
            all.push_back(&frame);
        return all;
    }
    bool operator==(const TPicturePlanes&) const = default;
};
