/*
 * Table-driven tests of the point, vector, line, segment, rectangle, circle and ellipse types and
 * of the Utils angle and field helpers. Each table row pairs a name with a lambda and its expected
 * result. One loop per table runs the lambdas and compares the results, so adding a case means
 * adding one row. Numbers are compared within 1e-9, points within 1e-6 per coordinate, and truths
 * exactly. A last test feeds NaN and extreme values to check that results stay defined.
 */
#include "GeoIntersection.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double kPi = Utils::kPi;

// The lambda runs only inside the checking loop, so a wrong value is reported under the row's
// name.
struct NumberCase {
    const char* name;
    std::function<double()> compute;
    double expected;
};

struct PointCase {
    const char* name;
    std::function<CGeoPoint()> compute;
    CGeoPoint expected;
};

struct TruthCase {
    const char* name;
    std::function<bool()> compute;
    bool expected;
};

} // namespace

TEST(Geometry, Numbers)
{
    // Lines are held as a x + b y + c = 0, scaled so that b is 1 for the horizontal line and a is
    // 1 for the vertical one: y = 5 gives (0, 1, -5) and x = 2 gives (1, 0, -2). Normalize maps
    // angles into (-π, π], so -π becomes π while π stays. 7 is shifted by one turn, but 11 and
    // -infinity come back as 0. Sign treats 0 as positive.
    const NumberCase cases[] = {
        {"dist 3-4-5", [] { return CGeoPoint(1, 1).dist(CGeoPoint(4, 5)); }, 5},
        {"dist2", [] { return CGeoPoint(1, 1).dist2(CGeoPoint(4, 5)); }, 25},
        {"vector mod", [] { return CVector(-3, 4).mod(); }, 5},
        {"vector dir", [] { return CVector(0, -2).dir(); }, -kPi / 2},
        {"projection length on own direction", [] { return CVector(3, 4).value(CVector(3, 4).dir()); }, 5},
        {"projection length across", [] { return CVector(2, 0).value(kPi / 2); }, 0},
        {"rotate keeps length", [] { return CVector(3, 4).rotate(1.234).mod(); }, 5},
        {"horizontal line a", [] { return CGeoLine(CGeoPoint(0, 5), CGeoPoint(3, 5)).a(); }, 0},
        {"horizontal line b", [] { return CGeoLine(CGeoPoint(0, 5), CGeoPoint(3, 5)).b(); }, 1},
        {"horizontal line c", [] { return CGeoLine(CGeoPoint(0, 5), CGeoPoint(3, 5)).c(); }, -5},
        {"vertical line a", [] { return CGeoLine(CGeoPoint(2, 0), CGeoPoint(2, 4)).a(); }, 1},
        {"vertical line b", [] { return CGeoLine(CGeoPoint(2, 0), CGeoPoint(2, 4)).b(); }, 0},
        {"vertical line c", [] { return CGeoLine(CGeoPoint(2, 0), CGeoPoint(2, 4)).c(); }, -2},
        {"Normalize within range", [] { return Utils::Normalize(1.5); }, 1.5},
        {"Normalize 7", [] { return Utils::Normalize(7); }, 7 - 2 * kPi},
        {"Normalize -7", [] { return Utils::Normalize(-7); }, -7 + 2 * kPi},
        {"Normalize -pi is pi", [] { return Utils::Normalize(-kPi); }, kPi},
        {"Normalize pi stays", [] { return Utils::Normalize(kPi); }, kPi},
        {"Normalize 11 is refused", [] { return Utils::Normalize(11); }, 0},
        {"Normalize -inf is refused", [] { return Utils::Normalize(-INFINITY); }, 0},
        {"Deg2Rad", [] { return Utils::Deg2Rad(90); }, kPi / 2},
        {"Rad2Deg", [] { return Utils::Rad2Deg(-kPi); }, -180},
        {"Sign of 0", [] { return Utils::Sign(0); }, 1},
        {"Sign of -0.1", [] { return Utils::Sign(-0.1); }, -1},
        {"VectorDot", [] { return Utils::VectorDot(CVector(1, 2), CVector(3, -4)); }, -5},
    };
    // The 1e-9 tolerance absorbs rounding in the trigonometric rows, such as rotate keeping the
    // length at 5.
    for (const NumberCase& c : cases) EXPECT_NEAR(c.compute(), c.expected, 1e-9) << c.name;
}

TEST(Geometry, Points)
{
    // The square spans -10 to 10 on both axes and the circle has radius 5. Both are captured by
    // reference in the lambdas below.
    const CGeoRectangle square(CGeoPoint(-10, -10), CGeoPoint(10, 10));
    const CGeoCirlce circle(CGeoPoint(0, 0), 5);
    // A line built from a point and an angle puts point2 one unit along that angle, so (1, 1) at
    // π/2 gives (1, 2). Projection drops a perpendicular: (2, 0) onto y = x lands at (1, 1).
    const PointCase cases[] = {
        {"point plus vector", [] { return CGeoPoint(1, 2) + CVector(3, -1); }, CGeoPoint(4, 1)},
        {"point times number", [] { return CGeoPoint(1, -2) * 3; }, CGeoPoint(3, -6)},
        {"line from point and angle", [] { return CGeoLine(CGeoPoint(1, 1), kPi / 2).point2(); }, CGeoPoint(1, 2)},
        {"projection on vertical line",
         [] { return CGeoLine(CGeoPoint(2, 0), CGeoPoint(2, 4)).projection(CGeoPoint(1, 1)); }, CGeoPoint(2, 1)},
        {"projection on diagonal",
         [] { return CGeoLine(CGeoPoint(0, 0), CGeoPoint(1, 1)).projection(CGeoPoint(2, 0)); }, CGeoPoint(1, 1)},
        {"line meets rectangle: first",
         [&] { return CGeoLineRectangleIntersection(CGeoLine(CGeoPoint(-20, 2), CGeoPoint(20, 2)), square).point1(); },
         CGeoPoint(-10, 2)},
        {"line meets rectangle: second",
         [&] { return CGeoLineRectangleIntersection(CGeoLine(CGeoPoint(-20, 2), CGeoPoint(20, 2)), square).point2(); },
         CGeoPoint(10, 2)},
        {"line misses rectangle leaves (0, 0)",
         [&] {
             // A line that misses the rectangle leaves point1 at (0, 0). Through the circle's
             // centre the first point is expected at 10 / 2.0001, about 4.99975, just short of the
             // rim. The line x = 3 meets the circle at (3, 4) and then at (3, -4).
             return CGeoLineRectangleIntersection(CGeoLine(CGeoPoint(-20, 30), CGeoPoint(20, 30)), square).point1();
         },
         CGeoPoint(0, 0)},
        {"line through circle centre: first",
         [&] { return CGeoLineCircleIntersection(CGeoLine(CGeoPoint(-1, 0), CGeoPoint(1, 0)), circle).point1(); },
         CGeoPoint(5 * 2 / (2 + 1e-4), 0)},
        {"line off the centre: first",
         [&] { return CGeoLineCircleIntersection(CGeoLine(CGeoPoint(3, -9), CGeoPoint(3, 9)), circle).point1(); },
         CGeoPoint(3, 4)},
        {"line off the centre: second",
         [&] { return CGeoLineCircleIntersection(CGeoLine(CGeoPoint(3, -9), CGeoPoint(3, 9)), circle).point2(); },
         CGeoPoint(3, -4)},
        {"MakeInField near the centre line clamps x", [] { return Utils::MakeInField(CGeoPoint(-7, 0.5)); },
         CGeoPoint(-3, 0.5)},
        {"MakeInField limits y with the margin", [] { return Utils::MakeInField(CGeoPoint(5, 0.9), 0.5); },
         CGeoPoint(2.5, 0.5)},
        {"MakeInField inside is unchanged", [] { return Utils::MakeInField(CGeoPoint(2, -0.5)); }, CGeoPoint(2, -0.5)},
        {"MakeInField far out goes to the zero field", [] { return Utils::MakeInField(CGeoPoint(40, -30)); },
         CGeoPoint(0, 0)},
        {"out of circle: the centre stays",
         [] { return Utils::MakeOutOfCircleAndInField(CGeoPoint(1, 1), 10, CGeoPoint(1, 1), 0); }, CGeoPoint(1, 1)},
        {"out of circle: far points stay",
         [] { return Utils::MakeOutOfCircleAndInField(CGeoPoint(0, 0), 10, CGeoPoint(30, 0), 0); }, CGeoPoint(30, 0)},
        {"out of circle: pushed onto the circle",
         [] { return Utils::MakeOutOfCircleAndInField(CGeoPoint(0, 0), 10, CGeoPoint(3, 0), 0); }, CGeoPoint(10, 0)},
    };
    // MakeInField holds x to -3 for (-7, 0.5), limits both coordinates with a margin of 0.5, and
    // sends a far point to (0, 0). MakeOutOfCircleAndInField leaves the centre and any point
    // beyond the radius alone, and pushes (3, 0) out along its ray to (10, 0).
    for (const PointCase& c : cases) {
        const CGeoPoint p = c.compute();
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-6) << c.name;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-6) << c.name;
    }
}

TEST(Geometry, Truths)
{
    // The segment runs from (0, 0) to (10, 2). Its endpoints count as off it, as does (11, 2.2),
    // which lies on the same line beyond the end.
    const CGeoSegment segment(CGeoPoint(0, 0), CGeoPoint(10, 2));
    const CGeoRectangle square(-10, -10, 10, 10);
    // Equality is exact, so a 1e-12 difference in y makes two points unequal. The circle excludes
    // its rim, and (3, 4) lies at exactly 5 from the centre.
    const TruthCase cases[] = {
        {"point equality is exact", [] { return CGeoPoint(1, 2) == CGeoPoint(1, 2 + 1e-12); }, false},
        {"line equality compares the points",
         [] { return CGeoLine(CGeoPoint(0, 0), CGeoPoint(1, 1)) == CGeoLine(CGeoPoint(0, 0), CGeoPoint(1, 1)); }, true},
        {"segment: inside", [&] { return segment.IsPointOnLineOnSegment(CGeoPoint(5, 1)); }, true},
        {"segment: at the start", [&] { return segment.IsPointOnLineOnSegment(CGeoPoint(0, 0)); }, false},
        {"segment: at the end", [&] { return segment.IsPointOnLineOnSegment(CGeoPoint(10, 2)); }, false},
        {"segment: beyond the end", [&] { return segment.IsPointOnLineOnSegment(CGeoPoint(11, 2.2)); }, false},
        {"vertical segment compares y",
         [] { return CGeoSegment(CGeoPoint(0, 0), CGeoPoint(1, 10)).IsPointOnLineOnSegment(CGeoPoint(0.5, 5)); }, true},
        {"rectangle contains its centre", [&] { return square.ContainsPoint(CGeoPoint(0, 0)); }, true},
        {"rectangle contains an inner point", [&] { return square.ContainsPoint(CGeoPoint(9, -9)); }, true},
        {"rectangle excludes an outer point", [&] { return square.ContainsPoint(CGeoPoint(11, 0)); }, false},
        {"circle excludes its rim", [] { return CGeoCirlce(CGeoPoint(0, 0), 5).ContainsPoint(CGeoPoint(3, 4)); },
         false},
        {"ellipse contains", [] { return CGeoEllipse(CGeoPoint(0, 0), 4, 2).ContainsPoint(CGeoPoint(3, 1)); }, true},
        {"ellipse excludes", [] { return CGeoEllipse(CGeoPoint(0, 0), 4, 2).ContainsPoint(CGeoPoint(1, 2)); }, false},
        {"line misses circle",
         [] {
             // The line y = 6 passes wholly above a circle of radius 5.
             return CGeoLineCircleIntersection(CGeoLine(CGeoPoint(0, 6), CGeoPoint(1, 6)),
                                               CGeoCirlce(CGeoPoint(0, 0), 5))
                 .intersectant();
         },
         false},
        {"diagonal through two corners meets no edge",
         [&] {
             // This line touches the square only at its corners (-10, -10) and (10, 10), and that
             // is expected to count as no intersection.
             return CGeoLineRectangleIntersection(CGeoLine(CGeoPoint(-20, -20), CGeoPoint(20, 20)), square)
                 .intersectant();
         },
         false},
        {"numbers: bounds excluded", [] { return Utils::InBetween(1.0, 1.0, 2.0); }, false},
        {"numbers: either order", [] { return Utils::InBetween(1.5, 2.0, 1.0); }, true},
        {"points: bounds included", [] { return Utils::InBetween(CGeoPoint(1, 2), CGeoPoint(1, 0), CGeoPoint(3, 2)); },
         true},
        {"points: outside", [] { return Utils::InBetween(CGeoPoint(0, 1), CGeoPoint(1, 0), CGeoPoint(3, 2)); }, false},
        {"vectors by direction", [] { return Utils::InBetween(CVector(1, 1), CVector(1, 0), CVector(0, 1), 0); }, true},
        {"AngleBetween by tolerance", [] { return Utils::AngleBetween(0.05, 0, 1); }, true},
        {"AngleBetween inside", [] { return Utils::AngleBetween(0.5, 0, 1, 0); }, true},
        {"AngleBetween outside", [] { return Utils::AngleBetween(2, 0, 1, 0); }, false},
        {"AngleBetween at a bound", [] { return Utils::AngleBetween(1, 0, 1, 0); }, false},
        {"AngleBetween across the back", [] { return Utils::AngleBetween(3.1, 2.5, -2.5, 0); }, true},
        {"AngleBetween not across the front", [] { return Utils::AngleBetween(0, 2.5, -2.5, 0); }, false},
        {"OutOfField: the zero field's only point is in", [] { return Utils::OutOfField(CGeoPoint(0, 0)); }, false},
        {"OutOfField: anything else is out", [] { return Utils::OutOfField(CGeoPoint(0.1, 0)); }, true},
        {"OutOfField: a negative margin widens", [] { return Utils::OutOfField(CGeoPoint(3, -3), -5); }, false},
    };
    // InBetween on numbers excludes its bounds and accepts them in either order, while on points
    // it is a closed box. AngleBetween's default tolerance lets 0.05 count for [0, 1], but with
    // zero tolerance the bounds are excluded. A range from 2.5 to -2.5 runs across the back
    // through π, so 3.1 is inside and 0 is not. OutOfField treats only (0, 0) as in, unless a
    // negative margin widens it.
    for (const TruthCase& c : cases) EXPECT_EQ(c.compute(), c.expected) << c.name;
}

TEST(Geometry, NotANumberStaysDefined)
{
    // NaN must never turn into a number or a true: Normalize keeps it NaN, AngleBetween answers
    // false, and a line through a NaN point meets nothing.
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(Utils::Normalize(nan)));
    EXPECT_FALSE(Utils::AngleBetween(nan, 0, 1, 0));
    const CGeoLineRectangleIntersection meet(CGeoLine(CGeoPoint(nan, 0), CGeoPoint(1, 1)), CGeoRectangle(-1, -1, 1, 1));
    EXPECT_FALSE(meet.intersectant());
    // A point at 1e308 lies far beyond radius 10 and must come back with x exactly 1e308, not
    // infinity or NaN.
    EXPECT_DOUBLE_EQ(Utils::MakeOutOfCircleAndInField(CGeoPoint(0, 0), 10, CGeoPoint(1e308, 0), 0).x(), 1e308);
}
