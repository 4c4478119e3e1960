// pwctl vision: connects vision exactly as the console would and reports.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "vision/Client.h"

#include <QTextStream>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

void appendNumber(std::string& out, double v, const char* format)
{
    // JSON has no representation for NaN or infinity, so non-finite values are written as null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v + 0.0); // no "-0.00"
    out += buf;
}

// Writes kTeamSlots robot objects taken from the message's per-slot arrays, starting at slot
// first. For example, kBlueFirst selects the blue block.
void appendTeam(std::string& out, const VisionMessage& m, int first)
{
    out += '[';
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k) {
        const int s = first + k;
        if (k) out += ',';
        out += "{\"index\":" + std::to_string(m.index[s]) + ",\"found\":" + (m.found[s] ? "true" : "false") + ",\"x\":";
        appendNumber(out, m.x[s], "%.2f");
        out += ",\"y\":";
        appendNumber(out, m.y[s], "%.2f");
        out += ",\"rotation\":";
        appendNumber(out, m.rotation[s], "%.2f");
        out += '}';
    }
    out += ']';
}

// Builds one line of JSON: cycle, the ball with its position and integer pixel coordinates, then
// the blue and yellow teams.
std::string frameJson(const VisionMessage& m)
{
    std::string out = "{\"cycle\":" + std::to_string(m.cycle) +
                      ",\"ball\":{\"found\":" + (m.ballFound ? "true" : "false") + ",\"x\":";
    appendNumber(out, m.ballX, "%.2f");
    out += ",\"y\":";
    appendNumber(out, m.ballY, "%.2f");
    out += ",\"px\":" + std::to_string(m.ballPixelX) + ",\"py\":" + std::to_string(m.ballPixelY) + "},\"blue\":";
    appendTeam(out, m, VisionMessage::kBlueFirst);
    out += ",\"yellow\":";
    appendTeam(out, m, VisionMessage::kYellowFirst);
    out += '}';
    return out;
}

// Loads the configuration, connects vision and then polls every 20 ms. Each pass drains queued
// frame lines, and once a second a line of figures is printed. The run ends on interrupt or after
// --seconds, and the command fails when no datagram arrived at all.
int runVision(const QStringList& argsIn)
{
    QStringList args = argsIn;
    QTextStream err(stderr);
    QString configPath = QStringLiteral("./pitchwright_conf.json");
    QString secondsText;
    bool hasSeconds;
    if (!pwctl::takeValue(args, "--config", &configPath) ||
        !pwctl::takeValue(args, "--seconds", &secondsText, &hasSeconds))
        return PWCTL_USAGE;
    const bool frames = pwctl::takeFlag(args, "--frames");
    const bool simulator = pwctl::takeFlag(args, "--simulator");
    if (!args.isEmpty()) {
        err << "pwctl vision: unexpected argument '" << args.first() << "'\n";
        return PWCTL_USAGE;
    }
    // -1 stands for "no time limit", and the loop runs until interrupted.
    double seconds = -1;
    if (hasSeconds) {
        bool ok = false;
        seconds = secondsText.toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 1e7) {
            err << "pwctl vision: --seconds must be a positive number\n";
            return PWCTL_USAGE;
        }
    }
    if (const int rc = pwctl::loadConfig(configPath)) return rc;

    ClientSettings settings = ClientSettings::fromConfig(*Config::instance());
    settings.printOldFrames = false;
    Client client(settings);

    // lock guards pending, which the frame observer fills and flushFrames drains.
    std::mutex lock;
    std::deque<std::string> pending;
    if (frames) {
        client.setFrameObserver([&](const VisionMessage& m) {
            // Simulator positions print in the simulator's own frame, the one
            // pwctl simulator takes.
            std::string line = frameJson(simulator ? Client::simulatorFrameOf(m) : m);
            std::lock_guard<std::mutex> guard(lock);
            // The queue is capped at 100000 lines. Frames that arrive while it is full are dropped
            // until the next drain.
            if (pending.size() < 100000) pending.push_back(std::move(line));
        });
    }
    if (!client.doVisionConnect(simulator)) {
        err << "pwctl vision: cannot connect: " << client.lastError() << "\n";
        return PWCTL_NETWORK;
    }
    const QString source =
        simulator
            ? QStringLiteral("simulator %1:%2").arg(settings.simulator.visionHost).arg(settings.simulator.visionPort)
        : settings.onlyForReferee
            ? QStringLiteral("SSL-Vision %1:%2").arg(settings.vision.rawVisionHost).arg(settings.vision.rawVisionPort)
            : QStringLiteral("local records %1:%2").arg(settings.vision.udpHost).arg(settings.vision.udpPort);
    // With --frames standard output carries only the JSON lines.
    FILE* figuresOut = frames ? stderr : stdout;
    // With --frames this line goes to stderr, so stdout stays pure JSON lines.
    std::fprintf(figuresOut, "vision from %s, forwarding to %s:%d\n", qPrintable(source),
                 qPrintable(settings.monitorHost), settings.monitorPort);
    std::fflush(figuresOut);

    const std::atomic<bool>& running = pwctl::runUntilInterrupted();
    const auto start = std::chrono::steady_clock::now();
    // nextReport advances by a fixed second instead of from now, so the report times do not drift
    // behind the polling.
    auto nextReport = start + std::chrono::seconds(1);
    VisionFigures last;
    int second = 0;
    // Swaps the queue out under the lock and prints outside it, so the observer is never blocked
    // while stdout is written.
    auto flushFrames = [&]() {
        std::deque<std::string> lines;
        {
            std::lock_guard<std::mutex> guard(lock);
            lines.swap(pending);
        }
        for (const std::string& l : lines) std::fprintf(stdout, "%s\n", l.c_str());
        if (!lines.empty()) std::fflush(stdout);
    };
    // The per-second rates are differences from the previous report; for example, datagrams going
    // from 1200 to 2400 print 1200. The dropped counts are totals since the start.
    auto report = [&](const VisionFigures& f) {
        std::fprintf(figuresOut,
                     "[%ds] in %llu datagrams/s, out %llu frames/s, cameras %d, robots blue %d yellow %d, "
                     "dropped %llu (unparsable %llu, rejected %llu), no detection %llu, robots dropped %llu, "
                     "robots beyond six %llu, cameras left %llu\n",
                     second, (unsigned long long)(f.datagrams - last.datagrams),
                     (unsigned long long)(f.forwarded - last.forwarded), f.cameras, f.blue, f.yellow,
                     (unsigned long long)(f.unparsable + f.rejected), (unsigned long long)f.unparsable,
                     (unsigned long long)f.rejected, (unsigned long long)f.noDetection,
                     (unsigned long long)f.droppedRobots, (unsigned long long)f.unshownRobots,
                     (unsigned long long)f.camerasLeft);
        std::fflush(figuresOut);
        last = f;
    };
    while (running.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flushFrames();
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextReport) {
            ++second;
            report(client.figures());
            nextReport += std::chrono::seconds(1);
        }
        // The time limit is checked after any report due in the same pass, so a final second's
        // line can still print.
        if (seconds > 0 && now - start >= std::chrono::duration<double>(seconds)) break;
    }
    // Disconnecting before the last flush stops new frames, so the final drain empties the queue.
    client.doVisionDisconnect();
    flushFrames();
    const VisionFigures total = client.figures();
    std::fprintf(figuresOut, "total: %llu datagrams in, %llu frames out, %llu dropped\n",
                 (unsigned long long)total.datagrams, (unsigned long long)total.forwarded,
                 (unsigned long long)(total.unparsable + total.rejected));
    std::fflush(figuresOut);
    // Zero datagrams over the whole run counts as failure, whatever arrived on other ports.
    if (total.datagrams == 0) {
        err << "pwctl vision: no vision datagrams received from " << source << "\n";
        return PWCTL_FAILED;
    }
    return PWCTL_OK;
}

} // namespace

// Registers "vision" with its help text and runVision as the handler.
PWCTL_COMMAND(vision, "vision",
              "  vision [--config FILE] [--seconds N] [--frames] [--simulator]\n"
              "      Connects vision as the console would (SSL-Vision multicast when\n"
              "      monitor.only_for_referee is set, else local 196-byte records;\n"
              "      --simulator: the simulator link), forwards to 127.0.0.1:30000 and\n"
              "      prints one line of figures per second. --frames prints every merged\n"
              "      frame as one JSON line on stdout (figures then go to stderr); with\n"
              "      --simulator in the simulator's own frame (mm, degrees), the frame\n"
              "      pwctl simulator takes.\n"
              "      Runs N seconds or until interrupted; exit 1 if nothing arrived.",
              runVision);
