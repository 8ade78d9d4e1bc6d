#pragma once
// Faces found in a picture, so that they can be protected from seams. The detector is the Haar
// cascade for frontal faces that Debian's opencv-data package ships, run through OpenCV; nothing
// is downloaded. OpenCV stays inside the library seamcarving-faces.so (FaceSearch.cpp), which
// FindFaces loads the first time it is called, so that nothing else maps OpenCV's libraries.
#include <cstdint>
#include <string>
#include <vector>

#include "carver/pixelMasks.h"

class TIEBitmap;

// A face's box in picture pixels, rows from the top.
struct TFaceBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The cascade to load: the file SEAMCARVE_FACE_CASCADE names when it is set, else the one the
// build found in opencv-data.
std::string DefaultFaceCascade();

// Pictures longer than this are searched for faces in a copy scaled down to it.
inline constexpr int32_t faceSearchSide = 2000;

// The faces in a 24-bit picture, in the order the detector reports them, in the picture's own
// pixels. Throws Exception with the file's name and the reason when the cascade cannot be loaded
// (no such file, a folder, damaged or not an OpenCV cascade), or the detector's library cannot
// be found or loaded.
std::vector<TFaceBox> FindFaces(const TIEBitmap& picture,
                                const std::string& cascadePath = DefaultFaceCascade());

// Marks each face in mask (the picture's size; an empty mask becomes one), with a margin of a
// quarter of the box on every side, since the detector's box runs from the brows to the mouth
// and leaves out the forehead, the chin and the ears.
void MarkFaces(TPixelMask& mask, int32_t width, int32_t height, const std::vector<TFaceBox>& faces);
