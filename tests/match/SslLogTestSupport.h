#pragma once

// Small official game logs for the tests: wrapper packets, referee messages
// and whole logs written by the project's own writer.
#include "recording/SslLogFormat.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace testlog {

// A detection frame of one camera with a ball and robots blue ids 0..n-1.
QByteArray wrapper(int camera, int frame, int robots = 3);
// A wrapper with geometry only.
QByteArray geometryOnly();
// An SSL_Referee message.
QByteArray referee(int command, quint32 counter, int stage = 1, const char* yellow = "Yellow Hawks",
                   const char* blue = "Blue Foxes");

struct Rec {
    qint64 timeNs;
    qint32 type;
    QByteArray payload;
};
// A whole log made by SslLogWriter.
QByteArray write(const std::vector<Rec>& records, bool gzip, bool index);

// Two cameras at 60 Hz for `seconds`, decisions STOP at 0.5 s, FORCE_START
// at 1.0 s and HALT at 1.5 s, each repeated every 100 ms until the next.
// Times start at `startNs` (a wall-clock-like value).
std::vector<Rec> match(double seconds = 2.0, qint64 startNs = 1700000000000000000LL);

} // namespace testlog
