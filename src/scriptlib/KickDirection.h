/*
 * Holds a shot's validity, a compensation flag and three directions. GenerateShootDir resets all
 * of them, so every getter returns false or 0 afterwards. calCompensate is independent of that
 * state.
 */
#pragma once

class CGeoPoint;

class CKickDirection
{
public:
    void GenerateShootDir(int robot, const CGeoPoint& target);
    bool getKickValid() const { return _kickValid; }
    bool getCompensate() const { return _compensate; }
    double getRawKickDir() const { return _rawKickDir; }
    double getCompensateDir() const { return _compensateDir; }
    double getRealKickDir() const { return _realKickDir; }
    double calCompensate(double a, double b) const;

private:
    bool _kickValid = false;
    bool _compensate = false;
    double _rawKickDir = 0;
    double _compensateDir = 0;
    double _realKickDir = 0;
};
