#pragma once
// How far seamcarve has got, as one bar on stderr for one picture and for many:
//   carving [####################                    ]  50% 120/240 seams
//   carving [##########                              ]  25% 1/4 pictures
// The bar is shown only to a person at a terminal, redrawn only when it changes, and ended with
// a new line when all is done.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The seams of one picture.
class TSeamProgress {
public:
    explicit TSeamProgress(int64_t total);

    void Update(int64_t done);

private:
    const int64_t total;
    const bool shown;
    int lastPercent = -1;
};

// The pictures of a batch: each picture's share done, summed. The batch's threads call Update
// at the same time, so it takes a lock.
class TBatchProgress {
public:
    explicit TBatchProgress(size_t pictures);

    // finished: the picture is done (carved or failed), so the count of pictures changes.
    void Update(size_t picture, double share, bool finished = false);

private:
    std::mutex lock;
    std::vector<double> shares;
    const bool shown;
    size_t finishedCount = 0;
    int lastPercent = -1;
};
