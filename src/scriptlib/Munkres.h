#pragma once

#include "Matrix.h"

#include <vector>

// Assignment solver (Hungarian method in Munkres' steps) for cost matrices of
// finite numbers, square or not. solve() leaves 0 in every assigned cell and
// -1 elsewhere: with fewer rows than columns every row gets one column (and
// the reverse), at the least total cost. A non-finite cell throws and leaves
// the matrix unchanged.
class Munkres
{
public:
    void solve(Matrix<double>& m);

private:
    enum Mark : char { None = 0, Star = 1, Prime = 2 };

    void subtractRowMinima();
    void starIndependentZeros();
    int coverStarredColumns();
    // Primes uncovered zeros until one has no star in its row; false when none is left.
    bool primeZeros(int& row, int& column);
    void augmentPath(int row, int column);
    void shiftByUncoveredMinimum();
    int findInRow(int row, Mark mark) const;
    int findInColumn(int column, Mark mark) const;
    double& cost(int r, int c) { return _cost[static_cast<std::size_t>(r) * _n + c]; }
    Mark& mark(int r, int c) { return _marks[static_cast<std::size_t>(r) * _n + c]; }
    Mark mark(int r, int c) const { return _marks[static_cast<std::size_t>(r) * _n + c]; }

    int _n = 0;
    std::vector<double> _cost;
    std::vector<Mark> _marks;
    std::vector<bool> _rowCovered;
    std::vector<bool> _columnCovered;
};
