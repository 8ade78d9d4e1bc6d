// The grid's quadratic program: the primal-dual active set method against the primal one on
// random grids, the optimality conditions, and the uniform answer where nothing differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "warp/warpSolver.h"

namespace {

// Random cells: importance of varying spread, some protected, some removed.
TWarpProblem RandomProblem(uint32_t seed, int32_t columns, int32_t rows, TWarpEnergy energy,
                           double meanU, double meanV)
{
    std::mt19937 random(seed);
    // Both ends are possible: the division by the generator's largest value gives 0 to 1
    // inclusive.
    const auto unit = [&] { return double(random()) / double(std::mt19937::max()); };
    TWarpProblem problem;
    problem.columns = columns;
    problem.rows = rows;
    problem.energy = energy;
    const size_t cells = size_t(columns) * size_t(rows);
    // The order of the draws is part of the seed's meaning: importance, keep and shrinkU each take
    // one number per cell, so adding or moving a draw changes every grid that follows from the
    // same seed.
    for (size_t cell = 0; cell < cells; ++cell) {
        const double importance = 0.05 + unit();
        // Cubing spreads 0.05 to 1.05 over about 0.000125 to 1.16, so cells differ by up to some
        // 9000 times while none weighs zero.
        problem.importance.push_back(importance * importance * importance);
        // About one cell in twenty gets the weight. The draw for shrinkU is separate, so a cell
        // can be both kept and shrunk.
        problem.keep.push_back(unit() < 0.05 ? 16 : 0);
        problem.shrinkU.push_back(unit() < 0.05 ? 16 : 0);
        problem.shrinkV.push_back(0);
    }
    problem.regularity = 1e-5;
    // Odd seeds mix in a rigid share and even ones have none, so seeds 1 to 4 run each case both
    // ways twice.
    problem.rigidShare = seed % 2 ? 0.25 : 0;
    problem.meanU = meanU;
    problem.meanV = meanV;
    // A tenth of the mean keeps the uniform answer within the bounds, so a feasible solution
    // exists for any positive means.
    problem.lowU = 0.1 * meanU;
    problem.lowV = 0.1 * meanV;
    return problem;
}

// What is wrong with a solution: the sums, the bounds.
std::string Faults(const TWarpProblem& problem, const TWarpSolution& solution)
{
    std::string faults;
    const double sumU = std::accumulate(solution.u.begin(), solution.u.end(), 0.0);
    const double sumV = std::accumulate(solution.v.begin(), solution.v.end(), 0.0);
    // The tolerance grows with the number of columns: 30 columns of mean 0.6 must sum to 18 within
    // 0.000003.
    if (std::abs(sumU - problem.columns * problem.meanU) > 1e-7 * problem.columns)
        faults += "columns sum to " + std::to_string(sumU) + "\n";
    if (std::abs(sumV - problem.rows * problem.meanV) > 1e-7 * problem.rows)
        faults += "rows sum to " + std::to_string(sumV) + "\n";
    // The bounds get no tolerance, unlike the sums. Both vectors must hold at least one value,
    // since the smallest is dereferenced.
    if (*std::min_element(solution.u.begin(), solution.u.end()) < problem.lowU ||
        *std::min_element(solution.v.begin(), solution.v.end()) < problem.lowV)
        faults += "below a bound\n";
    return faults;
}

struct SolverCase {
    const char* name;
    int32_t columns, rows;
    TWarpEnergy energy;
    double meanU, meanV;
};
void PrintTo(const SolverCase& c, std::ostream* out) { *out << c.name; }

const SolverCase solverCases[] = {
    {"SimilarNarrower", 30, 20, TWarpEnergy::AsSimilarAsPossible, 0.6, 1.0},
    {"SimilarMuchNarrower", 40, 25, TWarpEnergy::AsSimilarAsPossible, 0.15, 1.0},
    {"SimilarTallGrid", 12, 35, TWarpEnergy::AsSimilarAsPossible, 1.0, 0.3},
    {"SimilarWiderAndLower", 25, 25, TWarpEnergy::AsSimilarAsPossible, 1.7, 0.5},
    {"RigidNarrower", 30, 20, TWarpEnergy::AsRigidAsPossible, 0.5, 1.0},
    {"RigidBothWays", 18, 22, TWarpEnergy::AsRigidAsPossible, 0.2, 2.0},
};

class WarpSolver : public testing::TestWithParam<SolverCase> {};

TEST_P(WarpSolver, PrimalDualFindsThePrimalMinimiser)
{
    const SolverCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TWarpProblem problem =
            RandomProblem(seed, c.columns, c.rows, c.energy, c.meanU, c.meanV);
        const TWarpSolution fast = SolveWarp(problem);
        const TWarpSolution sure = SolveWarp(problem, TWarpSolver::Primal);
        EXPECT_TRUE(fast.settled);
        EXPECT_EQ(Faults(problem, fast), "");
        EXPECT_EQ(Faults(problem, sure), "");
        // A mismatch here ends the whole test, later seeds included, whereas the EXPECT checks
        // above let it go on.
        for (size_t column = 0; column < fast.u.size(); ++column)
            ASSERT_NEAR(fast.u[column], sure.u[column], 1e-6) << "column " << column;
        for (size_t row = 0; row < fast.v.size(); ++row)
            ASSERT_NEAR(fast.v[row], sure.v[row], 1e-6) << "row " << row;
        // No feasible step along the sums' directions lowers the objective.
        const double best = WarpObjective(problem, fast.u, fast.v);
        std::mt19937 random(seed);
        for (int32_t trial = 0; trial < 20; ++trial) {
            // Each trial starts from the solution again, so steps don't add up.
            std::vector<double> u = fast.u;
            const size_t from = random() % u.size(), to = random() % u.size();
            // The step stops at the lower bound: with lowU 0.06, a column of 0.0604 gives up
            // 0.0004, and one already at the bound gives nothing. What one column loses another
            // gains, which keeps the sum.
            const double step = std::min(1e-3, u[from] - problem.lowU);
            u[from] -= step;
            u[to] += step;
            // The allowance covers rounding, as when from and to are the same column and the step
            // cancels out.
            EXPECT_GE(WarpObjective(problem, u, fast.v), best - 1e-12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, WarpSolver, testing::ValuesIn(solverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarpSolverUniform, EqualCellsScaleUniformly)
{
    for (const TWarpEnergy energy :
         {TWarpEnergy::AsSimilarAsPossible, TWarpEnergy::AsRigidAsPossible}) {
        TWarpProblem problem;
        problem.columns = 9;
        problem.rows = 5;
        problem.energy = energy;
        // One value for each of the 9 by 5 cells.
        problem.importance.assign(45, 0.3);
        problem.meanU = 0.4;
        problem.meanV = 1.5;
        problem.lowU = 0.04;
        problem.lowV = 0.15;
        const TWarpSolution solution = SolveWarp(problem);
        // With all cells alike nothing favours one column over another, so the total of 3.6 splits
        // into nine widths of 0.4, and 7.5 into five heights of 1.5.
        for (const double u : solution.u)
            EXPECT_NEAR(u, 0.4, 1e-6);
        for (const double v : solution.v)
            EXPECT_NEAR(v, 1.5, 1e-6);
    }
}

}   // namespace
