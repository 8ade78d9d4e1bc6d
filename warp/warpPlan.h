#pragma once
// PlanWarp in its two steps, for the benchmark that times the solve alone: the program over
// the picture's grid, then the map from its solution.
#include <cstdint>

#include "warp/Warp.h"
#include "warp/warpSolver.h"

struct TWarpPlan {
    int32_t width = 0, height = 0;               // the picture's
    int32_t targetWidth = 0, targetHeight = 0;   // the size asked
    TWarpProblem problem;
};

// Throws Exception as PlanWarp does.
TWarpPlan WarpPlan(const TIEBitmap& picture, const TWarpRequest& request);
TWarpMap PlanMap(const TWarpPlan& plan, const TWarpSolution& solution);
