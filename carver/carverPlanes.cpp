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
    owedFirst.clear();
    owedColumns.clear();
    working = Pristine();
    flatFrames.clear();
    for (const TCompanionPlane& frame : working.frames) {
        TCompanionPlane& flat = flatFrames.emplace_back(width, height, 3, 1);
        const uint8_t* rgba = frame.bytes.data();
        uint8_t* bgr = flat.bytes.data();
        for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel, rgba += 4, bgr += 3) {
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

void TCarverPlanes::LeaveOut(TCarverGrid& grid) const
{
    const int32_t workingCount = int32_t(rows.size() - flatFrames.size());   // they come first
    grid.planes = rows.data() + workingCount;
    grid.planeCount = int32_t(flatFrames.size());
}

void TCarverPlanes::OweColumnSeam(int32_t firstColumn, const int32_t* seamColumns)
{
    if (rows.size() == flatFrames.size())
        return;   // no working plane to owe it
    // Row by row, OwedSeams a row, as Settle reads them; a trace into the band takes the first
    // column in use, as RemovePixelInRow clears it.
    const size_t seam = owedFirst.size();
    owedFirst.push_back(firstColumn);
    owedColumns.resize(size_t(height) * OwedSeams);
    for (int32_t row = 0; row < height; ++row)
        owedColumns[size_t(row) * OwedSeams + seam] = std::max(seamColumns[row], firstColumn);
    if (int32_t(owedFirst.size()) == OwedSeams)
        Settle();
}

// Seam k took out, in each row, the value at its column, moved first..column - 1 one column on
// and cleared first, first being the first column of seam 0 plus k. All of them together keep the
// values they leave in their order, packed to the right, and clear the owed columns from
// seam 0's first on: each row's values that were taken out are found where they stood before
// seam 0 (a column at seam k stood one column further left before seam i < k where it was not
// right of seam i's), and the runs between them move once, each by as many columns as were
// taken out right of it.
void TCarverPlanes::Settle() const
{
    const int32_t owed = int32_t(owedFirst.size());
    if (owed == 0)
        return;
    const int32_t workingCount = int32_t(rows.size() - flatFrames.size());
    const int32_t first = owedFirst[0];
    int32_t taken[OwedSeams];
    for (int32_t row = 0; row < height; ++row) {
        const int32_t* const columns = owedColumns.data() + size_t(row) * OwedSeams;
        for (int32_t seam = 0; seam < owed; ++seam) {
            int32_t column = columns[seam];
            for (int32_t before = seam - 1; before >= 0; --before)
                column -= column <= columns[before];
            taken[seam] = column;
        }
        std::sort(taken, taken + owed, [](int32_t a, int32_t b) { return a > b; });
        for (int32_t plane = 0; plane < workingCount; ++plane) {
            const TPlaneRows& planeRows = rows[size_t(plane)];
            uint8_t* const line = planeRows.Row(row);
            const size_t pixel = planeRows.pixelBytes;
            // From the right: run k lies between the k-th and the (k + 1)-th column taken out
            // and moves k columns on, into columns no run further left reads.
            for (int32_t k = 1; k <= owed; ++k) {
                const int32_t runFirst = k < owed ? taken[k] + 1 : first;
                const int32_t runEnd = taken[k - 1];   // one past the run
                if (runEnd > runFirst)
                    std::memmove(line + pixel * size_t(runFirst + k), line + pixel * size_t(runFirst),
                                 pixel * size_t(runEnd - runFirst));
            }
            std::memset(line + pixel * size_t(first), 0, pixel * size_t(owed));
        }
    }
    owedFirst.clear();
    owedColumns.clear();
}

TPicturePlanes TCarverPlanes::InUse(int32_t firstColumn, int32_t removedRows) const
{
    Settle();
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
    Settle();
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

void TCarverPlanes::Load(const TSaved& saved)
{
    owedFirst.clear();
    owedColumns.clear();
    pristine = saved.pristine;
    working = saved.working;
    flatFrames = saved.flatFrames;
    PointRows();
}
