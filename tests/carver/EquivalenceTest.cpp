// The product's carver against the plain reference, bit for bit: after every single seam the
// pixels, the counters, the seam ends, the minima and all four tables must be the same. The
// pictures are made so that ties are common (large flat areas), so that costs run into NoCost
// (extreme contrast on tall or wide surfaces), and so that the vector loops meet every tail
// length; the plans mix both directions and go down to one column or row in use.
// Each comparison runs with the gradient energy and again with forward energy, except the one
// of costs that reach NoCost: a forward seam down the picture's edge costs 0 a step (no new
// edge is made beside the edge), so only a mask's protection brings forward costs there.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "carver/carverKernels.h"
#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "reference/PlainCarver.h"

namespace {
using TRandom = std::mt19937;

int32_t Uniform(TRandom& random, int32_t low, int32_t high)
{
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

void SetPixel(TIEBitmap& bitmap, int32_t pictureRow, int32_t column, const uint8_t bgr[3])
{
    std::memcpy(bitmap.GetScanLine(pictureRow) + 3 * column, bgr, 3);
}

enum class TPictureKind { FlatAreas, Noise, ExtremeContrast, FewGreys };

// FlatAreas: a few uniform rectangles over a uniform ground with a sprinkle of single pixels,
// so that most energies are 0 and most comparisons tie. ExtremeContrast: 2 x 2 blocks of black
// and white, which gives interior pixels the largest energy there is. FewGreys: every pixel one
// of three greys, ties everywhere without flat areas.
TIEBitmap MakePicture(int32_t width, int32_t height, TPictureKind kind, TRandom& random)
{
    TIEBitmap picture(width, height, ie24RGB);
    const auto randomColour = [&random](uint8_t bgr[3]) {
        for (int k = 0; k < 3; ++k)
            bgr[k] = uint8_t(Uniform(random, 0, 255));
    };
    uint8_t colour[3];
    switch (kind) {
    case TPictureKind::FlatAreas: {
        randomColour(colour);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                SetPixel(picture, row, column, colour);
        const int32_t areas = Uniform(random, 1, 6);
        for (int32_t area = 0; area < areas; ++area) {
            randomColour(colour);
            const int32_t top = Uniform(random, 0, height - 1);
            const int32_t left = Uniform(random, 0, width - 1);
            const int32_t bottom = Uniform(random, top, height - 1);
            const int32_t right = Uniform(random, left, width - 1);
            for (int32_t row = top; row <= bottom; ++row)
                for (int32_t column = left; column <= right; ++column)
                    SetPixel(picture, row, column, colour);
        }
        const int32_t specks = Uniform(random, 0, (width * height) / 20 + 1);
        for (int32_t speck = 0; speck < specks; ++speck) {
            randomColour(colour);
            SetPixel(picture, Uniform(random, 0, height - 1), Uniform(random, 0, width - 1),
                     colour);
        }
        break;
    }
    case TPictureKind::Noise:
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                randomColour(colour);
                SetPixel(picture, row, column, colour);
            }
        break;
    case TPictureKind::ExtremeContrast:
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const uint8_t value = ((row >> 1) + (column >> 1)) & 1 ? 255 : 0;
                const uint8_t bgr[3] = {value, value, value};
                SetPixel(picture, row, column, bgr);
            }
        break;
    case TPictureKind::FewGreys:
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const uint8_t value = uint8_t(Uniform(random, 0, 2) * 100);
                const uint8_t bgr[3] = {value, value, value};
                SetPixel(picture, row, column, bgr);
            }
        break;
    }
    return picture;
}

TIEBitmap ReadSample(const std::string& name)
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../samples" / name;
    const QImage image = QImage(QString::fromStdString(path.string()))
                             .convertToFormat(QImage::Format_BGR888);
    if (image.isNull())
        throw std::runtime_error("cannot read the sample photograph " + path.string());
    TIEBitmap picture(image.width(), image.height(), ie24RGB);
    for (int32_t row = 0; row < image.height(); ++row)
        std::memcpy(picture.GetScanLine(row), image.constScanLine(row), size_t(3 * image.width()));
    return picture;
}

// A product carver, started the way the worker starts it, beside the plain one on a copy of
// the same picture.
struct TCarverPair {
    explicit TCarverPair(const TIEBitmap& picture, TEnergyKind energy = TEnergyKind::Gradient)
        : pristine(picture), viewBitmap(picture),
          product(std::make_unique<TSeamCarver>(true, pristine, viewBitmap, nullptr)),
          plain(picture)
    {
        product->SetEnergy(energy);
        plain.SetEnergy(energy);
        product->ResetPass();
        plain.Reset();
    }

    void Step(char direction)
    {
        if (direction == 'C') {
            product->RemoveColumnSeam();
            plain.RemoveColumnSeam();
        } else {
            product->RemoveRowSeam();
            plain.RemoveRowSeam();
        }
    }

    TIEBitmap pristine;
    TIEBitmap viewBitmap;
    std::unique_ptr<TSeamCarver> product;
    TPlainCarver plain;
};

// Whole rows are compared at once (the sanitizer builds are slow cell by cell); the first
// differing cell is looked for only in a row that differs.
testing::AssertionResult SameTable(const char* name, const TCarverTable& product,
                                   const TCarverTable& plain, int32_t width, int32_t height)
{
    for (int32_t row = 0; row < height; ++row) {
        const int32_t* productRow = product[row];
        const int32_t* plainRow = plain[row];
        if (std::memcmp(productRow, plainRow, sizeof(int32_t) * size_t(width)) == 0)
            continue;
        int32_t column = 0;
        while (productRow[column] == plainRow[column])
            ++column;
        return testing::AssertionFailure()
               << name << "[" << row << "][" << column << "] is " << productRow[column]
               << ", the plain carver has " << plainRow[column];
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SameState(TCarverPair& pair)
{
    const TSeamCarver& product = *pair.product;
    const TPlainCarver& plain = pair.plain;
    const auto field = [](const char* name, int32_t productValue, int32_t plainValue) {
        if (productValue == plainValue)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << name << " is " << productValue
                                           << ", the plain carver has " << plainValue;
    };
    for (const auto& result :
         {field("removedColumns", product.removedColumns, plain.removedColumns),
          field("removedRows", product.removedRows, plain.removedRows),
          field("seamColumn", product.seamColumn, plain.seamColumn),
          field("seamRow", product.seamRow, plain.seamRow),
          field("minColumnCost", product.minColumnCost, plain.minColumnCost),
          field("minRowCost", product.minRowCost, plain.minRowCost)})
        if (!result)
            return result;
    const int32_t width = plain.width;
    const int32_t height = plain.height;
    for (int32_t pictureRow = 0; pictureRow < height; ++pictureRow) {
        const uint8_t* productLine = pair.viewBitmap.GetScanLine(pictureRow);
        const uint8_t* plainLine = plain.pixels.GetScanLine(pictureRow);
        if (std::memcmp(productLine, plainLine, size_t(3 * width)) == 0)
            continue;
        for (int32_t byte = 0; byte < 3 * width; ++byte)
            if (productLine[byte] != plainLine[byte])
                return testing::AssertionFailure()
                       << "pixel (picture row " << pictureRow << ", column " << byte / 3
                       << ") channel " << byte % 3 << " is " << int(productLine[byte])
                       << ", the plain carver has " << int(plainLine[byte]);
    }
    // The planes ride the same seams: a removal that moved the pixels right but a plane's
    // values in a part of the columns or rows wrong shows only here.
    if (!(product.CopySurfacePlanes() == plain.planes))
        return testing::AssertionFailure() << "the planes differ from the plain carver's";
    for (const auto& result :
         {SameTable("energy", product.energy, plain.energy, width, height),
          SameTable("cumulative", product.cumulative, plain.cumulative, width, height),
          SameTable("columnSteps", product.columnSteps, plain.columnSteps, width, height),
          SameTable("rowSteps", product.rowSteps, plain.rowSteps, width, height)})
        if (!result)
            return result;
    return testing::AssertionSuccess();
}

// Runs plan ('C' a vertical seam, 'R' a horizontal one) on both carvers, comparing after each
// seam; stops at the first difference, naming the seam.
void RunPlan(TCarverPair& pair, const std::string& plan)
{
    ASSERT_TRUE(SameState(pair)) << "after the Reset pass";
    for (size_t seam = 0; seam < plan.size(); ++seam) {
        pair.Step(plan[seam]);
        ASSERT_TRUE(SameState(pair)) << "after seam " << seam << " ('" << plan[seam]
                                     << "') of the plan " << plan;
    }
}

// A random mix of columns and rows that leaves at least one column and one row in use.
std::string RandomPlan(int32_t width, int32_t height, int32_t length, TRandom& random)
{
    std::string plan;
    int32_t columns = width - 1;
    int32_t rows = height - 1;
    while (int32_t(plan.size()) < length && (columns > 0 || rows > 0)) {
        // Runs of one direction, as a slider drag produces, broken up by the other direction.
        const bool columnRun = rows == 0 || (columns > 0 && Uniform(random, 0, 1) == 0);
        for (int32_t run = Uniform(random, 1, 4); run > 0; --run) {
            if (columnRun && columns > 0) {
                plan += 'C';
                --columns;
            } else if (!columnRun && rows > 0) {
                plan += 'R';
                --rows;
            }
        }
    }
    return plan;
}

std::string Repeat(char direction, int32_t count)
{
    return std::string(size_t(std::max(count, 0)), direction);
}

// Every test runs once for each set of kernels this processor can run, the plainest first,
// so that the narrower sets are checked on a machine that would otherwise pick the widest;
// and each set once with either block width of the horizontal search, which the carver
// otherwise chooses by the picture's size (the wide one only for photographs too large to
// compare seam by seam here). The widest set runs both widths once more on two threads (the
// horizontal search, and the removal of vertical seams), which the carver otherwise keeps for
// photographs as well; the two threads' code is the same for every set.
struct TKernelCase {
    const TCarverKernels* kernels;
    int32_t blockColumns;
    int32_t searchThreads;
};

std::vector<TKernelCase> KernelCases()
{
    std::vector<TKernelCase> cases;
    const std::vector<const TCarverKernels*> available = AvailableCarverKernels();
    for (const TCarverKernels* kernels : available)
        for (const int32_t blockColumns :
             {TCarverScratch::NarrowBlockColumns, TCarverScratch::WideBlockColumns})
            cases.push_back({kernels, blockColumns, 1});
    // The threads split the searches and the removals in strips and runs that must meet
    // exactly: two, and odd counts that divide no picture here evenly.
    for (const int32_t threads : {2, 3, 7})
        for (const int32_t blockColumns :
             {TCarverScratch::NarrowBlockColumns, TCarverScratch::WideBlockColumns})
            cases.push_back({available.back(), blockColumns, threads});
    return cases;
}

void PrintTo(const TKernelCase& kernelCase, std::ostream* out)
{
    *out << kernelCase.kernels->name << " kernels, blocks of " << kernelCase.blockColumns
         << " columns, " << kernelCase.searchThreads
         << (kernelCase.searchThreads == 1 ? " thread" : " threads");
}

class CarverEquivalence : public testing::TestWithParam<TKernelCase> {
protected:
    void SetUp() override
    {
        UseCarverKernels(*GetParam().kernels);
        UseCarverBlockColumns(GetParam().blockColumns);
        UseCarverSearchLanes(GetParam().searchThreads);
    }
    void TearDown() override
    {
        UseCarverKernels(*AvailableCarverKernels().back());
        UseCarverBlockColumns(0);
        UseCarverSearchLanes(0);
    }
    bool WidestKernels() const { return GetParam().kernels == AvailableCarverKernels().back(); }
};

INSTANTIATE_TEST_SUITE_P(Kernels, CarverEquivalence, testing::ValuesIn(KernelCases()),
                         [](const testing::TestParamInfo<TKernelCase>& info) {
                             return std::string(info.param.kernels->name) + "_blocks" +
                                    std::to_string(info.param.blockColumns) +
                                    (info.param.searchThreads > 1
                                         ? "_threads" + std::to_string(info.param.searchThreads)
                                         : "");
                         });

// What a failure names: the seed, the size and the kind of the picture it was made from.
std::string PictureTrace(uint32_t seed, int32_t width, int32_t height, TPictureKind kind)
{
    std::ostringstream trace;
    trace << "seed " << seed << ": " << width << " x " << height << ", kind " << int(kind);
    return trace.str();
}

// A picture's size and the seams to take out of it.
struct TPlanCase {
    int32_t width, height;
    std::string plan;
};

// Every case's plan on a picture of every kind, each picture from a seed of its own (seeds
// firstSeed + 1 on), until the first fatal failure.
void PlansOnEveryKind(std::span<const TPlanCase> cases, std::span<const TPictureKind> kinds,
                      uint32_t firstSeed, TEnergyKind energy)
{
    uint32_t seed = firstSeed;
    for (const TPlanCase& testCase : cases)
        for (const TPictureKind kind : kinds) {
            TRandom random(++seed);
            SCOPED_TRACE(PictureTrace(seed, testCase.width, testCase.height, kind));
            TCarverPair pair(MakePicture(testCase.width, testCase.height, kind, random), energy);
            RunPlan(pair, testCase.plan);
            if (testing::Test::HasFatalFailure())
                return;
        }
}

void RandomPicturesAndPlans(TEnergyKind energy)
{
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        TRandom random(seed);
        const int32_t width = Uniform(random, 1, 48);
        const int32_t height = Uniform(random, 1, 48);
        const auto kind = TPictureKind(Uniform(random, 0, 3));
        SCOPED_TRACE(PictureTrace(seed, width, height, kind));
        TCarverPair pair(MakePicture(width, height, kind, random), energy);
        RunPlan(pair, RandomPlan(width, height, Uniform(random, 1, width + height), random));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_P(CarverEquivalence, RandomPicturesAndPlans)
{
    RandomPicturesAndPlans(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyOnRandomPicturesAndPlans)
{
    RandomPicturesAndPlans(TEnergyKind::Forward);
}

// Widths and heights on either side of every vector length the loops may use, each with a
// plan that goes through most of the picture.
void SizesAroundVectorLengths(TEnergyKind energy)
{
    const int32_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65};
    uint32_t seed = 1000;
    for (const int32_t width : sizes)
        for (const int32_t height : {1, 2, 3, 9, 17, 33}) {
            TRandom random(++seed);
            const auto kind = TPictureKind(seed % 4);
            SCOPED_TRACE(PictureTrace(seed, width, height, kind));
            TCarverPair pair(MakePicture(width, height, kind, random), energy);
            // The transposed size too: the horizontal search meets the same tails.
            TCarverPair transposed(MakePicture(height, width, kind, random), energy);
            RunPlan(pair, RandomPlan(width, height, (width + height) * 3 / 4, random));
            RunPlan(transposed, RandomPlan(height, width, (width + height) * 3 / 4, random));
            if (testing::Test::HasFatalFailure())
                return;
        }
}

TEST_P(CarverEquivalence, SizesAroundVectorLengths)
{
    SizesAroundVectorLengths(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergySizesAroundVectorLengths)
{
    SizesAroundVectorLengths(TEnergyKind::Forward);
}

// Down to one column or one row in use, in either order and interleaved, and one seam past
// the end, which must change nothing in either carver.
void RemovingAllButOneColumnOrRow(TEnergyKind energy)
{
    const TPlanCase cases[] = {
        {1, 1, "CRCR"},
        {2, 2, "CR"},
        {9, 1, Repeat('C', 8) + "CR"},
        {1, 9, Repeat('R', 8) + "RC"},
        {12, 7, Repeat('C', 11) + Repeat('R', 6) + "CR"},
        {7, 12, Repeat('R', 11) + Repeat('C', 6) + "RC"},
        {17, 19, Repeat('C', 16) + "C"},
        {19, 17, Repeat('R', 16) + "R"},
        {16, 16, Repeat('C', 8) + Repeat('R', 15) + Repeat('C', 7) + "C"},
        {33, 5, "CRCRCRCR" + Repeat('C', 28)},
    };
    const TPictureKind kinds[] = {TPictureKind::FlatAreas, TPictureKind::Noise,
                                  TPictureKind::ExtremeContrast};
    PlansOnEveryKind(cases, kinds, 2000, energy);
}

TEST_P(CarverEquivalence, RemovingAllButOneColumnOrRow)
{
    RemovingAllButOneColumnOrRow(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyRemovingAllButOneColumnOrRow)
{
    RemovingAllButOneColumnOrRow(TEnergyKind::Forward);
}

// Three pixels across and more than 2563 along, every pixel costs at least 195075 and the
// cheapest seam about 260100 a pixel, so the costs of a search along the long side reach
// NoCost: saturated cells take NoCost and step 0, and with no end found the seam is traced from
// the end of an earlier search. Two channels alternate in blocks of two along the long side
// (in opposite phase in the outer lines across), the third is black, white, white across.
TIEBitmap MakeSaturatingPicture(int32_t along, bool alongRows)
{
    const int32_t width = alongRows ? 3 : along;
    const int32_t height = alongRows ? along : 3;
    TIEBitmap picture(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const int32_t position = alongRows ? row : column;
            const int32_t across = alongRows ? column : row;
            const uint8_t alternating = ((position >> 1) + (across >> 1)) & 1 ? 255 : 0;
            const uint8_t bgr[3] = {alternating, alternating, uint8_t(across == 0 ? 0 : 255)};
            SetPixel(picture, row, column, bgr);
        }
    return picture;
}

TEST_P(CarverEquivalence, CostsReachingNoCost)
{
    for (const bool alongRows : {true, false}) {
        SCOPED_TRACE(alongRows ? "3 x 4200" : "4200 x 3");
        const TIEBitmap picture = MakeSaturatingPicture(4200, alongRows);
        // The case is only worth its time if the first search along the long side finds no end.
        TPlainCarver probe(picture);
        probe.Reset();
        if (alongRows)
            probe.FindColumnSeam();
        else
            probe.FindRowSeam();
        ASSERT_EQ(alongRows ? probe.minColumnCost : probe.minRowCost, NoCost)
            << "the costs did not reach NoCost";

        TCarverPair pair(picture);
        RunPlan(pair, alongRows ? "CCRCRC" : "RRCRCR");
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
    // Extreme contrast below the limit: nothing saturates, every cost is large.
    TRandom random(3000);
    TCarverPair pair(MakePicture(6, 2700, TPictureKind::ExtremeContrast, random));
    RunPlan(pair, "CCRCRRC");
}

// Tall pictures, as photographs are: the horizontal search runs down a block of columns a
// stretch of rows at a time, each column lagging behind the one before it. Heights and plans
// put the rows in use on either side of those stretches' edges, with several blocks of columns
// and a last block of every width from one column to a full block.
void TallPictures(TEnergyKind energy)
{
    const TPlanCase cases[] = {
        {17, 530, Repeat('R', 20) + "CRCR" + Repeat('R', 6)},
        {40, 272, Repeat('R', 18) + "CCR"},
        {47, 287, "CR" + Repeat('R', 16)},
        {33, 1040, "RRCRR"},
        {48, 257, Repeat('R', 3) + "C"},
    };
    const TPictureKind kinds[] = {TPictureKind::FlatAreas, TPictureKind::Noise};
    PlansOnEveryKind(cases, kinds, 5000, energy);
}

TEST_P(CarverEquivalence, TallPictures)
{
    TallPictures(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyTallPictures)
{
    TallPictures(TEnergyKind::Forward);
}

// Pictures wide enough for the vertical search to go in several strips and tall enough for
// the removals to go in several runs of rows, on any number of threads: widths and heights that
// no thread count here divides evenly, the strips' meetings (every 16 rows) falling at every
// distance from the last row, and enough columns removed that the strips move with the first
// column in use and fewer of them fit.
void PicturesInStrips(TEnergyKind energy)
{
    const TPlanCase cases[] = {
        {117, 45, Repeat('C', 30) + "RRCR" + Repeat('C', 40)},
        {203, 37, "CRCR" + Repeat('C', 25) + Repeat('R', 5)},
        {150, 17, Repeat('C', 12) + "R" + Repeat('C', 12)},
        {131, 16, Repeat('C', 10) + "RC"},
        {245, 50, Repeat('C', 6) + Repeat('R', 6) + Repeat('C', 100)},
        {113, 9, Repeat('C', 20)},
    };
    const TPictureKind kinds[] = {TPictureKind::FlatAreas, TPictureKind::Noise,
                                  TPictureKind::FewGreys};
    PlansOnEveryKind(cases, kinds, 5500, energy);
}

TEST_P(CarverEquivalence, PicturesInStrips)
{
    PicturesInStrips(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyPicturesInStrips)
{
    PicturesInStrips(TEnergyKind::Forward);
}

// Planes as the picture reader makes them (an RGBA 8-bit or RGB 16-bit plane of the first
// frame, an animation's RGBA frames), riding the seams on every number of threads: each
// removal moves their values in the same rows or columns and the same parts of them as the
// pixels. Random values, tied to nothing: only the seams move them.
TPicturePlanes RandomPlanes(int32_t width, int32_t height, int32_t samples, int32_t sampleBytes,
                            int32_t frames, TRandom& random)
{
    TPicturePlanes planes;
    planes.full = TCompanionPlane(width, height, samples, sampleBytes);
    planes.frames.assign(size_t(frames), TCompanionPlane(width, height, 4, 1));
    planes.delays.assign(size_t(frames) + 1, 100);
    for (TCompanionPlane* plane : planes.All())
        for (uint8_t& byte : plane->bytes)
            byte = uint8_t(Uniform(random, 0, 255));
    return planes;
}

void PlanesInStrips(TEnergyKind energy)
{
    struct TCase {
        int32_t width, height;
        int32_t samples, sampleBytes, frames;
        std::string plan;
    };
    const TCase cases[] = {
        {117, 45, 4, 1, 0, Repeat('C', 10) + Repeat('R', 12) + "CRC"},
        {203, 37, 3, 2, 0, "CRCR" + Repeat('R', 10) + Repeat('C', 5)},
        {131, 29, 4, 2, 1, Repeat('R', 8) + "CC" + Repeat('R', 4)},
    };
    uint32_t seed = 6000;
    for (const TCase& c : cases) {
        TRandom random(++seed);
        SCOPED_TRACE(PictureTrace(seed, c.width, c.height, TPictureKind::FlatAreas));
        TCarverPair pair(MakePicture(c.width, c.height, TPictureKind::FlatAreas, random), energy);
        const TPicturePlanes planes =
            RandomPlanes(c.width, c.height, c.samples, c.sampleBytes, c.frames, random);
        pair.product->SetPlanes(planes);
        pair.plain.SetPlanes(planes);
        pair.product->ResetPass();
        pair.plain.Reset();
        RunPlan(pair, c.plan);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// The planes owe vertical seams until they are read (TCarverPlanes::OwedSeams): runs of
// vertical seams longer than that, shorter and broken by horizontal ones, compared only at the
// end of each run, so that many seams are owed at once, with traces into the removed band among
// them (the gradient's seams may take a band column's leftover cost).
void PlanesOwingSeams(TEnergyKind energy)
{
    const TPlanCase cases[] = {
        {83, 21, Repeat('C', 40) + "|" + Repeat('C', 7) + "R" + Repeat('C', 33) + "|"},
        {40, 9, Repeat('C', 5) + "|" + Repeat('C', 32) + "|RRC|"},
        {3, 70, "CC|RC|"},
    };
    uint32_t seed = 6100;
    for (const TPlanCase& c : cases)
        for (const TPictureKind kind : {TPictureKind::FlatAreas, TPictureKind::Noise}) {
            TRandom random(++seed);
            SCOPED_TRACE(PictureTrace(seed, c.width, c.height, kind));
            TIEBitmap picture = MakePicture(c.width, c.height, kind, random);
            // Noise right of a black left edge: the first seams take the edge, whose leftover
            // costs then undercut the noise, so that later seams step into the band.
            if (kind == TPictureKind::Noise)
                for (int32_t row = 0; row < c.height; ++row)
                    std::memset(picture.GetScanLine(row), 0, 3 * size_t(std::min(c.width, 6)));
            TCarverPair pair(picture, energy);
            const TPicturePlanes planes = RandomPlanes(c.width, c.height, 4, 2, 1, random);
            pair.product->SetPlanes(planes);
            pair.plain.SetPlanes(planes);
            pair.product->ResetPass();
            pair.plain.Reset();
            for (size_t seam = 0; seam < c.plan.size(); ++seam) {
                if (c.plan[seam] == '|')
                    ASSERT_TRUE(SameState(pair)) << "after seam " << seam << " of " << c.plan;
                else
                    pair.Step(c.plan[seam]);
            }
        }
}

TEST_P(CarverEquivalence, PlanesOwingSeams)
{
    PlanesOwingSeams(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyPlanesOwingSeams)
{
    PlanesOwingSeams(TEnergyKind::Forward);
}

TEST_P(CarverEquivalence, PlanesInStrips)
{
    PlanesInStrips(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyPlanesInStrips)
{
    PlanesInStrips(TEnergyKind::Forward);
}

// The searches and refreshes on their own, over tables that no earlier seam could have left:
// leftover cumulative values around and above NoCost, energies with many ties, and removed
// counts anywhere in the surface.
void SearchesAndRefreshesOverArbitraryTables(TEnergyKind energy)
{
    for (uint32_t seed = 4000; seed < 4060; ++seed) {
        TRandom random(seed);
        const int32_t width = Uniform(random, 1, 40);
        const int32_t height = Uniform(random, 1, 40);
        std::ostringstream trace;
        trace << "seed " << seed << ": " << width << " x " << height;
        SCOPED_TRACE(trace.str());
        TCarverPair pair(MakePicture(width, height, TPictureKind(seed % 4), random), energy);
        TSeamCarver& product = *pair.product;
        TPlainCarver& plain = pair.plain;
        const int32_t values[] = {0, 1, 7, 390150, NoCost - 1, NoCost,
                                  NoCost + 1, NoCost + 390150};
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const int32_t leftover = Uniform(random, 0, 2) == 0
                                             ? values[Uniform(random, 0, 7)]
                                             : Uniform(random, 0, 40);
                const int32_t energy = Uniform(random, 0, 3) * 130050;
                product.cumulative[row][column] = leftover;
                plain.cumulative[row][column] = leftover;
                product.energy[row][column] = energy;
                plain.energy[row][column] = energy;
            }
        product.removedColumns = plain.removedColumns = Uniform(random, 0, width - 1);
        product.removedRows = plain.removedRows = Uniform(random, 0, height - 1);
        product.minColumnCost = plain.minColumnCost = Uniform(random, 0, 1) ? 999 : 999999999;
        product.minRowCost = plain.minRowCost = Uniform(random, 0, 1) ? 999 : 999999999;
        product.FindColumnSeam();
        plain.FindColumnSeam();
        ASSERT_TRUE(SameState(pair)) << "after FindColumnSeam";
        product.FindRowSeam();
        plain.FindRowSeam();
        ASSERT_TRUE(SameState(pair)) << "after FindRowSeam";

        const int32_t firstColumn = Uniform(random, 0, width - 1);
        const int32_t lastColumn = Uniform(random, firstColumn - 1, width - 1);
        product.RefreshEnergyColumns(firstColumn, lastColumn);
        plain.RefreshEnergyColumns(firstColumn, lastColumn);
        ASSERT_TRUE(SameState(pair)) << "after RefreshEnergyColumns(" << firstColumn << ", "
                                     << lastColumn << ")";
        const int32_t firstRow = Uniform(random, 0, height - 1);
        const int32_t lastRow = Uniform(random, firstRow - 1, height - 1);
        product.RefreshEnergyRows(firstRow, lastRow);
        plain.RefreshEnergyRows(firstRow, lastRow);
        ASSERT_TRUE(SameState(pair)) << "after RefreshEnergyRows(" << firstRow << ", " << lastRow
                                     << ")";
        product.ComputeEnergy();
        plain.ComputeEnergy();
        ASSERT_TRUE(SameState(pair)) << "after ComputeEnergy";
    }
}

TEST_P(CarverEquivalence, SearchesAndRefreshesOverArbitraryTables)
{
    SearchesAndRefreshesOverArbitraryTables(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergySearchesAndRefreshesOverArbitraryTables)
{
    SearchesAndRefreshesOverArbitraryTables(TEnergyKind::Forward);
}

// The large photograph only with the kernels this machine would pick: a seam there is slow in
// the sanitizer builds, and the other kernel sets meet the same loops on the smaller pictures.
void Photographs(TEnergyKind energy, bool widestKernels)
{
    struct TCase {
        const char* file;
        std::string plan;
        bool widestKernelsOnly;
    };
    const TCase cases[] = {
        {"aitzgorri-640x427.jpg", "CCRRCRRC", false},
        {"dandelions-1920x1080.jpg", "CR", true},
    };
    for (const TCase& testCase : cases) {
        if (testCase.widestKernelsOnly && !widestKernels)
            continue;
        SCOPED_TRACE(testCase.file);
        TCarverPair pair(ReadSample(testCase.file), energy);
        RunPlan(pair, testCase.plan);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_P(CarverEquivalence, Photographs)
{
    Photographs(TEnergyKind::Gradient, WidestKernels());
}

TEST_P(CarverEquivalence, ForwardEnergyOnPhotographs)
{
    Photographs(TEnergyKind::Forward, WidestKernels());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Steering masks: the same comparison after every seam, the weights included, with masks of
// random rectangles, whole rows and whole columns, protect and remove overlapping, so that
// seams are kept out, drawn in, and now and then blocked everywhere.

namespace {
TPixelMask RandomMask(int32_t width, int32_t height, int32_t rectangles, TRandom& random)
{
    TPixelMask mask{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t rectangle = 0; rectangle < rectangles; ++rectangle) {
        int32_t top = Uniform(random, 0, height - 1), bottom = Uniform(random, top, height - 1);
        int32_t left = Uniform(random, 0, width - 1), right = Uniform(random, left, width - 1);
        switch (Uniform(random, 0, 3)) {
        case 0: left = 0, right = width - 1; break;   // whole rows
        case 1: top = 0, bottom = height - 1; break;  // whole columns
        default: break;
        }
        for (int32_t row = top; row <= bottom; ++row)
            for (int32_t column = left; column <= right; ++column)
                mask.marks[size_t(row) * size_t(width) + size_t(column)] = 1;
    }
    return mask;
}

void SetMasks(TCarverPair& pair, const TPixelMask& protect, const TPixelMask& remove)
{
    pair.product->SetMasks(protect, remove);
    pair.plain.SetMasks(protect, remove);
    pair.product->ResetPass();
    pair.plain.Reset();
}

void RunMaskedPlan(TCarverPair& pair, const std::string& plan)
{
    const int32_t width = pair.plain.width, height = pair.plain.height;
    ASSERT_TRUE(pair.product->weights && pair.plain.cells->weights);
    ASSERT_TRUE(SameState(pair)) << "after the Reset pass";
    ASSERT_TRUE(SameTable("weights", *pair.product->weights, *pair.plain.cells->weights, width,
                          height));
    for (size_t seam = 0; seam < plan.size(); ++seam) {
        pair.Step(plan[seam]);
        ASSERT_TRUE(SameState(pair)) << "after seam " << seam << " ('" << plan[seam]
                                     << "') of the plan " << plan;
        ASSERT_TRUE(SameTable("weights", *pair.product->weights, *pair.plain.cells->weights,
                              width, height))
            << "after seam " << seam << " ('" << plan[seam] << "') of the plan " << plan;
    }
}
}  // namespace

void MasksOnRandomPicturesAndPlans(TEnergyKind energy)
{
    for (uint32_t seed = 5000; seed < 5060; ++seed) {
        TRandom random(seed);
        const int32_t width = Uniform(random, 1, 40);
        const int32_t height = Uniform(random, 1, 40);
        const auto kind = TPictureKind(Uniform(random, 0, 3));
        SCOPED_TRACE(PictureTrace(seed, width, height, kind));
        TCarverPair pair(MakePicture(width, height, kind, random), energy);
        const TPixelMask protect = RandomMask(width, height, Uniform(random, 0, 3), random);
        const TPixelMask remove = RandomMask(width, height, Uniform(random, seed % 3 ? 0 : 1, 2),
                                             random);
        SetMasks(pair, protect, remove);
        if (!pair.product->weights)
            continue;   // both masks came out empty
        RunMaskedPlan(pair, RandomPlan(width, height, Uniform(random, 1, width + height), random));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_P(CarverEquivalence, MasksOnRandomPicturesAndPlans)
{
    MasksOnRandomPicturesAndPlans(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyMasksOnRandomPicturesAndPlans)
{
    MasksOnRandomPicturesAndPlans(TEnergyKind::Forward);
}

void MasksOnAPhotograph(TEnergyKind energy)
{
    TCarverPair pair(ReadSample("aitzgorri-640x427.jpg"), energy);
    TPixelMask protect{640, 427, std::vector<uint8_t>(640 * 427)};
    TPixelMask remove = protect;
    for (int32_t row = 150; row < 300; ++row)
        for (int32_t column = 420; column < 520; ++column)
            protect.marks[size_t(row) * 640 + size_t(column)] = 1;
    for (int32_t row = 150; row < 270; ++row)
        for (int32_t column = 300; column < 380; ++column)
            remove.marks[size_t(row) * 640 + size_t(column)] = 1;
    SetMasks(pair, protect, remove);
    RunMaskedPlan(pair, "CCRRCRRC");
}

TEST_P(CarverEquivalence, MasksOnAPhotograph)
{
    MasksOnAPhotograph(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyMasksOnAPhotograph)
{
    MasksOnAPhotograph(TEnergyKind::Forward);
}

// ---------------------------------------------------------------------------------------------
// Animations: an energy is the largest of the frames' energies, the product's taken by its
// kernels over the flattened frames it carries beside the pixels, the plain carver's cell by
// cell from the RGBA frames among its planes. The same comparison after every seam, with masks
// now and then; with forward energy each step's cost is likewise the largest of its costs in
// every frame.

namespace {
// Frames made from the picture: its pixels, opaque, with (painted) a few rectangles painted
// over in other colours, opaque, transparent or in between, so that the frames agree in most
// places, differ in some, and are flattened onto white.
TPicturePlanes FramesOfPicture(const TIEBitmap& picture, int32_t frames, TRandom& random,
                               bool painted = true)
{
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    TPicturePlanes planes;
    planes.delays.assign(size_t(frames), 70);
    for (int32_t frame = 1; frame < frames; ++frame) {
        TCompanionPlane& plane = planes.frames.emplace_back(width, height, 4, 1);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column) {
                const uint8_t* const bgr = picture.GetScanLine(row) + 3 * column;
                uint8_t* const rgba = plane.Row(row) + 4 * size_t(column);
                rgba[0] = bgr[2], rgba[1] = bgr[1], rgba[2] = bgr[0], rgba[3] = 255;
            }
        for (int32_t rectangle = painted ? Uniform(random, 0, 3) : 0; rectangle > 0; --rectangle) {
            const int32_t top = Uniform(random, 0, height - 1), left = Uniform(random, 0, width - 1);
            const int32_t bottom = Uniform(random, top, height - 1);
            const int32_t right = Uniform(random, left, width - 1);
            const int32_t alphas[3] = {255, 0, Uniform(random, 1, 254)};
            const uint8_t paint[4] = {uint8_t(Uniform(random, 0, 255)),
                                      uint8_t(Uniform(random, 0, 255)),
                                      uint8_t(Uniform(random, 0, 255)),
                                      uint8_t(alphas[Uniform(random, 0, 2)])};
            for (int32_t row = top; row <= bottom; ++row)
                for (int32_t column = left; column <= right; ++column)
                    std::memcpy(plane.Row(row) + 4 * size_t(column), paint, 4);
        }
    }
    return planes;
}

void SetFrames(TCarverPair& pair, const TPicturePlanes& planes)
{
    pair.product->SetPlanes(planes);
    pair.plain.SetPlanes(planes);
    pair.product->ResetPass();
    pair.plain.Reset();
}
}  // namespace

void AnimationsOnRandomPicturesAndPlans(TEnergyKind energy)
{
    for (uint32_t seed = 7000; seed < 7050; ++seed) {
        TRandom random(seed);
        const int32_t width = Uniform(random, 1, 40);
        const int32_t height = Uniform(random, 1, 40);
        const auto kind = TPictureKind(Uniform(random, 0, 3));
        SCOPED_TRACE(PictureTrace(seed, width, height, kind));
        const TIEBitmap picture = MakePicture(width, height, kind, random);
        TCarverPair pair(picture, energy);
        if (seed % 3 == 0)
            SetMasks(pair, RandomMask(width, height, Uniform(random, 1, 3), random),
                     RandomMask(width, height, Uniform(random, 0, 1), random));
        SetFrames(pair, FramesOfPicture(picture, Uniform(random, 2, 7), random));
        const std::string plan = RandomPlan(width, height, Uniform(random, 1, width + height), random);
        if (pair.product->weights)
            RunMaskedPlan(pair, plan);
        else
            RunPlan(pair, plan);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_P(CarverEquivalence, AnimationsOnRandomPicturesAndPlans)
{
    AnimationsOnRandomPicturesAndPlans(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyAnimationsOnRandomPicturesAndPlans)
{
    AnimationsOnRandomPicturesAndPlans(TEnergyKind::Forward);
}

// Wide enough for several blocks of either width, so that the two threads' cases share the
// horizontal search. The seed paints rectangles over both further frames, opaque ones and one
// in between.
void AnimationOfAPhotograph(TEnergyKind energy)
{
    TRandom random(14);
    const TIEBitmap picture = ReadSample("aitzgorri-640x427.jpg");
    TCarverPair pair(picture, energy);
    SetFrames(pair, FramesOfPicture(picture, 3, random));
    RunPlan(pair, "CCRRCRRC");
}

TEST_P(CarverEquivalence, AnimationOfAPhotograph)
{
    AnimationOfAPhotograph(TEnergyKind::Gradient);
}

TEST_P(CarverEquivalence, ForwardEnergyAnimationOfAPhotograph)
{
    AnimationOfAPhotograph(TEnergyKind::Forward);
}

// So many frames that the sum of their energies would outgrow 32 bits, even unsigned: frames
// that all show the picture, whose interior pixels have the largest energy there is, so that
// the largest of the frames' energies is the picture's own, with nothing summed on the way.
constexpr int32_t manyFrames = 2 * (INT32_MAX / MaxPixelEnergy) + 2;

TEST_P(CarverEquivalence, AnimationOfMoreFramesThanAnEnergySumHolds)
{
    TRandom random(12);
    const TIEBitmap picture = MakePicture(6, 5, TPictureKind::ExtremeContrast, random);
    const TPicturePlanes planes = FramesOfPicture(picture, manyFrames, random, false);
    TCarverPair alone(picture);
    TCarverPair pair(picture);
    SetFrames(pair, planes);
    for (int32_t row = 0; row < 5; ++row)
        ASSERT_TRUE(std::equal(pair.product->energy[row], pair.product->energy[row] + 6,
                               alone.product->energy[row]))
            << "row " << row;
    RunPlan(pair, "CRCR");
}

// The same with forward energy, whose steps in that picture cost up to the largest energy as
// well: the animation's seams and costs are the picture's own, seam after seam.
TEST_P(CarverEquivalence, ForwardEnergyAnimationOfMoreFramesThanACostSumHolds)
{
    TRandom random(12);
    const TIEBitmap picture = MakePicture(6, 5, TPictureKind::ExtremeContrast, random);
    const TPicturePlanes planes = FramesOfPicture(picture, manyFrames, random, false);
    TCarverPair alone(picture, TEnergyKind::Forward);
    TCarverPair pair(picture, TEnergyKind::Forward);
    SetFrames(pair, planes);
    const std::string plan = "CRCR";
    for (size_t seam = 0; seam < plan.size(); ++seam) {
        alone.Step(plan[seam]);
        pair.Step(plan[seam]);
        ASSERT_TRUE(SameState(pair)) << "after seam " << seam << " of the plan " << plan;
        for (const auto& result :
             {SameTable("cumulative", pair.product->cumulative, alone.product->cumulative, 6, 5),
              SameTable("columnSteps", pair.product->columnSteps, alone.product->columnSteps, 6,
                        5),
              SameTable("rowSteps", pair.product->rowSteps, alone.product->rowSteps, 6, 5)})
            ASSERT_TRUE(result) << "against the picture alone, after seam " << seam;
    }
}
