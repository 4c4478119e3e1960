#pragma once

#include "GeoPoint.h"

class CGeoShape
{
public:
    virtual ~CGeoShape() = default;
    virtual bool ContainsPoint(const CGeoPoint& p) const = 0;
};

// Corners in the order (x1, y1), (x1, y2), (x2, y2), (x2, y1).
class CGeoRectangle : public CGeoShape
{
public:
    CGeoRectangle(const CGeoPoint& corner1, const CGeoPoint& corner2);
    CGeoRectangle(double x1, double y1, double x2, double y2);

    const CGeoPoint& corner(int i) const { return _corners[i]; }
    // Inside when the segment from the (truncated) centre to p crosses no edge.
    bool ContainsPoint(const CGeoPoint& p) const override;

private:
    CGeoPoint _corners[4];
};

class CGeoCirlce : public CGeoShape
{
public:
    CGeoCirlce(const CGeoPoint& center, double radius) : _center(center), _radius(radius) {}

    const CGeoPoint& Center() const { return _center; }
    double Radius() const { return _radius; }
    bool ContainsPoint(const CGeoPoint& p) const override;

private:
    CGeoPoint _center;
    double _radius;
};

class CGeoEllipse : public CGeoShape
{
public:
    CGeoEllipse(const CGeoPoint& center, double xAxis, double yAxis) : _center(center), _xAxis(xAxis), _yAxis(yAxis) {}

    bool ContainsPoint(const CGeoPoint& p) const override;

private:
    CGeoPoint _center;
    double _xAxis;
    double _yAxis;
};
