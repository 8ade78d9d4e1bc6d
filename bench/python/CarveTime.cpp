// seamcarve's carving alone, without reading or writing: the picture is read once, and each
// run carves a fresh copy of it to the width asked for by CarvePicture, as seamcarve does, and
// is timed from the call to its return. Prints the best run, wall and processor milliseconds:
//   carve_time PICTURE WIDTH [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "carving/carvePicture.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: carve_time PICTURE WIDTH [REPEATS]\n");
        return 2;
    }
    try {
        TCarveOrder order;
        order.pictureName = argv[1];
        order.width = std::stoi(argv[2]);
        const int repeats = argc > 3 ? std::stoi(argv[3]) : 1;
        const TIEBitmap picture = ReadPicture(order.pictureName);
        double bestWall = 1e300;
        double bestProcessor = 1e300;
        for (int run = 0; run < repeats; ++run) {
            TIEBitmap copy(picture);
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t processorStart = std::clock();
            CarvePicture(copy, order);
            const std::clock_t processorEnd = std::clock();
            const std::chrono::duration<double, std::milli> wall =
                std::chrono::steady_clock::now() - start;
            bestWall = std::min(bestWall, wall.count());
            const double processor =
                1000.0 * double(processorEnd - processorStart) / CLOCKS_PER_SEC;
            bestProcessor = std::min(bestProcessor, processor);
        }
        std::printf("%.2f %.2f\n", bestWall, bestProcessor);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "carve_time: %s\n", error.what());
        return 1;
    }
}
