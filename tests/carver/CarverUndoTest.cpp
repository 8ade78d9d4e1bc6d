// Undo's ground: a snapshot put back makes the carver what it was at the snapshot, bit for bit
// (pixels, all four tables with their bands, weights, counters), so that carving on from there
// gives what a carver that never went further gives; marks given to a carved picture steer as
// the plain reference's do; and the seam log follows every pixel back to where it was loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "carver/carverSnapshot.h"
#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "reference/PlainCarver.h"
#include "support/Pictures.h"

namespace {

// A plan of seams: 'C' a vertical one, 'R' a horizontal one.
template <class TCarver>
void Carve(TCarver& carver, const std::string& plan)
{
    for (const char seam : plan) {
        if (seam == 'C')
            carver.RemoveColumnSeam();
        else
            carver.RemoveRowSeam();
    }
}

TIEBitmap NoisePicture(int32_t width, int32_t height, uint32_t seed)
{
    TIEBitmap picture(width, height, ie24RGB);
    std::mt19937 random(seed);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t byte = 0; byte < 3 * width; ++byte)
            picture.GetScanLine(row)[byte] = uint8_t(random() % 4 * 60);   // ties are common
    return picture;
}

testing::AssertionResult SameTable(const char* name, const TCarverTable& a, const TCarverTable& b,
                                   int32_t width, int32_t height)
{
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (a[row][column] != b[row][column])
                return testing::AssertionFailure()
                       << name << " differs at row " << row << ", column " << column << ": "
                       << a[row][column] << " against " << b[row][column];
    return testing::AssertionSuccess();
}

// Everything the carver's further results depend on, both carvers over the same picture size.
// Whatever carves the second (a TSeamCarver, or the plain reference's cells) shows its state
// through these.
struct TCarverView {
    const TIEBitmap& pixels;
    const TCarverTable& energy;
    const TCarverTable& cumulative;
    const TCarverTable& rowSteps;
    const TCarverTable& columnSteps;
    const TCarverTable* weights;
    int32_t removedColumns, removedRows, minColumnCost, minRowCost;
};

TCarverView ViewOf(const TSeamCarver& carver, const TIEBitmap& pixels)
{
    return {pixels, carver.energy, carver.cumulative, carver.rowSteps, carver.columnSteps,
            carver.weights.get(), carver.removedColumns, carver.removedRows,
            carver.minColumnCost, carver.minRowCost};
}

TCarverView ViewOf(const TPlainCarver& plain)
{
    return {plain.pixels, plain.energy, plain.cumulative, plain.rowSteps, plain.columnSteps,
            plain.cells->weights.get(), plain.removedColumns, plain.removedRows,
            plain.minColumnCost, plain.minRowCost};
}

testing::AssertionResult SameState(const TCarverView& a, const TCarverView& b)
{
    const int32_t width = a.pixels.GetWidth();
    const int32_t height = a.pixels.GetHeight();
    if (a.removedColumns != b.removedColumns || a.removedRows != b.removedRows ||
        a.minColumnCost != b.minColumnCost || a.minRowCost != b.minRowCost)
        return testing::AssertionFailure()
               << "counters " << a.removedColumns << "/" << a.removedRows << "/"
               << a.minColumnCost << "/" << a.minRowCost << " against " << b.removedColumns << "/"
               << b.removedRows << "/" << b.minColumnCost << "/" << b.minRowCost;
    for (int32_t row = 0; row < height; ++row)
        if (std::memcmp(a.pixels.GetScanLine(row), b.pixels.GetScanLine(row), 3 * size_t(width)))
            return testing::AssertionFailure() << "pixels differ in picture row " << row;
    for (const auto& [name, x, y] : {std::tuple{"energy", &a.energy, &b.energy},
                                     std::tuple{"cumulative", &a.cumulative, &b.cumulative},
                                     std::tuple{"rowSteps", &a.rowSteps, &b.rowSteps},
                                     std::tuple{"columnSteps", &a.columnSteps, &b.columnSteps}})
        if (auto same = SameTable(name, *x, *y, width, height); !same)
            return same;
    if ((a.weights == nullptr) != (b.weights == nullptr))
        return testing::AssertionFailure() << "only one carver steers";
    if (a.weights)
        return SameTable("weights", *a.weights, *b.weights, width, height);
    return testing::AssertionSuccess();
}

// A carver without a worker over its own copy of a picture, as the tool drives one.
struct TRig {
    TRig(const TIEBitmap& picture, TEnergyKind kind, bool masks)
        : pristine(picture), view(picture),
          carver(std::make_unique<TSeamCarver>(true, pristine, view, nullptr))
    {
        const int32_t width = picture.GetWidth();
        const int32_t height = picture.GetHeight();
        if (masks) {
            // A protected block and a block marked for removal, apart.
            TPixelMask protect{width, height, std::vector<uint8_t>(size_t(width * height))};
            TPixelMask remove = protect;
            for (int32_t row = 2; row < height / 2; ++row)
                for (int32_t column = 2; column < width / 3; ++column)
                    protect.marks[size_t(row * width + column)] = 1;
            for (int32_t row = height / 2; row < height - 2; ++row)
                for (int32_t column = width / 2; column < width - 3; ++column)
                    remove.marks[size_t(row * width + column)] = 1;
            carver->SetMasks(protect, remove);
        }
        carver->SetEnergy(kind);
        carver->ResetPass();
    }
    TCarverView View() const { return ViewOf(*carver, view); }

    TIEBitmap pristine;
    TIEBitmap view;
    std::unique_ptr<TSeamCarver> carver;
};

struct TUndoCase {
    const char* name;
    TEnergyKind kind;
    bool masks;
    const char* before;   // carved before the snapshot
    const char* undone;   // carved after it, then undone
    const char* after;    // carved once it is back
};

const TUndoCase undoCases[] = {
    {"ColumnsGradient", TEnergyKind::Gradient, false, "CCCCC", "CCCCCCCC", "CCCC"},
    {"MixedGradient", TEnergyKind::Gradient, false, "CRCRRC", "RRCCRCRC", "CRCR"},
    {"MixedForward", TEnergyKind::Forward, false, "CRRCC", "CRCRRRCC", "RCRC"},
    {"MixedWithMasks", TEnergyKind::Gradient, true, "CCRCR", "RCRCCCRR", "CRRC"},
    {"ForwardWithMasks", TEnergyKind::Forward, true, "RRCRC", "CCRCRC", "RCCR"},
    {"FromTheResetPass", TEnergyKind::Gradient, true, "", "CRCRCRCR", "RCRC"},
};

void PrintTo(const TUndoCase& c, std::ostream* out) { *out << c.name; }

class CarverUndo : public testing::TestWithParam<TUndoCase> {};

// Undo (back to the snapshot) and Redo (forward to the one taken before Undo) each equal a
// carver that was carved straight to that point, and stay equal when both carve on.
TEST_P(CarverUndo, RestoredCarverIsTheOneThatStoppedThere)
{
    const TUndoCase& c = GetParam();
    const TIEBitmap picture = NoisePicture(37, 29, 7);
    TRig undone(picture, c.kind, c.masks);
    Carve(*undone.carver, c.before);
    const auto before = undone.carver->Snapshot();
    Carve(*undone.carver, c.undone);
    const auto after = undone.carver->Snapshot();

    undone.carver->Restore(*before);
    TRig straight(picture, c.kind, c.masks);
    Carve(*straight.carver, c.before);
    ASSERT_TRUE(SameState(undone.View(), straight.View()));
    EXPECT_EQ(undone.carver->Seams().Seams(), straight.carver->Seams().Seams());
    Carve(*undone.carver, c.after);
    Carve(*straight.carver, c.after);
    EXPECT_TRUE(SameState(undone.View(), straight.View()));

    undone.carver->Restore(*after);
    TRig through(picture, c.kind, c.masks);
    Carve(*through.carver, std::string(c.before) + c.undone);
    ASSERT_TRUE(SameState(undone.View(), through.View()));
    Carve(*undone.carver, c.after);
    Carve(*through.carver, c.after);
    EXPECT_TRUE(SameState(undone.View(), through.View()));
}

// Exchange puts the snapshot back as Restore does and leaves in it the carver it replaced, so
// that trading again goes forward: Undo and Redo without a copy into fresh memory.
TEST_P(CarverUndo, ExchangeTradesPlacesWithTheSnapshot)
{
    const TUndoCase& c = GetParam();
    const TIEBitmap picture = NoisePicture(37, 29, 7);
    TRig undone(picture, c.kind, c.masks);
    Carve(*undone.carver, c.before);
    const std::shared_ptr<TCarverSnapshot> traded = undone.carver->Snapshot();
    Carve(*undone.carver, c.undone);

    ASSERT_TRUE(undone.carver->Exchange(*traded));
    TRig straight(picture, c.kind, c.masks);
    Carve(*straight.carver, c.before);
    ASSERT_TRUE(SameState(undone.View(), straight.View()));
    EXPECT_EQ(undone.carver->Seams().Seams(), straight.carver->Seams().Seams());
    // What the snapshot holds now is the carver after the seams undone, as Snapshot copies it.
    TRig through(picture, c.kind, c.masks);
    Carve(*through.carver, std::string(c.before) + c.undone);
    TRig restored(picture, c.kind, c.masks);
    restored.carver->Restore(*traded);
    EXPECT_TRUE(SameState(restored.View(), through.View()));
    EXPECT_EQ(restored.carver->Seams().Seams(), through.carver->Seams().Seams());

    ASSERT_TRUE(undone.carver->Exchange(*traded));
    ASSERT_TRUE(SameState(undone.View(), through.View()));
    Carve(*undone.carver, c.after);
    Carve(*through.carver, c.after);
    EXPECT_TRUE(SameState(undone.View(), through.View()));
}

INSTANTIATE_TEST_SUITE_P(Plans, CarverUndo, testing::ValuesIn(undoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarverUndoRefusals, SnapshotOfAnotherSizeIsRefusedAndChangesNothing)
{
    const TIEBitmap picture = NoisePicture(20, 15, 3);
    TRig small(NoisePicture(12, 15, 3), TEnergyKind::Gradient, false);
    TRig rig(picture, TEnergyKind::Gradient, false);
    Carve(*rig.carver, "CRC");
    TRig same(picture, TEnergyKind::Gradient, false);
    Carve(*same.carver, "CRC");
    EXPECT_THROW(rig.carver->Restore(*small.carver->Snapshot()), Exception);
    EXPECT_TRUE(SameState(rig.View(), same.View()));
}

// A snapshot with weights and a carver without (or the other way round) cannot trade places in
// the snapshot's memory: Exchange says so and changes neither.
TEST(CarverUndoRefusals, ExchangeAcrossTheWeightsIsRefusedAndChangesNothing)
{
    const TIEBitmap picture = NoisePicture(20, 15, 3);
    TRig plain(picture, TEnergyKind::Gradient, false);
    Carve(*plain.carver, "CRC");
    TRig steered(picture, TEnergyKind::Gradient, true);
    Carve(*steered.carver, "CC");
    const std::shared_ptr<TCarverSnapshot> snapshot = steered.carver->Snapshot();
    TRig same(picture, TEnergyKind::Gradient, false);
    Carve(*same.carver, "CRC");
    EXPECT_FALSE(plain.carver->Exchange(*snapshot));
    EXPECT_TRUE(SameState(plain.View(), same.View()));
    TRig steeredAgain(picture, TEnergyKind::Gradient, true);
    Carve(*steeredAgain.carver, "CC");
    steeredAgain.carver->Restore(*snapshot);   // the snapshot is as it was
    EXPECT_TRUE(SameState(steeredAgain.View(), steered.View()));
}

struct TMarkCase {
    const char* name;
    TEnergyKind kind;
    bool masks;
    TMark mark;
};

const TMarkCase markCases[] = {
    {"ProtectWithoutMasks", TEnergyKind::Gradient, false, Protected},
    {"RemoveWithoutMasks", TEnergyKind::Gradient, false, Removed},
    {"EraseWithMasks", TEnergyKind::Gradient, true, Unmarked},
    {"ProtectWithMasks", TEnergyKind::Gradient, true, Protected},
    {"RemoveForward", TEnergyKind::Forward, false, Removed},
    {"ProtectForwardWithMasks", TEnergyKind::Forward, true, Protected},
};

void PrintTo(const TMarkCase& c, std::ostream* out) { *out << c.name; }

class CarvedMarks : public testing::TestWithParam<TMarkCase> {};

// Marks given half-way through a carve, then clearing them all, against the plain reference
// driven through the same steps: the same state after every seam.
TEST_P(CarvedMarks, SteerAsThePlainReferenceDoes)
{
    const TMarkCase& c = GetParam();
    const TIEBitmap picture = NoisePicture(33, 27, 11);
    TRig rig(picture, c.kind, c.masks);
    TPlainCarver plain(picture);
    TRig masksOnly(picture, c.kind, c.masks);   // its masks, for the plain carver
    if (c.masks) {
        // The same masks as the rig's, read back from its weights.
        plain.SetMasks(masksOnly.carver->MaskInUse(Protected), masksOnly.carver->MaskInUse(Removed));
    }
    plain.SetEnergy(c.kind);
    plain.Reset();
    const std::string plan = "CCRCRCC";
    Carve(*rig.carver, plan);
    Carve(plain, plan);
    ASSERT_TRUE(SameState(rig.View(), ViewOf(plain)));

    // A blob across the picture in use's middle, and one pixel at each of its corners.
    std::vector<TSurfacePoint> points;
    const TCarverState state = rig.carver->State();
    const int32_t first = state.removedColumns;
    const int32_t last = rig.carver->lastColumn;
    for (int32_t row = 8; row < 16; ++row)
        for (int32_t column = first + 6; column < first + 14; ++column)
            points.push_back({row, column});
    for (const TSurfacePoint corner : {TSurfacePoint{state.removedRows, first},
                                       TSurfacePoint{state.removedRows, last},
                                       TSurfacePoint{rig.carver->lastRow, first},
                                       TSurfacePoint{rig.carver->lastRow, last}})
        points.push_back(corner);
    rig.carver->MarkInUse(points, c.mark);
    plain.MarkInUse(points, c.mark);
    ASSERT_TRUE(SameState(rig.View(), ViewOf(plain)));
    for (const char seam : std::string("CRCCRRCR")) {
        Carve(*rig.carver, std::string(1, seam));
        Carve(plain, std::string(1, seam));
        ASSERT_TRUE(SameState(rig.View(), ViewOf(plain))) << "after seam " << seam;
    }

    rig.carver->ClearMarksInUse();
    plain.ClearMarksInUse();
    for (const char seam : std::string("RCRC")) {
        Carve(*rig.carver, std::string(1, seam));
        Carve(plain, std::string(1, seam));
        ASSERT_TRUE(SameState(rig.View(), ViewOf(plain))) << "after clearing, seam " << seam;
    }
    EXPECT_TRUE(rig.carver->MaskInUse(Protected).marks.empty() ||
                std::ranges::none_of(rig.carver->MaskInUse(Protected).marks,
                                     [](uint8_t mark) { return mark != 0; }));
}

INSTANTIATE_TEST_SUITE_P(Marks, CarvedMarks, testing::ValuesIn(markCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarvedMarksRefusals, PointOutsideThePictureInUseIsRefused)
{
    TRig rig(NoisePicture(16, 12, 5), TEnergyKind::Gradient, false);
    Carve(*rig.carver, "CCR");
    const std::vector<TSurfacePoint> band{{5, 1}};   // a removed column
    EXPECT_THROW(rig.carver->MarkInUse(band, Protected), Exception);
    EXPECT_EQ(rig.carver->weights, nullptr);
}

// Every pixel of a tagged picture tells where it was loaded: the log must agree, both ways, for
// every pixel in use, and know every pixel that is gone.
TEST(SeamLog, FollowsEveryPixelBackAndForth)
{
    const int32_t width = 23;
    const int32_t height = 19;
    TRig rig(TaggedPicture(width, height), TEnergyKind::Gradient, false);
    Carve(*rig.carver, "CRRCCRCRCCRR");
    const TSeamLog& log = rig.carver->Seams();
    ASSERT_EQ(log.Seams(), 12);
    std::set<uint32_t> inUse;
    for (int32_t row = rig.carver->removedRows; row < height; ++row)
        for (int32_t column = rig.carver->removedColumns; column < width; ++column) {
            const uint32_t tag = Untag(PixelAt(rig.view, row, column));
            inUse.insert(tag);
            const TSurfacePoint loaded = log.ToLoaded({row, column});
            ASSERT_EQ(uint32_t(loaded.row * width + loaded.column), tag)
                << "pixel now at " << row << ", " << column;
            EXPECT_EQ(log.FromLoaded(loaded), (TSurfacePoint{row, column}));
        }
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            EXPECT_EQ(log.FromLoaded({row, column}).has_value(),
                      inUse.count(uint32_t(row * width + column)) == 1);

    const auto snapshot = rig.carver->Snapshot();
    rig.carver->ResetPass();
    EXPECT_EQ(rig.carver->Seams().Seams(), 0);
    rig.carver->Restore(*snapshot);
    EXPECT_EQ(rig.carver->Seams().Seams(), 12);
}

}  // namespace
