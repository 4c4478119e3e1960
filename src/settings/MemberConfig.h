#pragma once

#include <QString>

// One chosen player of a colour: robot number, role index and role code.
struct MemberConfig {
    int number = 0;
    int roleIndex = 0;
    QString roleCode;
    bool operator<(const MemberConfig& o) const { return number < o.number; }
};
