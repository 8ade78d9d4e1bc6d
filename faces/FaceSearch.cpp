// The face detector's library, seamcarving-faces.so: the only file that sees OpenCV, loaded by
// FaceDetector.cpp when faces are asked for.
#include "faces/FaceSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace {

// OpenCV logs its failures to stderr, which the window does not have and where seamcarve
// prints the refusal itself: what went wrong is said once, in the exception.
void SilenceLibrary()
{
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    });
}

}   // namespace

extern "C" __attribute__((visibility("default"))) bool SeamCarvingFindFaces(
    const TFaceSearch& search, std::vector<TFaceBox>& faces)
{
    SilenceLibrary();
    cv::CascadeClassifier detector;
    try {
        if (!detector.load(search.cascadePath) || detector.empty())
            return false;
    } catch (const cv::Exception&) {
        return false;   // its words are the parser's ("parseTag", "buf")
    }

    const int32_t width = search.width;
    const int32_t height = search.height;
    cv::Mat colour(height, width, CV_8UC3);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(colour.ptr(row), search.rows[size_t(row)], size_t(width) * 3);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    // A photograph is searched at a size no longer than faceSearchSide: the detector slides its
    // window over the picture at every scale from 24 pixels up, which took about 6 s and 700 MB
    // for a 6000 x 4000 photograph, and the window froze meanwhile. The smallest face found is
    // then 24 pixels of the smaller copy (72 pixels of a 6000-pixel-wide picture).
    // A side never shrinks below one pixel, so a long thin picture stays a picture.
    const double scale = std::min(1.0, double(faceSearchSide) / std::max(width, height));
    const int32_t searchedWidth = std::max(1, int32_t(std::lround(width * scale)));
    const int32_t searchedHeight = std::max(1, int32_t(std::lround(height * scale)));
    if (scale < 1.0)
        cv::resize(grey, grey, cv::Size(searchedWidth, searchedHeight), 0, 0, cv::INTER_AREA);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    // Faces from 24 pixels up, the cascade's own size; 4 neighbours keeps stray hits out.
    detector.detectMultiScale(grey, found, 1.1, 4, 0, cv::Size(24, 24));
    const auto toPicture = [](int32_t at, int32_t searched, int32_t full) {
        return int32_t(std::lround(double(at) * full / searched));
    };
    faces.clear();
    for (const cv::Rect& box : found) {
        const int32_t left = toPicture(box.x, searchedWidth, width);
        const int32_t top = toPicture(box.y, searchedHeight, height);
        faces.push_back({left, top,
                         std::min(toPicture(box.x + box.width, searchedWidth, width), width) - left,
                         std::min(toPicture(box.y + box.height, searchedHeight, height), height) -
                             top});
    }
    return true;
}
