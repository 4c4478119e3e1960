/*
 * Finds where a line crosses a rectangle's edges or a circle and stores the results in the base
 * class's flag and two points. Both constructors leave the flag false and the points at (0, 0)
 * when there is no crossing. The rectangle case tests each edge with intersectLines and the
 * segment's strict range check. The circle case works from the foot of the perpendicular dropped
 * from the centre.
 */
#include "GeoIntersection.h"

#include <cmath>
#include <cstdio>

CGeoLineRectangleIntersection::CGeoLineRectangleIntersection(const CGeoLine& line, const CGeoRectangle& rect)
{
    int found = 0;
    for (int i = 0; i < 4; ++i) {
        // Corners are stored in perimeter order, so corners i and (i + 1) % 4 bound one edge, and
        // i = 3 closes the loop back to corner 0.
        const CGeoSegment edge(rect.corner(i), rect.corner((i + 1) % 4));
        CGeoPoint p;
        // The range check is strict, so a crossing exactly at a corner is an end point of both
        // edges and is not counted. A line lying along an edge is parallel to it and is skipped.
        if (!intersectLines(line, edge, p) || !edge.IsPointOnLineOnSegment(p)) continue;
        if (found == 0) {
            _point1 = p;
        } else if (found == 1) {
            _point2 = p;
        } else {
            // A third crossing is printed and dropped; found stays at 2, so each further crossing
            // prints 2 and point2 keeps the second one.
            std::printf("Error in CGeoLineRectangleIntersection, Num be: %d\n", found);
            continue;
        }
        ++found;
    }
    // A line that touches only one edge still counts as intersecting, with point2 left at (0, 0).
    _intersectant = found > 0;
}

CGeoLineCircleIntersection::CGeoLineCircleIntersection(const CGeoLine& line, const CGeoCirlce& circle)
{
    const CGeoPoint& c = circle.Center();
    const double r = circle.Radius();
    const CGeoPoint foot = line.projection(c);
    const double d = c.dist(foot);
    // A tangent line (r equal to d), a miss, or a NaN distance returns with _intersectant false
    // and both points at (0, 0).
    if (!(r > d)) return;
    _intersectant = true;
    if (d < 0.001) {
        // The line passes through the centre: step the radius both ways along it.
        const double dx = line.point2().x() - line.point1().x();
        const double dy = line.point2().y() - line.point1().y();
        // The 1e-4 keeps the division finite when the line's two points coincide; in that case
        // both results collapse to the centre.
        const double length = std::sqrt(dx * dx + dy * dy) + 1e-4;
        _point1 = CGeoPoint(c.x() + r * dx / length, c.y() + r * dy / length);
        _point2 = CGeoPoint(c.x() - r * dx / length, c.y() - r * dy / length);
        return;
    }
    // Example: centre (0, 0), r = 2, line y = 1 gives foot (0, 1), d = 1, towardsFoot = pi/2 and
    // spread = acos(0.5) = pi/3, so the points are (-1.732, 1) and (1.732, 1).
    const double towardsFoot = (foot - c).dir();
    const double spread = std::acos(d / r);
    _point1 = CGeoPoint(c.x() + r * std::cos(towardsFoot + spread), c.y() + r * std::sin(towardsFoot + spread));
    _point2 = CGeoPoint(c.x() + r * std::cos(towardsFoot - spread), c.y() + r * std::sin(towardsFoot - spread));
}
