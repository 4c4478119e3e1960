/*
 * Vector length, direction, projection and rotation, plus point distances, computed in doubles
 * with sqrt, atan2, cos and sin.
 */
#include "GeoPoint.h"

#include <cmath>

double CVector::mod() const { return std::sqrt(mod2()); }

double CVector::dir() const { return std::atan2(_y, _x); }

// Example: (3, 4) projected onto angle 0 gives 5 * cos(0.927), which is 3.
double CVector::value(double angle) const { return mod() * std::cos(dir() - angle); }

CVector CVector::rotate(double angle) const
{
    const double length = mod();
    const double direction = dir() + angle;
    return CVector(length * std::cos(direction), length * std::sin(direction));
}

double CGeoPoint::dist(const CGeoPoint& p) const { return std::sqrt(dist2(p)); }

double CGeoPoint::dist2(const CGeoPoint& p) const
{
    const double dx = p._x - _x;
    const double dy = p._y - _y;
    return dx * dx + dy * dy;
}
