/*
 * Measures each vision sender and each of its cameras from raw datagrams: frame rate, longest gap,
 * capture-to-arrival delay and how that delay drifts. addDatagram parses an SSL wrapper packet,
 * counts undecodable packets and out-of-range camera ids on the sender, and passes detection
 * frames to addFrame, which records arrival times and delays. rows() prunes old samples and silent
 * cameras and senders, computes each camera's figures and takes the field's usual rate from a
 * setting or from the median of judged cameras. It then builds one row per camera, plus a sender
 * row for garbage, bad ids or no frames. Bounds on senders, cameras and stored samples keep memory
 * fixed; anything past them is only counted.
 */
#include "health/VisionHealth.h"

#include "messages_robocup_ssl_wrapper.pb.h"

#include <algorithm>
#include <cmath>

namespace {

// A capture time further than a day from this machine's clock is no clock
// that drifts but a wrong field.
constexpr double kAbsurdDelayMs = 24.0 * 3600 * 1000;
// Bounds per camera, whatever the rate it claims.
constexpr size_t kMaxArrivals = 4096;
// A rate measured over less than this says nothing yet.
constexpr qint64 kJudgeAfterMs = 1000;
// The drift needs this span of delays to be a slope and not jitter.
constexpr qint64 kDriftSpanMs = 4000;

QString ms(double v) { return QString::number(v, 'f', 0) + QStringLiteral(" ms"); }
QString fpsText(double v) { return QString::number(v, 'f', 1); }

// Sorts its own copy; an even count averages the two middle values, so {20, 30, 60, 60} gives 45,
// and an empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

VisionHealth::VisionHealth(const HealthSettings& settings) : m_settings(settings) {}

void VisionHealth::clear()
{
    m_senders.clear();
    m_cameraCount = 0;
    m_untrackedDatagrams = 0;
    m_untrackedFrames = 0;
}

void VisionHealth::addDatagram(const QString& sender, const char* data, int size, qint64 nowMs, double wallMs)
{
    auto it = m_senders.find(sender);
    if (it == m_senders.end()) {
        // A sender past kMaxSenders is only counted; its datagrams are not parsed.
        if (int(m_senders.size()) >= kMaxSenders) {
            ++m_untrackedDatagrams;
            return;
        }
        it = m_senders.emplace(sender, Sender()).first;
    }
    Sender& s = it->second;
    // Every datagram moves lastMs, so a sender of garbage alone is not forgotten.
    s.lastMs = nowMs;
    SSL_WrapperPacket packet;
    // Protocol buffers read many byte strings as an empty message: a packet
    // with neither detection nor geometry is no SSL-Vision packet either.
    if (size < 0 || !data || !packet.ParseFromArray(data, size) ||
        (!packet.has_detection() && !packet.has_geometry())) {
        ++s.undecodable;
        s.lastUndecodableMs = nowMs;
        return;
    }
    // Geometry is remembered so a sender row without frames can say it sends geometry only.
    if (packet.has_geometry()) s.geometry = true;
    if (!packet.has_detection()) return;
    const SSL_DetectionFrame& f = packet.detection();
    // camera_id is unsigned and is compared with an unsigned bound, so every id above 63 is
    // caught.
    if (f.camera_id() > unsigned(kMaxCameraId)) {
        ++s.absurdIds;
        s.lastAbsurdIdMs = nowMs;
        return;
    }
    addFrame(s, int(f.camera_id()), f.t_capture(), nowMs, wallMs);
}

void VisionHealth::addFrame(Sender& s, int camera, double captureS, qint64 nowMs, double wallMs)
{
    auto it = s.cameras.find(camera);
    if (it == s.cameras.end()) {
        // m_cameraCount counts cameras across all senders, so kMaxCameras bounds the whole field.
        if (m_cameraCount >= kMaxCameras) {
            ++m_untrackedFrames;
            return;
        }
        ++m_cameraCount;
        it = s.cameras.emplace(camera, Camera()).first;
        it->second.firstMs = nowMs;
    }
    Camera& c = it->second;
    c.lastMs = nowMs;
    // The arrival counts toward rate and gaps even when its capture time is rejected below.
    c.arrivals.push_back(nowMs);
    while (c.arrivals.size() > kMaxArrivals) c.arrivals.pop_front();
    // Capture time is in seconds and wallMs in milliseconds: a frame captured at 1000.000 s that
    // arrives at wall 1000040 ms has a delay of 40 ms.
    const double delay = wallMs - captureS * 1000;
    // A zero, negative or non-finite capture time, or a delay beyond a day either way, is counted
    // as absurd and kept out of the delays.
    if (!std::isfinite(captureS) || captureS <= 0 || !std::isfinite(delay) || std::fabs(delay) > kAbsurdDelayMs) {
        ++c.absurdTimes;
        c.lastAbsurdTimeMs = nowMs;
        return;
    }
    c.delays.emplace_back(nowMs, delay);
    while (c.delays.size() > kMaxArrivals) c.delays.pop_front();
}

void VisionHealth::prune(qint64 nowMs)
{
    for (auto s = m_senders.begin(); s != m_senders.end();) {
        for (auto c = s->second.cameras.begin(); c != s->second.cameras.end();) {
            Camera& cam = c->second;
            // With the window starting at 5000 and arrivals 4900, 4950 and 5020, only 4900 is
            // dropped, so the gap from 4950 to 5020 still counts.
            while (!cam.arrivals.empty() && cam.arrivals.front() <= nowMs - kGapWindowMs) {
                // The gap from the last dropped frame to the first kept one
                // still lies in the window when the kept one does: keep one.
                if (cam.arrivals.size() >= 2 && cam.arrivals[1] <= nowMs - kGapWindowMs) cam.arrivals.pop_front();
                else break;
            }
            while (!cam.delays.empty() && cam.delays.front().first <= nowMs - kGapWindowMs) cam.delays.pop_front();
            // Forgetting a camera lowers m_cameraCount, which frees a place under the field-wide
            // bound.
            if (nowMs - cam.lastMs >= kForgetMs) {
                c = s->second.cameras.erase(c);
                --m_cameraCount;
            } else {
                ++c;
            }
        }
        // A sender is forgotten by its own lastMs, which any datagram moves, so it can outlive all
        // its cameras.
        if (nowMs - s->second.lastMs >= kForgetMs) s = m_senders.erase(s);
        else ++s;
    }
}

VisionHealth::Figures VisionHealth::figuresOf(const Camera& c, qint64 nowMs) const
{
    Figures f;
    const qint64 age = nowMs - c.firstMs;
    // A camera seen for only 800 ms gets 800 ms windows, so 20 frames read 25 frames/s instead of
    // 10.
    const qint64 rateWindow = std::min(kRateWindowMs, age);
    const qint64 longWindow = std::min(kGapWindowMs, age);
    int recent = 0;
    int inLong = 0;
    qint64 previous = -1;
    for (qint64 t : c.arrivals) {
        // The rate counts arrivals in the last kRateWindowMs; gaps are taken only toward arrivals
        // inside kGapWindowMs, with the one arrival prune keeps before the window as the first
        // "previous".
        if (t > nowMs - kRateWindowMs) ++recent;
        if (t > nowMs - kGapWindowMs) {
            ++inLong;
            if (previous >= 0) f.maxGapMs = std::max(f.maxGapMs, double(t - previous));
        }
        previous = t;
    }
    f.maxGapMs = std::max(f.maxGapMs, double(nowMs - c.lastMs)); // the gap under way
    // A camera silent longer than cameraStoppedMs is stopped: it is not judged and its rate shows
    // 0.
    f.stopped = nowMs - c.lastMs > m_settings.cameraStoppedMs;
    // Judging needs kJudgeAfterMs of history, so a camera that has just appeared shows
    // "(measuring)" and never warns for a low rate.
    f.judged = age >= kJudgeAfterMs && !f.stopped;
    if (rateWindow > 0) f.fps = recent * 1000.0 / double(rateWindow);
    if (longWindow > 0) f.ownFps = inLong * 1000.0 / double(longWindow);
    if (f.stopped) f.fps = 0;
    return f;
}

QVector<VisionRow> VisionHealth::rows(qint64 nowMs)
{
    prune(nowMs);
    std::map<std::pair<QString, int>, Figures> figures;
    std::vector<double> rates;
    for (const auto& s : m_senders)
        for (const auto& c : s.second.cameras) {
            const Figures f = figuresOf(c.second, nowMs);
            figures[{s.first, c.first}] = f;
            // Only judged cameras vote for the median, so new or stopped cameras do not pull the
            // field rate down.
            if (f.judged) rates.push_back(f.fps);
        }
    // The field's usual rate: most cameras run as they should, so the median
    // of all stands for it (a setting names it where that is not so).
    const double fieldRate = m_settings.visionExpectedFps > 0 ? m_settings.visionExpectedFps : median(rates);
    // visionRatePercent is a percentage; 80 would warn a camera under 0.8 times the usual rate.
    const double share = m_settings.visionRatePercent / 100.0;

    QVector<VisionRow> out;
    for (const auto& s : m_senders) {
        const Sender& sender = s.second;
        const bool recentGarbage = sender.lastUndecodableMs >= 0 && nowMs - sender.lastUndecodableMs < kGapWindowMs;
        const bool recentAbsurdIds = sender.lastAbsurdIdMs >= 0 && nowMs - sender.lastAbsurdIdMs < kGapWindowMs;
        // A sender row appears once the sender has sent garbage or bad ids, or while it has no
        // cameras; it warns only when that happened within the last 10 s.
        if (sender.undecodable || sender.absurdIds || sender.cameras.empty()) {
            VisionRow r;
            r.sender = s.first;
            r.undecodable = sender.undecodable;
            QStringList why;
            if (sender.undecodable)
                why << QStringLiteral("%1 undecodable datagrams (no SSL-Vision packet)").arg(sender.undecodable);
            if (sender.absurdIds)
                why << QStringLiteral("%1 frames with a camera id over %2 (ignored)")
                           .arg(sender.absurdIds)
                           .arg(kMaxCameraId);
            if (why.isEmpty())
                why << (sender.geometry ? QStringLiteral("geometry only, no camera frames")
                                        : QStringLiteral("no camera frames"));
            r.state = recentGarbage || recentAbsurdIds ? HealthState::Warning : HealthState::Ok;
            r.reason = why.join(QStringLiteral("; "));
            out << r;
        }
        for (const auto& c : sender.cameras) {
            const Camera& cam = c.second;
            const Figures f = figures[{s.first, c.first}];
            VisionRow r;
            r.sender = s.first;
            r.camera = c.first;
            r.fps = f.fps;
            r.maxGapMs = f.maxGapMs;
            // Each camera row repeats its sender's undecodable count.
            r.undecodable = sender.undecodable;
            QStringList problems;
            if (f.stopped) {
                r.state = HealthState::Failed;
                problems << QStringLiteral("stopped: nothing for %1 s")
                                .arg(QString::number((nowMs - cam.lastMs) / 1000.0, 'f', 1));
            } else {
                // The usual rate is the higher of the field rate and the camera's own 10 s rate,
                // so a lone camera whose rate falls still warns: with a usual rate of 60 at 80%,
                // 40 frames/s is under 48 and warns.
                const double usual = std::max(fieldRate, f.judged ? f.ownFps : 0.0);
                if (f.judged && usual > 0 && f.fps < share * usual)
                    problems << QStringLiteral("%1 frames/s, under %2% of the usual %3")
                                    .arg(fpsText(f.fps))
                                    .arg(m_settings.visionRatePercent)
                                    .arg(fpsText(usual));
                // Gaps are checked even before the camera is judged.
                if (f.maxGapMs > m_settings.visionGapMs)
                    problems << QStringLiteral("a gap of %1 in the last 10 s (over %2)")
                                    .arg(ms(f.maxGapMs), ms(m_settings.visionGapMs));
            }
            if (cam.lastAbsurdTimeMs >= 0 && nowMs - cam.lastAbsurdTimeMs < kGapWindowMs)
                problems << QStringLiteral("absurd capture times in %1 frames").arg(cam.absurdTimes);
            // Delay: the mean of the last 2 s; drift: the slope of the last 10 s.
            double sum = 0;
            int n = 0;
            double st = 0, sd = 0, stt = 0, sdt = 0;
            int m = 0;
            for (const auto& d : cam.delays) {
                if (d.first > nowMs - kRateWindowMs) {
                    sum += d.second;
                    ++n;
                }
                // Times are measured from the oldest stored delay, which keeps the sums small; the
                // fit is least squares of delay against time.
                const double t = double(d.first - cam.delays.front().first);
                st += t;
                sd += d.second;
                stt += t * t;
                sdt += t * d.second;
                ++m;
            }
            if (n) {
                r.hasDelay = true;
                r.delayMs = sum / n;
            }
            // Drift needs at least three delays spanning kDriftSpanMs; a slope of 0.001 ms per ms
            // becomes 0.001 × 60000 = 60 ms a minute.
            if (m >= 3 && cam.delays.back().first - cam.delays.front().first >= kDriftSpanMs) {
                const double denominator = m * stt - st * st;
                if (denominator > 0) r.driftMsPerMin = (m * sdt - st * sd) / denominator * 60000.0;
                // With m_checkClock off, the drift still shows in the row but never adds a
                // problem.
                if (m_checkClock && std::fabs(r.driftMsPerMin) > m_settings.visionDriftMsPerMin)
                    problems << QStringLiteral("its clock drifts %1 ms a minute against this machine's")
                                    .arg(QString::number(r.driftMsPerMin, 'f', 0));
            }
            // Failed from a stopped camera is kept; any other problem makes the row Warning.
            if (r.state != HealthState::Failed && !problems.isEmpty()) r.state = HealthState::Warning;
            if (problems.isEmpty()) {
                r.reason = QStringLiteral("%1 frames/s, longest gap %2").arg(fpsText(f.fps), ms(f.maxGapMs));
                if (!f.judged) r.reason += QStringLiteral(" (measuring)");
                if (r.hasDelay) r.reason += QStringLiteral(", delay %1").arg(ms(r.delayMs));
            } else {
                r.reason = problems.join(QStringLiteral("; "));
            }
            out << r;
        }
    }
    return out;
}
