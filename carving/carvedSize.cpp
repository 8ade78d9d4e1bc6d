/*
 * Works out the size a carve will give from the order alone, and throws when that size has more
 * pixels than the limit allows. The bound shrinks as the picture's planes take more bytes per
 * pixel. No pixel is touched and no state is kept, so both steps can run before any work starts.
 */
#include "carvedSize.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/Exception.h"

TCarvedSize CarvedSize(const TCarveOrder& order, int32_t width, int32_t height)
{
    if (order.keepSize)
        return {width, height, true};
    bool exact = true;
    // A count of seams larger than the picture is refused when the seams are counted; here it
    // leaves the one pixel that the refusal speaks of.
    const auto side = [&](const std::optional<int32_t>& target,
                          const std::optional<int32_t>& seams, int32_t size) -> int64_t {
        if (target)
            return *target;
        // A target size wins over a count of seams. For a side of 100, 30 seams give 70 and 120
        // give 1.
        if (seams)
            return std::max(size - *seams, 1);
        // Once one side is left to object removal, exact stays false whatever the other side has.
        exact = exact && !order.remove;
        return size;
    };
    const int64_t carvedWidth = side(order.width, order.columns, width);
    const int64_t carvedHeight = side(order.height, order.rows, height);
    return {carvedWidth, carvedHeight, exact};
}

int64_t LargestCarvedPixels(const TPicturePlanes* planes, int64_t limit)
{
    limit = std::min(limit, MaxPicturePixels);
    const int64_t planeBytes = planes ? planes->PixelBytes() : 0;
    // Without planes the factors cancel and the limit itself comes back. Planes of half
    // CarvingBytesPerPixel double the divisor and so halve the limit; the division rounds down.
    return limit * CarvingBytesPerPixel / (CarvingBytesPerPixel + 2 * planeBytes);
}

void CheckCarvedSize(const std::string& pictureName, const TCarvedSize& size,
                     const TPicturePlanes* planes, int64_t limit)
{
    const int64_t largest = LargestCarvedPixels(planes, limit);
    // Both sides come from 32-bit values, so their 64-bit product cannot overflow. A size of
    // exactly the largest count passes.
    if (size.width * size.height <= largest)
        return;
    const std::string whose = std::min(limit, MaxPicturePixels) >= MaxPicturePixels
                                  ? "this program makes"
                                  : "this computer's memory allows";
    std::string what;
    // Frames are named before the other planes. The picture itself counts as one more, so two
    // entries are reported as 3 frames.
    if (planes && !planes->frames.empty())
        what = " for an animation of " + std::to_string(planes->frames.size() + 1) + " frames";
    else if (planes && planes->HasFull())
        what = " with its transparency and depth";
    throw Exception("Cannot carve \"" + pictureName + "\": the size asked, " +
                    std::to_string(size.width) + " x " + std::to_string(size.height) +
                    " pixels, is larger than the largest picture " + whose + " (" +
                    std::to_string(largest) + (largest == 1 ? " pixel" : " pixels") + what +
                    ").");
}
