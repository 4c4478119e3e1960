#pragma once

#include <QString>

// The match set-up chosen in the wizard; lives in memory only.
struct MatchSetup {
    int teams = 0;      // 0 none, 1 yellow only, 2 blue only, 3 both
    int yellowSide = 0; // 0 unset, 1 left, 2 right
    int blueSide = 0;
    int mode = 0;           // 0 unset, 1 training, 2 game
    int envir = 0;          // 0 unset, 1 simulator, 2 real field
    int connectChecked = 0; // 1 once the connect step is passed
    int comPort = 0;        // 1..9
    int comFreq = 0;        // 1..15
    QString yellowName;     // script or package chosen for yellow
    QString blueName;
};

// The training script chosen for a run; memory only.
struct TestScriptSlot {
    QString play; // strategy type
    QString bashName;
    QString modifyTime;
    QString description;
    QString formalPath;
};

struct CompetitionTimes {
    qint64 halfTime = 600;
    qint64 extraHalfTime = 300;
    qint64 timeoutTime = 300;
    qint64 breakTime = 300;
    int timeoutCount = 4;
};

struct Voltages {
    float minBattery = 13.2f;
    float maxBattery = 16.8f;
    float warnBattery = 13.92f;
    float minCapacity = 20.0f;
    float maxCapacity = 1000.0f;
    float warnCapacity = 20.0f;
};
