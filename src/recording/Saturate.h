#pragma once

#include <QtGlobal>
#include <limits>

// 64-bit arithmetic on values read from recordings: a foreign clock may hold
// anything, so sums, differences and products stop at the ends of the range
// instead of overflowing.
namespace saturate {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

inline qint64 add(qint64 a, qint64 b)
{
    qint64 r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? kMax : kMin;
}

inline qint64 sub(qint64 a, qint64 b)
{
    qint64 r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? kMax : kMin;
}

inline qint64 mul(qint64 a, qint64 b)
{
    qint64 r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) == (b < 0) ? kMax : kMin;
}

// The distance from a to b (b >= a) needs 64 unsigned bits.
inline quint64 distance(qint64 a, qint64 b) { return quint64(b) - quint64(a); }

// A double brought into the range (NaN counts as 0) before it is converted.
inline qint64 fromDouble(double v)
{
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return kMax; // 2^63, the first double beyond
    if (v <= -9223372036854775808.0) return kMin;
    return qint64(v);
}

} // namespace saturate
