#pragma once

#include "GeoLine.h"
#include "GeoShape.h"

// Up to two points where a line meets a shape; (0, 0) for a point not found.
class CGeoLineIntersectionPoints
{
public:
    bool intersectant() const { return _intersectant; }
    const CGeoPoint& point1() const { return _point1; }
    const CGeoPoint& point2() const { return _point2; }

protected:
    bool _intersectant = false;
    CGeoPoint _point1;
    CGeoPoint _point2;
};

// Where a line meets the edges of a rectangle.
class CGeoLineRectangleIntersection : public CGeoLineIntersectionPoints
{
public:
    CGeoLineRectangleIntersection(const CGeoLine& line, const CGeoRectangle& rect);
};

class CGeoLineCircleIntersection : public CGeoLineIntersectionPoints
{
public:
    CGeoLineCircleIntersection(const CGeoLine& line, const CGeoCirlce& circle);
};
