#pragma once
// Many pictures carved with the same options, several at once: each INPUT goes to DIR under its
// own file name (with another extension when a format is asked for), one picture per thread.
// A picture that fails is reported with its reason, and the others are still carved.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TBatch {
    std::vector<std::string> inputs;
    std::string outDir;
    std::string format;   // the outputs' extension without the dot; empty: each input's own
    int32_t jobs = 1;     // pictures carved at the same time
};

// Carves input into output, telling how far it has got (0 to 1) along the way; throws
// std::exception with a reason a user can act on when the picture cannot be carved.
using TCarveOne = std::function<void(const std::string& input, const std::string& output,
                                     const std::function<void(double)>& progress)>;

// Where a batch writes input.
std::string BatchOutput(const TBatch& batch, const std::string& input);

// Carves every input; one progress bar for the whole batch on stderr when it is a terminal,
// then each failure with its reason, in the order of the inputs. Returns the number of
// pictures that failed.
int32_t RunBatch(const TBatch& batch, const TCarveOne& carveOne);
