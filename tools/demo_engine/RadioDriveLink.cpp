/*
 * Drives the robots over the serial radio transmitter: fields() turns each RobotDrive into packet
 * values and send() passes them on robot by robot. When the transmitter is closed, send() tries to
 * reopen it itself, at most once every kRetryMs. open() and the send loop report through the
 * problem()/solved() keys "settings", "open" and "lost", so a later success clears earlier
 * failures.
 */
#include "RadioDriveLink.h"

#include <QFileInfo>
#include <cmath>

namespace {
constexpr int kBaudRate = 115200;
constexpr int kRetryMs = 10000;
constexpr double kFullKick = 6.5; // m/s at kick power 127

// Rounds v into lo..hi; NaN or infinity become 0, so a broken drive value sends a stop rather than
// an undefined integer.
int clampInt(double v, int lo, int hi)
{
    if (!std::isfinite(v)) return 0;
    return int(std::lround(std::max(double(lo), std::min(double(hi), v))));
}
} // namespace

RadioDriveLink::RadioDriveLink(const Options& options, Log log) : DriveLink(std::move(log)), m_options(options)
{
    TeamTransmitter::Options o;
    o.devicePattern = options.devicePattern;
    o.version = options.version;
    o.sendIntervalMs = 16;
    o.settleMs = options.settleMs;
    o.dumpTraffic = false;
    m_transmitter.setOptions(o);
}

RadioDriveLink::~RadioDriveLink()
{
    if (isOpen()) {
        // Robots are left standing, not driving on their last command.
        for (int id = 0; id < 16; ++id) m_transmitter.sendRobotCommand(id + 1, 0, 0, 0, false, 0, false);
        m_transmitter.close();
    }
}

bool RadioDriveLink::open()
{
    // Started before the checks, so the retry delay in send() counts from every attempt, failed or
    // not.
    m_lastTry.start();
    const QString device = m_options.devicePattern.arg(m_options.port);
    if (m_options.port <= 0 || m_options.frequency <= 0) {
        problem("settings", QString("no transmitter in the settings (COM_NUM %1, COM_Freq %2): robots are not driven; "
                                    "choose the transmitter port in the set-up")
                                .arg(m_options.port)
                                .arg(m_options.frequency));
        return false;
    }
    if (!m_transmitter.open(m_options.port, m_options.frequency, kBaudRate)) {
        problem("open", QString("cannot open the transmitter on port %1 (%2): robots are not driven; trying again "
                                "every %3 s")
                            .arg(m_options.port)
                            .arg(device)
                            .arg(kRetryMs / 1000));
        return false;
    }
    // Both failure reports are cleared, so a reopen after a lost link also ends the "lost" report.
    solved("open");
    solved("lost");
    log(QString("transmitter open on port %1 (%2), frequency %3, protocol %4")
            .arg(m_options.port)
            .arg(device)
            .arg(m_options.frequency)
            .arg(m_options.version));
    return true;
}

RobotCommand RadioDriveLink::fields(const RobotDrive& d)
{
    RobotCommand c;
    // Radio ids start at 1 and drive ids at 0: drive id 0 is radio robot 1.
    c.id = d.id + 1;
    c.vx = clampInt(d.forward * 100, -511, 511);
    // The sign flips give the radio's right-positive vy and clockwise-positive r. For example,
    // forward 1.2 m/s gives vx 120, left 0.5 m/s gives vy -50 and angular 2 rad/s gives r -80;
    // anything beyond ±511 is cut.
    c.vy = clampInt(-d.left * 100, -511, 511);
    c.r = clampInt(-d.angular * 40, -511, 511);
    c.chip = d.kickSpeed > 0 && d.chipAngle > 0;
    // Any positive kick speed gives at least power 1. For example, 3.25 m/s gives 63.5, rounded to
    // 64, and anything above 6.5 m/s is held at 127.
    c.kickPower = d.kickSpeed > 0 ? clampInt(d.kickSpeed / kFullKick * 127, 1, 127) : 0;
    c.suck = d.dribbler;
    return c;
}

void RadioDriveLink::send(const QVector<RobotDrive>& drives)
{
    if (!isOpen()) {
        // A transmitter plugged in later is picked up; a missing device costs nothing.
        if (m_lastTry.isValid() && m_lastTry.elapsed() < kRetryMs) return;
        // With the device file absent, the timer restarts without an open attempt, so nothing new
        // is logged until the device appears.
        if (m_lastTry.isValid() && !QFileInfo::exists(m_options.devicePattern.arg(m_options.port))) {
            m_lastTry.start();
            return;
        }
        if (!open()) return;
    }
    for (const RobotDrive& d : drives) {
        const RobotCommand c = fields(d);
        // Drive ids outside 0..15 are skipped.
        if (c.id < 1 || c.id > 16) continue;
        if (!m_transmitter.sendRobotCommand(c.id, c.vx, c.vy, c.r, c.chip, c.kickPower, c.suck)) {
            problem("lost", QString("the transmitter on port %1 stopped taking commands: robots are not driven; "
                                    "check the cable")
                                .arg(m_options.port));
            // The remaining drives of this call are not sent, and the next call takes the reopen
            // path above.
            m_transmitter.close();
            return;
        }
    }
}
