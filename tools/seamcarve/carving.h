#pragma once
// One picture carved as the command line asks: read INPUT (and the masks), take the seams out
// with the program's carver, insert seams where the size asked for is larger, write OUTPUT.
//
// The carver starts as a Load leaves it (a fresh carver whose first pass is the Reset pass),
// and each seam is taken out by the same RemoveColumnSeam/RemoveRowSeam that the worker calls,
// so the output matches the window's picture after the same number of seams.
#include <functional>

#include "tools/seamcarve/options.h"

// Carves options.input into options.output and returns the exit status (0); throws
// std::exception with a message a user can act on. A batch passes batchProgress, which hears
// how far the picture has got (0 to 1), and draws the bar itself; alone, the picture draws its
// own bar.
int Run(const TOptions& options, const std::function<void(double)>& batchProgress = {});
