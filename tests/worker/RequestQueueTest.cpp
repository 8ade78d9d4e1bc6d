// The request block as the GUI thread sees it, on carvers whose worker never runs: what
// QueueColumns, QueueRows and SetMode write.
#include "WorkerHarness.h"

using namespace worker_tests;

namespace {

struct TModeCase {
    const char* name;
    int32_t before;
    int32_t set;
    int32_t after;
};
void PrintTo(const TModeCase& c, std::ostream* out) { *out << c.name; }
const TModeCase modeCases[] = {
    {"ColumnsFromIdle", TSeamCarver::Idle, TSeamCarver::CarveColumns, TSeamCarver::CarveColumns},
    {"RowsFromColumns", TSeamCarver::CarveColumns, TSeamCarver::CarveRows, TSeamCarver::CarveRows},
    {"ColumnsFromRows", TSeamCarver::CarveRows, TSeamCarver::CarveColumns,
     TSeamCarver::CarveColumns},
    {"ColumnsWaitForReset", TSeamCarver::Reset, TSeamCarver::CarveColumns, TSeamCarver::Reset},
    {"RowsWaitForReset", TSeamCarver::Reset, TSeamCarver::CarveRows, TSeamCarver::Reset},
    {"ResetFromColumns", TSeamCarver::CarveColumns, TSeamCarver::Reset, TSeamCarver::Reset},
    {"ResetFromIdle", TSeamCarver::Idle, TSeamCarver::Reset, TSeamCarver::Reset},
};

class SetModeRules : public testing::TestWithParam<TModeCase> {};

TEST_P(SetModeRules, WritesTheModeAndKeepsAPendingReset)
{
    const TModeCase& c = GetParam();
    const TIEBitmap pristine = NoisePicture(6, 5, 1);
    TIEBitmap picture(pristine);
    TSeamCarver carver(true, pristine, picture, nullptr);
    carver.QueueColumns(2);
    carver.QueueRows(3);
    carver.mode.store(c.before);

    carver.SetMode(c.set);

    EXPECT_EQ(carver.mode.load(), c.after);
    // Only a Reset drops what was queued, in both queues.
    const int32_t expectedCount = c.set == TSeamCarver::Reset ? 0 : 1;
    EXPECT_EQ(carver.columnRequestCount, expectedCount);
    EXPECT_EQ(carver.rowRequestCount, expectedCount);
    EXPECT_EQ(carver.columnRequestNext, 0);
    EXPECT_EQ(carver.rowRequestNext, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SetModeRules, testing::ValuesIn(modeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestQueue, ResetEmptiesQueuesHalfServed)
{
    const TIEBitmap pristine = NoisePicture(6, 5, 1);
    TIEBitmap picture(pristine);
    TSeamCarver carver(true, pristine, picture, nullptr);
    for (int32_t count : {4, 5, 6}) {
        carver.QueueColumns(count);
        carver.QueueRows(count);
    }
    carver.columnRequestNext = 2;
    carver.rowRequestNext = 1;

    carver.SetMode(TSeamCarver::Reset);
    carver.QueueColumns(7);

    EXPECT_EQ(carver.columnRequestCount, 1);
    EXPECT_EQ(carver.columnRequestNext, 0);
    EXPECT_EQ(carver.columnRequests[0], 7);
    EXPECT_EQ(carver.rowRequestCount, 0);
    EXPECT_EQ(carver.rowRequestNext, 0);
}

// A queue of 1000 requests whose last entry the worker has not taken up yet: what comes on top
// goes into that entry. Counts below 0 remove nothing, so they neither add nor take away.
TEST(RequestQueue, FullQueueAddsToItsWaitingLastEntry)
{
    const TIEBitmap pristine = NoisePicture(6, 5, 1);
    TIEBitmap picture(pristine);
    TSeamCarver carver(true, pristine, picture, nullptr);
    for (int32_t index = 0; index < TSeamCarver::RequestCapacity; ++index)
        carver.QueueRows(index % 3);
    carver.rowRequestNext = TSeamCarver::RequestCapacity - 2;   // the worker is at entry 998
    const int32_t last = carver.rowRequests[TSeamCarver::RequestCapacity - 1];

    carver.QueueRows(4);
    carver.QueueRows(-7);
    carver.QueueRows(0);
    carver.QueueRows(5);

    EXPECT_EQ(carver.rowRequestCount, TSeamCarver::RequestCapacity);
    EXPECT_EQ(carver.rowRequestNext, TSeamCarver::RequestCapacity - 2);
    EXPECT_EQ(carver.rowRequests[TSeamCarver::RequestCapacity - 1], last + 9);
    EXPECT_EQ(carver.rowRequests[TSeamCarver::RequestCapacity - 2], (TSeamCarver::RequestCapacity - 2) % 3);
    EXPECT_EQ(carver.columnRequestCount, 0);
}

// Once the worker has read the last entry of a full queue, adding to it would lose the seams:
// the entries served so far make room instead, and the one under way keeps its place at next.
TEST(RequestQueue, FullQueueWhoseLastEntryIsTakenUpMakesRoom)
{
    struct TCase {
        const char* name;
        int32_t next;
        std::vector<int32_t> queued;
    };
    const TCase cases[] = {
        {"LastEntryUnderWay", TSeamCarver::RequestCapacity - 1, {9, 5}},
        {"LastEntryServed", TSeamCarver::RequestCapacity, {5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TIEBitmap pristine = NoisePicture(6, 5, 1);
        TIEBitmap picture(pristine);
        TSeamCarver carver(true, pristine, picture, nullptr);
        for (int32_t index = 0; index < TSeamCarver::RequestCapacity - 1; ++index)
            carver.QueueColumns(1);
        carver.QueueColumns(9);
        carver.columnRequestNext = c.next;

        carver.QueueColumns(5);

        EXPECT_EQ(carver.columnRequestNext, 0);
        ASSERT_EQ(carver.columnRequestCount, int32_t(c.queued.size()));
        for (size_t index = 0; index < c.queued.size(); ++index)
            EXPECT_EQ(carver.columnRequests[index], c.queued[index]) << "entry " << index;
    }
}

}  // namespace
