/*
 * Serves a small HTTP update service on localhost from a folder of type/version.zip packages: a
 * version query (jdata) gets JSON about the newest package per type, and a download request gets
 * an MD5 hex digest followed by the package. Each request goes through handle, which routes to
 * answerQuery or sendPackage. The faults in m_faults, set for every type or for one, bend these
 * answers into malformed, slow, truncated or oversized ones. Long bodies go through senders
 * parented to the socket, which is deleted once it disconnects.
 */
#include "UpdateServer.h"

#include "HostileBodies.h"

#include "update/UpdateProtocol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr int kTickMs = 100;

// Flushes after each line so the log shows up at once even when stdout is a pipe.
void logLine(const QString& line)
{
    QTextStream out(stdout);
    out << line << "\n";
    out.flush();
}

// Sends a prepared head, then the package file, chunk by chunk, stopping
// after `limit` bytes of the body when a fault asks for a cut.
class BodySender : public QObject
{
public:
    BodySender(QTcpSocket* socket, const QByteArray& head, const QString& path, qint64 limit, qint64 rate,
               bool closeAtLimit)
        : QObject(socket), m_socket(socket), m_pending(head), m_file(path), m_limit(limit), m_rate(rate),
          m_closeAtLimit(closeAtLimit)
    {
        m_file.open(QIODevice::ReadOnly);
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        // With a rate, the allowance is reset (not accumulated) every 100 ms to rate * 100 / 1000
        // bytes, e.g. 50000 B/s gives 5000 bytes per tick; it is also set here so the first pump
        // can already send.
        if (m_rate > 0) {
            connect(&m_tick, &QTimer::timeout, this, [this] {
                m_allowance = m_rate * kTickMs / 1000;
                pump();
            });
            m_tick.start(kTickMs);
            m_allowance = m_rate * kTickMs / 1000;
        }
        pump();
    }

private:
    void pump()
    {
        // The head given to the constructor waits in m_pending and goes out before any file bytes;
        // m_sent counts only file bytes, so limit applies to the package alone.
        while (m_socket->bytesToWrite() < 4 * kChunk) {
            if (m_pending.isEmpty()) {
                if (m_sent >= m_limit || m_file.atEnd()) {
                    finish();
                    return;
                }
                qint64 want = qMin(kChunk, m_limit - m_sent);
                if (m_rate > 0) want = qMin(want, m_allowance);
                // Out of allowance for this tick: the timer's next refill calls pump again.
                if (want <= 0) return;
                m_pending = m_file.read(want);
                if (m_pending.isEmpty()) {
                    finish();
                    return;
                }
                m_sent += m_pending.size();
                if (m_rate > 0) m_allowance -= m_pending.size();
            }
            m_socket->write(m_pending);
            m_pending.clear();
        }
    }

    // Guarded so the limit and end-of-file paths, which later pumps can reach again, stop the
    // timer and disconnect only once.
    void finish()
    {
        if (m_finished) return;
        m_finished = true;
        m_tick.stop();
        if (m_closeAtLimit) m_socket->disconnectFromHost();
        // Otherwise the connection stays open and silent (a stalled server),
        // or the client closes it after the whole body.
    }

    QTcpSocket* m_socket;
    QByteArray m_pending;
    QFile m_file;
    qint64 m_limit;
    qint64 m_rate;
    bool m_closeAtLimit;
    qint64 m_sent = 0;
    qint64 m_allowance = 0;
    QTimer m_tick;
    bool m_finished = false;
};

} // namespace

// Unknown names return false and leave *fault untouched.
bool UpdateServer::faultFromName(const QString& name, Fault* fault)
{
    static const QHash<QString, Fault> names = {{"upper-digest", UpperDigest},
                                                {"wrong-digest", WrongDigest},
                                                {"truncate", Truncate},
                                                {"stall", Stall},
                                                {"no-length", NoLength},
                                                {"unsafe-type", UnsafeType},
                                                {"http-error", HttpError},
                                                {"stall-query", StallQuery},
                                                {"not-json", NotJson},
                                                {"short-answer", ShortAnswer},
                                                {"endless-query", EndlessQuery},
                                                {"long-query", LongQuery},
                                                {"gzip-query", GzipQuery},
                                                {"trickle-query", TrickleQuery},
                                                {"trickle", Trickle},
                                                {"gzip", Gzip},
                                                {"understated-size", UnderstatedSize},
                                                {"short-length", ShortLength},
                                                {"wrong-type", WrongType}};
    if (!names.contains(name)) return false;
    *fault = names.value(name);
    return true;
}

UpdateServer::UpdateServer(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    connect(&m_server, &QTcpServer::newConnection, this, &UpdateServer::onNewConnection);
}

// Binds to the loopback address only, so the server is reachable just from this machine.
bool UpdateServer::listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

// An entry with an empty type applies to every type; an entry with a type applies only when that
// same type is asked for, and an empty type checks only the global entry.
bool UpdateServer::hasFault(Fault fault, const QString& type) const
{
    return m_faults.contains(qMakePair(int(fault), QString())) ||
           (!type.isEmpty() && m_faults.contains(qMakePair(int(fault), type)));
}

UpdateServer::Package UpdateServer::newestPackage(const QString& type) const
{
    Package best;
    // Rejects type names that could leave the folder before they are joined into a path; best then
    // keeps its default.
    if (!UpdateProtocol::isSafeNamePart(type)) return best;
    const QDir dir(QDir(m_folder).filePath(type));
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.zip")}, QDir::Files)) {
        const qint64 v = UpdateProtocol::versionNumber(f.completeBaseName());
        // Keeps the highest version; on equal versions the first file listed stays.
        if (v > best.version) best = Package{f.absoluteFilePath(), v};
    }
    return best;
}

void UpdateServer::onNewConnection()
{
    // Each connection gets its own header buffer and answered flag, shared with its readyRead
    // lambda through shared_ptr so they live as long as that connection.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, answered] {
            if (*answered) return; // one request per connection
            buffer->append(socket->readAll());
            // Waits for the blank line that ends the request head; a head over 64 KiB without one
            // is dropped by aborting the socket.
            if (buffer->indexOf("\r\n\r\n") < 0) {
                if (buffer->size() > 64 * 1024) socket->abort();
                return;
            }
            *answered = true;
            // Only the head before the blank line is passed on; any request body bytes are
            // ignored.
            handle(socket, buffer->left(buffer->indexOf("\r\n\r\n")));
        });
    }
}

void UpdateServer::reply(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& contentType,
                         const QByteArray& body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // disconnectFromHost lets queued data drain before closing, so the body written just above is
    // still delivered.
    socket->disconnectFromHost();
}

void UpdateServer::handle(QTcpSocket* socket, const QByteArray& requestHead)
{
    // Lines end in \r\n, so splitting on \n leaves a trailing \r, which trimmed removes from the
    // request line.
    const QList<QByteArray> lines = requestHead.split('\n');
    const QByteArray requestLine = lines.first().trimmed();
    const QList<QByteArray> parts = requestLine.split(' ');
    logLine(QString::fromLatin1(requestLine));
    // What the client accepts, so a test can see it asked for plain bodies.
    QByteArray acceptEncoding = "(none)";
    for (const QByteArray& line : lines.mid(1))
        if (line.toLower().startsWith("accept-encoding:")) acceptEncoding = line.mid(16).trimmed();
    logLine(QStringLiteral("  Accept-Encoding: ") + QString::fromLatin1(acceptEncoding));
    if (parts.size() < 2 || parts.at(0) != "GET") {
        reply(socket, 400, "Bad Request", "text/plain", "bad request\n");
        return;
    }
    const QUrl url(QString::fromLatin1(parts.at(1)));
    const QUrlQuery query(url);
    if (!url.path().endsWith(QLatin1String("server.php"))) {
        reply(socket, 404, "Not Found", "text/plain", "not found\n");
        return;
    }
    if (query.hasQueryItem(QStringLiteral("jdata"))) {
        // Writes nothing and keeps the socket open, so the client waits for an answer that never
        // comes.
        if (hasFault(StallQuery)) return;
        if (hasFault(NotJson)) {
            reply(socket, 200, "OK", "text/html", "<html><body>Service temporarily unavailable</body></html>\n");
            return;
        }
        answerQuery(socket, query.queryItemValue(QStringLiteral("jdata"), QUrl::FullyDecoded).toUtf8());
        return;
    }
    if (query.hasQueryItem(QStringLiteral("download")) && query.hasQueryItem(QStringLiteral("type"))) {
        sendPackage(socket, query.queryItemValue(QStringLiteral("download"), QUrl::FullyDecoded),
                    query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded));
        return;
    }
    reply(socket, 400, "Bad Request", "text/plain", "bad request\n");
}

void UpdateServer::answerQuery(QTcpSocket* socket, const QByteArray& jdata)
{
    const QByteArray answer = versionAnswer(jdata);
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const QByteArray close = "Connection: close\r\n\r\n";
    // The flood cap, but never shorter than the real answer, so LongQuery's declared length always
    // covers the JSON.
    const qint64 padded = qMax<qint64>(answer.size(), m_floodBytes);
    // Only the first query fault in this chain that is set applies. EndlessQuery sends no
    // Content-Length, so only the close marks the end; LongQuery declares exactly the padded
    // length it sends; GzipQuery caps the bytes before encoding.
    if (hasFault(EndlessQuery)) {
        new FloodSender(socket, head + close, answer, m_floodBytes);
    } else if (hasFault(LongQuery)) {
        new FloodSender(socket, head + "Content-Length: " + QByteArray::number(padded) + "\r\n" + close, answer,
                        padded);
    } else if (hasFault(GzipQuery)) {
        new FloodSender(socket, head + "Content-Encoding: gzip\r\n" + close, answer, m_floodBytes, true);
    } else if (hasFault(TrickleQuery)) {
        new TrickleSender(socket, head + "Content-Length: " + QByteArray::number(answer.size()) + "\r\n" + close,
                          answer, m_trickleMs);
    } else {
        reply(socket, 200, "OK", "application/json", answer);
    }
}

QByteArray UpdateServer::versionAnswer(const QByteArray& jdata) const
{
    qint64 highest = 0;
    QJsonArray software;
    // Anything but a JSON array, bad JSON included, yields an empty software list.
    for (const QJsonValue v : QJsonDocument::fromJson(jdata).array()) {
        const QJsonObject asked = v.toObject();
        const QString type = asked.value(QLatin1String("type")).toString();
        const qint64 installed = UpdateProtocol::versionNumber(asked.value(QLatin1String("version")).toString());
        const Package p = newestPackage(type);
        // highest is taken over all asked types, newer or not, and becomes general_version unless
        // m_generalVersion overrides it.
        highest = qMax(highest, p.version);
        QJsonObject o;
        o[QLatin1String("type")] = hasFault(UnsafeType, type) ? QStringLiteral("../../bin/evil")
                                   : hasFault(WrongType, type)
                                       ? (type == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"))
                                       : type;
        if (p.version > installed) {
            // 32 is the length of the hex MD5 digest that sendPackage writes before the package,
            // so size matches the download body; UnderstatedSize halves it.
            const qint64 body = QFileInfo(p.path).size() + 32;
            // Integer division by 10000, e.g. 30215 gives major 3.
            o[QLatin1String("major_version")] = QString::number(p.version / 10000);
            o[QLatin1String("sub_version")] = QString::number(p.version);
            o[QLatin1String("size")] = QString::number(hasFault(UnderstatedSize, type) ? body / 2 : body);
        } else {
            // Nothing newer: sub_version and size are zero, and a negative installed number is
            // clamped to 0 before deriving major.
            o[QLatin1String("major_version")] = QString::number(qMax<qint64>(installed, 0) / 10000);
            o[QLatin1String("sub_version")] = QStringLiteral("0");
            o[QLatin1String("size")] = QStringLiteral("0");
        }
        software.append(o);
    }
    // Drops the entry for the last asked type, so the client gets fewer entries than it asked for.
    if (hasFault(ShortAnswer) && !software.isEmpty()) software.removeLast();
    QJsonObject answer;
    answer[QLatin1String("general_version")] = m_generalVersion.isEmpty() ? QString::number(highest) : m_generalVersion;
    answer[QLatin1String("feature")] = QStringLiteral("demo update server");
    answer[QLatin1String("software")] = software;
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void UpdateServer::sendPackage(QTcpSocket* socket, const QString& version, const QString& type)
{
    const qint64 wanted = UpdateProtocol::versionNumber(version);
    // Both the type and the version string go into the path, so each must pass its check;
    // otherwise path stays empty and the request gets 404.
    const QString path = UpdateProtocol::isSafeNamePart(type) && wanted >= 0
                             ? QDir(m_folder).filePath(type + QLatin1Char('/') + version + QLatin1String(".zip"))
                             : QString();
    QFile file(path);
    if (hasFault(HttpError, type) || path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        reply(socket, 404, "Not Found", "text/plain", "no such package\n");
        return;
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    // Reading the file for the hash leaves it at its end, which is why the gzip and trickle path
    // seeks back to 0.
    md5.addData(&file);
    QByteArray digest = md5.result().toHex();
    if (hasFault(UpperDigest, type)) digest = digest.toUpper();
    if (hasFault(WrongDigest, type))
        digest = QCryptographicHash::hash("not this package", QCryptographicHash::Md5).toHex();
    const qint64 packageSize = file.size();
    const qint64 bodySize = packageSize + digest.size();
    // Declares and sends only the digest, then closes, so the package itself never arrives.
    if (hasFault(ShortLength, type)) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                      QByteArray::number(digest.size()) + "\r\nConnection: close\r\n\r\n" + digest);
        socket->disconnectFromHost();
        return;
    }
    // These paths hold digest and package in memory; with both faults set the gzip-encoded body is
    // trickled, and Content-Length is the encoded size.
    if (hasFault(Gzip, type) || hasFault(Trickle, type)) {
        file.seek(0);
        QByteArray body = digest + file.readAll();
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n";
        if (hasFault(Gzip, type)) {
            body = gzipped(body);
            head += "Content-Encoding: gzip\r\n";
        }
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (hasFault(Trickle, type)) {
            new TrickleSender(socket, head, body, m_trickleMs);
        } else {
            socket->write(head + body);
            socket->disconnectFromHost();
        }
        return;
    }

    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n";
    if (!hasFault(NoLength, type)) head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The digest rides with the head as BodySender's first pending bytes, and bodySize above
    // counts it together with the package.
    head += digest;
    const bool cut = hasFault(Truncate, type) || hasFault(Stall, type);
    // Truncate and Stall send half the package, e.g. 1000 of 2001 bytes; Truncate then closes,
    // while Stall leaves the connection open and silent. BodySender reopens the file by path and
    // is owned by the socket.
    const qint64 limit = cut ? packageSize / 2 : packageSize;
    new BodySender(socket, head, path, limit, m_rate, !hasFault(Stall, type));
}
