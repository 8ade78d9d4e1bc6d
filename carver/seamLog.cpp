#include "seamLog.h"

#include <algorithm>

void TSeamLog::Clear()
{
    seams.clear();
    traces.clear();
}

void TSeamLog::Append(bool vertical, int32_t band, std::span<const int32_t> trace)
{
    seams.push_back({vertical, band, traces.size()});
    // A trace may run through the removed band, where the removal takes the first pixel in use
    // instead: the log keeps the pixel that went.
    for (const int32_t at : trace)
        traces.push_back(std::max(at, band));
}

TSurfacePoint TSeamLog::ToLoaded(TSurfacePoint now) const
{
    for (auto seam = seams.rbegin(); seam != seams.rend(); ++seam) {
        // The pixels between the band and the seam came from one place nearer the band.
        if (seam->vertical) {
            if (now.column <= traces[seam->from + size_t(now.row)])
                --now.column;
        } else if (now.row <= traces[seam->from + size_t(now.column)]) {
            --now.row;
        }
    }
    return now;
}

std::optional<TSurfacePoint> TSeamLog::FromLoaded(TSurfacePoint loaded) const
{
    for (const TSeam& seam : seams) {
        int32_t& along = seam.vertical ? loaded.column : loaded.row;
        const int32_t at = traces[seam.from + size_t(seam.vertical ? loaded.row : loaded.column)];
        // In the band already, or taken out by this seam: no longer in the picture.
        if (along < seam.band || along == at)
            return std::nullopt;
        if (along < at)
            ++along;
    }
    return loaded;
}
