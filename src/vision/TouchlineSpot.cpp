#include "vision/TouchlineSpot.h"

#include <cmath>

namespace {

bool isClear(const QPointF& p, const std::vector<QPointF>& occupied)
{
    for (const QPointF& o : occupied) {
        const double dx = p.x() - o.x(), dy = p.y() - o.y();
        if (dx * dx + dy * dy < double(TouchlineSpot::kClearance) * double(TouchlineSpot::kClearance)) return false;
    }
    return true;
}

} // namespace

QPointF TouchlineSpot::find(int ownHalf, float halfLength, float halfWidth, const std::vector<QPointF>& occupied)
{
    const double sign = ownHalf < 0 ? -1.0 : 1.0;
    const double length = halfLength > 1000 ? halfLength : 4500.0;
    const double width = halfWidth > 1000 ? halfWidth : 3000.0;
    // Rows along both touchlines, from the halfway line towards the own goal
    // (short of the penalty area), then rows further inside.
    const double xFirst = 500, xLast = length - 1500 > xFirst ? length - 1500 : xFirst;
    for (double inset = kInset; inset < width; inset += kClearance) {
        for (double x = xFirst; x <= xLast; x += kClearance) {
            for (double side : {-1.0, 1.0}) {
                const QPointF p(sign * x, side * (width - inset));
                if (isClear(p, occupied)) return p;
            }
        }
    }
    // The own half is full: the halfway line's end is the last resort.
    return QPointF(sign * xFirst, -(width - kInset));
}

float TouchlineSpot::headingFor(int ownHalf) { return ownHalf < 0 ? 0.0f : float(M_PI); }
