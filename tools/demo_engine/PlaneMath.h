#pragma once

#include <QPointF>
#include <cmath>

// Small plane geometry the engine's planning and motion share. Angles in
// radians, lengths in the units of the points.
namespace PlaneMath {

constexpr double kPi = 3.14159265358979323846;

// The angle in (-pi, pi].
inline double wrap(double a)
{
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

inline double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }

inline QPointF unit(const QPointF& p, const QPointF& fallback = QPointF(1, 0))
{
    const double l = length(p);
    return l > 1e-6 ? p / l : fallback;
}

inline double angleOf(const QPointF& p) { return std::atan2(p.y(), p.x()); }

inline double dot(const QPointF& a, const QPointF& b) { return a.x() * b.x() + a.y() * b.y(); }

inline double cross(const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); }

} // namespace PlaneMath
