#include "objectRemoval.h"

#include <algorithm>
#include <cstdint>

#include "carver/seamCarver.h"
#include "platform/Exception.h"

void RemoveObject(TSeamCarver& carver, const std::string& maskName,
                  const std::function<void(const TCarveProgress&)>& progress)
{
    TMarkedExtent extent = carver.MarkedExtent();
    const std::string object = "The object that \"" + maskName + "\" marks";
    if (extent.pixels == 0)
        throw Exception(object + " is empty: every pixel of the mask is black.");
    const bool columns = ObjectRemovalDirection(extent) == TSeamDirection::Columns;
    const std::string cannot = object + " cannot be removed without removing the whole picture.";
    const TCarverState loaded = carver.State();
    if (int64_t(extent.pixels) == int64_t(loaded.columns) * loaded.rows)
        throw Exception(cannot);
    const int64_t total = columns ? extent.columns : extent.rows;
    int64_t done = 0;
    while (extent.pixels > 0) {
        const TCarverState state = carver.State();
        if (columns ? state.columns == 1 : state.rows == 1)
            throw Exception(cannot);
        if (columns)
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
        ++done;
        if (progress)
            progress({TCarveStage::Object, std::min(done, total), total});
        extent = carver.MarkedExtent();
    }
}
