#pragma once

#include "vision/SimulatorLink.h"

#include <QList>
#include <QString>
#include <functional>

class Client;

// What the operator is told about the simulator during a match: that it has
// fallen silent (the field keeps its last picture, the match goes on), and
// each problem with its answers once. Widget-free; the referee page shows
// the text it returns.
class SimulatorWatch
{
public:
    static constexpr qint64 kSilentMs = 2000; // no vision this long: silent
    static constexpr qint64 kProblemShownMs = 15000;

    struct Source {
        std::function<qint64()> silentMs;                     // since the last vision
        std::function<QList<SimulatorProblem>()> newProblems; // not reported before
        std::function<qint64()> nowMs;                        // a monotonic clock
    };

    explicit SimulatorWatch(Source source);
    // Watches the client's simulator link.
    static Source sourceOf(Client* client);

    // Forgets everything (a new match).
    void reset();
    // Looks again; returns the text to show now (empty: nothing to say).
    QString check();
    bool silent() const { return m_silent; }

    // Operator texts.
    static QString silentText(qint64 ms);
    static QString problemText(const SimulatorProblem& p);

private:
    Source m_source;
    bool m_silent = false;
    QString m_problem;
    qint64 m_problemSince = 0;
};
