/*
 * Carries further picture planes beside the carver's surface. Set checks them and keeps an
 * unchanging copy, Fill makes the working planes from it and flattens the animation frames, and
 * PointRows then builds the raw row pointers that RideGrid lends to a grid. Those pointers lead
 * into this object's own buffers, so Fill and Load both end in PointRows, and a grid taken before
 * either must be taken again. Save leaves the pointers out for the same reason.
 */
#include "carverPlanes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "carver/carverKernels.h"
#include "platform/Exception.h"

namespace {
void Check(const TCompanionPlane& plane, const char* name, int32_t width, int32_t height)
{
    const std::string which = std::string("The picture's ") + name;
    if (plane.width != width || plane.height != height)
        throw Exception(which + " is " + std::to_string(plane.width) + " x " +
                        std::to_string(plane.height) + " pixels, but the picture is " +
                        std::to_string(width) + " x " + std::to_string(height) + ".");
    if (plane.samples < 1 || plane.samples > 4 || (plane.sampleBytes != 1 && plane.sampleBytes != 2))
        throw Exception(which + " has " + std::to_string(plane.samples) + " samples of " +
                        std::to_string(plane.sampleBytes) +
                        " bytes a pixel; a plane has 1 to 4 samples of 1 or 2 bytes.");
    // RowBytes rests on the samples and their bytes, so this comes after their check. The height
    // is widened first, which makes the product one in size_t.
    if (plane.bytes.size() != size_t(height) * plane.RowBytes())
        throw Exception(which + " holds " + std::to_string(plane.bytes.size()) +
                        " bytes, not the " + std::to_string(size_t(height) * plane.RowBytes()) +
                        " its size and samples take.");
}
}  // namespace

void CheckPlanes(const TPicturePlanes& planes, int32_t width, int32_t height)
{
    if (planes.HasFull())
        Check(planes.full, "full-depth plane", width, height);
    for (const TCompanionPlane& frame : planes.frames)
        Check(frame, "animation frame", width, height);
}

size_t PlaneBytes(const TPicturePlanes& planes)
{
    size_t bytes = planes.full.bytes.size();
    for (const TCompanionPlane& frame : planes.frames)
        bytes += frame.bytes.size();
    return bytes;
}

TCarverPlanes::TCarverPlanes(int32_t width, int32_t height) : width(width), height(height) {}

TCarverPlanes::~TCarverPlanes() = default;

void TCarverPlanes::Set(const TPicturePlanes& planes)
{
    // The check runs before the assignment, so planes that throw leave the former ones in place.
    CheckPlanes(planes, width, height);
    pristine = planes.Empty() ? nullptr : std::make_shared<const TPicturePlanes>(planes);
}

void TCarverPlanes::Set(std::shared_ptr<const TPicturePlanes> planes)
{
    if (planes)
        CheckPlanes(*planes, width, height);
    pristine = planes && !planes->Empty() ? std::move(planes) : nullptr;
}

void TCarverPlanes::Fill()
{
    // A copy, since the removals shift the working values in place and the next Fill needs the
    // pristine ones unmoved.
    working = Pristine();
    flatFrames.clear();
    for (const TCompanionPlane& frame : working.frames) {
        TCompanionPlane& flat = flatFrames.emplace_back(width, height, 3, 1);
        const uint8_t* rgba = frame.bytes.data();
        uint8_t* bgr = flat.bytes.data();
        for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel, rgba += 4, bgr += 3) {
            // The frame is read as red, green, blue, alpha and the surface's order is blue, green,
            // red, so the first and third change places.
            bgr[0] = FlattenOnWhite(rgba[2], rgba[3]);
            bgr[1] = FlattenOnWhite(rgba[1], rgba[3]);
            bgr[2] = FlattenOnWhite(rgba[0], rgba[3]);
        }
    }
    PointRows();
}

void TCarverPlanes::PointRows()
{
    rows.clear();
    const auto ride = [&](TCompanionPlane& plane) {
        // Planes run from the top and the surface from the bottom, so a plane's last row is handed
        // over as row 0: with 4 rows, Row(3).
        rows.push_back({plane.Row(height - 1), plane.RowBytes(), plane.PixelBytes()});
    };
    for (TCompanionPlane* plane : working.All())
        ride(*plane);
    flatRows.clear();
    flatTables.clear();
    for (TCompanionPlane& flat : flatFrames) {
        ride(flat);
        std::vector<const uint8_t*>& table = flatRows.emplace_back(size_t(height));
        for (int32_t row = 0; row < height; ++row)
            table[size_t(row)] = flat.Row(height - 1 - row);
        // The pointer stays good while flatRows grows, because moving a vector keeps its buffer.
        flatTables.push_back(table.data());
    }
}

void TCarverPlanes::RideGrid(TCarverGrid& grid) const
{
    grid.planes = rows.data();
    grid.planeCount = int32_t(rows.size());
    grid.frameRows = flatTables.data();
    // The surface's own pixels count as the first frame: two further frames give a count of 3 with
    // two entries in frameRows.
    grid.frameCount = 1 + int32_t(flatTables.size());
}

TPicturePlanes TCarverPlanes::InUse(int32_t firstColumn, int32_t removedRows) const
{
    TPicturePlanes inUse;
    inUse.delays = working.delays;
    inUse.loop = working.loop;
    const auto part = [&](const TCompanionPlane& plane) {
        TCompanionPlane copy(width - firstColumn, height - removedRows, plane.samples,
                             plane.sampleBytes);
        const size_t skipped = size_t(firstColumn) * plane.PixelBytes();
        for (int32_t row = 0; row < copy.height; ++row)   // rows from the top: the band is below
            std::memcpy(copy.Row(row), plane.Row(row) + skipped, copy.RowBytes());
        return copy;
    };
    if (working.HasFull())
        inUse.full = part(working.full);
    for (const TCompanionPlane& frame : working.frames)
        inUse.frames.push_back(part(frame));
    return inUse;
}

TCarverPlanes::TSaved TCarverPlanes::Save() const
{
    return {pristine, working, flatFrames};
}

size_t TCarverPlanes::TSaved::Bytes() const
{
    // The pristine planes are left out, being shared with the carver rather than copied.
    size_t bytes = PlaneBytes(working);
    for (const TCompanionPlane& flat : flatFrames)
        bytes += flat.bytes.size();
    return bytes;
}

// Sizes are not checked here; TSeamCarver::Restore refuses a snapshot of another size before it
// calls this.
void TCarverPlanes::Load(const TSaved& saved)
{
    pristine = saved.pristine;
    working = saved.working;
    flatFrames = saved.flatFrames;
    PointRows();
}
