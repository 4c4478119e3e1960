#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A rows x columns table, 0 at creation, indexed from 0. Sizes and indices
// are checked: a wrong one throws instead of touching memory.
template <class T>
class Matrix
{
public:
    // Far more than any team assignment needs; the worst case solve of the
    // largest matrix stays under a second (bench/munkres).
    static constexpr int kMaxDimension = 100;

    Matrix() = default;
    Matrix(int rows, int columns) : _rows(checkedSize(rows, "rows")), _columns(checkedSize(columns, "columns"))
    {
        _cells.assign(static_cast<std::size_t>(_rows) * _columns, T());
    }

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    void setValue(int row, int column, T value) { _cells[index(row, column)] = value; }
    T getValue(int row, int column) const { return _cells[index(row, column)]; }

private:
    static int checkedSize(int n, const char* what)
    {
        if (n < 0 || n > kMaxDimension) {
            throw std::length_error("a matrix has 0 to " + std::to_string(kMaxDimension) + " " + what + ", not " +
                                    std::to_string(n));
        }
        return n;
    }
    std::size_t index(int row, int column) const
    {
        if (row < 0 || row >= _rows) throw std::out_of_range(outOfRange("row", row, _rows));
        if (column < 0 || column >= _columns) throw std::out_of_range(outOfRange("column", column, _columns));
        return static_cast<std::size_t>(row) * _columns + column;
    }
    static std::string outOfRange(const char* what, int i, int count)
    {
        if (count == 0)
            return std::string(what) + " " + std::to_string(i) + " is out of range (the matrix has no " + what + "s)";
        return std::string(what) + " " + std::to_string(i) + " is out of range (0 to " + std::to_string(count - 1) +
               ")";
    }

    int _rows = 0;
    int _columns = 0;
    std::vector<T> _cells;
};
