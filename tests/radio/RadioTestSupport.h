#pragma once

#include "radio/TeamTransmitter.h"

// Transmitter options for a test: the simulator's device, no settle pause,
// no traffic dump in the test's folder.
inline TeamTransmitter::Options simOptions(const QString& pattern, int version = 2016)
{
    TeamTransmitter::Options o;
    o.devicePattern = pattern;
    o.version = version;
    o.sendIntervalMs = 40;
    o.settleMs = 0;
    o.dumpTraffic = false;
    return o;
}
