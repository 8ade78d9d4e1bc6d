#pragma once
// One picture carved as the command line asks: read INPUT and the masks, carve them by the
// carving's order (carving/), write OUTPUT, and say on the terminal how it went.
#include <functional>

#include "tools/seamcarve/options.h"

// Carves options.input into options.output and returns the exit status (0); throws
// std::exception with a message a user can act on. A batch passes batchProgress, which hears
// how far the picture's seams have got (0 to 1), and draws the bar itself; alone, the picture
// draws its own bar and says how many faces it found.
int Run(const TOptions& options, const std::function<void(double)>& batchProgress = {});
