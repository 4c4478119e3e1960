#pragma once

#include "settings/TeamConfig.h"

// Transmitter options for a test: the simulator's device, no settle pause,
// no traffic dump in the test's folder.
inline TeamConfig::TransmitterOptions simOptions(const QString& pattern, int version = 2016)
{
    TeamConfig::TransmitterOptions o;
    o.devicePattern = pattern;
    o.version = version;
    o.sendIntervalMs = 40;
    o.settleMs = 0;
    o.dumpTraffic = false;
    return o;
}
