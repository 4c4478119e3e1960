#pragma once

#include "GeoPoint.h"

class CVisionModule;

// Where the six defensive roles stand.
struct defend2013 {
    CGeoPoint leftD;
    CGeoPoint rightD;
    CGeoPoint middleD;
    CGeoPoint singleD;
    CGeoPoint goalieD;
    CGeoPoint sideD;

    CGeoPoint getLeftPos() const { return leftD; }
    CGeoPoint getRightPos() const { return rightD; }
    CGeoPoint getMiddlePos() const { return middleD; }
    CGeoPoint getSinglePos() const { return singleD; }
    CGeoPoint getGoaliePos() const { return goalieD; }
    CGeoPoint getSidePos() const { return sideD; }
};

struct Defend2015 : defend2013 {
};

// Base of the objects that generate one position from the vision module.
class CDefPos1G2D
{
public:
    virtual ~CDefPos1G2D() = default;
    virtual void generatePos(const CVisionModule* vision, CGeoPoint& out) = 0;
};

// The fixed default layout; the vision module only stamps the cycle.
class CDefPos2013
{
public:
    CDefPos2013();
    void generatePos(const CVisionModule*) {}
    defend2013 getDefPos2013(const CVisionModule* vision);

private:
    defend2013 _layout;
    int _cycle = 0;
};

class CDefPos2015
{
public:
    void generatePos(const CVisionModule* vision);
    // Regenerates once per vision cycle.
    Defend2015 getDefPos2015(const CVisionModule* vision);

    const CGeoPoint& target() const { return _target; }
    double defendDir() const { return _defendDir; }

private:
    Defend2015 _record;
    int _cycle = 0;
    CGeoPoint _target;
    double _defendDir = 0;
    double _toLeftPost = 0;
    double _toRightPost = 0;
    double _toGoalCentre = 0;
};

// Throws when a vision argument is missing.
const CVisionModule& requireVisionArgument(const CVisionModule* vision);
