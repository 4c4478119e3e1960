// pwctl record: .vdata recordings or official game logs without the console.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "protocol/VisionMessage.h"
#include "settings/Config.h"
#include "recording/SslLogRecorder.h"
#include "recording/VisionRecorder.h"
#include "vision/Client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QUdpSocket>

namespace {

int runRecord(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    // Without --format a .vdata file is written; without --config the default configuration file
    // name is used.
    QString config = Config::fileName(), secondsText, format = QStringLiteral("vdata");
    bool hasSeconds = false;
    const bool simulator = pwctl::takeFlag(args, "--simulator");
    // hasSeconds records whether --seconds was given at all; without it, recording runs until
    // Ctrl-C.
    if (!pwctl::takeValue(args, "--config", &config) ||
        !pwctl::takeValue(args, "--seconds", &secondsText, &hasSeconds) || !pwctl::takeValue(args, "--format", &format))
        return PWCTL_USAGE;
    // Exactly one word must remain after the options are removed: the output path.
    if (args.size() != 1 || args.first().startsWith("--")) {
        err << "usage: pwctl record OUT [--config FILE] [--seconds N] [--simulator] [--format vdata|ssl-log]\n";
        return PWCTL_USAGE;
    }
    if (format != QLatin1String("vdata") && format != QLatin1String("ssl-log")) {
        err << "pwctl record: --format is vdata or ssl-log\n";
        return PWCTL_USAGE;
    }
    const bool sslLog = format == QLatin1String("ssl-log");
    double seconds = 0;
    if (hasSeconds) {
        bool ok = false;
        seconds = secondsText.toDouble(&ok);
        // Writing the test as !(seconds > 0) rejects NaN as well as zero and negative values.
        if (!ok || !(seconds > 0)) {
            err << "pwctl record: --seconds needs a positive number\n";
            return PWCTL_USAGE;
        }
    }
    // Resolved before the configuration is loaded (that changes the folder).
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    // Checked before anything is loaded or opened, so the refusal leaves no side effects.
    if (QFileInfo::exists(path)) {
        err << "pwctl record: " << path << " exists; a recording is never replaced\n";
        return PWCTL_FAILED;
    }
    if (const int rc = pwctl::loadConfig(config)) return rc;
    // An ssl-log recording needs the raw SSL-Vision packets, which are only available through the
    // simulator link or with only_for_referee switched on.
    if (sslLog && !simulator && !Config::instance()->monitor().onlyForReferee) {
        err << "pwctl record: an official log holds SSL-Vision packets, but with monitor.only_for_referee off the "
               "console takes ready-made vision records; use --simulator, switch only_for_referee on, or record "
               "--format vdata\n";
        return PWCTL_USAGE;
    }

    // The merged frames come to a private port, read as the referee page
    // reads its monitor port, so a running console is not disturbed.
    QUdpSocket monitor;
    // Port 0 lets the system choose a free port, which is passed to the client as its monitor port
    // just below.
    if (!monitor.bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        err << "pwctl record: cannot open a local port: " << monitor.errorString() << "\n";
        return PWCTL_NETWORK;
    }
    // The console's own client settings, redirected to this process's private port on 127.0.0.1.
    ClientSettings settings = ClientSettings::fromConfig(*Config::instance());
    settings.monitorHost = QStringLiteral("127.0.0.1");
    settings.monitorPort = monitor.localPort();
    settings.printOldFrames = false;
    Client client(settings);

    VisionRecorder recorder;
    SslLogRecorder logRecorder;
    QString why;
    // The comma operator switches recording on before openFile runs; the error message comes from
    // whichever recorder was used.
    if (sslLog ? !logRecorder.start(path, &why) : !(recorder.setRecording(true), recorder.openFile(path))) {
        err << "pwctl record: " << (sslLog ? why : recorder.errorString()) << "\n";
        return PWCTL_FAILED;
    }
    // The tap is handed every raw vision datagram and captures logRecorder by reference; it is
    // removed again on each exit path below.
    if (sslLog) client.setDatagramTap([&](const char* data, int size) { logRecorder.addVision(data, size); });
    // On a failed connect everything that was started is undone and the new file removed, so
    // nothing is left behind; handle() with an empty array after recording is switched off is the
    // same closing step as at the end.
    if (!client.doVisionConnect(simulator)) {
        err << "pwctl record: cannot connect to vision (see the log); nothing recorded\n";
        client.setDatagramTap(nullptr);
        logRecorder.stop();
        recorder.setRecording(false);
        recorder.handle(QByteArray());
        QFile::remove(path);
        return PWCTL_NETWORK;
    }
    out << "recording to " << path << (hasSeconds ? QString(" for %1 s").arg(seconds) : QString(" until Ctrl-C"))
        << "\n";
    out.flush();

    const std::atomic<bool>& running = pwctl::runUntilInterrupted();
    QElapsedTimer clock;
    clock.start();
    int rc = PWCTL_OK;
    // The loop ends on Ctrl-C, on a write error, or when the time is up; --seconds 2.5 gives 2500
    // ms.
    while (running.load() && rc == PWCTL_OK && (!hasSeconds || clock.elapsed() < qint64(seconds * 1000))) {
        // Waiting at most 50 ms at a time means the interrupt flag and the clock are checked about
        // every 50 ms even when no frames come.
        if (!monitor.hasPendingDatagrams() && !monitor.waitForReadyRead(50)) continue;
        while (monitor.hasPendingDatagrams()) {
            // Each datagram is read into a VisionMessage::kSize buffer; a longer datagram loses
            // whatever does not fit, and a shorter one leaves trailing zeros.
            QByteArray record(VisionMessage::kSize, '\0');
            if (monitor.readDatagram(record.data(), record.size()) < 0) break;
            // In ssl-log mode datagrams are still read, only to empty the socket.
            if (sslLog) continue; // the packets themselves are taken as they arrive
            if (!recorder.handle(record)) {
                err << "pwctl record: " << recorder.errorString() << "\n";
                rc = PWCTL_FAILED;
                break;
            }
        }
    }
    // Vision is disconnected before the tap is removed and the log stopped, so no packet reaches a
    // recorder that has already stopped.
    client.doVisionDisconnect();
    client.setDatagramTap(nullptr);
    if (sslLog) {
        // A failed stop sets exit code 1, but the packet count is still printed.
        if (!logRecorder.stop()) {
            err << "pwctl record: " << logRecorder.error() << "\n";
            rc = PWCTL_FAILED;
        }
        out << "recorded " << logRecorder.recordCount() << " SSL-Vision packet(s) to " << path << "\n";
        if (logRecorder.droppedCount() > 0)
            err << "pwctl record: " << logRecorder.droppedCount() << " packet(s) dropped (the disk did not keep up)\n";
        return rc;
    }
    // The count is read before recording is switched off and the file is closed.
    const qint64 frames = recorder.recordCount();
    recorder.setRecording(false);
    recorder.handle(QByteArray());
    out << "recorded " << frames << " frame(s) to " << path << "\n";
    return rc;
}

} // namespace

PWCTL_COMMAND(record, "record",
              "  record OUT [--config FILE] [--seconds N] [--simulator] [--format vdata|ssl-log]\n"
              "      Records merged vision frames into a new .vdata file OUT (never replaces a file),\n"
              "      connected as the console would (--simulator: through the simulator link).\n"
              "      --format ssl-log writes an official game log instead: every SSL-Vision packet as it\n"
              "      arrived, with its receive time (gzip-compressed when OUT ends in .gz; indexed).",
              runRecord);
