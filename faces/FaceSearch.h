#pragma once
// The face detector's library and the program meet here: seamcarving-faces.so, built from
// FaceSearch.cpp, holds OpenCV and the detector, and the program loads it (FaceDetector.cpp) only
// when faces are asked for, so that a carve without them and --help never map OpenCV's libraries.
// Both sides are built together by the same compiler, so C++ types cross the boundary as they
// are; the entry point alone has C linkage, so that it is found by a name that does not mangle.
#include <cstdint>
#include <string>
#include <vector>

#include "faces/FaceDetector.h"

// A 24-bit picture by its rows, top row first, each width * 3 bytes in blue, green, red order.
struct TFaceSearch {
    std::vector<const uint8_t*> rows;
    int32_t width = 0;
    int32_t height = 0;
    std::string cascadePath;   // a regular file that may be read; its contents are not checked
};

// The library's file name, and the entry point's name and type in it.
inline constexpr const char* faceLibraryName = "seamcarving-faces.so";
inline constexpr const char* faceEntryName = "SeamCarvingFindFaces";
// Fills faces as FindFaces gives them and returns true, or returns false when the cascade is not
// one that OpenCV loads.
using TFaceEntry = bool (*)(const TFaceSearch& search, std::vector<TFaceBox>& faces);

extern "C" bool SeamCarvingFindFaces(const TFaceSearch& search, std::vector<TFaceBox>& faces);
