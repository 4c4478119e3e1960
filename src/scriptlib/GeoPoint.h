/*
 * Two plain value types of x and y doubles: CVector carries arithmetic, length and direction,
 * while CGeoPoint carries distances. Subtracting two points gives a CVector, and adding a CVector
 * to a point gives a point, so displacements are kept apart from positions. Both default to (0,
 * 0).
 */
#pragma once

// Points and vectors of the field plane (millimetres, radians).
class CVector
{
public:
    CVector() = default;
    CVector(double x, double y) : _x(x), _y(y) {}

    double x() const { return _x; }
    double y() const { return _y; }
    double mod() const;
    double mod2() const { return _x * _x + _y * _y; }
    // atan2 gives a result in (-pi, pi]; the zero vector yields 0.
    double dir() const;
    // Length of the projection onto direction angle.
    double value(double angle) const;
    CVector rotate(double angle) const;

    CVector operator+(const CVector& v) const { return CVector(_x + v._x, _y + v._y); }
    CVector operator-(const CVector& v) const { return CVector(_x - v._x, _y - v._y); }
    CVector operator-() const { return CVector(-_x, -_y); }
    CVector operator*(double k) const { return CVector(_x * k, _y * k); }
    CVector operator/(double k) const { return CVector(_x / k, _y / k); }

private:
    double _x = 0;
    double _y = 0;
};

class CGeoPoint
{
public:
    CGeoPoint() = default;
    CGeoPoint(double x, double y) : _x(x), _y(y) {}

    double x() const { return _x; }
    double y() const { return _y; }
    double dist(const CGeoPoint& p) const;
    double dist2(const CGeoPoint& p) const;

    CGeoPoint operator+(const CVector& v) const { return CGeoPoint(_x + v.x(), _y + v.y()); }
    // The vector runs from p to this point, so (ball - robot).dir() is the robot-to-ball
    // direction.
    CVector operator-(const CGeoPoint& p) const { return CVector(_x - p._x, _y - p._y); }
    // Scales about the origin, not about any other point.
    CGeoPoint operator*(double k) const { return CGeoPoint(_x * k, _y * k); }
    // Exact comparison with no tolerance, so computed points rarely compare equal.
    bool operator==(const CGeoPoint& p) const { return _x == p._x && _y == p._y; }

private:
    double _x = 0;
    double _y = 0;
};
