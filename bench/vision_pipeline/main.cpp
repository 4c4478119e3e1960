// Measures the vision hot path on this machine (run it inside
// scripts/in-netns.sh; it sends to 127.0.0.1 and 224.5.23.2 only):
//  (a) loopback UDP receive rate of a minimal reader,
//  (b) the full path 4 cameras -> merge -> forwarded VisionMessage, unpaced,
//  (c) their ratio,
//  (d) p50/p99 latency from send to forward at a paced rate,
//  (e) datagrams lost at that rate.
#include "messages_robocup_ssl_wrapper.pb.h"
#include "vision/Client.h"
#include "vision/DatagramSocket.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Four cameras send in turn; datagram i comes from camera i % kCameras.
constexpr int kCameras = 4;
constexpr int kRawPort = 47002;
constexpr int kMonitorPort = 47030;
// Test (a) uses its own port so its traffic never reaches the client under test.
constexpr int kPlainPort = 47050;
const QHostAddress kGroup("224.5.23.2");

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A realistic detection frame: a ball and three robots of each team; robot 0
// of the blue team carries the datagram's sequence number in x.
std::string detection(int camera, unsigned sequence)
{
    SSL_WrapperPacket p;
    SSL_DetectionFrame* f = p.mutable_detection();
    // The sequence number goes into frame_number as well as into the x of blue robot 0.
    f->set_frame_number(sequence);
    f->set_t_capture(1000.0);
    f->set_t_sent(1000.001);
    f->set_camera_id(unsigned(camera));
    SSL_DetectionBall* b = f->add_balls();
    b->set_confidence(0.9f);
    b->set_x(100);
    b->set_y(200);
    b->set_pixel_x(300);
    b->set_pixel_y(200);
    for (int team = 0; team < 2; ++team) {
        for (int k = 0; k < 3; ++k) {
            SSL_DetectionRobot* r = team ? f->add_robots_yellow() : f->add_robots_blue();
            r->set_confidence(0.9f);
            // Robot ids are camera * 3 + k, so each camera reports its own ids, e.g. camera 2
            // gives 6, 7 and 8.
            r->set_robot_id(unsigned(camera * 3 + k));
            // Only the carrier robot gets a non-negative x; all others get -1000 - k, which the
            // monitor thread's x >= 0 test skips when it looks for the sequence number.
            r->set_x(team == 0 && k == 0 ? float(sequence) : -1000.0f - float(k));
            r->set_y(-500.0f);
            r->set_orientation(1.0f);
            r->set_pixel_x(10);
            r->set_pixel_y(20);
            r->set_height(150);
        }
    }
    return p.SerializeAsString();
}

// sent counts successful sends only; rate is datagrams per second between the first and the last
// receipt.
struct PlainResult {
    unsigned long sent = 0, received = 0;
    double rate = 0;
};

// (a) A sender blasting datagrams of the same size to a reader that only counts.
PlainResult minimalReader(const std::string& payload, unsigned long count)
{
    DatagramSocket reader;
    reader.bind(QHostAddress::LocalHost, kPlainPort, false);
    // The receive buffer asked for is 8 MiB (8 << 20) so bursts from the unpaced sender can queue.
    reader.setReceiveBufferSize(8 << 20);
    std::atomic<bool> done{false};
    PlainResult result;
    Clock::time_point first, last;
    // A negative receive() means nothing was read; the loop then waits up to 10 ms, and once the
    // sender is done it leaves only after 200 ms with nothing readable, so datagrams still queued
    // are counted.
    std::thread rx([&] {
        std::vector<char> buf(65536);
        while (true) {
            if (reader.receive(buf.data(), qint64(buf.size())) >= 0) {
                // The post-increment compares the old count, so the first datagram sets first.
                if (result.received++ == 0) first = Clock::now();
                last = Clock::now();
                continue;
            }
            if (done.load() && !reader.waitForReadable(200)) break;
            reader.waitForReadable(10);
        }
    });
    DatagramSocket tx;
    tx.openForSending();
    for (unsigned long i = 0; i < count; ++i) {
        // A failed send is retried at once until it succeeds, so each of the count datagrams is
        // sent exactly once.
        while (tx.sendTo(payload.data(), qint64(payload.size()), QHostAddress::LocalHost, kPlainPort) < 0) {
        }
        ++result.sent;
    }
    done.store(true);
    rx.join();
    // received - 1 intervals lie between first and last, e.g. 1001 datagrams over 0.01 s give
    // 100000/s; with one or none the rate is 0.
    result.rate = result.received > 1 ? double(result.received - 1) / seconds(last - first) : 0;
    return result;
}

// clientIn and forwarded come from the client's own figures, received from the monitor socket.
struct PathResult {
    unsigned long sent = 0, clientIn = 0, forwarded = 0, received = 0;
    double inRate = 0, outRate = 0, p50 = 0, p99 = 0, p999 = 0, max = 0;
};

// (b)/(d)/(e): the console's client in SSL-Vision mode, 4 cameras sending in
// turn; rate 0 sends as fast as possible.
PathResult fullPath(Client& client, unsigned long count, double rate, unsigned sequenceBase)
{
    // The client's figures are read before and after and subtracted, which separates this run from
    // the warm-up and earlier runs.
    const VisionFigures before = client.figures();
    DatagramSocket monitor;
    monitor.bind(QHostAddress::LocalHost, kMonitorPort, false);
    monitor.setReceiveBufferSize(8 << 20);

    // Payloads are serialised before sending starts so their cost stays out of the send loop and
    // the latencies.
    std::vector<Clock::time_point> sentAt(count);
    std::vector<double> latencies;
    // Reserved for about one forwarded message per round of kCameras datagrams.
    latencies.reserve(count / kCameras + 8);
    std::vector<std::string> payloads;
    payloads.reserve(count);
    for (unsigned long i = 0; i < count; ++i)
        payloads.push_back(detection(int(i % kCameras), sequenceBase + unsigned(i)));

    std::atomic<bool> done{false};
    PathResult result;
    Clock::time_point firstRx{}, lastRx{};
    std::thread rx([&] {
        char buf[1024];
        while (true) {
            const qint64 n = monitor.receive(buf, sizeof buf);
            // Only datagrams of exactly VisionMessage::kSize are decoded; other sizes are read and
            // dropped below.
            if (n == VisionMessage::kSize) {
                const Clock::time_point now = Clock::now();
                if (result.received++ == 0) firstRx = now;
                lastRx = now;
                const VisionMessage m = VisionMessage::fromBytes(QByteArray(buf, int(n)));
                // The datagram that completed the batch is the newest one in it.
                double newest = -1;
                // The newest sequence is the largest non-negative x among found team slots; the
                // decoy robots' negative x never qualifies.
                for (int k = 0; k < VisionMessage::kTeamSlots; ++k)
                    if (m.found[k] && m.x[k] >= 0.0f) newest = std::max(newest, double(m.x[k]));
                // index maps the sequence back to its send slot, e.g. base 1000000 and newest
                // 1000123 give sentAt[123]; no qualifying slot leaves -1 and a negative index, as
                // does a late message from a run with a lower base, and both are ignored.
                const long index = long(newest) - long(sequenceBase);
                if (index >= 0 && index < long(count))
                    latencies.push_back(seconds(now - sentAt[size_t(index)]) * 1000.0);
                continue;
            }
            if (n >= 0) continue;
            // After the sender is done the thread exits only after 300 ms with nothing readable.
            if (done.load() && !monitor.waitForReadable(300)) break;
            monitor.waitForReadable(10);
        }
    });

    DatagramSocket tx;
    tx.openForSending();
    const Clock::time_point start = Clock::now();
    for (unsigned long i = 0; i < count; ++i) {
        // Pacing happens once per round: datagram i is due i * 1e9 / rate ns after start, e.g.
        // rate 50000 and i = 8 give 160 µs.
        if (rate > 0 && i % kCameras == 0) {
            // Cameras send together: one datagram per camera, then sleep (not
            // spin) until the next round, leaving the cores to the receiver.
            const Clock::time_point due = start + std::chrono::nanoseconds(long(double(i) * 1e9 / rate));
            std::this_thread::sleep_until(due);
        }
        sentAt[i] = Clock::now();
        // The group and port match the client's rawVisionHost and rawVisionPort set in main, so
        // the client reads these datagrams.
        while (tx.sendTo(payloads[i].data(), qint64(payloads[i].size()), kGroup, kRawPort) < 0) {
        }
        ++result.sent;
    }
    const Clock::time_point sendEnd = Clock::now();
    done.store(true);
    rx.join();

    const VisionFigures after = client.figures();
    result.clientIn = after.datagrams - before.datagrams;
    result.forwarded = after.forwarded - before.forwarded;
    // The span is whichever ends later, the last send or the last forward received, so a client
    // lagging behind the sender does not inflate inRate.
    const double span = std::max(seconds(lastRx - start), seconds(sendEnd - start));
    result.inRate = double(result.clientIn) / span;
    result.outRate = result.received > 1 ? double(result.received - 1) / seconds(lastRx - firstRx) : 0;
    std::sort(latencies.begin(), latencies.end());
    // The percentile is element floor(p * n), clamped to n - 1, of the sorted latencies, e.g. n =
    // 1000 gives element 990 for p99 and 999 for p99.9.
    auto pct = [&](double p) {
        return latencies.empty() ? 0.0
                                 : latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size())))];
    };
    result.p50 = pct(0.50);
    result.p99 = pct(0.99);
    result.p999 = pct(0.999);
    // After sorting, the last latency is the largest.
    result.max = latencies.empty() ? 0 : latencies.back();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    prctl(PR_SET_TIMERSLACK, 1UL); // precise sleeps for the paced sender
    const unsigned long plainCount = 400000;
    const unsigned long pathCount = 400000;
    // argv[1] is the paced rate in datagrams per second; text atof cannot read gives 0, which
    // makes the paced run send nothing.
    const double pacedRate = argc > 1 ? std::atof(argv[1]) : 50000.0;
    // The sample fixes the payload size for test (a) and the size printed in the header.
    const std::string sample = detection(0, 123456);

    ClientSettings s;
    s.onlyForReferee = true;
    // Raw vision comes from kGroup:kRawPort and forwarded messages go to kMonitorPort, where
    // fullPath's monitor socket listens.
    s.vision.rawVisionHost = kGroup.toString();
    s.vision.rawVisionPort = kRawPort;
    s.monitorPort = kMonitorPort;
    s.printOldFrames = true; // the console logs "old frame" (at DEBUG): keep that level check in
    Client client(s);
    if (!client.doVisionConnect(false)) {
        std::fprintf(stderr, "bench_vision_pipeline: cannot connect: %s (run inside scripts/in-netns.sh)\n",
                     qPrintable(client.lastError()));
        return 1;
    }
    // While the tests run, fd 1 points to /dev/null; stdout is flushed before each dup2 so
    // buffered text lands on the right side, and the saved descriptor is restored before the
    // results are printed.
    const int savedStdout = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    dup2(devNull, 1);
    // Warm-up: the four cameras become known.
    fullPath(client, 4000, 0, 0);

    const PlainResult plain = minimalReader(sample, plainCount);
    // Each run has its own sequence base; all sequences stay below 2^24 (the highest is under 3.3
    // million), so the float x carries them exactly.
    const PathResult fast = fullPath(client, pathCount, 0, 1000000);
    // The paced run sends pacedRate * 4 datagrams, four seconds' worth, e.g. 200000 at 50000/s.
    const PathResult paced = fullPath(client, (unsigned long)(pacedRate * 4), pacedRate, 3000000);
    std::fflush(stdout);
    dup2(savedStdout, 1);
    client.doVisionDisconnect();

    std::printf("vision_pipeline: loopback, %d cameras, %zu-byte SSL-Vision datagrams\n", kCameras, sample.size());
    std::printf("(a) minimal reader:        %10.0f datagrams/s  (sent %lu, received %lu)\n", plain.rate, plain.sent,
                plain.received);
    std::printf("(b) full path, unpaced:    %10.0f datagrams/s in, %.0f frames/s forwarded  (sent %lu, read %lu, "
                "forwarded %lu)\n",
                fast.inRate, fast.outRate, fast.sent, fast.clientIn, fast.forwarded);
    // The ratio is 0 when the minimal reader measured no rate.
    std::printf("(c) ratio full path / minimal reader: %.2f\n", plain.rate > 0 ? fast.inRate / plain.rate : 0.0);
    std::printf("(d) paced at %.0f datagrams/s (4 cameras per round) for 4 s: latency send -> forward p50 %.3f ms, p99 "
                "%.3f ms, "
                "p99.9 %.3f ms, max %.3f ms\n",
                pacedRate, paced.p50, paced.p99, paced.p999, paced.max);
    // Lost datagrams are those sent but not read by the client; frames lost are forwarded minus
    // received, computed as long so the difference keeps its sign.
    std::printf("(e) lost at %.0f datagrams/s: %lu of %lu datagrams, %ld of %lu forwarded frames not received\n",
                pacedRate, paced.sent - paced.clientIn, paced.sent, long(paced.forwarded) - long(paced.received),
                paced.forwarded);
    return 0;
}
