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
    Matrix<double> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.columns(); ++c) m.setValue(r, c, rows[r][c]);
    }
    return m;
}

// The cheapest total over every permutation.
double bruteForceCost(const Matrix<double>& m)
{
    std::vector<int> columns(m.rows());
    std::iota(columns.begin(), columns.end(), 0);
    double best = std::numeric_limits<double>::infinity();
    do {
        double total = 0;
        for (int r = 0; r < m.rows(); ++r) total += m.getValue(r, columns[r]);
        best = std::min(best, total);
    } while (std::next_permutation(columns.begin(), columns.end()));
    return best;
}

// The cost of the assignment the solver marked, after checking it is one.
double assignedCost(const Matrix<double>& costs, const Matrix<double>& solved)
{
    double total = 0;
    std::vector<int> perColumn(solved.columns(), 0);
    for (int r = 0; r < solved.rows(); ++r) {
        int perRow = 0;
        for (int c = 0; c < solved.columns(); ++c) {
            const double v = solved.getValue(r, c);
            EXPECT_TRUE(v == 0 || v == -1) << "cell " << r << "," << c << " is " << v;
            if (v == 0) {
                ++perRow;
                ++perColumn[c];
                total += costs.getValue(r, c);
            }
        }
        EXPECT_EQ(perRow, 1) << "row " << r;
    }
    for (int c = 0; c < solved.columns(); ++c) EXPECT_EQ(perColumn[c], 1) << "column " << c;
    return total;
}

} // namespace

TEST(Munkres, TwoByTwo)
{
    Matrix<double> m = makeMatrix({{1, 2}, {2, 1}});
    Munkres().solve(m);
    EXPECT_EQ(m.getValue(0, 0), 0);
    EXPECT_EQ(m.getValue(0, 1), -1);
    EXPECT_EQ(m.getValue(1, 0), -1);
    EXPECT_EQ(m.getValue(1, 1), 0);
}

TEST(Munkres, AgreesWithBruteForceOnRandomMatrices)
{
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
        EXPECT_NEAR(assignedCost(costs, solved), bruteForceCost(costs), 1e-9) << "round " << round << ", n " << n;
    }
}

TEST(Munkres, HugeCostsStillSolve)
{
    const Matrix<double> costs = makeMatrix({{1e308, -1e308, 0}, {-1e308, 1e308, 5}, {3, 1e300, -1e308}});
    Matrix<double> solved = costs;
    Munkres().solve(solved);
    EXPECT_EQ(solved.getValue(0, 1), 0);
    EXPECT_EQ(solved.getValue(1, 0), 0);
    EXPECT_EQ(solved.getValue(2, 2), 0);
}

TEST(Munkres, RejectsWhatItCannotSolve)
{
    Matrix<double> wide(2, 3);
    EXPECT_THROW(Munkres().solve(wide), std::invalid_argument);
    Matrix<double> withNan = makeMatrix({{1, std::nan("")}, {2, 1}});
    EXPECT_THROW(Munkres().solve(withNan), std::invalid_argument);
    EXPECT_TRUE(std::isnan(withNan.getValue(0, 1))) << "a rejected matrix stays as it was";
    Matrix<double> withInf = makeMatrix({{1, INFINITY}, {2, 1}});
    EXPECT_THROW(Munkres().solve(withInf), std::invalid_argument);
    Matrix<double> empty;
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
    EXPECT_THROW(Matrix<double>(-1, 2), std::length_error);
    EXPECT_THROW(Matrix<double>(Matrix<double>::kMaxDimension + 1, 1), std::length_error);
    EXPECT_THROW(Matrix<double>().getValue(0, 0), std::out_of_range);
}
