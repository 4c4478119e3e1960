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
