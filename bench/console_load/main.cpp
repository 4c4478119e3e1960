// The console under the load of a live demo match: the demo simulator sends
// SSL-Vision from several cameras, both demo engines play (robot commands,
// debug drawings at the vision rate, robot information, log lines), and the
// referee page shows it all. Prints, per variant:
//  - the console's CPU time as a share of one core (GUI thread and vision
//    receiver, without this benchmark's own reader thread),
//  - the delay from a vision datagram leaving the simulator to the monitor
//    repaint that shows it (p50 / p99),
//  - the same delay for a bare loopback reader of the group: the limit.
// Run it inside scripts/in-netns.sh (loopback and 224.5.23.x only):
//   scripts/in-netns.sh build/bin/bench_console_load [SECONDS [4x60|8x75]]
// With PW_BENCH_NO_PAINT=1 the page stays hidden (everything but painting).
#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "monitor/ui/VisionMonitor.h"
#include "match/ui/RefereePage.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "vision/Client.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Lets the console run for ms, as its own event loop would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Reads the simulator's vision group on a thread of its own, as a bare
// loopback reader: the delay it sees is the floor for the console's.
class RawReader
{
public:
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    // The capture time of the newest frame sent by wall time t: the frame a
    // console that merged at t was showing (the simulator stamps each frame
    // with its sending time, and frames are 13 ms or more apart).
    double captureBefore(double t)
    {
        std::lock_guard<std::mutex> g(m_lock);
        double best = 0;
        for (double c : m_captures)
            if (c <= t && c > best) best = c;
        return best;
    }
    // Delays (ms) and this thread's CPU time so far.
    std::vector<double> takeDelays()
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<double> out;
        out.swap(m_delays);
        return out;
    }
    double cpu() const { return m_cpu.load(); }

private:
    void run()
    {
        QUdpSocket socket;
        socket.bind(QHostAddress::AnyIPv4, 10020, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        socket.joinMulticastGroup(QHostAddress("224.5.23.2"));
        QByteArray buf(65536, '\0');
        while (!m_stop) {
            if (!socket.waitForReadyRead(50)) continue;
            while (socket.hasPendingDatagrams()) {
                const qint64 n = socket.readDatagram(buf.data(), buf.size());
                const double now = wallSeconds();
                SSL_WrapperPacket p;
                if (n <= 0 || !p.ParseFromArray(buf.constData(), int(n)) || !p.has_detection()) continue;
                const double capture = p.detection().t_capture();
                std::lock_guard<std::mutex> g(m_lock);
                m_delays.push_back((now - capture) * 1000);
                if (m_captures.empty() || m_captures.back() != capture) m_captures.push_back(capture);
                if (m_captures.size() > 64) m_captures.pop_front();
            }
            m_cpu.store(cpuSeconds(CLOCK_THREAD_CPUTIME_ID));
        }
    }
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::deque<double> m_captures;
    std::atomic<double> m_cpu{0};
    std::mutex m_lock;
    std::vector<double> m_delays;
};

// Notes when the monitor repaints.
class PaintWatch : public QObject
{
public:
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && onPaint) {
            const bool r = QObject::eventFilter(o, e);
            onPaint();
            return r;
        }
        return false;
    }
};

bool copyTemplate(const QString& name)
{
    const QString from = QStringLiteral(PW_SOURCE_DIR "/scripts/workdir-template/") + name;
    QDir().mkpath(QFileInfo(name).absolutePath());
    return QFile::copy(from, name);
}

struct Variant {
    int cameras;
    int rate;
};

struct Figures {
    double consoleCpu = 0, frames = 0, paints = 0;
    double delayP50 = 0, delayP99 = 0, rawP50 = 0, rawP99 = 0;
    bool ok = false;
};

Figures runVariant(const Variant& variant, int seconds)
{
    Figures f;
    const QString bin = QStringLiteral(PW_BIN_DIR);
    QProcess sim;
    sim.setProgram(bin + "/Gloamrun");
    sim.setArguments({"--cameras", QString::number(variant.cameras), "--rate", QString::number(variant.rate)});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    QProcess engines[2];
    for (int team = 0; team < 2; ++team) {
        engines[team].setWorkingDirectory(QDir::current().filePath("Team"));
        engines[team].setStandardOutputFile(QProcess::nullDevice());
        engines[team].start(bin + "/Tacticor-SSL", {team == 0 ? "Tacticor_Yellow.xml" : "Tacticor_Blue.xml"});
    }
    if (!sim.waitForStarted() || !engines[0].waitForStarted() || !engines[1].waitForStarted()) {
        std::fprintf(stderr, "bench_console_load: cannot start the demo programs from %s\n", qPrintable(bin));
        return f;
    }

    Config* cfg = Config::instance();
    RawReader raw;
    raw.start();
    Client client(ClientSettings::fromConfig(*cfg));
    RefereePageHooks hooks;
    hooks.closeProgram = [](const QString&) {};
    hooks.confirm = [](const QString&) { return true; };
    hooks.critical = hooks.warning = [](const QString& t, const QString& x) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(t), qPrintable(x));
    };
    {
        RefereePage page(nullptr, hooks, &client);
        page.resize(1095, 600);
        // PW_BENCH_NO_PAINT=1 leaves the page hidden: the cost of everything but painting.
        if (!qEnvironmentVariableIsSet("PW_BENCH_NO_PAINT")) page.show();
        page.setModeType("game");
        page.enterMatch();

        // When the newest shown frame was merged.
        std::mutex lock;
        double mergedAt = 0;
        long frames = 0;
        client.setFrameObserver([&](const VisionMessage&) {
            std::lock_guard<std::mutex> g(lock);
            mergedAt = wallSeconds();
            ++frames;
        });
        std::vector<double> delays;
        long paints = 0;
        double lastShown = 0;
        bool measuring = false;
        PaintWatch watch;
        watch.onPaint = [&] {
            if (!measuring) return;
            const double now = wallSeconds();
            double merged;
            {
                std::lock_guard<std::mutex> g(lock);
                merged = mergedAt;
            }
            ++paints;
            // The first repaint after a frame is the one that shows it; a
            // drawing arriving later repaints the same frame again.
            if (merged == lastShown) return;
            lastShown = merged;
            const double capture = raw.captureBefore(merged);
            if (capture > 0) delays.push_back((now - capture) * 1000);
        };
        for (QGraphicsView* v : page.findChildren<QGraphicsView*>()) v->viewport()->installEventFilter(&watch);

        spin(3000); // everybody up
        for (const char* button : {"stopControlBtn", "forceStartControlBtn"}) {
            if (auto* b = page.findChild<QAbstractButton*>(button)) b->click();
            spin(500);
        }
        spin(2000);

        raw.takeDelays();
        {
            std::lock_guard<std::mutex> g(lock);
            frames = 0;
        }
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), raw0 = raw.cpu();
        QElapsedTimer wall;
        wall.start();
        measuring = true;
        spin(seconds * 1000);
        measuring = false;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - (raw.cpu() - raw0);
        const std::vector<double> rawDelays = raw.takeDelays();
        client.setFrameObserver(nullptr);

        f.consoleCpu = 100.0 * cpu / elapsed;
        {
            std::lock_guard<std::mutex> g(lock);
            f.frames = double(frames) / elapsed;
        }
        f.paints = double(paints) / elapsed;
        f.delayP50 = percentile(delays, 0.5);
        f.delayP99 = percentile(delays, 0.99);
        f.rawP50 = percentile(rawDelays, 0.5);
        f.rawP99 = percentile(rawDelays, 0.99);
        f.ok = !delays.empty() && !rawDelays.empty();
        page.stopCompetition();
    }
    raw.stop();
    for (QProcess* p : {&engines[0], &engines[1], &sim}) {
        p->terminate();
        if (!p->waitForFinished(3000)) p->kill();
        p->waitForFinished(3000);
    }
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 15;
    // A second argument picks one variant: "4x60" or "8x75".
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) return 1;
    for (const char* f : {"pitchwright_conf.json", "Team/Tacticor_Yellow.xml", "Team/Tacticor_Blue.xml",
                          "Team/lua_scripts/config_yellow.json", "Team/lua_scripts/config_blue.json"})
        if (!copyTemplate(f)) {
            std::fprintf(stderr, "bench_console_load: cannot copy %s from the working-folder template\n", f);
            return 1;
        }
    // Yellow defends the +x goal (side 1, settings "r"), blue the -x goal.
    for (const char* f : {"Team/Tacticor_Yellow.xml", "Team/Tacticor_Blue.xml"}) {
        QFile xml(f);
        xml.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(xml.readAll());
        xml.close();
        const QString side = QByteArray(f).contains("Yellow") ? "r" : "l";
        text.replace(QRegularExpression("<ourSide>.</ourSide>"), "<ourSide>" + side + "</ourSide>");
        xml.open(QIODevice::WriteOnly | QIODevice::Truncate);
        xml.write(text.toUtf8());
    }

    Config::setMessageHandler([](const QString&, const QString&) {});
    Config* cfg = Config::instance();
    MatchSetup& setup = cfg->matchSetup();
    setup.teams = 3;
    setup.yellowSide = 1;
    setup.blueSide = 2;
    setup.mode = 2;
    setup.envir = 1;
    for (int team : {0, 1}) {
        cfg->teamConfig(team)->setSelected(true);
        cfg->fieldGeometry()->setTeamSide(team, team == 0 ? 1 : 2);
    }
    cfg->setEnvironment(SIMU);
    cfg->setRefereeChannel("224.5.23.1", 10003, "", 0);
    cfg->setEngineRunning(true);

    if (argc <= 3) {
        std::printf("console under a live demo match, %d s per variant, platform %s, %d cores\n", seconds,
                    qPrintable(QGuiApplication::platformName()), int(std::thread::hardware_concurrency()));
        std::printf("%-16s %12s %10s %10s %18s %18s\n", "variant", "console CPU", "frames/s", "paints/s",
                    "to repaint p50/p99", "raw reader p50/p99");
        std::fflush(stdout);
    }
    bool ok = true;
    for (const Variant& v : {Variant{4, 60}, Variant{8, 75}}) {
        const QString name = QString("%1x%2").arg(v.cameras).arg(v.rate);
        if (!only.isEmpty() && only != name) continue;
        if (only.isEmpty()) {
            // One console per process, as in real use: each variant runs in a child.
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QString::number(seconds), name, "--row"});
            child.waitForFinished(-1);
            // Only the figures: the console's own traces ("old frame", ...) stay out.
            for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith(QByteArray::number(v.cameras) + " cams")) std::printf("%s\n", line.constData());
            ok = ok && child.exitCode() == 0;
            continue;
        }
        const Figures f = runVariant(v, seconds);
        ok = ok && f.ok;
        std::printf("%d cams x %3d Hz %10.1f %% %10.1f %10.1f %8.2f / %6.2f ms %8.2f / %6.2f ms\n", v.cameras, v.rate,
                    f.consoleCpu, f.frames, f.paints, f.delayP50, f.delayP99, f.rawP50, f.rawP99);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
