#pragma once
// Resize: the loaded picture carved to a width and height in pixels, smaller or larger, by the
// carving library (carving/), the very steps seamcarve takes for `seamcarve LOADED OUT --width W
// --height H` with the window's marks as its --protect and --remove masks and the energy in use
// as its --energy. With pixels marked for removal the object is taken out first, as --remove
// does, and the size is reached from what is left; "Remove object" with "Keep size" is that, to the size before the removal.
//
// The carving runs off the GUI thread as a background job (BackgroundJob.h; a photograph takes
// seconds to minutes), on a carver and a copy of the picture of its own, so that the window's
// carver and view stay as they are until the result is handed over on the GUI thread. A result that takes seams out alone is the
// carver's state at those counts, for the window's carver to take over; one that needed seams
// inserted is a new picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "carver/pixelMasks.h"
#include "carver/seamCarver.h"
#include "carving/carveOrder.h"
#include "platform/BackgroundJob.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"

struct TCarverSnapshot;

// What to carve: the picture as loaded, its marks (each the picture's size, or empty), the
// energy, the size wanted, and the file it came from, which messages name; planes are the
// picture's (PicturePlanes.h), null or empty for a picture that has none.
struct TResizeOrder {
    std::shared_ptr<const TIEBitmap> picture;
    std::shared_ptr<const TPicturePlanes> planes;
    TPixelMask protect;
    TPixelMask remove;
    TEnergyKind energy = TEnergyKind::Gradient;
    int32_t width = 0;
    int32_t height = 0;
    std::string fileName;
    // The warp (warp/Warp.h) instead of seams: its result is a new picture at any size, as
    // seamcarve's --method warp writes it.
    TResizeMethod method = TResizeMethod::Carve;
    // Called on the carve's thread after each seam it takes out, once the job has taken note of
    // how far it has got: where a test holds a resize at a seam it chose (SeamGate.h).
    std::function<void(const TCarveProgress&)> afterSeam;
};

// What came of it: carved (the carver after its seams, removedColumns and removedRows the
// counts, its planes riding them) when no seam had to be inserted, else enlarged, with the
// planes grown with it and the marks that followed its seams (TMark values, each inserted pixel
// with the mark of the pixel it was made from; empty for none, and after a warp).
struct TResized {
    std::shared_ptr<const TCarverSnapshot> carved;
    std::optional<TIEBitmap> enlarged;
    TPicturePlanes enlargedPlanes;
    TPixelMask enlargedMarks;
};

// Throws Exception, with a message a user can act on, for a size below 1 pixel or one that does
// not fit in this machine's memory with the picture's planes (a picture the window could not
// carve; planes null or empty for none), before any memory is taken for it.
void CheckResizeFits(int32_t width, int32_t height, const TPicturePlanes* planes);

// The carve itself, on the calling thread. progress hears every seam taken out, of the object
// and of the size (carveOrder.h's TCarveProgress). Throws Exception: the size refused, the object that cannot be removed, the memory
// that ran out.
TResized ResizePicture(const TResizeOrder& order,
                       const std::function<void(const TCarveProgress&)>& progress = {});

// ResizePicture as a background job, started when the object is made. Finished is raised on
// the thread that made the object, from its event loop, once the carve has ended, well or not;
// Take then hands the result over, or throws what the carve threw. Destroying the object waits
// for the carve to end, which Cancel (and the destructor) cut short at the next seam taken out;
// whoever drops a resize under way without waiting keeps the object until Finished.
class TResizeJob : public TBackgroundJob {
    Q_OBJECT

public:
    TResizeJob(TResizeOrder order, QObject* parent);
    ~TResizeJob() override;

    const TResizeOrder order;
    // Only after Finished, once, on the thread that made the object.
    TResized Take();
    // The seams taken out so far, as the carve last told them: none before the first (and
    // none at all for a warp, which takes no seam).
    TCarveProgress Seams() const;

private:
    TResized result;
    mutable std::mutex seamsLock;
    TCarveProgress seams;
};
