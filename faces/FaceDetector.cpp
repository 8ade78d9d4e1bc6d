/*
 * Finds faces through a library loaded on demand, and marks their boxes in a pixel mask. The
 * cascade file is checked first, so that a plain reason can be given before the library is needed.
 * Faults of the file and a failed search end in the same exception, while a picture without faces
 * simply gives an empty list. Marking is a separate step that needs only the boxes.
 */
#include "FaceDetector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "faces/FaceSearch.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/OwnLibrary.h"

namespace {

// What keeps the file at path from being a detector, found before OpenCV is asked: its own
// reasons ("buf.", "parseTag.") say nothing to a person, and a pipe would keep it reading.
std::string CascadeFileFault(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link is judged by the file it points to.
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
    // An empty reason means that no fault was found; FindFaces goes on only then.
    return {};
}

const char* const notACascade =
    "it is not a face detector file: it is damaged, or not an OpenCV cascade";

// The detector's entry point, from its library, loaded the first time faces are asked for.
TFaceEntry FaceEntry()
{
    // The cast is unchecked: TFaceEntry must match the signature of the function that the library
    // exports.
    return reinterpret_cast<TFaceEntry>(
        OwnLibrarySymbol(faceLibraryName, faceEntryName, "the face detector's library"));
}

}   // namespace

std::string DefaultFaceCascade()
{
    // A variable that is set but empty counts as not set.
    if (const char* chosen = std::getenv("SEAMCARVE_FACE_CASCADE"); chosen && *chosen)
        return chosen;
    return FACE_CASCADE_PATH;
}

std::vector<TFaceBox> FindFaces(const TIEBitmap& picture, const std::string& cascadePath)
{
    std::string reason = CascadeFileFault(cascadePath);
    std::vector<TFaceBox> faces;
    if (reason.empty()) {
        // The search holds pointers to the picture's own rows, not copies, so the picture must
        // stay alive and unchanged until the entry point returns.
        TFaceSearch search;
        search.width = picture.GetWidth();
        search.height = picture.GetHeight();
        search.cascadePath = cascadePath;
        for (int32_t row = 0; row < search.height; ++row)   // GetScanLine counts from the top
            search.rows.push_back(picture.GetScanLine(row));
        // False means that the cascade did not load; finding no face still returns true.
        if (!FaceEntry()(search, faces))
            reason = notACascade;
    }
    if (!reason.empty())
        throw Exception("Cannot load the face detector \"" + cascadePath + "\": " + reason + ".");
    return faces;
}

void MarkFaces(TPixelMask& mask, int32_t width, int32_t height, const std::vector<TFaceBox>& faces)
{
    if (mask.marks.empty())
        mask = {width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (const TFaceBox& face : faces) {
        // A box at left 10, 40 wide, gets a margin of 10 and covers columns 0 to 59, or to 54 in a
        // picture 55 wide. The division rounds down, so a side under 4 pixels gets no margin.
        const int32_t marginX = face.width / 4, marginY = face.height / 4;
        const int32_t left = std::max(face.left - marginX, 0);
        const int32_t right = std::min(face.left + face.width + marginX, width);
        const int32_t top = std::max(face.top - marginY, 0);
        const int32_t bottom = std::min(face.top + face.height + marginY, height);
        // Right and bottom are exclusive. Marks are only ever set here, so earlier marks and
        // overlapping faces add up.
        for (int32_t row = top; row < bottom; ++row)
            std::fill(&mask.marks[size_t(row) * size_t(width) + size_t(left)],
                      &mask.marks[size_t(row) * size_t(width) + size_t(right)], uint8_t(1));
    }
}
