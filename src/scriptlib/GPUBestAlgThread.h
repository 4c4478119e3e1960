#pragma once

#include "GeoPoint.h"

class CVisionModule;

using ReCalModeT = int;

// The best-point finder: inert here; each getBestPoint hands back its first corner.
class CGPUBestAlgThread
{
public:
    static CGeoPoint defaultLeftUp() { return CGeoPoint(288, -200); }
    static CGeoPoint defaultRightDown() { return CGeoPoint(0, 200); }

    void initialize(const CVisionModule*) {}
    CGeoPoint getBestPoint() { return defaultLeftUp(); }
    CGeoPoint getBestPoint(const CGeoPoint& leftUp) { return leftUp; }
    CGeoPoint getBestPoint(const CGeoPoint& leftUp, const CGeoPoint&, int = 0) { return leftUp; }
    CGeoPoint getBestPoint(const CGeoPoint& leftUp, const CGeoPoint&, int, ReCalModeT, bool = false) { return leftUp; }
    void generatePointValue() {}
    bool isLastOneValid(const CGeoPoint&) const { return false; }
    void setSendPoint(const CGeoPoint& p) { _sendPoint = p; }
    const CGeoPoint& sendPoint() const { return _sendPoint; }
    // 200 near the origin (coordinates truncated to whole numbers), else 0.
    double getPosPotential(const CGeoPoint& p) const;

private:
    CGeoPoint _sendPoint;
};
