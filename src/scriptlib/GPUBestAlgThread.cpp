/*
 * Scores a position by its distance from the origin after truncating toward zero: (149.9, 0)
 * becomes (149, 0) and scores 200, while (-150.5, 0) becomes (-150, 0), sits exactly 150 away and
 * scores 0.
 */
#include "GPUBestAlgThread.h"

#include <cmath>

double CGPUBestAlgThread::getPosPotential(const CGeoPoint& p) const
{
    const CGeoPoint whole(std::trunc(p.x()), std::trunc(p.y()));
    return whole.dist(CGeoPoint(0, 0)) < 150 ? 200 : 0;
}
