/*
 * Runs the radio_sim tool behind a pseudo-terminal link and reads back what it recorded. start()
 * passes link and record paths built from the folder and port number and waits for the tool's
 * READY line; stop() ends it; received() parses the record file by packet kind.
 */
#include "RadioSimProcess.h"

#include "TestSupport.h"

#include <QFile>

RadioSimProcess::RadioSimProcess(const QString& dir, int portNumber, const QStringList& extraArgs)
    : m_dir(dir), m_port(portNumber), m_args(extraArgs)
{
}

RadioSimProcess::~RadioSimProcess() { stop(); }

bool RadioSimProcess::start()
{
    const QStringList args = QStringList{"--link", m_dir + QStringLiteral("/ttyRADIO%1").arg(m_port), "--record",
                                         m_dir + QStringLiteral("/radio%1.rec").arg(m_port)} +
                             m_args;
    m_process.start(builtProgram("radio_sim"), args);
    if (!m_process.waitForStarted(5000)) return false;
    // The READY line may arrive in pieces, so it waits until a whole line is buffered; any
    // 5-second silence fails the start.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(5000)) return false;
    }
    return m_process.readLine().startsWith("READY");
}

void RadioSimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning) return;
    // Terminate first so the tool can end on its own; kill only if it is still running after 5
    // seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString RadioSimProcess::devicePattern() const { return m_dir + QStringLiteral("/ttyRADIO%1"); }

QList<QByteArray> RadioSimProcess::received(const QString& kind) const
{
    QList<QByteArray> packets;
    QFile file(m_dir + QStringLiteral("/radio%1.rec").arg(m_port));
    if (!file.open(QIODevice::ReadOnly)) return packets;
    const QByteArray prefix = kind.toLatin1() + ' ';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        // A record line is the kind, a space, then hex bytes that may be space-separated; a
        // command line reading ff 01 yields the two bytes FF 01.
        packets << QByteArray::fromHex(line.mid(prefix.size()).replace(' ', ""));
    }
    return packets;
}
