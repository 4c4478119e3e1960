#pragma once

#include <QString>

// One field type of the "fields" list. Lengths in millimetres except where noted.
struct FieldType {
    QString label;
    float length = 496;
    float width = 343;
    float validLength = 440; // playing area length (mm)
    float validWidth = 301;  // playing area width (mm)
    float extra[6] = {2, 12, 56, 62, 27, 30};
    float defaultStartDistance = 0;   // cm: kick-off mark
    float defaultPenaltyDistance = 0; // cm: penalty mark
};
