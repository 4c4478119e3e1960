// pwctl debug-draw: sends a sample debug drawing to the console's debug
// port on this machine, as the strategy engine would.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "monitor/GuiDebugDatagram.h"

#include <QHostAddress>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>

namespace {

// Parses text as a whole number in [min, max] and prints the range on failure; *out changes only
// on success.
bool toNumber(const QString& text, const char* name, int min, int max, int* out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max) {
        QTextStream(stderr) << "pwctl debug-draw: " << name << " must be a whole number from " << min << " to " << max
                            << "\n";
        return false;
    }
    *out = v;
    return true;
}

int runDebugDraw(const QStringList& argsIn)
{
    // A copy is needed because takeValue and takeFlag remove what they find; whatever is left
    // afterwards is reported as unexpected.
    QStringList args = argsIn;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString configPath = QStringLiteral("./pitchwright_conf.json");
    QString portText, repeatText = QStringLiteral("1"), intervalText = QStringLiteral("100");
    if (!pwctl::takeValue(args, "--config", &configPath) || !pwctl::takeValue(args, "--port", &portText) ||
        !pwctl::takeValue(args, "--repeat", &repeatText) || !pwctl::takeValue(args, "--interval", &intervalText))
        return PWCTL_USAGE;
    const bool clear = pwctl::takeFlag(args, "--clear");
    if (!args.isEmpty()) {
        err << "pwctl debug-draw: unexpected '" << args.join(' ') << "'\n";
        return PWCTL_USAGE;
    }
    int repeat = 1, interval = 100, port = 0;
    if (!toNumber(repeatText, "--repeat", 1, 100000, &repeat) ||
        !toNumber(intervalText, "--interval", 1, 60000, &interval))
        return PWCTL_USAGE;
    // An explicit --port skips the configuration entirely, so --config is read only when no port
    // is given.
    if (!portText.isEmpty()) {
        if (!toNumber(portText, "--port", 1, 65535, &port)) return PWCTL_USAGE;
    } else {
        if (const int rc = pwctl::loadConfig(configPath)) return rc;
        // The debug port is one below the configured data port: 10010 gives 10009, while a data
        // port of 1 gives 0 and is rejected below.
        port = Config::instance()->infoCommunication().dataUdpPort - 1;
        if (port < 1 || port > 65535) {
            err << "pwctl debug-draw: the configured debug port " << port << " is not a UDP port\n";
            return PWCTL_CONFIG;
        }
    }

    // --clear sends what an empty builder produces instead of the sample drawing.
    const QByteArray datagram = clear ? GuiDebugDatagramBuilder().datagram() : demoGuiDebugDatagram();
    QUdpSocket socket;
    for (int i = 0; i < repeat; ++i) {
        // The wait falls only between sends, so --repeat 3 --interval 100 takes about 200 ms.
        if (i > 0) QThread::msleep(ulong(interval));
        // Always this machine: the console listens on its own loopback.
        if (socket.writeDatagram(datagram, QHostAddress::LocalHost, quint16(port)) != datagram.size()) {
            err << "pwctl debug-draw: send to 127.0.0.1:" << port << " failed: " << socket.errorString() << "\n";
            return PWCTL_NETWORK;
        }
    }
    GuiDebugDrawing drawing;
    // Its own datagram is parsed back only to report how many records it declares.
    parseGuiDebugDatagram(datagram, false, 1, 1, &drawing);
    out << "sent " << repeat << " x " << datagram.size() << " bytes (" << drawing.declaredCount
        << " records) to 127.0.0.1:" << port << "\n";
    return PWCTL_OK;
}

} // namespace

PWCTL_COMMAND(debug_draw, "debug-draw",
              "  debug-draw [--config FILE] [--port N] [--repeat N] [--interval MS] [--clear]\n"
              "      sends a sample debug drawing to the console's debug port on 127.0.0.1\n"
              "      (default: data_udp_port - 1 of the configuration); a drawing vanishes one\n"
              "      second after the last datagram, so --repeat keeps it up; --clear sends an\n"
              "      empty drawing",
              runDebugDraw);
