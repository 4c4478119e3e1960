/*
 * Solves an assignment problem on a square cost matrix and writes 0 into each chosen cell and -1
 * everywhere else. The costs are copied and scaled into _cost, and stars, primes and the covered
 * rows and columns are kept as member state shared by the steps. The steps must run in this order:
 * subtract row minima, star independent zeros, then repeat covering, priming, shifting and
 * augmenting until every column holds a star.
 */
#include "Munkres.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

void Munkres::solve(Matrix<double>& m)
{
    // A non-square matrix throws before anything is copied or changed.
    if (m.rows() != m.columns()) {
        throw std::invalid_argument("the matrix must be square, not " + std::to_string(m.rows()) + " x " +
                                    std::to_string(m.columns()));
    }
    // A 0 x 0 matrix passes straight through, since 0 covered columns already equals _n.
    _n = m.rows();
    _cost.assign(static_cast<std::size_t>(_n) * _n, 0);
    for (int r = 0; r < _n; ++r) {
        for (int c = 0; c < _n; ++c) {
            const double v = m.getValue(r, c);
            // Not-a-number never compares as a minimum and infinities turn into
            // one when subtracted: either would keep the steps from finishing.
            if (!std::isfinite(v)) {
                throw std::invalid_argument("cell (" + std::to_string(r) + ", " + std::to_string(c) +
                                            ") is not a finite number");
            }
            cost(r, c) = v;
        }
    }
    // Costs of huge magnitude would overflow while the steps add and subtract
    // minima; a power-of-two scale keeps every value exact and the answer the same.
    double largest = 0;
    for (double v : _cost) largest = std::fmax(largest, std::fabs(v));
    if (largest > 1) {
        // Example: largest 1000 has ilogb 9, so exponent is 10 and every cost is divided by 1024,
        // leaving magnitudes below 1.
        const int exponent = std::ilogb(largest) + 1;
        for (double& v : _cost) v = std::ldexp(v, -exponent);
    }
    _marks.assign(_cost.size(), None);
    _rowCovered.assign(_n, false);
    _columnCovered.assign(_n, false);

    // Afterwards each row holds at least one zero; columns are not reduced here.
    subtractRowMinima();
    // Greedy starring gives at most one star per row and column; the cover flags are used as
    // scratch space and cleared on return.
    starIndependentZeros();
    // Each pass through the loop adds one star, so n covered columns means a full assignment.
    while (coverStarredColumns() < _n) {
        int row = 0, column = 0;
        while (!primeZeros(row, column)) shiftByUncoveredMinimum();
        augmentPath(row, column);
    }
    for (int r = 0; r < _n; ++r) {
        // Only stars count as the assignment; cost values are not written back.
        for (int c = 0; c < _n; ++c) m.setValue(r, c, mark(r, c) == Star ? 0 : -1);
    }
}

void Munkres::subtractRowMinima()
{
    for (int r = 0; r < _n; ++r) {
        double lowest = cost(r, 0);
        for (int c = 1; c < _n; ++c) lowest = std::fmin(lowest, cost(r, c));
        // lowest - lowest is exactly 0, so the equality tests in later steps find these zeros.
        for (int c = 0; c < _n; ++c) cost(r, c) -= lowest;
    }
}

void Munkres::starIndependentZeros()
{
    for (int r = 0; r < _n; ++r) {
        for (int c = 0; c < _n; ++c) {
            // A zero is starred only if its row and column have no star yet.
            if (cost(r, c) == 0 && !_rowCovered[r] && !_columnCovered[c]) {
                mark(r, c) = Star;
                _rowCovered[r] = true;
                _columnCovered[c] = true;
            }
        }
    }
    _rowCovered.assign(_n, false);
    _columnCovered.assign(_n, false);
}

int Munkres::coverStarredColumns()
{
    int covered = 0;
    for (int c = 0; c < _n; ++c) {
        _columnCovered[c] = findInColumn(c, Star) >= 0;
        if (_columnCovered[c]) ++covered;
    }
    return covered;
}

bool Munkres::primeZeros(int& row, int& column)
{
    for (;;) {
        // The search is row-major, so the first uncovered zero found is primed.
        bool found = false;
        for (int r = 0; r < _n && !found; ++r) {
            if (_rowCovered[r]) continue;
            for (int c = 0; c < _n; ++c) {
                if (!_columnCovered[c] && cost(r, c) == 0) {
                    row = r;
                    column = c;
                    found = true;
                    break;
                }
            }
        }
        if (!found) return false;
        mark(row, column) = Prime;
        const int starColumn = findInRow(row, Star);
        if (starColumn < 0) return true;
        // A starred row is covered and its star's column uncovered, so the search moves on to
        // other zeros.
        _rowCovered[row] = true;
        _columnCovered[starColumn] = false;
    }
}

void Munkres::augmentPath(int row, int column)
{
    // Alternate primed and starred zeros from the uncovered prime, then flip them.
    std::vector<std::pair<int, int>> path{{row, column}};
    for (;;) {
        // The path ends at a column with no star. Otherwise the star in that column leads to its
        // row, which had been covered in primeZeros and so holds a prime.
        const int starRow = findInColumn(path.back().second, Star);
        if (starRow < 0) break;
        path.emplace_back(starRow, path.back().second);
        path.emplace_back(starRow, findInRow(starRow, Prime));
    }
    for (const auto& cell : path) {
        Mark& m = mark(cell.first, cell.second);
        // Flipping turns path stars into plain cells and path primes into stars, raising the star
        // count by one.
        m = m == Star ? None : Star;
    }
    for (Mark& m : _marks) {
        if (m == Prime) m = None;
    }
    _rowCovered.assign(_n, false);
    _columnCovered.assign(_n, false);
}

void Munkres::shiftByUncoveredMinimum()
{
    // Some uncovered cell exists here because a full cover would mean n stars, so lowest stays
    // finite.
    double lowest = std::numeric_limits<double>::infinity();
    for (int r = 0; r < _n; ++r) {
        if (_rowCovered[r]) continue;
        for (int c = 0; c < _n; ++c) {
            if (!_columnCovered[c]) lowest = std::fmin(lowest, cost(r, c));
        }
    }
    for (int r = 0; r < _n; ++r) {
        for (int c = 0; c < _n; ++c) {
            // In effect uncovered cells lose lowest, cells covered twice gain it, and cells
            // covered once are unchanged, so no zero in a covered cell is lost.
            if (_rowCovered[r]) cost(r, c) += lowest;
            if (!_columnCovered[c]) cost(r, c) -= lowest;
        }
    }
}

int Munkres::findInRow(int row, Mark m) const
{
    // Returns the first column holding the mark, or -1 when the row has none.
    for (int c = 0; c < _n; ++c) {
        if (mark(row, c) == m) return c;
    }
    return -1;
}

int Munkres::findInColumn(int column, Mark m) const
{
    // Returns the first row holding the mark, or -1 when the column has none.
    for (int r = 0; r < _n; ++r) {
        if (mark(r, column) == m) return r;
    }
    return -1;
}
