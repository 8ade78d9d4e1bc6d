#pragma once
// The warp's quadratic program over a grid of columns x rows cells. The unknowns are each
// column's and each row's scale against the source cell (u for columns, v for rows), so that
// both are near 1 and equally conditioned; a column j becomes u_j * cellWidth pixels wide.
//
//   minimise  sum over cells of importance * (u_j - v_i)^2              (as-similar)
//                     + rigidShare * importance * ((u_j - 1)^2 + (v_i - 1)^2)
//                            or importance * ((u_j - 1)^2 + (v_i - 1)^2)  (as-rigid)
//           + sum over cells of keep * ((u_j - 1)^2 + (v_i - 1)^2)      (Protect: keep the size)
//           + sum over cells of shrinkU * (u_j - lowU)^2 + shrinkV * (v_i - lowV)^2  (Remove)
//           + regularity * (sum (u_j - meanU)^2 + sum (v_i - meanV)^2)
//   subject to  sum u_j = columns * meanU,  sum v_i = rows * meanV,  u_j >= lowU,  v_i >= lowV
//
// The Hessian is a weighted bipartite graph Laplacian plus a positive diagonal, so it is
// positive definite with no positive entry off the diagonal. A primal-dual active set method
// over the bounds converges in a few steps on such matrices; each step is one linear solve
// (the columns' diagonal block eliminated, a Cholesky factorisation of the rows' block). When
// it does not settle, a primal active set method, slower but sure, finishes from the start.
#include <cstdint>
#include <vector>

#include "warp/Warp.h"

struct TWarpProblem {
    int32_t columns = 0;
    int32_t rows = 0;
    TWarpEnergy energy = TWarpEnergy::AsSimilarAsPossible;
    // Per cell, row-major (row * columns + column): all >= 0.
    std::vector<double> importance;
    std::vector<double> keep;
    std::vector<double> shrinkU;
    std::vector<double> shrinkV;
    double regularity = 0;
    double rigidShare = 0;   // the as-similar energy's share of the as-rigid one
    double meanU = 1;   // the scale of the size asked: target / source
    double meanV = 1;
    double lowU = 0.1;  // the least scale a cell may take, below meanU and meanV
    double lowV = 0.1;
};

struct TWarpSolution {
    std::vector<double> u;
    std::vector<double> v;
    int32_t steps = 0;       // linear solves made
    bool settled = true;     // false: the primal-dual steps did not settle, the sure method ran
};

enum class TWarpSolver { PrimalDual, Primal };

// The minimiser (unique: the objective is strictly convex). The Primal solver alone is for the
// tests, which hold the two against each other.
TWarpSolution SolveWarp(const TWarpProblem& problem, TWarpSolver solver = TWarpSolver::PrimalDual);

// The objective at (u, v), for tests and for reporting.
double WarpObjective(const TWarpProblem& problem, const std::vector<double>& u,
                     const std::vector<double>& v);
