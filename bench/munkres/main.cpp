// Prints how long Munkres::solve takes per matrix size, up to the largest
// matrix a script may make, for random costs and for costs with many ties.
#include "Munkres.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

template <class Fill>
double millisecondsPerSolve(int n, int repeats, Fill fill)
{
    double total = 0;
    for (int i = 0; i < repeats; ++i) {
        Matrix<double> m(n, n);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) m.setValue(r, c, fill(r, c));
        }
        const auto start = std::chrono::steady_clock::now();
        Munkres().solve(m);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    return total / repeats;
}

} // namespace

int main()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> real(0, 1000);
    std::uniform_int_distribution<int> few(0, 3);
    std::printf("%6s %14s %14s %14s\n", "size", "random ms", "ties ms", "product ms");
    for (int n : {6, 12, 32, 64, Matrix<double>::kMaxDimension}) {
        const int repeats = n <= 32 ? 200 : 10;
        std::printf("%6d %14.3f %14.3f %14.3f\n", n,
                    millisecondsPerSolve(n, repeats, [&](int, int) { return real(random); }),
                    millisecondsPerSolve(n, repeats, [&](int, int) { return double(few(random)); }),
                    millisecondsPerSolve(n, repeats, [](int r, int c) { return double(r) * c; }));
    }
    return 0;
}
