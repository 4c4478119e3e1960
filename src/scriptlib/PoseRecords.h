/*
 * Records of tracked objects built by composing small bases. ObjectPoseT holds position, velocity
 * and a validity flag, VisionObjectT a raw position, PlayerPoseT adds facing and turn rate, and
 * PlayerTypeT a type number. The ball record combines the first two, and a robot record combines a
 * player pose, a raw position and a type. Positions start at kUnsetPosition and the validity flag
 * starts false, so unwritten records can be told apart.
 */
#pragma once

#include "GeoPoint.h"

// Position marker of a record nothing has written yet.
constexpr double kUnsetPosition = -9999;

class ObjectPoseT
{
public:
    ObjectPoseT() = default;
    // Virtual: a robot record deleted through its base is destroyed whole.
    virtual ~ObjectPoseT() = default;
    ObjectPoseT(const ObjectPoseT&) = default;
    ObjectPoseT& operator=(const ObjectPoseT&) = default;

    // Getters return copies, so changing a returned point leaves the record as it was.
    CGeoPoint Pos() const { return _pos; }
    void SetPos(double x, double y) { _pos = CGeoPoint(x, y); }
    void SetPos(const CGeoPoint& p) { _pos = p; }
    double X() const { return _pos.x(); }
    double Y() const { return _pos.y(); }
    CVector Vel() const { return _vel; }
    void SetVel(double x, double y) { _vel = CVector(x, y); }
    void SetVel(const CVector& v) { _vel = v; }
    double VelX() const { return _vel.x(); }
    double VelY() const { return _vel.y(); }
    bool Valid() const { return _valid; }
    void SetValid(bool valid) { _valid = valid; }

private:
    // Both coordinates start at kUnsetPosition until SetPos is called.
    CGeoPoint _pos{kUnsetPosition, kUnsetPosition};
    CVector _vel;
    // Records are invalid until SetValid(true) is called; setting a position does not change this
    // flag.
    bool _valid = false;
};

class VisionObjectT
{
public:
    CGeoPoint RawPos() const { return _rawPos; }
    void SetRawPos(double x, double y) { _rawPos = CGeoPoint(x, y); }
    void SetRawPos(const CGeoPoint& p) { _rawPos = p; }

private:
    // The raw position is kept apart from _pos, so the two can differ.
    CGeoPoint _rawPos{kUnsetPosition, kUnsetPosition};
};

// The ball record.
class MobileVisionT : public ObjectPoseT, public VisionObjectT
{
};

class PlayerPoseT : public ObjectPoseT
{
public:
    double Dir() const { return _dir; }
    void SetDir(double dir) { _dir = dir; }
    double RotVel() const { return _rotVel; }
    void SetRotVel(double rotVel) { _rotVel = rotVel; }

private:
    // Facing is in radians, as IndirectDefender compares it with vector directions.
    double _dir = 0;
    double _rotVel = 0;
};

class PlayerTypeT
{
public:
    int Type() const { return _type; }
    void SetType(int type) { _type = type; }

private:
    int _type = 0;
};

// A robot record.
class PlayerVisionT : public PlayerPoseT, public VisionObjectT, public PlayerTypeT
{
};

// All limits default to 0 until they are set.
struct PlayerCapabilityT {
    double maxAccel = 0;
    double maxSpeed = 0;
    double maxAngularAccel = 0;
    double maxAngularSpeed = 0;
    double maxDec = 0;
    double maxAngularDec = 0;
};
