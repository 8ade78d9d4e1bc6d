// warp_saliency: writes the saliency map the warp goes by for a picture, as a grey picture of
// the picture's size (white: important), so that a warp's result can be traced to it; or, with
// --scale, the picture itself scaled uniformly to WIDTH wide (its proportions kept), so that the
// pages can show a large photograph small without a content-aware resize in between.
//
//   warp_saliency IN OUT
//   warp_saliency --scale IN OUT WIDTH
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "warp/Warp.h"
#include "warp/warpSaliency.h"

namespace {

TIEBitmap Scaled(const TIEBitmap& picture, int32_t width, int32_t height)
{
    const TWarpMap uniform{TWarpAxis(picture.GetWidth(), width, {double(width)}),
                           TWarpAxis(picture.GetHeight(), height, {double(height)})};
    return ApplyWarp(uniform, picture);
}

}   // namespace

int main(int argc, char** argv)
{
    const bool scale = argc == 5 && std::strcmp(argv[1], "--scale") == 0;
    if (argc != 3 && !scale) {
        std::fputs("usage: warp_saliency IN OUT\n       warp_saliency --scale IN OUT WIDTH\n",
                   stderr);
        return 2;
    }
    try {
        const TIEBitmap picture = ReadPicture(argv[scale ? 2 : 1]);
        if (scale) {
            const int32_t width = std::max(1, std::atoi(argv[4]));
            const int32_t height = std::max(
                1, int32_t(std::lround(double(picture.GetHeight()) * width / picture.GetWidth())));
            WritePicture(Scaled(picture, width, height), argv[3]);
            return 0;
        }
        const TWarpGrid grid = WarpGrid(picture.GetWidth(), picture.GetHeight());
        // Back to the picture's size from the averaged copy's.
        WritePicture(Scaled(SaliencyPicture(Saliency(picture, grid)), picture.GetWidth(),
                            picture.GetHeight()),
                     argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "warp_saliency: %s\n", error.what());
        return 1;
    }
    return 0;
}
