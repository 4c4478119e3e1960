#pragma once

#include "settings/MatchSetup.h"
#include "settings/Types.h"

#include <QString>

class FieldGeometry;
class TeamConfig;

// What the console holds while it sets up and runs a match, in memory only.
// The store owns one; the classes that set up, start and referee a match get
// a pointer to it and read it when they act, so what the wizard changes is
// seen at once.
struct RunState {
    QString startupDirectory;  // the working folder the console started in
    MatchSetup match;          // the wizard's choices
    TestScriptSlot testScript; // the script of a training run
    EnvironmentType environment = SIMU;
    bool engineRunning = false;
    TeamConfig* teams[2] = {nullptr, nullptr}; // by colour; owned by the store
    FieldGeometry* field = nullptr;            // owned by the store

    TeamConfig* team(int colour) const { return colour == 0 || colour == 1 ? teams[colour] : nullptr; }
};
