#pragma once

#include <QtGlobal>

// What an update run accepts from the server before it gives up. The sizes
// keep a broken or hostile server from filling memory or the disk, the time
// limits keep it from holding the dialog (or a lab script) for ever. The
// defaults are constants, not settings: a working lab link is far faster
// than any of them, so they only ever stop a server that misbehaves; tests
// make them small.
struct UpdateLimits {
    // update.max_package_mb in pitchwright_conf.json.
    qint64 maxPackageBytes = 1024LL * 1024 * 1024;
    // A version answer is a few hundred bytes per component.
    qint64 maxAnswerBytes = 1024 * 1024;
    int stallTimeoutMs = 15000; // no data for this long: the server stopped answering
    int queryTimeoutMs = 15000; // the same for the version query
    // The whole version query, connection included: a few kilobytes even over
    // a congested lab Wi-Fi.
    int queryDeadlineMs = 60000;
    // A package gets packageStartMs plus its announced length at
    // minPackageBytesPerSecond. 16 KiB/s (128 kbit/s) is below any lab link
    // that works at all; a server that sends slower (one byte a second
    // restarts no clock here) is given up on: 300 KB after about 2 min 20 s,
    // the default 1 GiB limit after about 18 h.
    int packageStartMs = 120000;
    qint64 minPackageBytesPerSecond = 16 * 1024;
};
