/*
 * GenerateShootDir resets every field to its default, and calCompensate returns a piecewise linear
 * value of a and b.
 */
#include "KickDirection.h"

void CKickDirection::GenerateShootDir(int, const CGeoPoint&) { *this = CKickDirection(); }

double CKickDirection::calCompensate(double a, double b) const
{
    // Example: a 100, b 30 gives 1 + 0.3 + 6 = 7.3; a 100, b 80 gives 1 + 0.4 + 9.5 = 10.9.
    if (b <= 20) return 0;
    const double scaled = a * 0.01;
    if (b < 50) return scaled + 0.01 * b + 6;
    if (b > 50) return scaled + 0.005 * b + 9.5;
    return 0;
}
