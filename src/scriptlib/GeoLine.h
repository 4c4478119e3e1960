#pragma once

#include "GeoPoint.h"

// The line through two points, also kept as a*x + b*y + c = 0.
class CGeoLine
{
public:
    CGeoLine();
    CGeoLine(const CGeoPoint& p1, const CGeoPoint& p2);
    // The line through p with direction angle.
    CGeoLine(const CGeoPoint& p, double angle);
    // Virtual so that a segment deleted through a line pointer is destroyed whole.
    virtual ~CGeoLine() = default;
    CGeoLine(const CGeoLine&) = default;
    CGeoLine& operator=(const CGeoLine&) = default;

    void calABC();
    double a() const { return _a; }
    double b() const { return _b; }
    double c() const { return _c; }
    const CGeoPoint& point1() const { return _p1; }
    const CGeoPoint& point2() const { return _p2; }
    CGeoPoint projection(const CGeoPoint& p) const;
    bool operator==(const CGeoLine& other) const;

private:
    CGeoPoint _p1;
    CGeoPoint _p2;
    double _a = 0;
    double _b = 1;
    double _c = 0;
};

class CGeoSegment : public CGeoLine
{
public:
    CGeoSegment() = default;
    CGeoSegment(const CGeoPoint& p1, const CGeoPoint& p2);

    const CGeoPoint& start() const { return point1(); }
    const CGeoPoint& end() const { return point2(); }
    const CGeoPoint& center() const { return _center; }
    // p is taken to lie on the line; true when it is strictly between the
    // end points along the segment's dominant axis.
    bool IsPointOnLineOnSegment(const CGeoPoint& p) const;

private:
    CGeoPoint _center;
    bool _compareX = false;
};

// Intersection of two lines; false when they are parallel (|det| < 1e-4).
bool intersectLines(const CGeoLine& l1, const CGeoLine& l2, CGeoPoint& out);

// Strictly between lo and hi, in either order.
inline bool strictlyBetween(double v, double lo, double hi)
{
    return lo < hi ? (v > lo && v < hi) : (v > hi && v < lo);
}
