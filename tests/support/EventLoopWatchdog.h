#pragma once

// Watches the event loop of the thread it lives on (the GUI thread): a
// precise timer ticks every few milliseconds and the longest gap between two
// ticks is kept per phase. A slot that sleeps, waits for a process or a port,
// or runs long otherwise shows as a gap; a nested event loop (a modal
// dialog) does not, it keeps the timer ticking.
//
// On a machine busier than its cores the thread also waits for a core now
// and then (its run-queue wait, from the kernel's schedstat), and in a
// virtual machine the whole machine may stand still for a while (a helper
// thread that only sleeps 2 ms at a time sees that too). Neither is the
// thread's doing: the larger of the two is taken out of each gap.
//
//   EventLoopWatchdog watch;
//   watch.phase("START");
//   ... drive the window, wait with an event loop running ...
//   watch.stop();
//   EXPECT_LT(watch.longestMs("START"), 100);

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class EventLoopWatchdog
{
public:
    explicit EventLoopWatchdog(int tickMs = 10)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_reference = std::thread([this] {
            using Clock = std::chrono::steady_clock;
            auto last = Clock::now();
            while (!m_quit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const auto now = Clock::now();
                const qint64 late = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count() - 2000000;
                if (late > 3000000) m_machineStoodNs += late;
                last = now;
            }
        });
    }
    ~EventLoopWatchdog()
    {
        m_quit = true;
        m_reference.join();
    }

    // Ends the phase under way (if any) and starts measuring the next one.
    void phase(const QString& name)
    {
        if (m_timer.isActive()) tick();
        m_phase = name;
        m_longest.insert(name, m_longest.value(name, 0));
        m_wallLongest.insert(name, m_wallLongest.value(name, 0));
        m_clock.start();
        m_queuedNs = queuedNs();
        m_stoodNs = m_machineStoodNs;
        m_timer.start();
    }
    // Ends the phase under way.
    void stop()
    {
        if (!m_timer.isActive()) return;
        tick();
        m_timer.stop();
    }

    // Longest gap of the phase without the waits for a core; -1: no such phase.
    qint64 longestMs(const QString& phase) const { return m_longest.value(phase, -1); }
    // The same with them (what the operator saw on this machine at the time).
    qint64 longestWallMs(const QString& phase) const { return m_wallLongest.value(phase, -1); }

private:
    // Nanoseconds the thread has spent runnable but waiting for a core; 0
    // where the kernel does not tell.
    static qint64 queuedNs()
    {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    void tick()
    {
        const qint64 wall = m_clock.restart();
        const qint64 queued = queuedNs();
        const qint64 stood = m_machineStoodNs;
        const qint64 notOurs = std::max(queued - m_queuedNs, stood - m_stoodNs) / 1000000;
        const qint64 gap = std::max<qint64>(0, wall - notOurs);
        m_queuedNs = queued;
        m_stoodNs = stood;
        m_longest[m_phase] = std::max(m_longest[m_phase], gap);
        m_wallLongest[m_phase] = std::max(m_wallLongest[m_phase], wall);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_queuedNs = 0;
    qint64 m_stoodNs = 0;
    std::atomic<qint64> m_machineStoodNs{0};
    std::atomic<bool> m_quit{false};
    std::thread m_reference;
    QString m_phase;
    QMap<QString, qint64> m_longest;
    QMap<QString, qint64> m_wallLongest;
};
