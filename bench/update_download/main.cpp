// Throughput and memory of one package download from the demo update server:
// the body is streamed to disk, so the peak resident size should not grow
// with the package.
//   scripts/in-netns.sh build/bin/bench_update_download [--mb N]
#include "update/UpdateSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// getrusage reports the process's high-water resident size, which on Linux is in KiB and never
// goes down, so a later reading always includes everything measured by an earlier one; the
// zero-initialised struct makes a failed call read as 0.
long peakRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

bool writePackage(const QString& path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // One 1 MiB block with a fixed non-uniform pattern is built once and written repeatedly; the
    // last write is cut to what is left, e.g. 2.5 MiB gives writes of 1, 1 and 0.5 MiB.
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i) block[i] = char((i * 131) ^ (i >> 7));
    for (qint64 left = bytes; left > 0; left -= block.size())
        f.write(block.constData(), qMin<qint64>(left, block.size()));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qint64 mb = 200;
    const QStringList args = app.arguments();
    const int i = args.indexOf("--mb");
    // The value after --mb is used only when --mb is not argv[0] and a value follows it; text that
    // does not parse as a number gives 0 MiB.
    if (i > 0 && i + 1 < args.size()) mb = args.at(i + 1).toLongLong();

    QTemporaryDir packages, work;
    QDir(packages.path()).mkpath("2");
    // mb << 20 turns MiB into bytes (200 gives 209715200); the package sits in directory "2", the
    // same value as the software entry's type below, and its version is above that entry's
    // curr_ver 2.1.0.
    if (!writePackage(packages.filePath("2/2.2.0.zip"), mb << 20)) return 1;

    QProcess server;
    // The server is started with port 0 and its listening port is then read back from its first
    // output line.
    server.start(QCoreApplication::applicationDirPath() + "/update_server", {"--dir", packages.path(), "--port", "0"});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "update_server did not start\n");
        return 1;
    }
    const QByteArray line = server.readLine();
    // The port is the text after the last ':' in that line, trimmed, e.g. "...127.0.0.1:41234\n"
    // gives "41234".
    const QString port = QString::fromLatin1(line.mid(line.lastIndexOf(':') + 1)).trimmed();

    const QJsonObject version{
        {"root_url", "http://127.0.0.1:" + port + "/pw/"},
        {"general_ver", "3.4.0"},
        {"software", QJsonArray{QJsonObject{{"name", "engine"}, {"type", "2"}, {"curr_ver", "2.1.0"}}}}};
    QFile vf(QDir(work.path()).filePath("version.json"));
    vf.open(QIODevice::WriteOnly);
    vf.write(QJsonDocument(version).toJson());
    vf.close();

    const long rssBefore = peakRssKiB();
    UpdateSession session(work.path());
    session.prepare();
    int outcome = -1;
    // check() leads to checked; only an Offered result starts the downloads, and any other result
    // leaves the loop with outcome still -1, so the failure branch below reports it.
    QObject::connect(&session, &UpdateSession::checked, [&](int r) {
        if (r == UpdateSession::Offered) session.downloadAll();
        else app.exit(1);
    });
    QElapsedTimer timer;
    QObject::connect(&session, &UpdateSession::downloadsFinished, [&](int o) {
        outcome = o;
        app.quit();
    });
    // The timer covers the version check as well as the download.
    timer.start();
    session.check();
    app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    server.kill();
    server.waitForFinished();
    if (outcome != UpdateSession::Complete) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(session.failureText()));
        return 1;
    }
    // Throughput is mb / seconds in MiB/s; the two RSS figures are KiB divided by 1024.
    std::printf("package %lld MiB: %.2f s, %.0f MiB/s; peak RSS %ld MiB before, %ld MiB after\n", mb, seconds,
                mb / seconds, rssBefore / 1024, peakRssKiB() / 1024);
    return 0;
}
