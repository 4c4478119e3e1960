// pwctl replay: plays a .vdata recording to the vision client's local input.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "app/Config.h"
#include "match/VdataPlayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QUdpSocket>

namespace {

int runReplay(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    QString config = Config::fileName(), speedText;
    bool hasSpeed = false;
    if (!pwctl::takeValue(args, "--config", &config) ||
        !pwctl::takeValue(args, "--speed", &speedText, &hasSpeed))
        return PWCTL_USAGE;
    if (args.size() != 1 || args.first().startsWith("--")) {
        err << "usage: pwctl replay FILE [--config FILE] [--speed X]\n";
        return PWCTL_USAGE;
    }
    double speed = 1.0;
    if (hasSpeed) {
        bool ok = false;
        speed = speedText.toDouble(&ok);
        if (!ok || !(speed > 0) || speed > 1000) {
            err << "pwctl replay: --speed needs a number above 0 (1 = recorded speed)\n";
            return PWCTL_USAGE;
        }
    }
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        err << "pwctl replay: cannot read " << path << "\n";
        return PWCTL_FAILED;
    }
    if (const int rc = pwctl::loadConfig(config)) return rc;
    const quint16 port = quint16(Config::instance()->visionCommunication().udpPort);

    QUdpSocket socket;
    bool sendFailed = false;
    const QHostAddress dest(QHostAddress::LocalHost);
    VdataPlayer player(path, [&](const QByteArray& m) {
        if (socket.writeDatagram(m, dest, port) != m.size()) sendFailed = true;
    }, speed);
    const std::atomic<bool>& running = pwctl::runUntilInterrupted();
    out << "replaying " << path << " to 127.0.0.1:" << port << " at speed " << speed << "\n";
    out.flush();
    QElapsedTimer clock;
    clock.start();
    const VdataPlayer::Result r = player.run(running);
    const double took = clock.elapsed() / 1000.0;
    static const char* const kEnds[] = {"end of file", "stopped", "cannot open the file",
                                        "cut record head (not a complete recording)",
                                        "cut vision record (not a complete recording)"};
    out << "sent " << player.sentCount() << " record(s) in " << QString::number(took, 'f', 2) << " s: " << kEnds[r]
        << "\n";
    if (sendFailed) {
        err << "pwctl replay: some datagrams could not be sent\n";
        return PWCTL_NETWORK;
    }
    return (r == VdataPlayer::EndOfFile || r == VdataPlayer::Stopped) ? PWCTL_OK : PWCTL_FAILED;
}

} // namespace

PWCTL_COMMAND(replay, "replay",
              "  replay FILE [--config FILE] [--speed X]\n"
              "      Plays a .vdata recording to 127.0.0.1 at vision_communication.udp_port with the\n"
              "      recorded rhythm (--speed 2 plays twice as fast).",
              runReplay);
