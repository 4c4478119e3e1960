// Official game logs on this machine: a 20-minute log of 4 cameras at 60 Hz
// with 12 robots (and the referee at 10 Hz) is written plain and gzip, both
// indexed, into a temporary folder; then
//  (a) reading each file with no parsing at all (the floor),
//  (b) the scan that walks and indexes every record, and its ratio to (a),
//  (c) opening a plain log by its index and seeking to every minute,
//  (d) seeking to every minute of the gzip log after its scan,
//  (e) the full summary of pwctl log-info (every packet parsed).
// Usage: bench_ssl_log [MINUTES]
#include "recording/SslLogReader.h"
#include "recording/SslLogSummary.h"
#include "recording/SslLogWriter.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Clock = std::chrono::steady_clock;
// A fixed base time in nanoseconds. Every record time is offset from it, and the seeks in (c) and
// (d) aim at base plus whole minutes.
constexpr qint64 kStartNs = 1700000000000000000LL;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Divides by 1024 squared, so every "MB" figure is in mebibytes.
double mb(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

std::string packet(int camera, int frame, std::mt19937& rng)
{
    // The same range feeds world positions, pixel positions and, divided by 1000, orientations
    // from -4.5 to 4.5.
    std::uniform_real_distribution<float> pos(-4500, 4500);
    SSL_WrapperPacket p;
    SSL_DetectionFrame* d = p.mutable_detection();
    d->set_frame_number(quint32(frame));
    // Capture and sent times count from zero in seconds (sent is 2 ms after capture), apart from
    // the nanosecond record times given to the writer.
    d->set_t_capture(frame / 60.0);
    d->set_t_sent(frame / 60.0 + 0.002);
    d->set_camera_id(quint32(camera));
    SSL_DetectionBall* b = d->add_balls();
    b->set_confidence(0.93f);
    b->set_x(pos(rng));
    b->set_y(pos(rng));
    b->set_z(0);
    b->set_pixel_x(pos(rng));
    b->set_pixel_y(pos(rng));
    for (int team = 0; team < 2; ++team) {
        for (int id = 0; id < 6; ++id) {
            // Team 0 fills blue and team 1 yellow, ids 0 to 5 each: 12 robots a packet.
            SSL_DetectionRobot* r = team ? d->add_robots_yellow() : d->add_robots_blue();
            r->set_confidence(0.98f);
            r->set_robot_id(quint32(id));
            r->set_x(pos(rng));
            r->set_y(pos(rng));
            r->set_orientation(pos(rng) / 1000);
            r->set_pixel_x(pos(rng));
            r->set_pixel_y(pos(rng));
            r->set_height(150);
        }
    }
    return p.SerializeAsString();
}

std::string referee(int counter)
{
    SSL_Referee m;
    m.set_packet_timestamp(quint64(counter));
    m.set_stage(SSL_Referee::NORMAL_FIRST_HALF);
    // Odd counters give FORCE_START and even ones STOP.
    m.set_command(counter % 2 ? SSL_Referee::FORCE_START : SSL_Referee::STOP);
    m.set_command_counter(quint32(counter));
    m.set_command_timestamp(quint64(counter));
    for (SSL_Referee::TeamInfo* t : {m.mutable_yellow(), m.mutable_blue()}) {
        t->set_name("Team");
        t->set_score(0);
        t->set_red_cards(0);
        t->set_yellow_cards(0);
        t->set_timeouts(4);
        t->set_timeout_time(300000000);
        t->set_goalkeeper(0);
    }
    return m.SerializeAsString();
}

bool writeLog(const QString& path, int minutes)
{
    SslLogWriter w;
    if (!w.open(path)) return false;
    std::mt19937 rng(7);
    // 60 frames a second: 20 minutes gives 72000 frames and 288000 vision records.
    const int frames = minutes * 60 * 60;
    // Integer division makes a frame 16666666 ns, so frame 3600 falls 2400 ns short of 60 s.
    const qint64 frameNs = 1000000000LL / 60;
    int decision = 0;
    for (int f = 0; f < frames; ++f) {
        // Within a frame, camera c is written 1 ms after camera c - 1, and the referee record 0.5
        // ms after camera 0.
        const qint64 t = kStartNs + f * frameNs;
        for (int c = 0; c < 4; ++c) {
            const std::string p = packet(c, f, rng);
            if (!w.write(SslLog::Vision2014, t + c * 1000000, p.data(), int(p.size()))) return false;
        }
        // Every sixth frame is 10 Hz. The counter rises every 600 frames (10 s), starting at 1 on
        // frame 0, so the command alternates every 10 s.
        if (f % 6 == 0) {
            const std::string r = referee(f % 600 == 0 ? ++decision : decision);
            if (!w.write(SslLog::Referee, t + 500000, r.data(), int(r.size()))) return false;
        }
    }
    // The close result is returned, so a failed final write also fails the run.
    return w.close();
}

// The floor: bytes from the disk (cache), nothing looked at.
qint64 readPlain(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    std::vector<char> buf(1 << 20);
    qint64 total = 0;
    // The loop ends on 0 at end of file or -1 on error; the total is the bytes read.
    for (qint64 n; (n = f.read(buf.data(), qint64(buf.size()))) > 0;) total += n;
    return total;
}

qint64 inflateOnly(const QString& path)
{
    gzFile g = gzopen(path.toLocal8Bit().constData(), "rb");
    gzbuffer(g, 1 << 17);
    std::vector<char> buf(1 << 20);
    qint64 total = 0;
    // gzread counts decompressed bytes, so the total is the size of the inflated log, not of the
    // file.
    for (int n; (n = gzread(g, buf.data(), unsigned(buf.size()))) > 0;) total += n;
    gzclose(g);
    return total;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Anything that does not parse, or is below 1, runs one minute; without an argument, 20.
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    const QString plain = dir.filePath("match.log");
    const QString gzip = dir.filePath("match.log.gz");

    auto t = Clock::now();
    if (!writeLog(plain, minutes)) return 1;
    const double writePlain = since(t);
    t = Clock::now();
    if (!writeLog(gzip, minutes)) return 1;
    const double writeGzip = since(t);
    const qint64 plainBytes = QFileInfo(plain).size();
    const qint64 gzipBytes = QFileInfo(gzip).size();
    std::printf("log: %d min, 4 cameras at 60 Hz, 12 robots, referee at 10 Hz\n", minutes);
    std::printf("  plain %.1f MB (written in %.2f s), gzip %.1f MB (written in %.2f s)\n", mb(plainBytes), writePlain,
                mb(gzipBytes), writeGzip);

    // Read once untimed so the timed read and the scan both find the file in the cache.
    readPlain(plain); // warm the cache for both sides of the ratio
    t = Clock::now();
    const qint64 raw = readPlain(plain);
    const double rawS = since(t);
    SslLogReader scanPlain;
    scanPlain.open(plain);
    t = Clock::now();
    const bool sound = scanPlain.scan();
    const double scanS = since(t);
    std::printf("(a) read plain, no parsing:   %8.0f MB/s\n", mb(raw) / rawS);
    // Both rates divide the plain file size by their own time, so a ratio of 0.5 means the scan
    // runs at half the raw read speed.
    std::printf("(b) scan + index plain:       %8.0f MB/s  (%d records, %s, ratio to (a) %.2f)\n",
                mb(plainBytes) / scanS, scanPlain.records().size(), sound ? "sound" : "damaged",
                (mb(plainBytes) / scanS) / (mb(raw) / rawS));

    t = Clock::now();
    const qint64 inflated = inflateOnly(gzip);
    const double inflateS = since(t);
    SslLogReader scanGzip;
    scanGzip.open(gzip);
    t = Clock::now();
    scanGzip.scan();
    const double scanGzS = since(t);
    std::printf("(a) inflate gzip, no parsing: %8.0f MB/s of log\n", mb(inflated) / inflateS);
    // Both gzip rates are in inflated bytes, so the ratio compares the scan with decompression
    // alone.
    std::printf("(b) scan + index gzip:        %8.0f MB/s of log (ratio to inflating alone %.2f)\n",
                mb(inflated) / scanGzS, (mb(inflated) / scanGzS) / (mb(inflated) / inflateS));

    // (c) A fresh open by the index, then every minute in a shuffled order.
    std::vector<int> order(size_t(minutes), 0);
    for (int m = 0; m < minutes; ++m) order[size_t(m)] = m;
    // A fixed seed gives the same minute order on every run, and (c) and (d) share it.
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    t = Clock::now();
    SslLogReader byIndex;
    byIndex.open(plain);
    const bool haveIndex = byIndex.loadIndex();
    // The open time covers opening the file and loading its index.
    const double openS = since(t);
    double worst = 0, sum = 0;
    for (int m : order) {
        const auto s = Clock::now();
        const int at = byIndex.findIndexedTime(kStartNs + qint64(m) * 60 * 1000000000LL);
        SslLog::Record r;
        QByteArray payload;
        // Any failed lookup or read exits with 1, and nothing further is printed.
        if (at < 0 || !byIndex.indexedRecord(at, &r) || !byIndex.readPayload(r, &payload)) return 1;
        const double ms = since(s) * 1000;
        worst = std::max(worst, ms);
        sum += ms;
    }
    std::printf("(c) plain by index: open %.1f ms (%s, %d entries), seek to a minute mean %.3f ms, worst %.3f ms\n",
                openS * 1000, haveIndex ? "indexed" : "NO INDEX", byIndex.indexedCount(), sum / minutes, worst);

    // (d) gzip: the scan's table and the decompressor's restart points.
    worst = sum = 0;
    const auto& records = scanGzip.records();
    for (int m : order) {
        const auto s = Clock::now();
        const qint64 target = kStartNs + qint64(m) * 60 * 1000000000LL;
        // Picks the first scanned record whose time is not below the target minute.
        const auto it = std::lower_bound(records.begin(), records.end(), target,
                                         [](const SslLog::Record& r, qint64 v) { return r.timeNs < v; });
        QByteArray payload;
        if (it == records.end() || !scanGzip.readPayload(*it, &payload)) return 1;
        const double ms = since(s) * 1000;
        worst = std::max(worst, ms);
        sum += ms;
    }
    std::printf("(d) gzip after its scan: seek to a minute mean %.2f ms, worst %.2f ms\n", sum / minutes, worst);

    t = Clock::now();
    // Timed apart from the scans because it parses every packet of the gzip log.
    const SslLogSummary summary = SslLogSummary::read(gzip);
    std::printf("(e) log-info summary of the gzip log (every packet parsed): %.2f s, %d cameras, %d decisions\n",
                since(t), summary.framesPerCamera.size(), summary.decisions.size());
    return 0;
}
