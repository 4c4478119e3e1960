/*
 * Containment tests for a rectangle, a circle and an ellipse, each behind the ContainsPoint
 * virtual. The rectangle test draws a segment from its whole-number centre to the point and
 * reports inside unless that segment strictly crosses an edge. The circle and ellipse tests use
 * strict inequalities, so boundary points are outside.
 */
#include "GeoShape.h"

#include "GeoLine.h"

#include <cmath>

CGeoRectangle::CGeoRectangle(const CGeoPoint& corner1, const CGeoPoint& corner2)
    : CGeoRectangle(corner1.x(), corner1.y(), corner2.x(), corner2.y())
{
}

// Listing the corners around the perimeter lets ContainsPoint and the line intersection take edges
// as consecutive pairs.
CGeoRectangle::CGeoRectangle(double x1, double y1, double x2, double y2)
    : _corners{CGeoPoint(x1, y1), CGeoPoint(x1, y2), CGeoPoint(x2, y2), CGeoPoint(x2, y1)}
{
}

// Example: corners (0,0), (0,10), (10,10), (10,0) give centre (5, 5). For p = (12, 5), the path
// meets the edge x = 10 at (10, 5), strictly inside both segments, so the result is false. A point
// exactly on an edge is an end point of the path, so it counts as inside.
bool CGeoRectangle::ContainsPoint(const CGeoPoint& p) const
{
    // The centre is summed as a whole number, truncating each partial sum;
    // done in doubles so huge or non-finite corners stay defined.
    double sx = 0, sy = 0;
    for (const CGeoPoint& c : _corners) {
        sx = std::trunc(sx + c.x());
        sy = std::trunc(sy + c.y());
    }
    const CGeoPoint center(std::trunc(sx / 4), std::trunc(sy / 4));
    const CGeoSegment path(center, p);
    for (int i = 0; i < 4; ++i) {
        const CGeoSegment edge(_corners[i], _corners[(i + 1) % 4]);
        CGeoPoint crossing;
        if (!intersectLines(path, edge, crossing)) continue;
        if (path.IsPointOnLineOnSegment(crossing) && edge.IsPointOnLineOnSegment(crossing)) return false;
    }
    return true;
}

bool CGeoCirlce::ContainsPoint(const CGeoPoint& p) const { return _center.dist(p) < _radius; }

bool CGeoEllipse::ContainsPoint(const CGeoPoint& p) const
{
    const double dx = p.x() - _center.x();
    const double dy = p.y() - _center.y();
    return dx * dx / (_xAxis * _xAxis) + dy * dy / (_yAxis * _yAxis) < 1;
}
