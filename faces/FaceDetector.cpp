#include "FaceDetector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "platform/Exception.h"
#include "platform/IEBitmap.h"

namespace {

// What keeps the file at path from being a detector, found before OpenCV is asked: its own
// reasons ("buf.", "parseTag.") say nothing to a person, and a pipe would keep it reading.
std::string CascadeFileFault(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return "there is no such file";
    if (S_ISDIR(status.st_mode))
        return "it is a folder, not a face detector file";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (access(path.c_str(), R_OK) != 0)
        return "you have no permission to read it";
    if (status.st_size == 0)
        return "the file is empty";
    return {};
}

// OpenCV logs its failures to stderr, which the window does not have and where seamcarve
// prints the refusal itself: what went wrong is said once, in the exception.
void SilenceLibrary()
{
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    });
}

const char* const notACascade =
    "it is not a face detector file: it is damaged, or not an OpenCV cascade";

}   // namespace

std::string DefaultFaceCascade()
{
    if (const char* chosen = std::getenv("SEAMCARVE_FACE_CASCADE"); chosen && *chosen)
        return chosen;
    return FACE_CASCADE_PATH;
}

std::vector<TFaceBox> FindFaces(const TIEBitmap& picture, const std::string& cascadePath)
{
    SilenceLibrary();
    cv::CascadeClassifier detector;
    std::string reason = CascadeFileFault(cascadePath);
    if (reason.empty()) {
        try {
            if (!detector.load(cascadePath) || detector.empty())
                reason = notACascade;
        } catch (const cv::Exception&) {
            reason = notACascade;   // its words are the parser's ("parseTag", "buf")
        }
    }
    if (!reason.empty())
        throw Exception("Cannot load the face detector \"" + cascadePath + "\": " + reason + ".");

    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    cv::Mat colour(height, width, CV_8UC3);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(colour.ptr(row), picture.GetScanLine(row), size_t(width) * 3);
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
    std::vector<TFaceBox> faces;
    const auto toPicture = [](int32_t at, int32_t searched, int32_t full) {
        return int32_t(std::lround(double(at) * full / searched));
    };
    for (const cv::Rect& box : found) {
        const int32_t left = toPicture(box.x, searchedWidth, width);
        const int32_t top = toPicture(box.y, searchedHeight, height);
        faces.push_back({left, top,
                         std::min(toPicture(box.x + box.width, searchedWidth, width), width) - left,
                         std::min(toPicture(box.y + box.height, searchedHeight, height), height) -
                             top});
    }
    return faces;
}

void MarkFaces(TPixelMask& mask, int32_t width, int32_t height, const std::vector<TFaceBox>& faces)
{
    if (mask.marks.empty())
        mask = {width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (const TFaceBox& face : faces) {
        const int32_t marginX = face.width / 4, marginY = face.height / 4;
        const int32_t left = std::max(face.left - marginX, 0);
        const int32_t right = std::min(face.left + face.width + marginX, width);
        const int32_t top = std::max(face.top - marginY, 0);
        const int32_t bottom = std::min(face.top + face.height + marginY, height);
        for (int32_t row = top; row < bottom; ++row)
            std::fill(&mask.marks[size_t(row) * size_t(width) + size_t(left)],
                      &mask.marks[size_t(row) * size_t(width) + size_t(right)], uint8_t(1));
    }
}
