#pragma once

#include "GeoLine.h"
#include "GeoShape.h"

// Where a line meets the edges of a rectangle (at most two points).
class CGeoLineRectangleIntersection
{
public:
    CGeoLineRectangleIntersection(const CGeoLine& line, const CGeoRectangle& rect);

    bool intersectant() const { return _intersectant; }
    const CGeoPoint& point1() const { return _point1; }
    const CGeoPoint& point2() const { return _point2; }

private:
    bool _intersectant = false;
    CGeoPoint _point1;
    CGeoPoint _point2;
};

class CGeoLineCircleIntersection
{
public:
    CGeoLineCircleIntersection(const CGeoLine& line, const CGeoCirlce& circle);

    bool intersectant() const { return _intersectant; }
    const CGeoPoint& point1() const { return _point1; }
    const CGeoPoint& point2() const { return _point2; }

private:
    bool _intersectant = false;
    CGeoPoint _point1;
    CGeoPoint _point2;
};
