#pragma once

#include "DefPos.h"

// The defender against indirect free kicks: stands `radius` from the ball on
// the side the kick would come from.
class CIndirectDefender : public CDefPos1G2D
{
public:
    void setArguments(double radius, const CGeoPoint& corner1, const CGeoPoint& corner2, int mode);
    void generatePos(const CVisionModule* vision, CGeoPoint& out) override;

private:
    double _radius = 0;
    CGeoPoint _corner1;
    CGeoPoint _corner2;
    int _mode = 0;
};
