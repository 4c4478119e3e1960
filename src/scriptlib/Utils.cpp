/*
 * Implements the angle arithmetic scripts use and field clamping built on four extents that are
 * all 0. Normalize underlies AngleBetween, which the vector InBetween reaches through each
 * vector's dir(). The field functions take their bounds from FieldLeft/Right/Top/Bottom, so their
 * results follow from those zeros.
 */
#include "Utils.h"

#include "GeoIntersection.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Utils {

double Normalize(double angle)
{
    // Anything beyond 10 radians is treated as an error, not wrapped.
    if (std::fabs(angle) > 10) {
        std::printf("Normalize Error!!!!!!!!!!!!!!!!!!!!\n");
        return 0;
    }
    // Strips whole turns, keeping the sign, and the loops then land in (-pi, pi]: 7 becomes 0.717;
    // trunc leaves -4 as it is and the second loop makes it 2.283.
    angle -= std::trunc(angle / (2 * kPi)) * 2 * kPi;
    while (angle > kPi) angle -= 2 * kPi;
    while (angle <= -kPi) angle += 2 * kPi;
    return angle;
}

CVector Polar2Vector(double length, double angle)
{
    return CVector(length * std::cos(angle), length * std::sin(angle));
}

double VectorDot(const CVector& a, const CVector& b) { return a.x() * b.x() + a.y() * b.y(); }

bool InBetween(const CGeoPoint& p, const CGeoPoint& p1, const CGeoPoint& p2)
{
    return p.x() >= std::fmin(p1.x(), p2.x()) && p.x() <= std::fmax(p1.x(), p2.x()) &&
           p.y() >= std::fmin(p1.y(), p2.y()) && p.y() <= std::fmax(p1.y(), p2.y());
}

// Strict at both ends and indifferent to order; equal bounds give false.
bool InBetween(double v, double low, double high) { return low < high ? (v > low && v < high) : (v > high && v < low); }

bool InBetween(const CVector& v, const CVector& v1, const CVector& v2, double tolerance)
{
    return AngleBetween(v.dir(), v1.dir(), v2.dir(), tolerance);
}

bool AngleBetween(double angle, double low, double high, double tolerance)
{
    // Within tolerance of either bound counts as inside. Example: angle pi with low -3 and high 3
    // is 0.14 from a bound, beyond six degrees; the span is 6, so the shift gives 0, 0.14 and
    // -0.14, and the order-free check returns true.
    if (tolerance > std::fmin(std::fabs(Normalize(angle - high)), std::fabs(Normalize(angle - low)))) return true;
    // A range wider than pi wraps across the back: turn everything by pi
    // so the range becomes a plain interval.
    if (!(std::fabs(low - high) < kPi)) {
        angle = Normalize(angle + kPi);
        low = Normalize(low + kPi);
        high = Normalize(high + kPi);
    }
    return InBetween(angle, low, high);
}

double Deg2Rad(double degrees) { return degrees * kPi / 180; }
double Rad2Deg(double radians) { return radians * 180 / kPi; }
double Sign(double x) { return x >= 0 ? 1 : -1; }

double FieldLeft() { return 0; }
double FieldRight() { return 0; }
double FieldTop() { return 0; }
double FieldBottom() { return 0; }
CGeoPoint LeftTop() { return CGeoPoint(0, 0); }
CGeoPoint RightBottom() { return CGeoPoint(0, 0); }

// With every extent 0, any point but the origin is out at margin 0.
bool OutOfField(const CGeoPoint& p, double margin)
{
    return p.x() < FieldLeft() + margin || p.x() > FieldRight() - margin || p.y() < FieldTop() + margin ||
           p.y() > FieldBottom() - margin;
}

CGeoPoint MakeInField(const CGeoPoint& p, double margin)
{
    const double limit = 1 - margin;
    const double y = std::fabs(p.y()) > limit ? Sign(p.y()) * limit : p.y();
    // Points with |y| under 1 keep x within [margin - 3, 3 - margin]. For example, margin 0.5 and
    // p (-4, 0.8) give (-2.5, 0.5), with y clamped to 1 - margin; a point already in that x range
    // comes back unchanged.
    if (std::fabs(p.y()) < 1) {
        if (p.x() < margin - 3) return CGeoPoint(margin - 3, y);
        if (p.x() > 3 - margin) return CGeoPoint(3 - margin, y);
        return p;
    }
    const double lo = FieldLeft() + margin;
    const double hi = FieldRight() - margin;
    auto clamp = [lo, hi](double v) { return v < lo ? lo : (v > hi ? hi : v); };
    return CGeoPoint(clamp(p.x()), clamp(p.y()));
}

CGeoPoint MakeOutOfCircleAndInField(const CGeoPoint& center, double radius, const CGeoPoint& p, double margin)
{
    const double r = radius + margin;
    const double d = center.dist(p);
    // A point outside the widened circle is kept, and so is one within 0.01 of the center, which
    // gives no direction to push along.
    if (d > r || d < 0.01) return p;
    const CGeoPoint onCircle = center + Polar2Vector(r, (p - center).dir());
    const CGeoRectangle field(FieldLeft() + margin, FieldTop() + margin, FieldRight() - margin, FieldBottom() - margin);
    if (field.ContainsPoint(onCircle)) return onCircle;
    const CGeoCirlce circle(center, r);
    std::vector<CGeoPoint> candidates;
    // The pushed point lies outside the shrunken field, so collect where the circle meets the line
    // through corner i and corner i + 1.
    for (int i = 0; i < 4; ++i) {
        const CGeoLineCircleIntersection meet(CGeoLine(field.corner(i), field.corner((i + 1) % 4)), circle);
        if (!meet.intersectant()) continue;
        candidates.push_back(meet.point1());
        candidates.push_back(meet.point2());
    }
    const CGeoPoint* best = nullptr;
    // Candidates 1000 or more from p never win; with none left, the off-field onCircle is
    // returned.
    double bestDist = 1000;
    for (const CGeoPoint& c : candidates) {
        if (c.dist(p) < bestDist) {
            bestDist = c.dist(p);
            best = &c;
        }
    }
    return best ? *best : onCircle;
}

CGeoPoint MakeOutOfOurPenaltyArea(const CGeoPoint& p, double) { return p; }
bool InOurPenaltyArea(const CGeoPoint&, double) { return false; }
bool InTheirPenaltyArea(const CGeoPoint&, double) { return false; }
bool PlayerNumValid(int) { return false; }
bool canGo(const CVisionModule*, int, const CGeoPoint&, int, double) { return true; }

} // namespace Utils
