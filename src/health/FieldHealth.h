#pragma once

#include "health/HealthReport.h"
#include "health/RefereeHealth.h"
#include "health/VisionHealth.h"
#include "settings/ConfigSections.h"

#include <QString>
#include <QVector>
#include <map>

// What the transmitter's owner counts (totals since it was made).
struct RadioFigures {
    bool used = false; // a transmitter belongs to this field
    bool open = false;
    quint64 packetsSent = 0;
    quint64 answers = 0;
    QString lastError;
};

// The field health without sockets or widgets: vision senders and cameras,
// referee senders and the console's own time-to-live, the strategy engines
// and the simulator, the transmitter. Everything it knows comes in through
// calls with their time, so a test decides every instant; report() turns it
// into the items the strip shows and the rows pwctl doctor prints.
class FieldHealth
{
public:
    // A program's status is late after this long.
    static constexpr qint64 kStatusLateMs = 3000;

    explicit FieldHealth(const HealthSettings& settings = HealthSettings());
    void setSettings(const HealthSettings& settings);

    VisionHealth& vision() { return m_vision; }
    RefereeHealth& referee() { return m_referee; }

    // Vision is due (a match on the field): no sender at all is a warning.
    // group names where it is listened for ("224.5.23.2:10002").
    void setVisionExpected(bool expected, const QString& group);
    // The time-to-live the console's multicast referee datagrams leave with;
    // 0 leaves the item out (nothing of the console sends).
    void setRefereeTtl(int ttl) { m_ttl = ttl; }

    // A companion program (an engine, the simulator) the match needs: is its
    // process there, and when did it last report (noteStatus)?
    void setProgram(const QString& label, bool expected, bool running, qint64 nowMs);
    void noteStatus(const QString& label, qint64 nowMs);
    void forgetPrograms() { m_programs.clear(); }

    // The transmitter's counters at nowMs; rates come from the difference
    // with the previous call.
    void noteRadio(const RadioFigures& figures, qint64 nowMs);

    HealthReport report(qint64 nowMs);

private:
    struct Program {
        bool expected = false;
        bool running = false;
        qint64 sinceMs = 0; // expected since
        qint64 lastStatusMs = -1;
    };

    HealthItem visionItem(const VisionRow& row) const;
    HealthItem programItem(const QString& label, const Program& p, qint64 nowMs) const;
    HealthItem radioItem() const;

    HealthSettings m_settings;
    VisionHealth m_vision;
    RefereeHealth m_referee;
    bool m_visionExpected = false;
    QString m_visionGroup;
    int m_ttl = 0;
    std::map<QString, Program> m_programs;
    RadioFigures m_radio;
    double m_radioPacketsPerSecond = 0;
    double m_radioAnswersPerSecond = 0;
    qint64 m_radioMs = -1;
};
