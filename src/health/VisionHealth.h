#pragma once

#include "health/HealthReport.h"
#include "settings/ConfigSections.h"

#include <QString>
#include <QVector>
#include <deque>
#include <map>
#include <utility>

// The vision side of the field health: every sender on the vision group and
// every camera it sends, from the datagrams alone. Times are passed in, so a
// test feeds frames at the instants it chooses: nowMs on a steady clock (for
// rates and gaps), wallMs this machine's clock in milliseconds since the
// epoch (against the cameras' capture times, seconds since the epoch).
class VisionHealth
{
public:
    // Bounds against a flood: more senders or cameras are counted, not tracked.
    static constexpr int kMaxSenders = 64;
    static constexpr int kMaxCameras = 256;
    static constexpr int kMaxCameraId = 63;
    static constexpr qint64 kRateWindowMs = 2000;
    static constexpr qint64 kGapWindowMs = 10000;
    // A camera or sender silent this long leaves the report.
    static constexpr qint64 kForgetMs = 60000;

    explicit VisionHealth(const HealthSettings& settings = HealthSettings());
    void setSettings(const HealthSettings& settings) { m_settings = settings; }
    // Off: capture times are no camera clock (a simulator's own time), so
    // their drift is shown but never a warning.
    void setCheckClock(bool on) { m_checkClock = on; }

    // One datagram from sender ("ADDR:PORT"), whatever it holds.
    void addDatagram(const QString& sender, const char* data, int size, qint64 nowMs, double wallMs);
    // The rows at nowMs, sender by sender and camera by camera; forgets what
    // has been silent for kForgetMs.
    QVector<VisionRow> rows(qint64 nowMs);
    // Datagrams from senders (or frames of cameras) beyond the bounds.
    quint64 untrackedDatagrams() const { return m_untrackedDatagrams; }
    quint64 untrackedFrames() const { return m_untrackedFrames; }
    bool empty() const { return m_senders.empty(); }
    void clear();

private:
    struct Camera {
        std::deque<qint64> arrivals;                  // steady ms, the last kGapWindowMs
        std::deque<std::pair<qint64, double>> delays; // (steady ms, capture-to-arrival ms)
        qint64 firstMs = 0;
        qint64 lastMs = 0;
        qint64 lastAbsurdTimeMs = -1;
        quint64 absurdTimes = 0;
    };
    struct Sender {
        std::map<int, Camera> cameras;
        qint64 lastMs = 0;
        quint64 undecodable = 0;
        qint64 lastUndecodableMs = -1;
        quint64 absurdIds = 0;
        qint64 lastAbsurdIdMs = -1;
        bool geometry = false;
    };
    struct Figures {
        double fps = 0;
        double ownFps = 0; // over the last kGapWindowMs
        double maxGapMs = 0;
        bool judged = false; // long enough seen to judge its rate
        bool stopped = false;
    };

    void addFrame(Sender& s, int camera, double captureS, qint64 nowMs, double wallMs);
    Figures figuresOf(const Camera& c, qint64 nowMs) const;
    void prune(qint64 nowMs);

    HealthSettings m_settings;
    bool m_checkClock = true;
    std::map<QString, Sender> m_senders;
    int m_cameraCount = 0;
    quint64 m_untrackedDatagrams = 0;
    quint64 m_untrackedFrames = 0;
};
