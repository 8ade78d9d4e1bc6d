#include "warpSolver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>

namespace {

// The objective written as x'Hx - 2 r'x + constant over x = (u, v), H = [Du, -W; -W', Dv]
// (W the columns' and rows' coupling, j by i), so that its half gradient is Hx - r.
struct TQuadratic {
    int32_t columns = 0;
    int32_t rows = 0;
    Eigen::VectorXd diagonalU, diagonalV, linearU, linearV;
    Eigen::MatrixXd coupling;   // columns x rows; zero for the as-rigid energy
    double lowU = 0, lowV = 0, sumU = 0, sumV = 0;
};

TQuadratic Quadratic(const TWarpProblem& problem)
{
    TQuadratic q;
    const int32_t columns = problem.columns;
    const int32_t rows = problem.rows;
    q.columns = columns;
    q.rows = rows;
    q.diagonalU = Eigen::VectorXd::Constant(columns, problem.regularity);
    q.diagonalV = Eigen::VectorXd::Constant(rows, problem.regularity);
    q.linearU = Eigen::VectorXd::Constant(columns, problem.regularity * problem.meanU);
    q.linearV = Eigen::VectorXd::Constant(rows, problem.regularity * problem.meanV);
    const bool similar = problem.energy == TWarpEnergy::AsSimilarAsPossible;
    q.coupling = Eigen::MatrixXd::Zero(columns, similar ? rows : 0);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            const size_t cell = size_t(row) * size_t(columns) + size_t(column);
            const double importance = problem.importance[cell];
            const double keep = problem.keep.empty() ? 0 : problem.keep[cell];
            const double shrinkU = problem.shrinkU.empty() ? 0 : problem.shrinkU[cell];
            const double shrinkV = problem.shrinkV.empty() ? 0 : problem.shrinkV[cell];
            // (u - v)^2 couples the two; (u - 1)^2 + (v - 1)^2 pulls each towards 1.
            const double rigid = similar ? problem.rigidShare * importance : importance;
            const double towardsOne = keep + rigid;
            q.diagonalU[column] += importance * similar + towardsOne + shrinkU;
            q.diagonalV[row] += importance * similar + towardsOne + shrinkV;
            q.linearU[column] += towardsOne + shrinkU * problem.lowU;
            q.linearV[row] += towardsOne + shrinkV * problem.lowV;
            if (similar)
                q.coupling(column, row) = importance;
        }
    // However small the pull towards the uniform scale, it keeps H positive definite (a
    // Laplacian alone is not), so that every held set's Cholesky factorisation exists.
    const double least = 1e-9 * std::max(q.diagonalU.maxCoeff(), q.diagonalV.maxCoeff());
    const double extra = std::max(0.0, least - problem.regularity);
    q.diagonalU.array() += extra;
    q.diagonalV.array() += extra;
    q.linearU.array() += extra * problem.meanU;
    q.linearV.array() += extra * problem.meanV;
    q.lowU = problem.lowU;
    q.lowV = problem.lowV;
    q.sumU = columns * problem.meanU;
    q.sumV = rows * problem.meanV;
    return q;
}

// A point with its multipliers: the sums' (one a direction) and the bounds' (0 where free).
struct TPoint {
    Eigen::VectorXd u, v;
    double sumMultiplierU = 0, sumMultiplierV = 0;
    Eigen::VectorXd boundU, boundV;
};

// The minimiser with the cells in active held at their bounds and the others free, bounds
// ignored; none when a direction has no free cell left (its sum could not be met).
std::optional<TPoint> SolveHeld(const TQuadratic& q, const std::vector<bool>& activeU,
                                const std::vector<bool>& activeV)
{
    std::vector<int32_t> freeU, freeV;
    for (int32_t column = 0; column < q.columns; ++column)
        if (!activeU[column])
            freeU.push_back(column);
    for (int32_t row = 0; row < q.rows; ++row)
        if (!activeV[row])
            freeV.push_back(row);
    if (freeU.empty() || freeV.empty())
        return std::nullopt;
    const Eigen::Index p = Eigen::Index(freeU.size());
    const Eigen::Index n = Eigen::Index(freeV.size());
    const bool coupled = q.coupling.cols() > 0;

    // The right-hand sides: the energy's own, and one a direction for its sum's multiplier.
    Eigen::MatrixXd rightU = Eigen::MatrixXd::Zero(p, 3);
    Eigen::MatrixXd rightV = Eigen::MatrixXd::Zero(n, 3);
    Eigen::VectorXd diagonalU(p), diagonalV(n);
    Eigen::MatrixXd coupling = Eigen::MatrixXd::Zero(p, coupled ? n : 0);
    for (Eigen::Index a = 0; a < p; ++a) {
        const int32_t column = freeU[size_t(a)];
        diagonalU[a] = q.diagonalU[column];
        double right = q.linearU[column];
        if (coupled)
            for (int32_t row = 0; row < q.rows; ++row)
                if (activeV[row])
                    right += q.coupling(column, row) * q.lowV;
        rightU(a, 0) = right;
        rightU(a, 1) = 1;
    }
    for (Eigen::Index b = 0; b < n; ++b) {
        const int32_t row = freeV[size_t(b)];
        diagonalV[b] = q.diagonalV[row];
        double right = q.linearV[row];
        if (coupled)
            for (int32_t column = 0; column < q.columns; ++column)
                if (activeU[column])
                    right += q.coupling(column, row) * q.lowU;
        rightV(b, 0) = right;
        rightV(b, 2) = 1;
    }
    if (coupled)
        for (Eigen::Index a = 0; a < p; ++a)
            for (Eigen::Index b = 0; b < n; ++b)
                coupling(a, b) = q.coupling(freeU[size_t(a)], freeV[size_t(b)]);

    // [Du -W; -W' Dv] [u; v] = [ru; rv]: u = Du^-1 (ru + W v), and the rows' Schur complement
    // (Dv - W' Du^-1 W) v = rv + W' Du^-1 ru, positive definite since H is.
    const Eigen::VectorXd inverseU = diagonalU.cwiseInverse();
    Eigen::MatrixXd solutionV;
    if (coupled) {
        const Eigen::MatrixXd scaled = inverseU.cwiseSqrt().asDiagonal() * coupling;
        Eigen::MatrixXd schur = Eigen::MatrixXd(diagonalV.asDiagonal());
        schur.selfadjointView<Eigen::Lower>().rankUpdate(scaled.transpose(), -1.0);
        const Eigen::LLT<Eigen::MatrixXd> factor(schur.selfadjointView<Eigen::Lower>());
        if (factor.info() != Eigen::Success)
            return std::nullopt;
        solutionV = factor.solve(rightV + coupling.transpose() * (inverseU.asDiagonal() * rightU));
    } else {
        solutionV = diagonalV.cwiseInverse().asDiagonal() * rightV;
    }
    Eigen::MatrixXd solutionU = inverseU.asDiagonal() *
                                (coupled ? Eigen::MatrixXd(rightU + coupling * solutionV) : rightU);

    // The sums fix the two multipliers.
    const double heldU = double(q.columns - p) * q.lowU;
    const double heldV = double(q.rows - n) * q.lowV;
    Eigen::Matrix2d sums;
    sums << solutionU.col(1).sum(), solutionU.col(2).sum(), solutionV.col(1).sum(),
        solutionV.col(2).sum();
    const Eigen::Vector2d wanted(q.sumU - heldU - solutionU.col(0).sum(),
                                 q.sumV - heldV - solutionV.col(0).sum());
    const Eigen::Vector2d multipliers = sums.fullPivLu().solve(wanted);
    if (!multipliers.allFinite())
        return std::nullopt;

    TPoint point;
    point.sumMultiplierU = multipliers[0];
    point.sumMultiplierV = multipliers[1];
    point.u = Eigen::VectorXd::Constant(q.columns, q.lowU);
    point.v = Eigen::VectorXd::Constant(q.rows, q.lowV);
    for (Eigen::Index a = 0; a < p; ++a)
        point.u[freeU[size_t(a)]] = solutionU(a, 0) + multipliers[0] * solutionU(a, 1) +
                                    multipliers[1] * solutionU(a, 2);
    for (Eigen::Index b = 0; b < n; ++b)
        point.v[freeV[size_t(b)]] = solutionV(b, 0) + multipliers[0] * solutionV(b, 1) +
                                    multipliers[1] * solutionV(b, 2);
    // The bounds' multipliers: what is left of the gradient once the sums' part is taken out.
    Eigen::VectorXd gradientU = q.diagonalU.cwiseProduct(point.u) - q.linearU;
    Eigen::VectorXd gradientV = q.diagonalV.cwiseProduct(point.v) - q.linearV;
    if (coupled) {
        gradientU -= q.coupling * point.v;
        gradientV -= q.coupling.transpose() * point.u;
    }
    point.boundU = Eigen::VectorXd::Zero(q.columns);
    point.boundV = Eigen::VectorXd::Zero(q.rows);
    for (int32_t column = 0; column < q.columns; ++column)
        if (activeU[column])
            point.boundU[column] = gradientU[column] - point.sumMultiplierU;
    for (int32_t row = 0; row < q.rows; ++row)
        if (activeV[row])
            point.boundV[row] = gradientV[row] - point.sumMultiplierV;
    return point;
}

double Tolerance(const TQuadratic& q)
{
    return 1e-10 * std::max(q.diagonalU.maxCoeff(), q.diagonalV.maxCoeff());
}

std::optional<TPoint> PrimalDual(const TQuadratic& q, int32_t& steps)
{
    std::vector<bool> activeU(size_t(q.columns), false), activeV(size_t(q.rows), false);
    const double tolerance = Tolerance(q);
    constexpr int32_t mostSteps = 60;
    for (int32_t step = 0; step < mostSteps; ++step) {
        ++steps;
        std::optional<TPoint> point = SolveHeld(q, activeU, activeV);
        if (!point)
            return std::nullopt;
        // A held cell stays held while its bound pushes (multiplier above 0); a free one below
        // its bound is held next.
        std::vector<bool> nextU(activeU.size()), nextV(activeV.size());
        for (int32_t column = 0; column < q.columns; ++column)
            nextU[column] = activeU[column] ? point->boundU[column] > tolerance
                                            : point->u[column] < q.lowU - 1e-12;
        for (int32_t row = 0; row < q.rows; ++row)
            nextV[row] = activeV[row] ? point->boundV[row] > tolerance
                                      : point->v[row] < q.lowV - 1e-12;
        if (nextU == activeU && nextV == activeV)
            return point;
        activeU = std::move(nextU);
        activeV = std::move(nextV);
    }
    return std::nullopt;
}

// From the uniform scale (feasible, nothing held): step towards the minimiser with the held
// set, stop at the first bound met and hold it, or release the bound that pulls most.
TPoint Primal(const TQuadratic& q, int32_t& steps)
{
    std::vector<bool> activeU(size_t(q.columns), false), activeV(size_t(q.rows), false);
    Eigen::VectorXd u = Eigen::VectorXd::Constant(q.columns, q.sumU / q.columns);
    Eigen::VectorXd v = Eigen::VectorXd::Constant(q.rows, q.sumV / q.rows);
    const double tolerance = Tolerance(q);
    const int32_t mostSteps = 20 * (q.columns + q.rows) + 100;
    std::optional<TPoint> point;
    for (int32_t step = 0; step < mostSteps; ++step) {
        ++steps;
        point = SolveHeld(q, activeU, activeV);
        if (!point)   // a feasible held set leaves each direction a free cell: never reached
            break;
        const Eigen::VectorXd du = point->u - u;
        const Eigen::VectorXd dv = point->v - v;
        double reach = 1;
        int32_t blockU = -1, blockV = -1;
        for (int32_t column = 0; column < q.columns; ++column)
            if (!activeU[column] && du[column] < 0 && point->u[column] < q.lowU) {
                const double here = (q.lowU - u[column]) / du[column];
                if (here < reach) {
                    reach = here;
                    blockU = column;
                    blockV = -1;
                }
            }
        for (int32_t row = 0; row < q.rows; ++row)
            if (!activeV[row] && dv[row] < 0 && point->v[row] < q.lowV) {
                const double here = (q.lowV - v[row]) / dv[row];
                if (here < reach) {
                    reach = here;
                    blockV = row;
                    blockU = -1;
                }
            }
        if (blockU >= 0 || blockV >= 0) {
            u += std::max(reach, 0.0) * du;
            v += std::max(reach, 0.0) * dv;
            if (blockU >= 0) {
                activeU[blockU] = true;
                u[blockU] = q.lowU;
            } else {
                activeV[blockV] = true;
                v[blockV] = q.lowV;
            }
            continue;
        }
        u = point->u;
        v = point->v;
        // The held bound that pulls most away is let go; none: this is the minimiser.
        double least = -tolerance;
        int32_t releaseU = -1, releaseV = -1;
        for (int32_t column = 0; column < q.columns; ++column)
            if (activeU[column] && point->boundU[column] < least) {
                least = point->boundU[column];
                releaseU = column;
                releaseV = -1;
            }
        for (int32_t row = 0; row < q.rows; ++row)
            if (activeV[row] && point->boundV[row] < least) {
                least = point->boundV[row];
                releaseV = row;
                releaseU = -1;
            }
        if (releaseU < 0 && releaseV < 0)
            break;
        if (releaseU >= 0)
            activeU[releaseU] = false;
        else
            activeV[releaseV] = false;
    }
    if (!point) {
        point.emplace();
        point->u = u;
        point->v = v;
    }
    return *point;
}

// The problem with columns and rows swapped: the Schur complement is taken over the rows, so
// the smaller direction should be the rows.
TWarpProblem Transposed(const TWarpProblem& problem)
{
    TWarpProblem swapped = problem;
    swapped.columns = problem.rows;
    swapped.rows = problem.columns;
    std::swap(swapped.meanU, swapped.meanV);
    std::swap(swapped.lowU, swapped.lowV);
    const auto transpose = [&](const std::vector<double>& cells) {
        if (cells.empty())
            return cells;
        std::vector<double> turned(cells.size());
        for (int32_t row = 0; row < problem.rows; ++row)
            for (int32_t column = 0; column < problem.columns; ++column)
                turned[size_t(column) * size_t(problem.rows) + size_t(row)] =
                    cells[size_t(row) * size_t(problem.columns) + size_t(column)];
        return turned;
    };
    swapped.importance = transpose(problem.importance);
    swapped.keep = transpose(problem.keep);
    swapped.shrinkU = transpose(problem.shrinkV);
    swapped.shrinkV = transpose(problem.shrinkU);
    return swapped;
}

}   // namespace

TWarpSolution SolveWarp(const TWarpProblem& problem, TWarpSolver solver)
{
    assert(problem.columns > 0 && problem.rows > 0 && "a grid of at least one cell");
    assert(problem.lowU < problem.meanU && problem.lowV < problem.meanV &&
           "the bounds leave room for the sums");
    if (problem.rows > problem.columns) {
        TWarpSolution solution = SolveWarp(Transposed(problem), solver);
        std::swap(solution.u, solution.v);
        return solution;
    }
    const TQuadratic q = Quadratic(problem);
    TWarpSolution solution;
    std::optional<TPoint> point;
    if (solver == TWarpSolver::PrimalDual)
        point = PrimalDual(q, solution.steps);
    if (!point) {
        solution.settled = solver == TWarpSolver::Primal;
        point = Primal(q, solution.steps);
    }
    // What rounding left below a bound is lifted onto it.
    solution.u.resize(size_t(q.columns));
    solution.v.resize(size_t(q.rows));
    for (int32_t column = 0; column < q.columns; ++column)
        solution.u[column] = std::max(point->u[column], q.lowU);
    for (int32_t row = 0; row < q.rows; ++row)
        solution.v[row] = std::max(point->v[row], q.lowV);
    return solution;
}

double WarpObjective(const TWarpProblem& problem, const std::vector<double>& u,
                     const std::vector<double>& v)
{
    double total = 0;
    const auto square = [](double x) { return x * x; };
    for (int32_t row = 0; row < problem.rows; ++row)
        for (int32_t column = 0; column < problem.columns; ++column) {
            const size_t cell = size_t(row) * size_t(problem.columns) + size_t(column);
            const double toOne = square(u[column] - 1) + square(v[row] - 1);
            total += problem.importance[cell] *
                     (problem.energy == TWarpEnergy::AsSimilarAsPossible
                          ? square(u[column] - v[row]) + problem.rigidShare * toOne
                          : toOne);
            if (!problem.keep.empty())
                total += problem.keep[cell] * toOne;
            if (!problem.shrinkU.empty())
                total += problem.shrinkU[cell] * square(u[column] - problem.lowU);
            if (!problem.shrinkV.empty())
                total += problem.shrinkV[cell] * square(v[row] - problem.lowV);
        }
    for (const double each : u)
        total += problem.regularity * square(each - problem.meanU);
    for (const double each : v)
        total += problem.regularity * square(each - problem.meanV);
    return total;
}
