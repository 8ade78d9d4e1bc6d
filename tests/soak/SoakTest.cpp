// A long random session against the real window, offscreen, with the real worker: every control
// and key a person can use, at random, often while the worker carves. Slider moves forward and
// back by keys, page steps, drags and direct settings; Reset; loads of other pictures, loads
// replaced by loads before they end, and files that cannot be read; strokes of both brushes and
// erasing strokes, "Clear marks", "Remove object" plain and with "Keep size" down, "Protect
// faces"; Save; runs of Undo and Redo; Resize smaller and larger through its dialog; the
// forward energy switch; Escape.
//
// What is checked is the protocol, not the slider arithmetic. The test keeps its own log of the
// requests the window queues: it listens to the sliders' change notifications ahead of the
// window's handlers and applies the handlers' rule (a position below the last one queues
// nothing, anything else queues the difference) to its own last positions, so the log does
// not take lastX or lastY on trust. It also notes, at every refresh the worker asks for, how
// many columns and rows the carver has removed: one request is served between two refreshes,
// so these notes give the order in which the worker took the seams out.
//
// The reference. Between two steps that are not slider moves (a stretch), the window's carver
// must be a plain carver that is never started, driven directly through the same seams in the
// order served. Where a stretch starts, that plain carver is made as follows, the simplest
// exact reference for each step:
//  - Load and Reset, and strokes, "Clear marks" and "Protect faces" on a picture not carved:
//    a fresh carver of the picture that Reset returns to, with the window's marks as its masks
//    and the energy chosen, after its Reset pass (the picture itself is checked right away);
//  - the forward energy switch: the same, with the seams taken so far carved again, columns
//    first, then rows (the view is checked against it once the worker is idle);
//  - Resize, "Remove object" keeping the size: the view's picture in use is checked against
//    seamcarve's carving (CarvePicture) of the picture Reset returns to, with the window's
//    marks and energy, at the size asked for; then, as after the steps below, a copy of the
//    window's carver (a snapshot, put into a carver never started) goes on from there;
//  - "Remove object": the plain carver of the stretch before, driven by as many seams in the
//    direction the removal took, must give the view; no pixel marked for removal is left
//    (unless the box says that the object cannot be removed whole, the slider at its end);
//  - Undo and Redo: the state recorded at the last quiet point at that depth of the history
//    (the view's pixels, the sliders' positions and ends, the positions handed over, the
//    picture's size, the marks and the energy) must come back exactly;
//  - Escape: the sliders show what the carver removed, and the plain carver of the stretch,
//    driven through the seams served and then through the rest of the request under way (one
//    direction only), gives the view.
// Strokes, "Clear marks" and "Protect faces" on a carved picture keep the carve and change
// only how the next seams steer, even while the worker carves: the test holds the carver's
// lock across the click or the stroke, notes how many seams were out and takes a snapshot. In
// the replay the plain carver reaches that count with the same pixels as the snapshot, and
// then goes on as the snapshot (the steering by the new marks is WindowUndoTest's business).
//
// At every quiet point (worker idle, so no request pending and its last refresh shown):
//  - every request logged in the stretch got exactly one refresh, the column and row counts
//    served match the logged ones in order, and nothing was served twice;
//  - the view's bitmap equals, pixel for pixel, the plain carver driven through the seams in
//    the order served, and the view shows that bitmap (its snapshot is the last refresh's);
//  - every file saved in the stretch, read back, equals the plain carver's picture in use when
//    it had the seams the file shows as removed: a Save during a long request writes a whole
//    number of seams, which the replay passes one seam at a time;
//  - the state is recorded for Undo at the history's depth.
// After every Reset, before the worker's Reset pass may have run, the view holds the picture
// Reset returns to, and once the pass has run it still does.
//
// A snapshot put back (Undo, Redo, Resize) or requests stopped (Escape) leave the worker idle at
// once, while the refresh of a batch that had just ended may still wait for the GUI thread; a
// request of no seams (a slider notification without movement) is served after it, so the
// next stretch opens once that one is served.
//
// Memory: after every load (a replaced one gone too) the process's resident memory and the
// allocator's bytes in use are noted; neither may grow from one round of loads to the next
// (under a sanitizer, whose own records fill most of the resident memory, the bytes in use).
// The session runs with one malloc arena, so that the threads that come and go (workers,
// reads, resizes) reuse each other's freed memory and the allocator's count covers them all.
//
// SOAK_STEPS sets the number of steps (a short session by default, shorter still under a
// sanitizer), SOAK_SECONDS a duration instead, SOAK_SEED the random seed; scripts/soak.sh runs
// the long session under ThreadSanitizer and AddressSanitizer.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime answers this (declared in their allocator_interface.h, which GCC's
// packages do not install).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/WindowHarness.h"
#include "platform/OpenImageEnDialog.h"
#include "platform/PictureLoad.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "platform/SaveImageEnDialog.h"
#include "support/FacePicture.h"
#include "support/Pictures.h"
#include "carving/carvePicture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
// Freed memory waits in AddressSanitizer's quarantine, where a use after free is still caught,
// before it is reused: 16 MB rather than the default 256 MB keeps the long session small and
// still holds the last few pictures.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// glibc keeps up to seven freed blocks of each small size in a cache of every thread, and its
// count of the bytes in use (mallinfo2) counts them as in use: over a few hundred loads the
// caches of the threads that stay (the GUI's, libvips' and Qt's pools) fill up by a megabyte or
// two, which reads as growth. The caches can only be turned off as the process starts, so the
// program starts itself again with them off, before anything else has run; if that fails it
// goes on with them.
const bool threadCachesOff = [] {
    static constexpr char off[] = "glibc.malloc.tcache_count=0";
    const char* const tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, off))
        return true;
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(commandLine, word, '\0');)
        words.push_back(word);
    if (words.empty())
        return false;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string value = tunables && *tunables ? std::string(tunables) + ":" + off : off;
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    execv("/proc/self/exe", argv.data());
    return false;
}();
#endif

int64_t EnvironmentNumber(const char* name, int64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes that the allocator has handed out and not had back, big blocks included: the C
// library's, or the sanitizer's, which brings an allocator of its own (and reports nothing
// through mallinfo2).
int64_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return int64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = mallinfo2();
    return int64_t(heap.uordblks) + int64_t(heap.hblkhd);
#endif
}

// The pictures the session loads in turn: a name and what writes the file. Pictures of several
// sizes and shapes, one large enough for a carver left behind by a load to show in the
// process's memory, one with faces for "Protect faces", one with transparency and an animation
// of three frames, whose planes the window carries and whose frames choose the seams together.
struct SoakPicture {
    const char* name;
    std::function<std::string(PictureFolder&, const QString& name, uint32_t seed)> write;
};

SoakPicture Flat(const char* name, int32_t width, int32_t height)
{
    return {name, [width, height](PictureFolder& folder, const QString& file, uint32_t seed) {
                return folder.Save(RandomFlatPicture(width, height, seed), file);
            }};
}

// A picture carrying planes that the window keeps (PlanesOfPixels): transparency, or further
// frames, which differ from the first and so take part in choosing the seams.
SoakPicture WithPlanes(const char* name, int32_t width, int32_t height, int32_t frames)
{
    return {name, [=](PictureFolder& folder, const QString& file, uint32_t seed) {
                const TIEBitmap picture = RandomFlatPicture(width, height, seed);
                const TPicturePlanes planes = PlanesOfPixels(picture, false, frames);
                const std::string path = folder.PathOf(file);
                WritePicture(picture, path, 0, 0, -1, -1, {}, &planes);
                return path;
            }};
}

const SoakPicture soakPictures[] = {
    Flat("flat-96x72.png", 96, 72),
    Flat("flat-60x110.png", 60, 110),
    Flat("flat-140x40.png", 140, 40),
    Flat("flat-33x33.png", 33, 33),
    Flat("flat-120x90.png", 120, 90),
    WithPlanes("transparent-80x60.png", 80, 60, 0),
    WithPlanes("animated-64x48.gif", 64, 48, 2),
    Flat("flat-320x240.png", 320, 240),
    {"faces.png",
     [](PictureFolder& folder, const QString& file, uint32_t) {
         return folder.Save(FacePicture(80, 2), file);
     }},
};

// The part of a surface's rows (surface row 0 first) that lies at left, top (rows from the top)
// and is width x height, surface row 0 first as well.
PixelRows PartOf(const PixelRows& surface, int32_t left, int32_t top, int32_t width,
                 int32_t height)
{
    const int32_t surfaceHeight = int32_t(surface.size());
    PixelRows part;
    for (int32_t row = surfaceHeight - top - height; row < surfaceHeight - top; ++row)
        part.emplace_back(surface[size_t(row)].begin() + left,
                          surface[size_t(row)].begin() + left + width);
    return part;
}

// The picture in use of a carver's surface: the removed columns lie at the left, the removed
// rows at the bottom.
PixelRows InUse(const TSeamCarver& carver, const TIEBitmap& surface)
{
    return PartOf(RowsOf(surface), carver.removedColumns, 0, carver.width - carver.removedColumns,
                  carver.height - carver.removedRows);
}

TEnergyKind EnergyOf(const TForm1& form)
{
    return form.ForwardButton->isChecked() ? TEnergyKind::Forward : TEnergyKind::Gradient;
}

// seamcarve's carving of picture to width x height with the marks as its masks and the energy:
// the picture in use, or nothing when it refuses.
std::optional<PixelRows> ResizedByTheTool(const TIEBitmap& picture,
                                          const TPicturePlanes* pictureAlso,
                                          const TPictureMarks& marks, TEnergyKind energy,
                                          int32_t width, int32_t height)
{
    TCarveOrder order;
    order.pictureName = "soak";
    order.width = width;
    order.height = height;
    order.energy = energy;
    order.protect = marks.Mask(Protected);
    const TPixelMask remove = marks.Mask(Removed);
    if (!remove.marks.empty())
        order.remove = TNamedMask{"the Remove brush", remove};
    TIEBitmap work(picture);
    try {
        TPicturePlanes planes = pictureAlso ? *pictureAlso : TPicturePlanes{};
        const TCarved carved = CarvePicture(work, order, {}, &planes);
        const TCarvedPart part = CarvedPart(carved, work, false);
        return PartOf(RowsOf(part.bitmap), part.left, part.top, part.width, part.height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The seams removed up to one refresh, as the carver counted them.
struct Served {
    int32_t columns;
    int32_t rows;
    bool operator==(const Served&) const = default;
};

struct Request {
    bool columns;
    int32_t count;
};

// What an Undo or a Redo must bring back exactly.
struct Shown {
    PixelRows view;
    int32_t positionX, positionY, maxX, maxY, lastX, lastY, width, height;
    std::vector<uint8_t> protect, remove;
    bool forward;
};

// A stroke or a mark tool on a carved picture: the seams out at that moment, and the carver
// just after it.
struct Checkpoint {
    Served at;
    std::shared_ptr<const TCarverSnapshot> state;
};

// A file saved in the stretch, and the seams it shows as removed.
struct SavedFile {
    std::string path;
    Served at;
};

class SoakSession {
public:
    explicit SoakSession(uint32_t seed) : random(seed)
    {
        // One arena for every thread: the workers, reads and resizes come and go, each a new
        // thread, and memory freed in an arena of its own would stay there as noise. In one
        // arena the next one reuses it, and the allocator's count below covers them all.
        mallopt(M_ARENA_MAX, 1);
        uint32_t pictureSeed = seed;
        for (const SoakPicture& picture : soakPictures) {
            pictures.push_back(picture.write(folder, picture.name, ++pictureSeed));
            pristine.push_back(RowsOf(ReadPicture(pictures.back())));
        }
        damaged = folder.Write(QByteArray("\x89PNG\r\n\x1a\nnot really", 18), "damaged.png");

        form->show();
        ok = QTest::qWaitForWindowActive(form.get());
        // Connected before any Load, so ahead of the window's handlers, which are attached on
        // every Load and Reset.
        QObject::connect(form->trackX, &TTrackBar::OnChange, form.get(),
                         [this] { SliderChanged(*form->trackX, modelX, true); });
        QObject::connect(form->trackY, &TTrackBar::OnChange, form.get(),
                         [this] { SliderChanged(*form->trackY, modelY, false); });
        QObject::connect(form->PaintView, &TImageEnVect::Updated, form.get(),
                         [this] { ViewUpdated(); });
    }

    bool ok = false;
    size_t PictureCount() const { return pictures.size(); }
    int64_t steps = 0;
    int64_t requests = 0;
    int64_t refreshes = 0;
    int64_t staleRefreshes = 0;
    int64_t loads = 0;
    int64_t failedLoads = 0;
    int64_t replacedLoads = 0;
    int64_t resets = 0;
    int64_t quietPoints = 0;
    int64_t savesCompared = 0;
    int64_t undosChecked = 0;
    int64_t redosChecked = 0;
    int64_t resizes = 0;
    int64_t resizesRefused = 0;
    int64_t strokes = 0;
    int64_t clears = 0;
    int64_t removes = 0;
    int64_t faceSearches = 0;
    int64_t facesFound = 0;
    int64_t removesKeepingSize = 0;
    int64_t resizesLarger = 0;
    int64_t energySwitches = 0;
    int64_t escapes = 0;
    int64_t checkpoints = 0;
    std::vector<int64_t> residentAfterLoad;
    std::vector<int64_t> heapAfterLoad;

    // The last actions taken, for the message of a failure.
    std::string Trail() const
    {
        std::string text;
        for (const std::string& action : trail)
            text += (text.empty() ? "" : ", ") + action;
        return text;
    }

    // One random action and, now and then, a quiet point.
    testing::AssertionResult Step()
    {
        ++steps;
        if (!form->Document().Carver())
            return Load();
        const int choice = Below(100);
        testing::AssertionResult result = testing::AssertionSuccess();
        if (choice < 32) {
            KeyStep();
        } else if (choice < 46) {
            SetDirectly();
        } else if (choice < 54) {
            Drag();
        } else if (choice < 57) {
            result = Reset();
        } else if (choice < 59) {
            result = Load();
        } else if (choice < 60) {
            result = FailedLoad();
        } else if (choice < 66) {
            result = WhileCarving();
        } else if (choice < 72) {
            result = Stroke();
        } else if (choice < 73) {
            result = MarkTool(*form->ClearMarksButton, clears);
        } else if (choice < 75) {
            result = RemoveObject();
        } else if (choice < 76) {
            result = MarkTool(*form->ProtectFacesButton, faceSearches);
        } else if (choice < 79) {
            result = Save();
        } else if (choice < 84) {
            result = UndoRun();
        } else if (choice < 86) {
            result = Resize();
        } else if (choice < 87) {
            result = SwitchEnergy();
        } else if (choice < 88) {
            Note("KeepSize");
            form->KeepSizeButton->click();
        } else if (choice < 89) {
            result = Escape();
        } else {
            KeyStep();
        }
        if (!result)
            return result;
        // Give the worker's refreshes a chance now and then, so that requests arrive both
        // while it waits for the GUI thread and while it carves.
        const int pace = Below(10);
        if (pace < 3) {
            QCoreApplication::processEvents();
        } else if (pace < 4) {
            const int64_t seen = refreshes;
            if (!QTest::qWaitFor(
                    [&] { return refreshes > seen || WorkerIdle(*form->Document().Carver()); },
                    60000))
                return testing::AssertionFailure() << "no refresh came and the worker never "
                                                      "went idle";
        }
        if (Below(12) == 0)
            return QuietPoint();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult QuietPoint()
    {
        Note("QuietPoint");
        if (!QTest::qWaitFor([&] { return WorkerIdle(*form->Document().Carver()); }, 120000))
            return testing::AssertionFailure() << "the worker never went idle";
        ++quietPoints;
        TSeamCarver& carver = *form->Document().Carver();
        int32_t loggedColumns = base.columns;
        int32_t loggedRows = base.rows;
        std::vector<int32_t> columnCounts;
        std::vector<int32_t> rowCounts;
        for (const Request& request : log) {
            (request.columns ? loggedColumns : loggedRows) += request.count;
            if (request.count > 0)
                (request.columns ? columnCounts : rowCounts).push_back(request.count);
        }
        // The window's own record agrees with the log and with its sliders.
        if (form->Document().ColumnsAsked() != loggedColumns ||
            form->trackX->GetPosition() != loggedColumns ||
            form->Document().RowsAsked() != loggedRows || form->trackY->GetPosition() != loggedRows)
            return testing::AssertionFailure()
                   << "logged " << loggedColumns << " columns and " << loggedRows
                   << " rows; the window has lastX " << form->Document().ColumnsAsked()
                   << ", trackX " << form->trackX->GetPosition() << ", lastY "
                   << form->Document().RowsAsked() << ", trackY " << form->trackY->GetPosition();
        // One refresh for each request, none more.
        if (served.size() != log.size())
        {
            auto failure = testing::AssertionFailure();
            failure << log.size() << " requests were queued in the stretch, but " << served.size()
                    << " were served: queued";
            for (const Request& request : log)
                failure << " " << request.count << (request.columns ? " columns," : " rows,");
            failure << " served from " << base.columns << ", " << base.rows << " to";
            for (const Served& now : served)
                failure << " " << now.columns << ", " << now.rows << ";";
            return failure;
        }
        // The seams of each refresh belong to one direction, and the counts served are the
        // counts queued, in order.
        std::vector<int32_t> servedColumns;
        std::vector<int32_t> servedRows;
        Served previous = base;
        for (const Served& now : served) {
            const int32_t columns = now.columns - previous.columns;
            const int32_t rows = now.rows - previous.rows;
            if (columns < 0 || rows < 0 || (columns > 0 && rows > 0))
                return testing::AssertionFailure()
                       << "one refresh came after " << columns << " columns and " << rows
                       << " rows";
            if (columns > 0)
                servedColumns.push_back(columns);
            if (rows > 0)
                servedRows.push_back(rows);
            previous = now;
        }
        if (servedColumns != columnCounts || servedRows != rowCounts)
            return testing::AssertionFailure() << "the counts served differ from those queued";
        {
            TLockHold hold(carver);
            if (carver.removedColumns != loggedColumns || carver.removedRows != loggedRows ||
                carver.columnRequestCount != 0 || carver.rowRequestCount != 0)
                return testing::AssertionFailure()
                       << "the carver removed " << carver.removedColumns << " columns and "
                       << carver.removedRows << " rows and holds " << carver.columnRequestCount
                       << " and " << carver.rowRequestCount << " requests";
        }
        if (const auto replay = ReplayServed(Served{loggedColumns, loggedRows}); !replay)
            return replay;
        if (const auto same = ViewIsTheReference(); !same)
            return testing::AssertionFailure() << "after " << served.size()
                                               << " requests: " << same.message();
        RecordShown();
        return testing::AssertionSuccess();
    }

private:
    PictureFolder folder;
    std::vector<std::string> pictures;
    std::vector<PixelRows> pristine;   // each picture's pixels, as read back
    std::string damaged;
    TestApplication app;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    std::mt19937 random;
    size_t nextPicture = 0;
    int64_t savedFiles = 0;

    // The log of the stretch, and what the worker's refreshes showed.
    bool listening = false;   // the window's handlers are attached and the log is open
    int32_t modelX = 0;       // the positions already handed over, by the log's own reckoning
    int32_t modelY = 0;
    Served base{0, 0};        // the seams out where the stretch began
    std::vector<Request> log;
    std::vector<Served> served;
    std::unique_ptr<SuspendedCarver> reference;
    size_t replayed = 0;
    std::vector<Checkpoint> marked;   // strokes and mark tools on the carved picture
    std::vector<SavedFile> saved;
    // The state at the last quiet point at each depth of the history, for Undo and Redo.
    std::map<int32_t, Shown> shownAt;

    std::deque<std::string> trail;

    void Note(std::string action)
    {
        trail.push_back(std::move(action));
        if (trail.size() > 16)
            trail.pop_front();
    }

    int Below(int bound) { return int(random() % uint32_t(bound)); }
    int32_t Depth() const { return form->Document().UndoSteps(); }
    bool Active() const { return QApplication::activeWindow() == form.get(); }

    // The handlers' rule, applied to the log's own last positions.
    void SliderChanged(const TTrackBar& slider, int32_t& last, bool columns)
    {
        if (!listening)
            return;
        const int32_t position = slider.GetPosition();
        if (position < last)
            return;   // the window sets it back; that notification queues 0
        log.push_back({columns, position - last});
        ++requests;
        last = position;
    }

    void ViewUpdated()
    {
        if (!listening || !form->Document().Carver())
            return;
        TSeamCarver& carver = *form->Document().Carver();
        TLockHold hold(carver);
        // A refresh that a Reset overtook belongs to requests the Reset dropped.
        if (carver.mode.load() == TSeamCarver::Reset) {
            ++staleRefreshes;
            return;
        }
        ++refreshes;
        served.push_back({carver.removedColumns, carver.removedRows});
    }

    // A new stretch: its log begins empty at the window's positions, with reference made.
    void OpenStretch(std::unique_ptr<SuspendedCarver> made)
    {
        reference = std::move(made);
        log.clear();
        served.clear();
        marked.clear();
        replayed = 0;
        base = {reference->carver->removedColumns, reference->carver->removedRows};
        modelX = form->Document().ColumnsAsked();
        modelY = form->Document().RowsAsked();
        listening = true;
    }

    // A fresh carver of the picture Reset returns to, with the window's marks and energy, after
    // its Reset pass: what the window's carver is after a Load or a Reset.
    std::unique_ptr<SuspendedCarver> FromThePicture() const
    {
        auto made = std::make_unique<SuspendedCarver>(*form->Document().Pristine());
        made->carver->SetEnergy(EnergyOf(*form));
        if (form->Document().Planes())
            made->carver->SetPlanes(*form->Document().Planes());
        if (form->Document().Marks().Any(Protected) || form->Document().Marks().Any(Removed))
            made->carver->SetMasks(form->Document().Marks().Mask(Protected),
                                   form->Document().Marks().Mask(Removed));
        made->carver->ResetPass();
        return made;
    }

    // A carver never started that is what the window's carver is now.
    std::unique_ptr<SuspendedCarver> AsTheWindowsCarver(const TCarverSnapshot& state) const
    {
        auto made = std::make_unique<SuspendedCarver>(*form->Document().Pristine());
        made->carver->Restore(state);
        return made;
    }

    // After a step whose result has been checked already: once the worker is idle, the
    // carver's counts are the sliders', and a copy of it begins the next stretch.
    testing::AssertionResult GoOnFromTheWindow()
    {
        if (!Drained())
            return testing::AssertionFailure() << "the worker never went idle";
        if (const auto same = SlidersShowTheCarver(); !same)
            return same;
        OpenStretch(AsTheWindowsCarver(*form->Document().Carver()->Snapshot()));
        RecordShown();
        return testing::AssertionSuccess();
    }

    // Idle, and no refresh left over. A snapshot put back (Undo, Redo, Resize) or requests
    // stopped (Escape) leave the worker idle at once, but a batch that had ended may still have
    // its refresh waiting for the GUI thread, and it comes after the step: one request of no
    // seams, a slider notification without movement, comes after that refresh.
    bool Drained()
    {
        listening = false;
        if (!WaitForWorker(*form))
            return false;
        form->trackXChange();
        return WaitForWorker(*form);
    }

    testing::AssertionResult SlidersShowTheCarver()
    {
        TLockHold hold(*form->Document().Carver());
        const TSeamCarver& carver = *form->Document().Carver();
        if (carver.removedColumns != form->Document().ColumnsAsked() ||
            carver.removedRows != form->Document().RowsAsked() ||
            form->trackX->GetPosition() != form->Document().ColumnsAsked() ||
            form->trackY->GetPosition() != form->Document().RowsAsked())
            return testing::AssertionFailure()
                   << "the carver removed " << carver.removedColumns << " columns and "
                   << carver.removedRows << " rows; the window has lastX "
                   << form->Document().ColumnsAsked() << ", trackX " << form->trackX->GetPosition()
                   << ", lastY " << form->Document().RowsAsked() << ", trackY "
                   << form->trackY->GetPosition();
        return testing::AssertionSuccess();
    }

    // The reference brought seam by seam to the counts of each refresh served and then to
    // target, settling on the way every checkpoint and saved file at the counts passed.
    testing::AssertionResult ReplayServed(Served target)
    {
        for (; replayed < served.size(); ++replayed)
            if (const auto reached = ReplayTo(served[replayed]); !reached)
                return reached;
        if (const auto reached = ReplayTo(target); !reached)
            return reached;
        if (!marked.empty())
            return testing::AssertionFailure()
                   << "a stroke at " << marked.front().at.columns << " columns and "
                   << marked.front().at.rows << " rows removed lies off the seams served";
        if (!saved.empty())
            return testing::AssertionFailure()
                   << "a file saved with " << saved.front().at.columns << " columns and "
                   << saved.front().at.rows << " rows removed lies off the seams served";
        return testing::AssertionSuccess();
    }

    testing::AssertionResult ReplayTo(Served target)
    {
        for (;;) {
            TSeamCarver& carver = *reference->carver;
            const Served now{carver.removedColumns, carver.removedRows};
            if (const auto settled = SettleAt(now); !settled)
                return settled;
            if (now == target)
                return testing::AssertionSuccess();
            if (target.columns > now.columns && target.rows == now.rows)
                reference->carver->RemoveColumnSeam();
            else if (target.rows > now.rows && target.columns == now.columns)
                reference->carver->RemoveRowSeam();
            else
                return testing::AssertionFailure()
                       << "the worker went from " << now.columns << " columns and " << now.rows
                       << " rows to " << target.columns << " and " << target.rows
                       << " in one request";
        }
    }

    // At the counts now: a checkpoint has the reference's pixels and then stands for it; a file
    // saved holds its picture in use.
    testing::AssertionResult SettleAt(Served now)
    {
        while (!marked.empty() && marked.front().at == now) {
            auto next = AsTheWindowsCarver(*marked.front().state);
            if (const auto same = SamePixels(RowsOf(next->view), RowsOf(reference->view)); !same)
                return testing::AssertionFailure()
                       << "the carver differs from the plain one where a stroke came: "
                       << same.message();
            reference = std::move(next);
            marked.erase(marked.begin());
        }
        for (auto file = saved.begin(); file != saved.end();) {
            if (!(file->at == now)) {
                ++file;
                continue;
            }
            const PixelRows written = RowsOf(ReadPicture(file->path));
            if (const auto same = SamePixels(written, SavedAs(*reference));
                !same)
                return testing::AssertionFailure()
                       << "the file saved with " << now.columns << " columns and " << now.rows
                       << " rows removed: " << same.message();
            ++savesCompared;
            QFile::remove(QString::fromStdString(file->path));
            file = saved.erase(file);
        }
        return testing::AssertionSuccess();
    }

    // What a file saved from the reference shows, read as the program reads it: the picture in
    // use, or over transparency its own colours flattened onto white. Where a seam was inserted
    // these are not quite the view's, which averages colours already flattened, where the
    // planes average colours and transparency.
    static PixelRows SavedAs(const SuspendedCarver& reference)
    {
        PixelRows rows = InUse(*reference.carver, reference.view);
        const TPicturePlanes planes = reference.carver->CopyPlanesInUse();
        const TCompanionPlane& full = planes.full;
        if (full.samples != 4 || full.sampleBytes != 1 || full.height != int32_t(rows.size()))
            return rows;
        for (int32_t row = 0; row < full.height; ++row) {
            std::vector<Bgr>& line = rows[size_t(full.height - 1 - row)];
            for (int32_t column = 0; column < full.width && size_t(column) < line.size(); ++column) {
                const uint8_t* const value = full.Row(row) + 4 * size_t(column);
                line[size_t(column)] = {FlattenOnWhite(value[2], value[3]),
                                        FlattenOnWhite(value[1], value[3]),
                                        FlattenOnWhite(value[0], value[3])};
            }
        }
        return rows;
    }

    testing::AssertionResult ViewIsTheReference()
    {
        const PixelRows view = ViewRows(*form);
        if (const auto same = SamePixels(view, RowsOf(reference->view)); !same)
            return testing::AssertionFailure() << "the view differs from the plain carver: "
                                               << same.message();
        if (const auto same = SamePixels(SnapshotRows(), ExpectedSnapshotRows()); !same)
            return testing::AssertionFailure() << "the view does not show its bitmap: "
                                               << same.message();
        return testing::AssertionSuccess();
    }

    // Files saved in the stretch are read back at a quiet point, before anything ends it.
    testing::AssertionResult SettleSaves()
    {
        return saved.empty() ? testing::AssertionSuccess() : QuietPoint();
    }

    Shown ShownNow()
    {
        return {ViewRows(*form),
                form->trackX->GetPosition(),
                form->trackY->GetPosition(),
                form->trackX->GetMax(),
                form->trackY->GetMax(),
                form->Document().ColumnsAsked(),
                form->Document().RowsAsked(),
                form->Document().Pristine()->GetWidth(),
                form->Document().Pristine()->GetHeight(),
                form->Document().Marks().Mask(Protected).marks,
                form->Document().Marks().Mask(Removed).marks,
                form->ForwardButton->isChecked()};
    }

    void RecordShown() { shownAt.insert_or_assign(Depth(), ShownNow()); }

    // A step has begun since depth: what could be redone is forgotten.
    void StepsTaken(int32_t depth)
    {
        if (Depth() > depth)
            shownAt.erase(shownAt.upper_bound(depth), shownAt.end());
    }

    testing::AssertionResult SameShown(const Shown& now, const Shown& before)
    {
        if (const auto same = SamePixels(now.view, before.view); !same)
            return testing::AssertionFailure() << "view: " << same.message();
        if (const auto same = SameSliders(now, before); !same)
            return same;
        if (const auto same = SameNumbers({{"picture width", {now.width, before.width}},
                                           {"picture height", {now.height, before.height}},
                                           {"forward energy", {now.forward, before.forward}}});
            !same)
            return same;
        if (now.protect != before.protect || now.remove != before.remove)
            return testing::AssertionFailure() << "the marks differ";
        return testing::AssertionSuccess();
    }

    PixelRows SnapshotRows() const { return RowsOfSnapshot(form->PaintView->Snapshot()); }

    // The snapshot the view takes of its bitmap now: its pixels, and over them the transparent
    // pixels of a picture with planes drawn on the checkerboard by the window's own filter.
    PixelRows ExpectedSnapshotRows() const
    {
        const TIEBitmap& bitmap = *form->PaintView->GetIEBitmap();
        QImage expected;
        const auto take = [&] {
            TakeSnapshot(bitmap, form->PaintView->Snapshot().size(), expected);
            form->ShowPlanes(bitmap, expected);
        };
        if (form->Document().Carver()) {
            TLockHold hold(*form->Document().Carver());
            take();
        } else {
            take();
        }
        return RowsOfSnapshot(expected);
    }

    static PixelRows RowsOfSnapshot(const QImage& snapshot)
    {
        // The snapshot runs from the top; surface row 0 is the bottom row.
        PixelRows rows(size_t(snapshot.height()));
        for (int row = 0; row < snapshot.height(); ++row)
            for (int column = 0; column < snapshot.width(); ++column) {
                const QRgb pixel = snapshot.pixel(column, row);
                rows[size_t(snapshot.height() - 1 - row)].push_back(
                    {uint8_t(qBlue(pixel)), uint8_t(qGreen(pixel)), uint8_t(qRed(pixel))});
            }
        return rows;
    }

    TTrackBar& AnySlider() { return Below(2) ? *form->trackX : *form->trackY; }

    // Through the window's key when it has the keys, else through the button.
    void KeyOrClick(const char* keys, QPushButton& button)
    {
        if (Active() && Below(2) == 0)
            QTest::keySequence(form.get(), QKeySequence(keys));
        else
            button.click();
    }

    void KeyStep()
    {
        Note("KeyStep");
        // Forward keys more often than backward ones, so that the pictures get carved.
        static const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Down,   Qt::Key_PageDown,
                                       Qt::Key_Right, Qt::Key_Down,   Qt::Key_PageDown,
                                       Qt::Key_Left,  Qt::Key_Up,     Qt::Key_PageUp,
                                       Qt::Key_Home,  Qt::Key_End};
        TTrackBar& slider = AnySlider();
        // End jumps to the far end: a rare, large request.
        const int pick = Below(Below(20) == 0 ? 11 : 10);
        const int32_t depth = Depth();
        QTest::keyClick(&slider, keys[pick]);
        StepsTaken(depth);
    }

    void SetDirectly()
    {
        Note("SetDirectly");
        TTrackBar& slider = AnySlider();
        const int32_t position = slider.GetPosition();
        const int32_t target = Below(4) == 0 ? Below(slider.GetMax() + 1)
                                             : position + Below(6) - 1;   // mostly small moves
        const int32_t depth = Depth();
        slider.SetPosition(target);
        StepsTaken(depth);
    }

    void LongRequest()
    {
        Note("LongRequest");
        TTrackBar& slider = AnySlider();
        const int32_t depth = Depth();
        slider.SetPosition(slider.GetPosition() + 20 + Below(slider.GetMax() + 1));
        StepsTaken(depth);
    }

    void Drag()
    {
        Note("Drag");
        TTrackBar& slider = AnySlider();
        const QPoint handle = slider.HandleCentre();
        const bool horizontal = slider.orientation() == Qt::Horizontal;
        const int length = horizontal ? slider.width() : slider.height();
        const int32_t depth = Depth();
        QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
        // A few moves either way along the groove, the last one where the drag ends.
        QPoint at = handle;
        for (int move = Below(4); move >= 0; --move) {
            const int along = Below(length);
            at = horizontal ? QPoint(along, handle.y()) : QPoint(handle.x(), along);
            QTest::mouseMove(&slider, at);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, at);
        StepsTaken(depth);
    }

    // A long request to an idle worker and, while it carves, another control: the Reset or the
    // Load drop the rest of the request, the others come between its seams.
    testing::AssertionResult WhileCarving()
    {
        Note("WhileCarving");
        if (const auto quiet = QuietPoint(); !quiet)
            return quiet;
        LongRequest();
        switch (Below(8)) {
        case 0:
            return Load();
        case 1:
            return Reset();
        case 2: {
            if (const auto save = Save(); !save)
                return save;
            return QuietPoint();
        }
        case 3:
            return Stroke();
        case 4:
            return Escape();
        case 5:
            return SwitchEnergy();
        case 6:
            return UndoRun();
        default:
            return Resize();
        }
    }

    testing::AssertionResult Reset()
    {
        Note("Reset");
        if (const auto settled = SettleSaves(); !settled)
            return settled;
        ++resets;
        listening = false;
        const int32_t depth = Depth();
        KeyOrClick("Ctrl+R", *form->Button2);
        StepsTaken(depth);
        OpenStretch(FromThePicture());
        // Before the worker has had a chance to run its Reset pass, and after it: the picture
        // Reset returns to both times.
        if (const auto same = SamePixels(ViewRows(*form), RowsOf(*form->Document().Pristine()));
            !same)
            return testing::AssertionFailure() << "right after Reset: " << same.message();
        if (Below(2) == 0) {
            if (!QTest::qWaitFor([&] { return WorkerIdle(*form->Document().Carver()); }, 60000))
                return testing::AssertionFailure() << "the Reset pass never ended";
            if (const auto same = SamePixels(ViewRows(*form), RowsOf(*form->Document().Pristine()));
                !same)
                return testing::AssertionFailure() << "after the Reset pass: " << same.message();
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Load()
    {
        Note("Load");
        if (form->Document().Carver())
            if (const auto settled = SettleSaves(); !settled)
                return settled;
        ++loads;
        listening = false;
        // The records of the picture before go before the memory is measured.
        shownAt.clear();
        marked.clear();
        reference.reset();
        app.questions.clear();
        const size_t picture = nextPicture++ % pictures.size();
        const bool replaced = Below(4) == 0;
        if (replaced) {
            // A load that a second one replaces before it ends: another picture, or the file
            // that cannot be read, whose failure is dropped with it.
            ++replacedLoads;
            form->openDialog->AnswerNextExecute(Below(2) ? damaged
                                                         : pictures[size_t(Below(int(pictures.size())))]);
            form->Button1->click();
        }
        form->openDialog->AnswerNextExecute(pictures[picture]);
        KeyOrClick("Ctrl+O", *form->Button1);
        if (!WaitForLoad(*form))
            return testing::AssertionFailure() << "the load never ended";
        if (!app.boxes.empty())
            return testing::AssertionFailure() << app.boxes.front().text.toStdString();
        if (const auto same = SamePixels(RowsOf(*form->Document().Pristine()), pristine[picture]);
            !same)
            return testing::AssertionFailure()
                   << "not the picture loaded last: " << same.message();
        // A load that was replaced goes once its reader has ended: measured after that.
        if (!QTest::qWaitFor([&] { return form->findChildren<TPictureLoad*>().isEmpty(); }, 60000))
            return testing::AssertionFailure() << "a replaced load never went";
        residentAfterLoad.push_back(ResidentBytes());
        heapAfterLoad.push_back(HeapInUse());
        OpenStretch(FromThePicture());
        return testing::AssertionSuccess();
    }

    // A file that cannot be read, at a quiet point, so that the whole state can be compared.
    testing::AssertionResult FailedLoad()
    {
        Note("FailedLoad");
        if (const auto quiet = QuietPoint(); !quiet)
            return quiet;
        ++failedLoads;
        const WindowState before = StateOf(*form);
        listening = false;
        form->openDialog->AnswerNextExecute(damaged);
        form->Button1->click();
        if (!WaitForLoad(*form))
            return testing::AssertionFailure() << "the load never ended";
        listening = true;
        if (app.boxes.size() != 1)
            return testing::AssertionFailure() << "no error box for the damaged file";
        app.boxes.clear();
        return SameState(StateOf(*form), before);
    }

    // Save through the dialog (or Ctrl+S), at whatever moment: the file is read back at the
    // next quiet point.
    testing::AssertionResult Save()
    {
        Note("Save");
        const std::string path =
            folder.PathOf(QString("saved%1.png").arg(savedFiles++ % 1000));
        form->saveDialog->AnswerNextExecute(path);
        // Save shows what it writes: a refresh of the view that serves no request.
        const bool open = listening;
        listening = false;
        KeyOrClick("Ctrl+S", *form->Button3);
        listening = open;
        if (!app.boxes.empty())
            return testing::AssertionFailure() << app.boxes.front().text.toStdString();
        try {
            const TIEBitmap written = ReadPicture(path);
            saved.push_back({path,
                             {form->Document().Pristine()->GetWidth() - written.GetWidth(),
                              form->Document().Pristine()->GetHeight() - written.GetHeight()}});
        } catch (const std::exception& error) {
            return testing::AssertionFailure() << "the saved file cannot be read: " << error.what();
        }
        return testing::AssertionSuccess();
    }

    // A stroke of either brush, marking or erasing, at random places and sizes.
    testing::AssertionResult Stroke()
    {
        Note("Stroke");
        ++strokes;
        QPushButton& brush = Below(2) ? *form->ProtectButton : *form->RemoveButton;
        const Qt::MouseButton button = Below(4) == 0 ? Qt::RightButton : Qt::LeftButton;
        const int32_t width = form->Document().Pristine()->GetWidth();
        const int32_t height = form->Document().Pristine()->GetHeight();
        std::vector<QPointF> points;
        for (int point = 1 + Below(4); point > 0; --point)
            points.emplace_back(Below(width), Below(height));
        brush.click();
        form->brush->diameter = (2 + Below(7)) * ViewZoom(*form);
        auto result = OnTheMarks([&] { StrokeThrough(*form, button, points); });
        brush.click();   // put away
        return result;
    }

    // "Clear marks" or "Protect faces": the marks change, the carve stays.
    testing::AssertionResult MarkTool(QPushButton& tool, int64_t& count)
    {
        ++count;
        Note(tool.objectName().toStdString());
        auto result = OnTheMarks([&] { tool.click(); });
        // What "Protect faces" found.
        if (!app.messages.empty() && app.messages.front().text.contains("protected"))
            ++facesFound;
        app.messages.clear();
        return result;
    }

    // What changes the marks: on a picture not carved the carver begins again from the
    // picture with them; on a carved one the carve stays, and the snapshot taken under the
    // carver's lock is where the plain carver goes on.
    testing::AssertionResult OnTheMarks(const std::function<void()>& change)
    {
        const int32_t depth = Depth();
        if (form->Document().ColumnsAsked() == 0 && form->Document().RowsAsked() == 0) {
            if (const auto settled = SettleSaves(); !settled)
                return settled;
            listening = false;
            change();
            StepsTaken(depth);
            if (Depth() != depth) {
                OpenStretch(FromThePicture());
                if (const auto same =
                        SamePixels(ViewRows(*form), RowsOf(*form->Document().Pristine()));
                    !same)
                    return testing::AssertionFailure()
                           << "new marks on the picture: " << same.message();
            } else {
                listening = true;   // nothing changed
            }
            return testing::AssertionSuccess();
        }
        if (form->Document().Carver()->State().resetPending)
            if (const auto quiet = QuietPoint(); !quiet)
                return quiet;
        const int32_t lastX = form->Document().ColumnsAsked();
        const int32_t lastY = form->Document().RowsAsked();
        {
            TLockHold hold(*form->Document().Carver());
            const Served at{form->Document().Carver()->removedColumns,
                            form->Document().Carver()->removedRows};
            change();
            marked.push_back({at, form->Document().Carver()->Snapshot()});
            ++checkpoints;
        }
        StepsTaken(depth);
        if (form->Document().ColumnsAsked() != lastX || form->Document().RowsAsked() != lastY)
            return testing::AssertionFailure()
                   << "new marks on a carved picture moved the sliders from " << lastX << ", "
                   << lastY << " to " << form->Document().ColumnsAsked() << ", "
                   << form->Document().RowsAsked();
        return testing::AssertionSuccess();
    }

    // "Remove object", plain or with "Keep size" down.
    testing::AssertionResult RemoveObject()
    {
        Note("RemoveObject");
        if (const auto quiet = QuietPoint(); !quiet)
            return quiet;
        if (!form->RemoveObjectButton->isEnabled())
            return testing::AssertionSuccess();
        ++removes;
        const int32_t depth = Depth();
        const bool keepSize = form->KeepSizeButton->isChecked();
        const bool anyRemoved = form->Document().Marks().Any(Removed);
        const TIEBitmap picture = *form->Document().Pristine();
        const std::shared_ptr<const TPicturePlanes> planes = form->Document().Planes();
        const TPictureMarks marks = form->Document().Marks();
        const int32_t width = picture.GetWidth() - form->Document().ColumnsAsked();
        const int32_t height = picture.GetHeight() - form->Document().RowsAsked();
        const Served before{form->Document().ColumnsAsked(), form->Document().RowsAsked()};
        listening = false;
        form->RemoveObjectButton->click();
        StepsTaken(depth);
        if (!anyRemoved) {
            // A hint that the object is to be painted with the other brush; nothing changes.
            if (app.messages.size() != 1 || !app.boxes.empty())
                return testing::AssertionFailure() << "no hint for protecting marks alone";
            app.messages.clear();
            listening = true;
            return testing::AssertionSuccess();
        }
        if (keepSize) {
            ++removesKeepingSize;
            if (!WaitForResize(*form))
                return testing::AssertionFailure() << "the removal keeping the size never ended";
            return ResizedAsTheTool(picture, planes.get(), marks, width, height,
                                    "the removal keeping the size");
        }
        if (!WaitForRemoval(*form))
            return testing::AssertionFailure() << "the removal never ended";
        // One direction only, from where it began; the plain carver takes as many seams.
        const Served after{form->Document().ColumnsAsked(), form->Document().RowsAsked()};
        if (after.columns < before.columns || after.rows < before.rows ||
            (after.columns > before.columns && after.rows > before.rows))
            return testing::AssertionFailure()
                   << "the removal went from " << before.columns << ", " << before.rows << " to "
                   << after.columns << ", " << after.rows;
        if (const auto reached = ReplayTo(after); !reached)
            return reached;
        if (const auto same = SlidersShowTheCarver(); !same)
            return same;
        if (const auto same = ViewIsTheReference(); !same)
            return testing::AssertionFailure() << "after the removal: " << same.message();
        const bool whole = [&] {
            TLockHold hold(*form->Document().Carver());
            return form->Document().Carver()->MarkedExtent().pixels == 0;
        }();
        if (!whole) {
            // The box names the way that ran out; a slider already at its end before the
            // removal moves no slider at all.
            if (app.boxes.size() != 1)
                return testing::AssertionFailure() << "marked pixels are left, and no box says so";
            const bool columns = app.boxes[0].text.contains("narrower");
            const TTrackBar& slider = columns ? *form->trackX : *form->trackY;
            if (slider.GetPosition() != slider.GetMax() ||
                (columns ? after.rows != before.rows : after.columns != before.columns))
                return testing::AssertionFailure()
                       << "marked pixels are left, and the slider is not at its end: "
                       << app.boxes[0].text.toStdString();
        }
        app.boxes.clear();
        return GoOnFromTheWindow();
    }

    // The picture in use after a Resize or a removal keeping the size is seamcarve's.
    testing::AssertionResult ResizedAsTheTool(const TIEBitmap& picture,
                                              const TPicturePlanes* planes,
                                              const TPictureMarks& marks, int32_t width,
                                              int32_t height, const char* what)
    {
        const auto expected =
            ResizedByTheTool(picture, planes, marks, EnergyOf(*form), width, height);
        if (!expected) {
            // seamcarve refuses too (an object that cannot be removed whole): the box says so.
            ++resizesRefused;
            if (app.boxes.size() != 1)
                return testing::AssertionFailure() << what << " was refused without a box";
            app.boxes.clear();
            return GoOnFromTheWindow();
        }
        if (!app.boxes.empty())
            return testing::AssertionFailure() << what << ": " << app.boxes.front().text.toStdString();
        if (!WaitForWorker(*form))
            return testing::AssertionFailure() << "the worker never went idle";
        const PixelRows inUse = [&] {
            TLockHold hold(*form->Document().Carver());
            return InUse(*form->Document().Carver(), *form->PaintView->GetIEBitmap());
        }();
        if (const auto same = SamePixels(inUse, *expected); !same)
            return testing::AssertionFailure() << what << " to " << width << " x " << height
                                               << ": " << same.message();
        return GoOnFromTheWindow();
    }

    // Resize through its dialog (or Ctrl+E), smaller, larger or one of each.
    testing::AssertionResult Resize()
    {
        Note("Resize");
        if (const auto settled = SettleSaves(); !settled)
            return settled;
        ++resizes;
        const TIEBitmap picture = *form->Document().Pristine();
        const std::shared_ptr<const TPicturePlanes> planes = form->Document().Planes();
        const TPictureMarks marks = form->Document().Marks();
        const int32_t inUseWidth = picture.GetWidth() - form->Document().ColumnsAsked();
        const int32_t inUseHeight = picture.GetHeight() - form->Document().RowsAsked();
        // Larger by a little, so that the pictures do not grow from one Resize to the next.
        const auto another = [&](int32_t size) {
            return Below(2) ? std::max(1, size - 1 - Below(std::max(size / 3, 1)))
                            : size + 1 + Below(12);
        };
        const int32_t width = another(inUseWidth);
        const int32_t height = another(inUseHeight);
        if (width > picture.GetWidth() || height > picture.GetHeight())
            ++resizesLarger;
        const int32_t depth = Depth();
        listening = false;
        if (Active() && Below(2) == 0) {
            QTest::keySequence(form.get(), QKeySequence("Ctrl+E"));
            if (!form->resizeDialog || !form->resizeDialog->isVisible())
                return testing::AssertionFailure() << "Ctrl+E opened no dialog";
            form->resizeDialog->keepProportions->setChecked(false);
            form->resizeDialog->widthBox->setValue(width);
            form->resizeDialog->heightBox->setValue(height);
            QTest::keyClick(form->resizeDialog->widthBox, Qt::Key_Return);
            if (!WaitForResize(*form))
                return testing::AssertionFailure() << "the Resize never ended";
        } else if (!ResizeThroughTheDialog(*form, width, height)) {
            return testing::AssertionFailure() << "the Resize never ended";
        }
        StepsTaken(depth);
        form->activateWindow();   // the dialog had the keys
        return ResizedAsTheTool(picture, planes.get(), marks, width, height, "Resize");
    }

    // The forward energy switch, either way: the seams taken so far carved again with it.
    testing::AssertionResult SwitchEnergy()
    {
        Note("SwitchEnergy");
        if (const auto settled = SettleSaves(); !settled)
            return settled;
        ++energySwitches;
        const int32_t depth = Depth();
        listening = false;
        form->ForwardButton->click();
        StepsTaken(depth);
        if (!Drained())
            return testing::AssertionFailure() << "the worker never went idle";
        if (const auto same = SlidersShowTheCarver(); !same)
            return same;
        auto made = FromThePicture();
        for (int32_t seam = 0; seam < form->Document().ColumnsAsked(); ++seam)
            made->carver->RemoveColumnSeam();
        for (int32_t seam = 0; seam < form->Document().RowsAsked(); ++seam)
            made->carver->RemoveRowSeam();
        OpenStretch(std::move(made));
        if (const auto same = ViewIsTheReference(); !same)
            return testing::AssertionFailure() << "with the other energy: " << same.message();
        RecordShown();
        return testing::AssertionSuccess();
    }

    // Escape: the requests stop after the seam under way, the sliders show what was done.
    testing::AssertionResult Escape()
    {
        Note("Escape");
        if (!Active())
            return testing::AssertionSuccess();   // the key is the window's
        ++escapes;
        const int32_t depth = Depth();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        if (!WaitForWorker(*form))
            return testing::AssertionFailure() << "the worker never went idle";
        listening = false;
        if (const auto same = SlidersShowTheCarver(); !same)
            return testing::AssertionFailure() << "after Escape: " << same.message();
        // What was stopped is no longer what an Undo to here would find.
        shownAt.erase(depth);
        if (const auto replay =
                ReplayServed(Served{form->Document().ColumnsAsked(), form->Document().RowsAsked()});
            !replay)
            return replay;
        if (const auto same = ViewIsTheReference(); !same)
            return testing::AssertionFailure() << "after Escape: " << same.message();
        return GoOnFromTheWindow();
    }

    // Several Undos in a row, now and then several Redos after them, some waiting for the
    // worker in between and some not: each state reached at a quiet point is the one recorded
    // at that depth.
    testing::AssertionResult UndoRun()
    {
        Note("UndoRun");
        if (const auto settled = SettleSaves(); !settled)
            return settled;
        listening = false;
        const auto run = [&](int count, bool undo) -> testing::AssertionResult {
            bool waited = true;
            for (int press = 0; press < count; ++press) {
                if (undo ? !form->Document().CanUndo() : !form->Document().CanRedo())
                    break;
                Note(undo ? "undo" : "redo");
                if (undo)
                    KeyOrClick("Ctrl+Z", *form->UndoButton);
                else
                    KeyOrClick(Below(2) ? "Ctrl+Y" : "Ctrl+Shift+Z", *form->RedoButton);
                waited = Below(2) == 0;   // or the next one while the worker still carves
                if (waited)
                    if (const auto same = AsRecorded(undo); !same)
                        return same;
            }
            return waited ? testing::AssertionSuccess() : AsRecorded(undo);
        };
        if (const auto undone = run(1 + Below(4), true); !undone)
            return undone;
        if (Below(2) == 0)
            if (const auto redone = run(1 + Below(3), false); !redone)
                return redone;
        return GoOnFromTheWindow();
    }

    testing::AssertionResult AsRecorded(bool undo)
    {
        if (!WaitForWorker(*form))
            return testing::AssertionFailure() << "the worker never went idle";
        const auto recorded = shownAt.find(Depth());
        if (recorded == shownAt.end())
            return testing::AssertionSuccess();
        if (const auto same = SameShown(ShownNow(), recorded->second); !same)
            return testing::AssertionFailure() << (undo ? "Undo" : "Redo") << " to step "
                                               << Depth() << ": " << same.message();
        ++(undo ? undosChecked : redosChecked);
        return testing::AssertionSuccess();
    }
};

TEST(Soak, RandomSessionLosesNoRequestAndKeepsItsMemory)
{
    const int64_t seconds = EnvironmentNumber("SOAK_SECONDS", 0);
    const int64_t stepLimit = EnvironmentNumber("SOAK_STEPS", sanitized ? 400 : 1000);
    const uint32_t seed = uint32_t(EnvironmentNumber("SOAK_SEED", 20250101));
    SCOPED_TRACE("SOAK_SEED=" + std::to_string(seed));

    QElapsedTimer clock;
    clock.start();
    SoakSession session(seed);
    ASSERT_TRUE(session.ok) << "the window was never shown";
    while (seconds > 0 ? clock.elapsed() < seconds * 1000 : session.steps < stepLimit) {
        const auto step = session.Step();
        ASSERT_TRUE(step) << "step " << session.steps << ": " << step.message()
                           << "\nthe last actions: " << session.Trail();
    }
    ASSERT_TRUE(session.QuietPoint());

    // Memory: a round of loads cycles through all the pictures. The first two rounds warm up
    // the allocator and Qt's caches; after them no load may find the process more than a few
    // megabytes larger than the largest it was in those rounds, whichever picture it holds.
    // A carver left behind for the largest picture would cost about 1.5 MB each time it comes
    // round. The allowance is for allocator noise: freed blocks kept in free lists and
    // per-thread arenas (each carver's worker is a new thread); without a sanitizer the process
    // stays within 2 MB over hundreds of loads.
    // Under a sanitizer the resident memory is mostly the sanitizer's own and says little of
    // the program's: ThreadSanitizer's shadow of the memory the program has touched (several
    // times its size, not all given back when the program frees), the metadata of its heap,
    // and the call stacks of allocations, which only grow; over 300 s its shadow swings between
    // 130 and 400 MB while the program's heap stays near 20 MB. There the resident figures are
    // reported and the allocator's exact count below is the check.
    const std::vector<int64_t>& resident = session.residentAfterLoad;
    const size_t pictures = session.PictureCount();
    const size_t warmUp = std::min(resident.size(), 2 * pictures + 1);
    const int64_t warmMax =
        resident.empty() ? 0 : *std::max_element(resident.begin(), resident.begin() + warmUp);
    const int64_t allowance = int64_t(8) << 20;
    for (size_t load = warmUp; !sanitized && load < resident.size(); ++load)
        EXPECT_LE(resident[load], warmMax + allowance)
            << "load " << load + 1 << " of " << resident.size() << " found the process at "
            << resident[load] / 1024 << " KB, more than " << (warmMax + allowance) / 1024
            << " KB";

    // The allocator's own count of the bytes in use is exact, so it can be held closer: after
    // each load, against the same picture's loads in the warm-up rounds (the loads take the
    // pictures in turn). The allowance is for Qt's caches and the test's own records. Under
    // AddressSanitizer the blocks in its quarantine count as freed.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(threadCachesOff) << "glibc's thread caches are on: the count below holds them";
#endif
    const std::vector<int64_t>& heap = session.heapAfterLoad;
    for (size_t load = warmUp; load < heap.size() && heap[load] > 0; ++load) {
        int64_t warmHeap = 0;
        for (size_t earlier = load % pictures; earlier < warmUp; earlier += pictures)
            warmHeap = std::max(warmHeap, heap[earlier]);
        EXPECT_LE(heap[load], warmHeap + (512 << 10))
            << "load " << load + 1 << " left " << heap[load] / 1024 << " KB in use, "
            << (heap[load] - warmHeap) / 1024 << " KB more than the same picture's earlier loads";
    }

    // One line of figures; the resident memory as the largest after any load of each round.
    const auto count = [](int64_t value) { return static_cast<long long>(value); };
    std::printf("soak: %.1f s, %lld steps, %lld requests, %lld refreshes (%lld overtaken by "
                "Reset), %lld quiet points, %lld loads (%lld refused, %lld replaced), %lld "
                "resets, %lld saves compared, %lld undos and %lld redos checked, %lld resizes "
                "(%lld larger, %lld refused), %lld marks strokes, %lld clears, %lld face searches "
                "(%lld found faces), %lld marks on a carve checked, %lld removes (%lld keeping "
                "the size), %lld energy switches, %lld escapes; "
                "resident per round of loads (MB):",
                double(clock.elapsed()) / 1000, count(session.steps), count(session.requests),
                count(session.refreshes), count(session.staleRefreshes),
                count(session.quietPoints), count(session.loads), count(session.failedLoads),
                count(session.replacedLoads), count(session.resets), count(session.savesCompared),
                count(session.undosChecked), count(session.redosChecked), count(session.resizes),
                count(session.resizesLarger), count(session.resizesRefused),
                count(session.strokes), count(session.clears), count(session.faceSearches),
                count(session.facesFound), count(session.checkpoints), count(session.removes),
                count(session.removesKeepingSize), count(session.energySwitches),
                count(session.escapes));
    const size_t rounds = (resident.size() + pictures - 1) / pictures;
    for (size_t round = 0; round < rounds; ++round) {
        if (rounds > 16 && round == 8) {
            std::printf(" ...");
            round = rounds - 8;
        }
        const auto first = resident.begin() + long(round * pictures);
        const auto last = resident.begin() + long(std::min(resident.size(), (round + 1) * pictures));
        std::printf(" %.1f", double(*std::max_element(first, last)) / (1 << 20));
    }
    if (!heap.empty() && heap.back() > 0)
        std::printf("; heap in use after load %zu: %lld KB, after the last: %lld KB", warmUp,
                    count(heap[warmUp - 1] / 1024), count(heap.back() / 1024));
    std::printf("\n");
}

}   // namespace
