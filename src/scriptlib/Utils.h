#pragma once

#include "GeoPoint.h"

class CVisionModule;

// Angle and field helpers of the scripts. The library knows no field: the
// four extents are 0 and the functions built on them use those values.
namespace Utils {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultAngleTolerance = 0.10471975511965977; // six degrees

// Into (-pi, pi]; |angle| > 10 is reported on standard output and gives 0.
double Normalize(double angle);
CVector Polar2Vector(double length, double angle);
double VectorDot(const CVector& a, const CVector& b);
bool InBetween(const CGeoPoint& p, const CGeoPoint& p1, const CGeoPoint& p2);
bool InBetween(double v, double low, double high);
bool InBetween(const CVector& v, const CVector& v1, const CVector& v2, double tolerance = kDefaultAngleTolerance);
bool AngleBetween(double angle, double low, double high, double tolerance = kDefaultAngleTolerance);
double Deg2Rad(double degrees);
double Rad2Deg(double radians);
double Sign(double x);

double FieldLeft();
double FieldRight();
double FieldTop();
double FieldBottom();
CGeoPoint LeftTop();
CGeoPoint RightBottom();
bool OutOfField(const CGeoPoint& p, double margin = 0);
CGeoPoint MakeInField(const CGeoPoint& p, double margin = 0);
CGeoPoint MakeOutOfCircleAndInField(const CGeoPoint& center, double radius, const CGeoPoint& p, double margin);

// Inert in this library: a script can call them, they decide nothing.
CGeoPoint MakeOutOfOurPenaltyArea(const CGeoPoint& p, double margin);
bool InOurPenaltyArea(const CGeoPoint& p, double margin);
bool InTheirPenaltyArea(const CGeoPoint& p, double margin);
bool PlayerNumValid(int number);
bool canGo(const CVisionModule* vision, int robot, const CGeoPoint& target, int avoidFlags, double buffer);

} // namespace Utils
