#pragma once
// Every seam removed since the last Reset pass, as its removal traced it, so that a pixel of the
// carved picture can be followed back to where it was loaded and a loaded pixel forward to where
// it is now. Marks painted on a carved picture belong to the loaded picture's pixels (a Reset
// shows them there), and faces found on the loaded picture must reach the carved one.
//
// Coordinates are surface (row, column), row 0 the bottom, as the carver's. A vertical seam at
// column s of row r, taken out with the band at b, moved the pixels b..s-1 of that row one to
// the right and cleared column b; a horizontal seam likewise moved a column's rows up by one.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct TSurfacePoint {
    int32_t row = 0;
    int32_t column = 0;
    bool operator==(const TSurfacePoint&) const = default;
};

class TSeamLog {
public:
    void Clear();
    // The seam just removed: trace has a column for each row (vertical) or a row for each
    // column; band is removedColumns (removedRows) as it was before the removal.
    void Append(bool vertical, int32_t band, std::span<const int32_t> trace);

    int32_t Seams() const { return int32_t(seams.size()); }
    // Where a pixel of the picture in use stood when the picture was loaded.
    TSurfacePoint ToLoaded(TSurfacePoint now) const;
    // Where a loaded pixel stands now; nothing when a seam has taken it out.
    std::optional<TSurfacePoint> FromLoaded(TSurfacePoint loaded) const;

    size_t Bytes() const { return traces.size() * sizeof(int32_t) + seams.size() * sizeof(TSeam); }

private:
    struct TSeam {
        bool vertical;
        int32_t band;
        size_t from;   // its trace in traces
    };
    std::vector<TSeam> seams;
    std::vector<int32_t> traces;
};
