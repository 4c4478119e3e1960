/*
 * Runs the demo update_server program as a child process: packages are written first into a
 * temporary folder passed with --dir, then start() launches it on port 0 and takes the real port
 * from its first output line. Standard output builds up in one buffer that start() and requests()
 * both read, and error output is passed through to the test's own. The destructor kills a server
 * still running, waiting up to 5 s. versionJson writes the client file that points at rootUrl.
 */
#include "UpdateServerProcess.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

UpdateServerProcess::UpdateServerProcess() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }

UpdateServerProcess::~UpdateServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray UpdateServerProcess::addPackage(const QString& type, const QString& version, int size)
{
    QByteArray bytes(size, '\0');
    // The bytes are random but seeded from size, type and version, and are returned to be compared
    // with what gets downloaded.
    QRandomGenerator gen(quint32(size) ^ quint32(qHash(type + version)));
    for (char& c : bytes) c = char(gen.bounded(256));
    QDir(m_packages.path()).mkpath(type);
    QFile f(m_packages.filePath(type + "/" + version + ".zip"));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return bytes;
}

bool UpdateServerProcess::start(const QStringList& extraArgs)
{
    m_process.start(builtProgram("update_server"), QStringList{"--dir", m_packages.path(), "--port", "0"} + extraArgs);
    if (!m_process.waitForStarted(10000)) return false;
    const bool up = waitUntil(
        [this] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains('\n') || m_process.state() == QProcess::NotRunning;
        },
        20000);
    const QByteArray first = m_output.left(m_output.indexOf('\n'));
    if (!up || !first.startsWith("listening on 127.0.0.1:")) return false;
    m_port = quint16(first.mid(first.lastIndexOf(':') + 1).toUInt());
    return m_port != 0;
}

QString UpdateServerProcess::rootUrl() const { return QStringLiteral("http://127.0.0.1:%1/pitchwright").arg(m_port); }

QStringList UpdateServerProcess::requests()
{
    m_output += m_process.readAllStandardOutput();
    QStringList lines;
    for (const QByteArray& line : m_output.split('\n'))
        if (line.startsWith("GET ")) lines << QString::fromLatin1(line);
    return lines;
}

QByteArray versionJson(const QString& rootUrl, const QString& generalVersion)
{
    QJsonArray software;
    const char* names[3][3] = {
        {"Pitchwright", "1", "3.4.0"}, {"Tacticor-SSL", "2", "2.1.0"}, {"Gloamrun", "3", "1.6.0"}};
    for (const auto& n : names) software.append(QJsonObject{{"name", n[0]}, {"type", n[1]}, {"curr_ver", n[2]}});
    QJsonObject o{
        {"root_url", rootUrl}, {"general_ver", generalVersion}, {"software", software}, {"installer_note", "kept"}};
    return QJsonDocument(o).toJson();
}
