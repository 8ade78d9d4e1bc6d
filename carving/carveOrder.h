#pragma once
// What to carve out of one picture, as every front end asks it: seamcarve translates its
// command line into a TCarveOrder, the Python module its arguments, the window its Resize. The
// ranges of the numbers an order holds are written here once, and each front end refuses what
// lies outside them in its own words, so none takes a number that another refuses.
//
// How far a carve has got is told to a TCarveListener, which a front end draws as it likes (a
// terminal bar, a status line) and which cancels the carve by throwing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carver/pixelMasks.h"
#include "carver/seamCarver.h"

// The whole numbers that an order, or the writing after it, may hold.
struct TNumberRange {
    int32_t least = 0;
    int32_t most = INT32_MAX;
};

// Seams to take out: none or more (more than the picture can give is refused by the picture).
inline constexpr TNumberRange SeamCountRange{0, INT32_MAX};
// A side of the result: a pixel at least; a side larger than the picture's inserts seams.
inline constexpr TNumberRange SideRange{1, INT32_MAX};
// The quality that a lossy output is written with: not the carving's, but taken with it by
// every front end that writes the result.
inline constexpr TNumberRange QualityRange{1, 100};
// The threads that each carver searches and removes seams on (UseCarverSearchLanes): taken by
// every front end for the carving it does, one at least and at most the lanes a carver keeps.
inline constexpr TNumberRange ThreadsRange{1, 64};

// The energies by the words that name them, the default first.
const std::vector<std::pair<const char*, TEnergyKind>>& EnergyNames();

// A mask with the name that refusals call it by: a file's path, an argument's, a brush's.
struct TNamedMask {
    std::string name;
    TPixelMask mask;   // over the picture as given, the top row first
};

// How the size is reached: by seams, or by a warp of the picture's columns and rows
// (warp/Warp.h), which keeps shapes whole and straight lines straight, or combined: the seams
// that cut no content, the empty margins trimmed, and the warp for the rest
// (carving/combinedResize.h).
enum class TResizeMethod { Carve, Warp, Combined };

// A method by the word that names it (seamcarve's --method, the Resize dialog's choice), with a
// short line saying what it does, for a person choosing among them.
struct TResizeMethodName {
    const char* word;
    TResizeMethod method;
    const char* does;
};

// The resize methods, the default first: seamcarve's --method and the window's Resize dialog
// offer these, so that a method added here is offered by both.
const std::vector<TResizeMethodName>& ResizeMethodNames();

struct TCarveOrder {
    std::string pictureName;   // what refusals call the picture: its file, an argument
    // A side's size wanted, or the seams to take out of it; at most one of the two a side.
    // Neither: the side stays as it is, or what object removal leaves it.
    std::optional<int32_t> columns;
    std::optional<int32_t> rows;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    bool rowsFirst = false;   // the horizontal seams before the vertical ones
    // The result at the picture's size, the removed seams as black bands at the left and the
    // bottom; with object removal, the seams put back to the size asked (or the picture's).
    bool keepSize = false;
    TEnergyKind energy = TEnergyKind::Gradient;
    // A warp reaches the size without seams: energy, rowsFirst and keepSize are for seams only.
    // The combined method's seams always count forward energy and respect rowsFirst; its
    // result is a new picture, so keepSize is not for it either.
    TResizeMethod method = TResizeMethod::Carve;
    bool protectFaces = false;   // the faces found are protected as well
    TPixelMask protect;          // the picture's size, or empty for none
    // Given: the object it marks is taken out first (objectRemoval.h), then the size is
    // reached from what is left. Its mask may still be empty while the order is made before
    // the mask is read; it must be the picture's size when carved.
    std::optional<TNamedMask> remove;
};

// Which seams a carve is taking: those that take the marked object out, or those that reach
// the size asked.
enum class TCarveStage { Object, Size };

// After each seam: done of total seams of the stage. The object's total is done and the seams
// still needed at least, so it grows where a seam takes fewer marks than it might, and meets
// done when nothing marked is left; a second try in the other direction starts from 0 again.
struct TCarveProgress {
    TCarveStage stage = TCarveStage::Size;
    int64_t done = 0;
    int64_t total = 0;
};

struct TCarveListener {
    // Hears the number of faces found, before any seam, when the order protects faces.
    std::function<void(size_t faces)> facesFound;
    // Hears every seam taken out; an exception thrown here ends the carve and reaches its
    // caller, which is how a front end cancels.
    std::function<void(const TCarveProgress&)> progress;
};
