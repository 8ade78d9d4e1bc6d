#pragma once
// The picture's planes (platform/PicturePlanes.h) as the carver carries them: a pristine copy,
// given with SetPlanes, and working planes laid out as the work surface, which the seams' removal
// moves exactly as it moves the pixels. A removed column's values gather at the left and are
// cleared (all bytes 0, as the pixels there are black); a removed row's gather at the bottom of
// the picture, where the surface's row 0 lies. The Reset pass puts the working planes back from
// the pristine copy.
//
// An animation's further frames ride a second time, flattened onto white into 3 bytes a pixel
// as the surface's pixels (FlattenOnWhite), for the energy map to read like the pixels
// (TCarverGrid::frameRows). They are the carver's own: Surface and InUse leave them out.
//
// TSeamCarver owns one and calls it at the Reset pass, for the grid that the removals take, and
// for Undo's copies; the planes never call the carver. The removals themselves
// (RemoveTracedColumnSeam and RemoveTracedRowSeam in carverKernels.h) move the values row by
// row beside the pixels, so that no extra pass over the picture is made; vertical seams the
// working planes owe, and take many at once (OweColumnSeam), while the flattened frames move
// with each.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PicturePlanes.h"

struct TCarverGrid;
struct TPlaneRows;

// Throws Exception unless every plane of planes is width x height, with 1 to 4 samples of 1 or
// 2 bytes, and holds the bytes that takes.
void CheckPlanes(const TPicturePlanes& planes, int32_t width, int32_t height);
// The bytes of the planes' values.
size_t PlaneBytes(const TPicturePlanes& planes);

class TCarverPlanes {
public:
    TCarverPlanes(int32_t width, int32_t height);
    ~TCarverPlanes();

    // The loaded picture's planes, all of the picture's size; empty planes carry nothing. They
    // take effect at the next Reset pass. Throws Exception for a plane of another size or with
    // a layout that no plane has.
    void Set(const TPicturePlanes& planes);
    // The same, sharing planes that nobody changes; null carries nothing.
    void Set(std::shared_ptr<const TPicturePlanes> planes);

    // The working planes as the pristine copy holds them.
    void Fill();
    // The working planes for the removals, nothing while none ride, and the flattened frames
    // for the energy map.
    void RideGrid(TCarverGrid& grid) const;

    // A vertical seam's removal moves half of every row on average, and in a picture whose
    // tables fit in the caches that is most of the seam's cost: a plane's 4 to 8 bytes a pixel
    // moved beside the pixels' 3 and the energies' 4 made such a seam 1.5 to 2 times as long.
    // Nothing reads the working planes during a search, so they owe up to OwedSeams vertical
    // seams and take them all in one pass over each row, which moves every value once, when
    // they are next read (Surface, InUse, Save), before a horizontal seam, or when that many
    // are owed. The flattened frames, which the energy map reads, move with every seam.
    static constexpr int32_t OwedSeams = 32;
    // Leaves the working planes out of grid, for a vertical seam's removal that they will owe.
    void LeaveOut(TCarverGrid& grid) const;
    // The seam just removed from grid without them: its column in each surface row, traced from
    // firstColumn on (TraceColumnSeam).
    void OweColumnSeam(int32_t firstColumn, const int32_t* seamColumns);
    // Moves what the working planes owe.
    void Settle() const;

    // The planes as given, empty ones while none were.
    TPicturePlanes Pristine() const { return pristine ? *pristine : TPicturePlanes{}; }
    // The same without a copy: null while none were given.
    const std::shared_ptr<const TPicturePlanes>& Shared() const { return pristine; }
    // The working planes over the whole surface, bands included.
    const TPicturePlanes& Surface() const
    {
        Settle();
        return working;
    }
    // Their part over the picture in use: columns firstColumn.. and rows above the removed
    // band, rows from the top, with the pristine copy's delays and loop.
    TPicturePlanes InUse(int32_t firstColumn, int32_t removedRows) const;

    // What Undo copies and puts back.
    struct TSaved {
        std::shared_ptr<const TPicturePlanes> pristine;
        TPicturePlanes working;
        std::vector<TCompanionPlane> flatFrames;
        size_t Bytes() const;
    };
    TSaved Save() const;
    void Load(const TSaved& saved);

private:
    // The row tables of the working planes, made again whenever their memory may have moved.
    void PointRows();

    const int32_t width;
    const int32_t height;
    std::shared_ptr<const TPicturePlanes> pristine;   // shared with Undo's copies
    // Mutable, as what they owe is moved when they are read.
    mutable TPicturePlanes working;
    // The vertical seams owed: each one's first column in use, and the column each took out of
    // every row, row by row, OwedSeams entries a row.
    mutable std::vector<int32_t> owedFirst;
    mutable std::vector<int32_t> owedColumns;
    // The further frames flattened, rows from the top as the planes, and their row tables in
    // surface order (row 0 the bottom), one a frame.
    std::vector<TCompanionPlane> flatFrames;
    std::vector<std::vector<const uint8_t*>> flatRows;
    std::vector<const uint8_t* const*> flatTables;
    std::vector<TPlaneRows> rows;
};
