// update_server: the demo update server (see README, "Software update").
#include "UpdateServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

// Returns 0 after --help, 2 for a bad argument or folder, 4 when the port cannot be bound, and
// otherwise whatever the event loop returns.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QString usage =
        QStringLiteral("usage: update_server --dir FOLDER [--port N] [--general-version TEXT] [--rate KIB_PER_S]\n"
                       "                     [--fault MODE[:TYPE]]... [--flood-mb N] [--trickle-ms N]\n"
                       "Serves FOLDER/TYPE/x.y.z.zip on 127.0.0.1:N (0 picks a free port; the port is printed).\n"
                       "Faults: upper-digest wrong-digest truncate stall no-length unsafe-type http-error\n"
                       "        stall-query not-json short-answer; with :TYPE only for that package type.\n"
                       "Hostile: endless-query long-query gzip-query trickle-query (the version answer)\n"
                       "        trickle gzip understated-size short-length wrong-type (packages, :TYPE too).\n"
                       "--flood-mb N: endless, long and gzip-expanded answers stop after N MiB (default 256).\n"
                       "--trickle-ms N: one byte every N ms for trickled bodies (default 1000).\n");
    // mid(1) drops the program name, so only the options are parsed.
    QStringList args = app.arguments().mid(1);
    QString folder;
    quint16 port = 0;
    UpdateServer* server = nullptr;
    QString general;
    qint64 rate = 0;
    qint64 floodMb = 256;
    int trickleMs = 1000;
    QList<QPair<UpdateServer::Fault, QString>> faults;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // An option that needs a value but comes last fails its branch and falls to the final
        // else, so a trailing "--port" is reported as a bad argument.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--help" || a == "-h") {
            QTextStream(stdout) << usage;
            return 0;
        } else if (a == "--dir" && hasValue) {
            folder = args.at(++i);
        } else if (a == "--port" && hasValue) {
            // Port 0 is accepted and lets the system choose a free port; the real port is printed
            // once listening starts.
            const uint p = args.at(++i).toUInt(&ok);
            ok = ok && p <= 65535;
            port = quint16(p);
        } else if (a == "--general-version" && hasValue) {
            general = args.at(++i);
        } else if (a == "--rate" && hasValue) {
            // The rate is given in KiB per second and stored in bytes: "--rate 8" gives 8192. Zero
            // or negative values are rejected, so the unthrottled default of 0 applies only when
            // the option is absent.
            rate = args.at(++i).toLongLong(&ok) * 1024;
            ok = ok && rate > 0;
        } else if (a == "--flood-mb" && hasValue) {
            floodMb = args.at(++i).toLongLong(&ok);
            // At the upper limit, 4096 * 1024 * 1024 = 4294967296 bytes, which fits easily in a
            // qint64.
            ok = ok && floodMb > 0 && floodMb <= 4096;
        } else if (a == "--trickle-ms" && hasValue) {
            trickleMs = args.at(++i).toInt(&ok);
            ok = ok && trickleMs > 0;
        } else if (a == "--fault" && hasValue) {
            const QString& spec = args.at(++i);
            UpdateServer::Fault f;
            // "stall:X" gives mode "stall" and type "X". Without a colon, section(':', 1) is
            // empty, and an empty type applies the fault to every package type.
            ok = UpdateServer::faultFromName(spec.section(':', 0, 0), &f);
            faults << qMakePair(f, spec.section(':', 1));
        } else {
            ok = false;
        }
        if (!ok) {
            err << "update_server: bad argument " << a << "\n" << usage;
            return 2;
        }
    }
    // The folder is checked only after all options are parsed, so "--dir" may appear anywhere on
    // the command line.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        err << "update_server: --dir must name a folder of packages\n" << usage;
        return 2;
    }
    // Parenting to app ties the server's lifetime to the application object.
    server = new UpdateServer(folder, &app);
    server->setGeneralVersion(general);
    server->setRate(rate);
    server->setFloodBytes(floodMb * 1024 * 1024);
    server->setTrickleInterval(trickleMs);
    for (const auto& f : faults) server->addFault(f.first, f.second);
    if (!server->listen(port)) {
        err << "update_server: cannot listen on 127.0.0.1:" << port << "\n";
        return 4;
    }
    QTextStream out(stdout);
    out << "listening on 127.0.0.1:" << server->port() << "\n";
    // The flush pushes the port line out before app.exec() blocks, so a script reading piped
    // stdout can learn the port.
    out.flush();
    return app.exec();
}
