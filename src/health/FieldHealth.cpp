/*
 * Gathers the field's health from calls that each carry their own time, and turns it into a
 * HealthReport. Vision and referee rows come from the owned VisionHealth and RefereeHealth.
 * Programs are kept per label in a map, and the transmitter's counters are stored with the time
 * they were read, so the next noteRadio can work out rates. report() adds items in a fixed order:
 * vision rows or a placeholder and the overflow item, referee rows with their overflow and
 * time-to-live items, the expected programs in label order, then the radio.
 */
#include "health/FieldHealth.h"

#include <algorithm>

namespace {

// Milliseconds shown as seconds with one decimal, for example 12000 gives "12.0 s".
QString seconds(qint64 ms) { return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s"); }

} // namespace

FieldHealth::FieldHealth(const HealthSettings& settings) : m_settings(settings), m_vision(settings) {}

void FieldHealth::setSettings(const HealthSettings& settings)
{
    m_settings = settings;
    m_vision.setSettings(settings);
}

void FieldHealth::setVisionExpected(bool expected, const QString& group)
{
    m_visionExpected = expected;
    m_visionGroup = group;
}

void FieldHealth::setProgram(const QString& label, bool expected, bool running, qint64 nowMs)
{
    // operator[] creates a default entry (not expected, not running, no status) for a label not
    // seen before.
    Program& p = m_programs[label];
    // The clock restarts only when a program turns expected, which also drops any earlier status;
    // repeated calls with expected true keep the first sinceMs.
    if (expected && !p.expected) {
        p.sinceMs = nowMs;
        p.lastStatusMs = -1;
    }
    p.expected = expected;
    p.running = running;
}

void FieldHealth::noteStatus(const QString& label, qint64 nowMs)
{
    // An unknown label gets a new entry that is not expected, so it stays out of the report until
    // setProgram expects it; max keeps the latest time when statuses arrive out of order.
    qint64& last = m_programs[label].lastStatusMs;
    last = std::max(last, nowMs);
}

void FieldHealth::noteRadio(const RadioFigures& figures, qint64 nowMs)
{
    // Rates need a previous sample, time that moved forward, and counters that did not go down;
    // otherwise (the first call, the same instant, counters reset) both rates are 0. For example,
    // 500 more packets over 2000 ms gives 250 packets/s.
    if (m_radioMs >= 0 && nowMs > m_radioMs && figures.packetsSent >= m_radio.packetsSent &&
        figures.answers >= m_radio.answers) {
        const double s = (nowMs - m_radioMs) / 1000.0;
        m_radioPacketsPerSecond = double(figures.packetsSent - m_radio.packetsSent) / s;
        m_radioAnswersPerSecond = double(figures.answers - m_radio.answers) / s;
    } else {
        m_radioPacketsPerSecond = 0;
        m_radioAnswersPerSecond = 0;
    }
    // The new sample becomes the baseline of the next call even when the rates were set to zero.
    m_radio = figures;
    m_radioMs = nowMs;
}

HealthItem FieldHealth::visionItem(const VisionRow& row) const
{
    HealthItem i;
    i.kind = QStringLiteral("vision");
    // A negative camera marks a row for a sender with no camera number.
    i.label = row.camera >= 0 ? QStringLiteral("camera %1 (%2)").arg(row.camera).arg(row.sender)
                              : QStringLiteral("vision sender %1").arg(row.sender);
    i.state = row.state;
    i.reason = row.reason;
    return i;
}

HealthItem FieldHealth::programItem(const QString& label, const Program& p, qint64 nowMs) const
{
    HealthItem i;
    // Labels that start with "simulator" get the simulator kind; every other label counts as an
    // engine.
    i.kind = label.startsWith(QLatin1String("simulator")) ? QStringLiteral("simulator") : QStringLiteral("engine");
    i.label = label;
    // A missing process is Failed however recent its status.
    if (!p.running) {
        i.state = HealthState::Failed;
        i.reason = QStringLiteral("not running: start the match again from the set-up");
        return i;
    }
    // Age counts from the last status, or from when the program became expected if none has come.
    // For example, expected at 10000 with no status by 14000 gives an age of 4000, which is over
    // 3000, so a warning reading "no status for 4.0 s".
    const qint64 since = p.lastStatusMs >= 0 ? p.lastStatusMs : p.sinceMs;
    const qint64 age = nowMs - since;
    if (age > kStatusLateMs) {
        i.state = HealthState::Warning;
        i.reason = p.lastStatusMs >= 0 ? QStringLiteral("running, but its last status came %1 ago").arg(seconds(age))
                                       : QStringLiteral("running, but no status for %1").arg(seconds(age));
        return i;
    }
    // On this path the state stays at HealthItem's default.
    i.reason = p.lastStatusMs >= 0 ? QStringLiteral("running, last status %1 ago").arg(seconds(age))
                                   : QStringLiteral("running, waiting for its first status");
    return i;
}

HealthItem FieldHealth::radioItem() const
{
    HealthItem i;
    i.kind = QStringLiteral("radio");
    i.label = QStringLiteral("transmitter");
    // Rates are shown with no decimals; the answer total is the raw counter.
    const QString figures = QStringLiteral("%1 packets/s, %2 answers/s (%3 answers in all)")
                                .arg(m_radioPacketsPerSecond, 0, 'f', 0)
                                .arg(m_radioAnswersPerSecond, 0, 'f', 0)
                                .arg(m_radio.answers);
    // A closed transmitter is Failed; an open one with a recorded error is a Warning.
    if (!m_radio.open) {
        i.state = HealthState::Failed;
        i.reason = m_radio.lastError.isEmpty() ? QStringLiteral("not open: connect it in CONNECT CONFIG")
                                               : QStringLiteral("not open: %1").arg(m_radio.lastError);
    } else if (!m_radio.lastError.isEmpty()) {
        i.state = HealthState::Warning;
        i.reason = QStringLiteral("open, %1; last error: %2").arg(figures, m_radio.lastError);
    } else {
        i.reason = QStringLiteral("open, %1").arg(figures);
    }
    return i;
}

HealthReport FieldHealth::report(qint64 nowMs)
{
    HealthReport r;
    r.vision = m_vision.rows(nowMs);
    r.referee = m_referee.rows(nowMs);

    for (const VisionRow& row : r.vision) r.items << visionItem(row);
    // With no vision row, one placeholder item stands in; it is a warning only while vision is
    // expected.
    if (r.vision.isEmpty()) {
        HealthItem i;
        i.kind = QStringLiteral("vision");
        i.label = QStringLiteral("vision");
        i.state = m_visionExpected ? HealthState::Warning : HealthState::Ok;
        i.reason = m_visionGroup.isEmpty() ? QStringLiteral("no vision sender seen")
                                           : QStringLiteral("no vision sender seen on %1").arg(m_visionGroup);
        r.items << i;
    }
    // Non-zero untracked counts mean datagrams or frames from senders or cameras beyond the
    // limits.
    if (m_vision.untrackedDatagrams() || m_vision.untrackedFrames()) {
        HealthItem i;
        i.kind = QStringLiteral("vision");
        i.label = QStringLiteral("vision senders");
        i.state = HealthState::Warning;
        i.reason = QStringLiteral("more than %1 senders or %2 cameras: %3 datagrams and %4 frames not followed")
                       .arg(VisionHealth::kMaxSenders)
                       .arg(VisionHealth::kMaxCameras)
                       .arg(m_vision.untrackedDatagrams())
                       .arg(m_vision.untrackedFrames());
        r.items << i;
    }

    for (const RefereeRow& row : r.referee) {
        HealthItem i;
        i.kind = QStringLiteral("referee");
        i.label = QStringLiteral("referee %1").arg(row.sender);
        i.state = row.state;
        i.reason = row.reason;
        r.items << i;
    }
    if (m_referee.untrackedDatagrams()) {
        HealthItem i;
        i.kind = QStringLiteral("referee");
        i.label = QStringLiteral("referee senders");
        i.state = HealthState::Warning;
        i.reason = QStringLiteral("more than %1 referee senders: %2 datagrams not followed")
                       .arg(RefereeHealth::kMaxSenders)
                       .arg(m_referee.untrackedDatagrams());
        r.items << i;
    }
    // A ttl of 0 leaves the item out and 1 warns; a larger value is informational, for example 3
    // reads "crosses up to 2 routers".
    if (m_ttl > 0) {
        HealthItem i;
        i.kind = QStringLiteral("referee");
        i.label = QStringLiteral("referee time-to-live");
        if (m_ttl == 1) {
            i.state = HealthState::Warning;
            i.reason = QStringLiteral("1: the referee's multicast stops at the first router; set "
                                      "referee_communication.multicast_ttl to 2 when the field is behind one");
        } else {
            i.reason = QStringLiteral("%1: crosses up to %2 routers").arg(m_ttl).arg(m_ttl - 1);
        }
        r.items << i;
    }

    // std::map iterates in label order, so programs appear sorted; only expected ones are
    // reported.
    for (const auto& p : m_programs)
        if (p.second.expected) r.items << programItem(p.first, p.second, nowMs);
    // The radio item appears only when a transmitter belongs to this field.
    if (m_radio.used) r.items << radioItem();
    return r;
}
