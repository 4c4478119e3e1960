/*
 * Turns the simulator link's figures into at most one operator text per check. check drains new
 * reply problems from the Source and reads the time since the last vision, logging only changes of
 * the silent state. It returns the silence text first, otherwise the newest problem while it is
 * younger than kProblemShownMs, otherwise an empty string. silentMs and newProblems may be absent,
 * and reset drains pending problems so a new match starts clean.
 */
#include "vision/SimulatorWatch.h"

#include "base/Logger.h"
#include "vision/Client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

SimulatorWatch::SimulatorWatch(Source source) : m_source(std::move(source))
{
    // When the caller gives no clock, a QElapsedTimer started here is used. The shared_ptr keeps
    // it alive inside the stored lambda.
    if (!m_source.nowMs) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_source.nowMs = [clock]() { return clock->elapsed(); };
    }
}

SimulatorWatch::Source SimulatorWatch::sourceOf(Client* client)
{
    Source s;
    // Both lambdas hold the raw client pointer, so the client must outlive the watch.
    s.silentMs = [client]() { return client->simSilentMs(); };
    s.newProblems = [client]() { return client->takeSimProblems(); };
    return s;
}

void SimulatorWatch::reset()
{
    m_silent = false;
    m_problem.clear();
    if (m_source.newProblems) m_source.newProblems(); // what came before belongs to the last match
}

QString SimulatorWatch::silentText(qint64 ms)
{
    return QCoreApplication::translate("SimulatorWatch",
                                       "The simulator is silent: no vision for %1 s. The field shows the last "
                                       "picture and the match goes on; check that the simulator still runs.")
        .arg(ms / 1000);
}

QString SimulatorWatch::problemText(const SimulatorProblem& p)
{
    if (p.kind == SimulatorReply::Errors)
        return QCoreApplication::translate("SimulatorWatch", "The simulator refused a command: %1").arg(p.text);
    return QCoreApplication::translate("SimulatorWatch",
                                       "Something that is not a simulator answers on its control port (%1); check "
                                       "simulator.host and control_port.")
        .arg(p.text);
}

QString SimulatorWatch::check()
{
    const qint64 now = m_source.nowMs();
    if (m_source.newProblems) {
        // Each new problem overwrites the one before, so only the last of a burst is shown, and
        // its display window restarts.
        for (const SimulatorProblem& p : m_source.newProblems()) {
            m_problem = problemText(p);
            m_problemSince = now;
        }
    }
    const qint64 silentMs = m_source.silentMs ? m_source.silentMs() : 0;
    const bool silent = silentMs >= kSilentMs;
    // Logging only on a transition writes one line when vision stops and one when it returns, not
    // one per check.
    if (silent != m_silent) {
        if (silent)
            PW_LOG_HERE(LOG_WARN, "the simulator is silent: no vision for %lld ms\n", static_cast<long long>(silentMs));
        else PW_LOG_HERE(LOG_INFO, "the simulator sends vision again\n");
        m_silent = silent;
    }
    // Silence outranks a problem: while silent the problem text is hidden, though its window keeps
    // running. For example, silentMs 2500 shows "2 s" because of integer division.
    if (silent) return silentText(silentMs);
    // For example, a problem noted at now = 1000 is shown by every check up to now = 15999.
    if (!m_problem.isEmpty() && now - m_problemSince < kProblemShownMs) return m_problem;
    return QString();
}
