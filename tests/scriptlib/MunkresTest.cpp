/*
 * Tests of the Munkres assignment solver and its Matrix container. solve works in place: on return
 * each assigned cell holds 0 and every other cell holds -1. assignedCost checks that shape before
 * summing the original costs of the 0 cells. Random square and rectangular problems are compared
 * against an exhaustive search, and fixed cases cover padding, huge values, rejected input and
 * Matrix bounds.
 */
#include "Munkres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

Matrix<double> makeMatrix(const std::vector<std::vector<double>>& rows)
{
    // The width is taken from the first row, so every row must be at least that long. An empty
    // list gives a 0 × 0 matrix.
    Matrix<double> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.columns(); ++c) m.setValue(r, c, rows[r][c]);
    }
    return m;
}

// The cheapest total over every way to give each cell of the smaller side
// its own cell of the larger one.
double bruteForceCost(const Matrix<double>& m)
{
    // The search permutes the indices of the larger side and pairs the first `small` of them with
    // the smaller side, so every one-to-one assignment appears. For example, 2 rows by 3 columns
    // tries 3! = 6 orders, each pairing rows 0 and 1 with larger[0] and larger[1]. Orders that
    // differ only in the unused tail repeat totals already seen.
    const bool wide = m.rows() <= m.columns();
    const int small = wide ? m.rows() : m.columns();
    std::vector<int> larger(wide ? m.columns() : m.rows());
    std::iota(larger.begin(), larger.end(), 0);
    // With no cells on the smaller side, the single pass adds nothing, so the answer is 0 rather
    // than infinity.
    double best = small == 0 ? 0 : std::numeric_limits<double>::infinity();
    do {
        double total = 0;
        for (int i = 0; i < small; ++i) total += wide ? m.getValue(i, larger[i]) : m.getValue(larger[i], i);
        best = std::min(best, total);
    } while (std::next_permutation(larger.begin(), larger.end()));
    return best;
}

// The cost of the assignment the solver marked, after checking it is one:
// every row and column of the smaller side once, of the larger at most once.
double assignedCost(const Matrix<double>& costs, const Matrix<double>& solved)
{
    double total = 0;
    std::vector<int> perColumn(solved.columns(), 0);
    // On a 2 × 3 result each row needs exactly one 0 and each column at most one. A square result
    // needs exactly one 0 in every row and column.
    const int rowNeeds = solved.rows() <= solved.columns() ? 1 : -1; // -1: at most one
    const int columnNeeds = solved.columns() <= solved.rows() ? 1 : -1;
    for (int r = 0; r < solved.rows(); ++r) {
        int perRow = 0;
        for (int c = 0; c < solved.columns(); ++c) {
            const double v = solved.getValue(r, c);
            // Only 0 and -1 may appear, so a result that still holds costs is caught even if the
            // counts happen to pass.
            EXPECT_TRUE(v == 0 || v == -1) << "cell " << r << "," << c << " is " << v;
            if (v == 0) {
                ++perRow;
                ++perColumn[c];
                total += costs.getValue(r, c);
            }
        }
        if (rowNeeds == 1) {
            EXPECT_EQ(perRow, 1) << "row " << r;
        } else {
            EXPECT_LE(perRow, 1) << "row " << r;
        }
    }
    for (int c = 0; c < solved.columns(); ++c) {
        if (columnNeeds == 1) {
            EXPECT_EQ(perColumn[c], 1) << "column " << c;
        } else {
            EXPECT_LE(perColumn[c], 1) << "column " << c;
        }
    }
    return total;
}

} // namespace

TEST(Munkres, TwoByTwo)
{
    // The diagonal costs 1 + 1, which beats 2 + 2, so the diagonal cells get 0.
    Matrix<double> m = makeMatrix({{1, 2}, {2, 1}});
    Munkres().solve(m);
    EXPECT_EQ(m.getValue(0, 0), 0);
    EXPECT_EQ(m.getValue(0, 1), -1);
    EXPECT_EQ(m.getValue(1, 0), -1);
    EXPECT_EQ(m.getValue(1, 1), 0);
}

TEST(Munkres, AgreesWithBruteForceOnRandomMatrices)
{
    // A fixed seed makes every round reproducible. Odd rounds use whole numbers from 0 to 9, which
    // give many equal-cost optima, and even rounds use reals that may be negative.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> size(1, 7);
    std::uniform_int_distribution<int> whole(0, 9); // small values: many ties
    std::uniform_real_distribution<double> real(-1000, 1000);
    for (int round = 0; round < 400; ++round) {
        const int n = size(random);
        Matrix<double> costs(n, n);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) costs.setValue(r, c, round % 2 ? whole(random) : real(random));
        }
        Matrix<double> solved = costs;
        Munkres().solve(solved);
        // Total costs are compared rather than cells, because with ties several assignments can be
        // optimal.
        EXPECT_NEAR(assignedCost(costs, solved), bruteForceCost(costs), 1e-9) << "round " << round << ", n " << n;
    }
}

// 4 robots to 6 spots, 6 robots to 4 spots: the smaller side is served whole.
TEST(Munkres, RectangularMatricesAgreeWithBruteForce)
{
    std::mt19937 random(19650405);
    std::uniform_int_distribution<int> size(1, 7);
    std::uniform_int_distribution<int> whole(0, 9); // small values: many ties
    std::uniform_real_distribution<double> real(-1000, 1000);
    int rectangular = 0;
    for (int round = 0; round < 600; ++round) {
        const int rows = size(random), columns = size(random);
        rectangular += rows != columns;
        Matrix<double> costs(rows, columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) costs.setValue(r, c, round % 2 ? whole(random) : real(random));
        }
        Matrix<double> solved = costs;
        ASSERT_NO_THROW(Munkres().solve(solved)) << rows << " x " << columns;
        EXPECT_NEAR(assignedCost(costs, solved), bruteForceCost(costs), 1e-9)
            << "round " << round << ", " << rows << " x " << columns;
    }
    // This confirms that the seed really exercises rectangular shapes, in more than 400 of the 600
    // rounds.
    EXPECT_GT(rectangular, 400) << "the seed gives mostly rectangular problems";

    // Padded cells never pull a robot away from a cheap spot, negative costs too.
    const struct {
        std::vector<std::vector<double>> costs;
        std::vector<std::pair<int, int>> assigned;
    } cases[] = {
        {{{5, 1, 9}}, {{0, 1}}},
        {{{5}, {1}, {9}}, {{1, 0}}},
        {{{-3, -1, 0, 4}, {-2, -8, 7, 1}}, {{0, 0}, {1, 1}}},
        {{{4, 4, 1, 4, 4, 4}, {3, 2, 2, 2, 2, 2}, {9, 9, 9, 9, 9, 0}, {1, 5, 5, 5, 5, 5}}, {{0, 2}, {2, 5}, {3, 0}}},
    };
    for (const auto& c : cases) {
        const Matrix<double> costs = makeMatrix(c.costs);
        Matrix<double> solved = costs;
        Munkres().solve(solved);
        for (const auto& cell : c.assigned)
            EXPECT_EQ(solved.getValue(cell.first, cell.second), 0) << cell.first << "," << cell.second;
        EXPECT_NEAR(assignedCost(costs, solved), bruteForceCost(costs), 1e-9);
    }
    Matrix<double> noRobots(0, 4);
    // A matrix with no rows must solve without throwing.
    EXPECT_NO_THROW(Munkres().solve(noRobots));
}

TEST(Munkres, HugeCostsStillSolve)
{
    const Matrix<double> costs = makeMatrix({{1e308, -1e308, 0}, {-1e308, 1e308, 5}, {3, 1e300, -1e308}});
    Matrix<double> solved = costs;
    Munkres().solve(solved);
    // The expected cells are the three -1e308 entries.
    EXPECT_EQ(solved.getValue(0, 1), 0);
    EXPECT_EQ(solved.getValue(1, 0), 0);
    EXPECT_EQ(solved.getValue(2, 2), 0);
}

TEST(Munkres, RejectsWhatItCannotSolve)
{
    Matrix<double> withNan = makeMatrix({{1, std::nan("")}, {2, 1}});
    EXPECT_THROW(Munkres().solve(withNan), std::invalid_argument);
    // After the rejection the NaN cell is still NaN, so the input is left unmodified.
    EXPECT_TRUE(std::isnan(withNan.getValue(0, 1))) << "a rejected matrix stays as it was";
    Matrix<double> withInf = makeMatrix({{1, INFINITY}, {2, 1}});
    EXPECT_THROW(Munkres().solve(withInf), std::invalid_argument);
    Matrix<double> empty;
    // A default matrix has no cells and solves without error.
    EXPECT_NO_THROW(Munkres().solve(empty));
}

TEST(Matrix, SizesAndIndicesAreChecked)
{
    Matrix<double> m(2, 3);
    EXPECT_EQ(m.getValue(1, 2), 0) << "zero at creation";
    m.setValue(1, 2, 4.5);
    EXPECT_EQ(m.getValue(1, 2), 4.5);
    EXPECT_THROW(m.setValue(2, 0, 1), std::out_of_range);
    EXPECT_THROW(m.getValue(0, 3), std::out_of_range);
    EXPECT_THROW(m.getValue(-1, 0), std::out_of_range);
    // Negative sizes and sizes above kMaxDimension throw length_error at construction. Bad indices
    // throw out_of_range, including on a default matrix.
    EXPECT_THROW(Matrix<double>(-1, 2), std::length_error);
    EXPECT_THROW(Matrix<double>(Matrix<double>::kMaxDimension + 1, 1), std::length_error);
    EXPECT_THROW(Matrix<double>().getValue(0, 0), std::out_of_range);
}
