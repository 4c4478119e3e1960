/*
 * Builds lines from two points or from a point and an angle, and derives their a*x + b*y + c = 0
 * form in calABC. That form feeds intersectLines, which solves two lines by Cramer's rule.
 * Segments reuse the line and add a midpoint and an axis choice, so a point already known to be on
 * the line can be range-checked along one coordinate.
 */
#include "GeoLine.h"

#include <cmath>

CGeoLine::CGeoLine() { calABC(); }

CGeoLine::CGeoLine(const CGeoPoint& p1, const CGeoPoint& p2) : _p1(p1), _p2(p2) { calABC(); }

// The second point lies one unit from p along angle, so the line keeps that direction.
CGeoLine::CGeoLine(const CGeoPoint& p, double angle) : _p1(p), _p2(p.x() + std::cos(angle), p.y() + std::sin(angle))
{
    calABC();
}

// Non-horizontal lines are scaled so that a = 1. Example: (0, 0) and (2, 2) give b = -(-2)/(-2) =
// -1 and c = 0, which is x - y = 0. Horizontal lines become y - y1 = 0. The default (0, 0)-(0, 0)
// line is treated as horizontal, giving y = 0.
void CGeoLine::calABC()
{
    const double x1 = _p1.x(), y1 = _p1.y(), x2 = _p2.x(), y2 = _p2.y();
    if (y1 != y2) {
        _a = 1;
        _b = -(x1 - x2) / (y1 - y2);
        _c = (x1 * y2 - x2 * y1) / (y1 - y2);
    } else {
        _a = 0;
        _b = 1;
        _c = -y1;
    }
}

CGeoPoint CGeoLine::projection(const CGeoPoint& p) const
{
    const double x1 = _p1.x(), y1 = _p1.y(), x2 = _p2.x(), y2 = _p2.y();
    // A vertical line has no slope, so the foot keeps the line's x and p's y.
    if (x2 == x1) return CGeoPoint(x1, p.y());
    const double k = (y2 - y1) / (x2 - x1);
    // Example: the line through (0, 0) and (1, 1) has k = 1, and p = (2, 0) gives px = (0 + 0 + 2)
    // / 2 = 1, so the foot is (1, 1).
    const double px = ((p.y() - y1) * k + k * k * x1 + p.x()) / (k * k + 1);
    return CGeoPoint(px, (px - x1) * k + y1);
}

bool CGeoLine::operator==(const CGeoLine& other) const { return _p1 == other._p1 && _p2 == other._p2; }

// Equal spans compare y; a segment with equal end points has nothing strictly between them, so it
// contains no point.
CGeoSegment::CGeoSegment(const CGeoPoint& p1, const CGeoPoint& p2)
    : CGeoLine(p1, p2), _center((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2),
      _compareX(std::fabs(p1.x() - p2.x()) > std::fabs(p1.y() - p2.y()))
{
}

bool CGeoSegment::IsPointOnLineOnSegment(const CGeoPoint& p) const
{
    // End points themselves are excluded because strictlyBetween uses strict comparisons.
    if (_compareX) return strictlyBetween(p.x(), start().x(), end().x());
    return strictlyBetween(p.y(), start().y(), end().y());
}

bool intersectLines(const CGeoLine& l1, const CGeoLine& l2, CGeoPoint& out)
{
    const double t = l1.a() * l2.b() - l1.b() * l2.a();
    if (!(std::fabs(t) >= 1e-4)) return false; // parallel (or not a number)
    // Example: x - y = 0 (a 1, b -1, c 0) and y - 1 = 0 (a 0, b 1, c -1) give t = 1 and out = (1,
    // 1).
    out = CGeoPoint((l1.b() * l2.c() - l1.c() * l2.b()) / t, (l1.c() * l2.a() - l1.a() * l2.c()) / t);
    return true;
}
