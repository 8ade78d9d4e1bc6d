// warp_saliency: writes the saliency map the warp goes by for a picture, as a grey picture
// of the picture's size (white: important), so that a warp's result can be traced to it.
//
//   warp_saliency IN OUT
#include <cstdio>
#include <exception>

#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "warp/Warp.h"
#include "warp/warpSaliency.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: warp_saliency IN OUT\n", stderr);
        return 2;
    }
    try {
        const TIEBitmap picture = ReadPicture(argv[1]);
        const TWarpGrid grid = WarpGrid(picture.GetWidth(), picture.GetHeight());
        const TIEBitmap map = SaliencyPicture(Saliency(picture, grid));
        // Back to the picture's size, each sample of the map a block of its pixels.
        TWarpMap scale{TWarpAxis(map.GetWidth(), picture.GetWidth(), {double(picture.GetWidth())}),
                       TWarpAxis(map.GetHeight(), picture.GetHeight(),
                                 {double(picture.GetHeight())})};
        WritePicture(ApplyWarp(scale, map), argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "warp_saliency: %s\n", error.what());
        return 1;
    }
    return 0;
}
