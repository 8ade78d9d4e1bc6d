#pragma once
// Steering by masks: a weight per pixel that is added to its energy. protectWeight where the
// protect mask marks, removeWeight (negative) where the remove mask marks (removal wins where
// both do), 0 elsewhere. The weights move with their pixels as the energies do; a pixel that
// joins a removed band loses its weight. So a seam never crosses a protected pixel while a seam
// around every protected pixel exists, and runs through pixels marked for removal before any
// others. Where every seam must cross protected pixels, that one seam is looked for with the
// protection lowered to softProtectWeight, so that it crosses as few of them as it can.
//
// TSeamCarver owns one and calls it at the steps of a seam's removal; the steering never calls
// the carver. It keeps the weights and the masks they come from; the energy table and the
// picture in use are the carver's and are handed in with each call, under carverLock.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "carver/carverConstants.h"
#include "carver/carverTable.h"
#include "carver/pixelMasks.h"
#include "carver/seamLog.h"

struct TCarverGrid;
struct TSeamSpan;

class TCarverSteering {
public:
    TCarverSteering(int32_t width, int32_t height);

    // The masks are the picture's size, as loaded; FillWeights puts the weights in place from
    // them. Two empty masks turn the steering off. Throws Exception for a mask that is not the
    // picture's size.
    void SetMasks(const TPixelMask& protect, const TPixelMask& remove);
    bool Steers() const { return weights != nullptr; }

    // The weights as the masks give them, the protection at full strength.
    void FillWeights();
    // The weights and their cap for the kernels, which add them to each energy they compute;
    // nothing while the steering is off.
    void SteerGrid(TCarverGrid& grid) const;

    // When no seam stays below NoCost, every one crosses protected pixels: Soften lowers the
    // protection's share of every energy in use for a second search, Harden raises it again once
    // that seam is out. The picture in use starts at firstColumn and firstRow.
    void Soften(TCarverTable& energy, int32_t firstColumn, int32_t firstRow);
    void Harden(TCarverTable& energy, int32_t firstColumn, int32_t firstRow);

    // After a seam's removal, which moved pixels and energies along seamTrace with the band's
    // energies computed from the pixels alone: the weights follow the seam, the pixels freed
    // into the band at cleared lose theirs, and the band gets its weights added.
    void FollowColumnSeam(TCarverTable& energy, const int32_t* seamTrace, const TSeamSpan& span,
                          int32_t cleared);
    void FollowRowSeam(TCarverTable& energy, const int32_t* seamTrace, const TSeamSpan& span,
                       int32_t cleared);

    // Marks given to pixels of a carved picture: the weight of mark at each point, turning the
    // steering on (every other weight 0) when it is off. The points' energies are the caller's
    // to compute again; the masks, which a Reset pass fills the weights from, are not touched.
    void MarkPoints(std::span<const TSurfacePoint> points, TMark mark);
    // Every weight 0 from firstColumn and firstRow on; the band's are 0 already.
    void ClearPoints(int32_t firstColumn, int32_t firstRow);

    // What Undo puts back besides the weights (which the caller copies): whether there are
    // any, the masks and the cap.
    struct TSaved {
        bool steers = false;
        TPixelMask protectMask;
        TPixelMask removeMask;
        int32_t weightCap = protectWeight;
    };
    TSaved Save() const;
    void Load(const TSaved& saved);

    // The pixels marked for removal in the picture in use, from firstColumn and firstRow on.
    TMarkedExtent MarkedExtent(int32_t firstColumn, int32_t firstRow) const;
    // How they lie over its rows and columns.
    TMarkedLines MarkedLines(int32_t firstColumn, int32_t firstRow) const;
    // What the weight at a surface pixel says; Unmarked while the steering is off.
    TMark MarkAt(int32_t row, int32_t column) const;

    // [row][column] as the carver's tables; null while no mask is set.
    // protectWeight keeps a cost through a protected pixel at NoCost or more, which a search
    // never takes. removeWeight is -(2^28 / the longer side): a seam (at most that many pixels)
    // of marked pixels sums to no less than -2^28, so costs stay well inside int32 and a path
    // through a protected pixel still costs more than NoCost - 2^28 (730 million).
    std::unique_ptr<TCarverTable> weights;
    static constexpr int32_t protectWeight = NoCost;
    const int32_t removeWeight;
    // Low enough that a seam through protected pixels only stays below NoCost (on surfaces up
    // to 2562 pixels along a seam): the protection of a picture in which no seam avoids it.
    const int32_t softProtectWeight;

private:
    // Swaps the protection's share of every energy in use from weightCap to toCap.
    void Rebias(TCarverTable& energy, int32_t firstColumn, int32_t firstRow, int32_t toCap);

    const int32_t width;
    const int32_t height;
    TPixelMask protectMask;
    TPixelMask removeMask;
    int32_t weightCap = protectWeight;   // softProtectWeight while a blocked seam is removed
};
