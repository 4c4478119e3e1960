/*
 * Downloads one update package: start checks the names, writes a lengthless .info, opens the part
 * file and issues the GET. onMetaData and onReadyRead take Content-Length once, split the first 32
 * body bytes off as the digest and append the rest to the part file, while a stall timer restarted
 * on each chunk fails the download when data stops. fail records a failure and, while the reply
 * runs, aborts it so onReplyFinished leads to completion. Every path ends in complete, guarded by
 * m_done, which flushes and closes the part, verifies and renames on success, releases the reply
 * and emits finished.
 */
#include "update/PackageDownload.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "update/UpdateProtocol.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>

namespace {
// Prefix of every log line written here.
const char* const kTag = "ERROR UpdateDlg::download():";
// Length of the hex MD5 digest that opens the body.
constexpr int kDigestLength = 32;
// 1 MiB read buffer for the reply.
constexpr qint64 kReadBuffer = 1 << 20;

// The operator texts belong to the update dialog.
QString updateText(const char* text) { return QCoreApplication::translate("UpdateDlg", text); }
} // namespace

// The manager is used, not owned; it must outlive the download.
PackageDownload::PackageDownload(QNetworkAccessManager* manager, const QString& downloadDir, const QUrl& url,
                                 const QString& type, const QString& version, qint64 maxBytes, int stallTimeoutMs,
                                 QObject* parent)
    : QObject(parent), m_manager(manager), m_dir(downloadDir), m_url(url), m_type(type), m_version(version),
      m_maxBytes(maxBytes)
{
    // Single-shot and restarted on every chunk, so it measures silence, not the total time.
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallTimeoutMs);
    connect(&m_stall, &QTimer::timeout, this, &PackageDownload::onStall);
}

PackageDownload::~PackageDownload()
{
    // Destroyed mid-download, the reply is disconnected before the abort so its finished signal
    // never reaches this object, and finished() is not emitted.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString PackageDownload::filePath(const char* suffix) const
{
    // All three files share the package base name inside the download folder and differ only by
    // suffix.
    return QDir(m_dir).filePath(UpdateProtocol::packageBaseName(m_type, m_version) + QLatin1String(suffix));
}

QString PackageDownload::packagePath() const { return filePath(".zip"); }

QString PackageDownload::partPath() const { return filePath(".zip.part"); }

QString PackageDownload::infoPath() const { return filePath(".info"); }

void PackageDownload::start()
{
    // The server's texts become file names: anything that could leave the
    // folder (separators, "..") is refused before a file is touched.
    if (!UpdateProtocol::isSafeNamePart(m_type) || !UpdateProtocol::isSafeNamePart(m_version)) {
        m_failure = UnsafeName;
        m_detail = updateText("The server named a package with type \"%1\" and version \"%2\"; only letters, digits, "
                              "\".\", \"_\" and \"-\" are accepted in package names.")
                       .arg(m_type, m_version);
        PW_LOG(LOG_ERROR, kTag, "Refused package name: type \"%s\", version \"%s\".", m_type.toUtf8().constData(),
               m_version.toUtf8().constData());
        // Queued, so finished() arrives after start() returns, as it does for a real download.
        QMetaObject::invokeMethod(this, &PackageDownload::complete, Qt::QueuedConnection);
        return;
    }
    // The record is written before any data, without a length (-1 leaves the key out).
    writeInfo(-1);
    // A part left from an earlier run is removed before this one is written.
    QFile::remove(partPath());
    m_part.setFileName(partPath());
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_failure = PartNotWritable;
        m_detail = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partPath()), m_part.errorString());
        QMetaObject::invokeMethod(this, &PackageDownload::complete, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_url);
    // The reply is owned here and released in complete() or the destructor.
    m_reply = m_manager->get(request);
    // Without a bound the network thread queues the whole body in memory
    // whenever it outpaces the disk.
    m_reply->setReadBufferSize(kReadBuffer);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PackageDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &PackageDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &PackageDownload::onReplyFinished);
    connect(m_reply, &QNetworkReply::sslErrors, this, &PackageDownload::onSslErrors);
    // The timer also covers the wait for the first bytes.
    m_stall.start();
}

void PackageDownload::writeInfo(qint64 length)
{
    QJsonObject info;
    info[QLatin1String("version")] = m_version;
    // JSON numbers are doubles, so the length is stored as one.
    if (length >= 0) info[QLatin1String("length")] = double(length);
    // A missing record only loses information for the installer's log.
    writeFileAtomically(infoPath(), QJsonDocument(info).toJson(QJsonDocument::Compact));
}

bool PackageDownload::takeLength()
{
    // Once the length is known every later call passes.
    if (m_length >= 0) return true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no status yet. A non-200 answer leaves m_length at -1, so onReadyRead
    // discards its body.
    if (status != 0 && status != 200) return true; // reported when the reply finishes
    bool ok = false;
    const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // The body must exceed the 32-byte digest: 32 is refused, 33 leaves a one-byte package.
    if (!ok || length <= kDigestLength) {
        fail(NoLength, updateText("The server did not say how long the package is (no usable Content-Length)."));
        return false;
    }
    // The limit is compared with the whole body, digest included.
    if (length > m_maxBytes) {
        fail(TooLarge, updateText("The package has %1 bytes; the limit is %2 bytes (update.max_package_mb in "
                                  "pitchwright_conf.json).")
                           .arg(length)
                           .arg(m_maxBytes));
        return false;
    }
    m_length = length;
    writeInfo(length);
    return true;
}

void PackageDownload::onMetaData()
{
    // Headers seen after completion are ignored.
    if (!m_done) takeLength();
}

void PackageDownload::onReadyRead()
{
    // m_reply is null once complete() ran.
    if (m_done || !m_reply) return;
    m_stall.start();
    // A false result means fail() has already been called.
    if (!takeLength()) return;
    if (m_length < 0) {
        m_reply->readAll(); // an error page; the status is reported at the end
        return;
    }
    QByteArray data = m_reply->readAll();
    // Checked before counting: 100 announced, 90 received and a 20-byte chunk gives 110 and fails.
    if (m_received + data.size() > m_length) {
        fail(Incomplete, updateText("The server sent more than the %1 bytes it announced.").arg(m_length));
        return;
    }
    m_received += data.size();
    // Example: a first chunk of 50 bytes puts 32 into the digest and writes 18; a 10-byte first
    // chunk goes wholly into the digest and nothing is written.
    if (m_digest.size() < kDigestLength) {
        const int take = qMin(kDigestLength - m_digest.size(), data.size());
        m_digest += data.left(take);
        data.remove(0, take);
    }
    // A short write fails the download, and fail() aborts the reply.
    if (!data.isEmpty() && m_part.write(data) != data.size()) {
        fail(PartNotWritable, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partPath()), m_part.errorString()));
    }
}

void PackageDownload::onStall()
{
    // The interval is in milliseconds: 30000 is reported as 30 s.
    fail(Stalled, updateText("The server sent no data for %1 s.").arg(m_stall.interval() / 1000.0));
}

void PackageDownload::onSslErrors(const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& e : errors) texts << e.errorString();
    // No SSL error is ignored, so the reply then ends with an error as well.
    fail(SslError, texts.join(QLatin1String("; ")));
}

void PackageDownload::fail(Failure failure, const QString& detail)
{
    // After completion later failures are dropped, so failure and detail stay as reported.
    if (m_done) return;
    m_failure = failure;
    m_detail = detail;
    // Without a running reply (never sent or already finished) completion happens directly.
    if (m_reply && m_reply->isRunning()) {
        m_reply->abort(); // finishes the reply, which completes this download
        return;
    }
    complete();
}

void PackageDownload::onReplyFinished()
{
    if (m_done) return;
    m_stall.stop();
    // Bytes still unread when the reply finishes are taken here.
    if (m_failure == None) {
        onReadyRead();
    }
    if (m_failure == None) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A cut is only judged against a known, positive length.
        const bool cut = m_length > 0 && m_received < m_length;
        if (cut) {
            // The connection ended early: the Part's "part of file" case.
            m_failure = Incomplete;
        } else if (m_reply->error() != QNetworkReply::NoError) {
            m_failure = NetworkError;
            m_detail = m_reply->errorString();
        } else if (status != 200) {
            m_failure = NetworkError;
            m_detail = updateText("The server answered HTTP %1 %2.")
                           .arg(status)
                           .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        } else if (m_received != m_length) {
            m_failure = Incomplete;
        }
        // One detail text serves both a cut connection and a final count mismatch.
        if (m_failure == Incomplete)
            m_detail = updateText("%1 of %2 bytes arrived; what came is kept in %3.")
                           .arg(m_received)
                           .arg(m_length)
                           .arg(QDir::toNativeSeparators(partPath()));
    }
    complete();
}

void PackageDownload::complete()
{
    if (m_done) return;
    m_stall.stop();
    // A flush error is recorded only when nothing failed earlier.
    if (m_part.isOpen() && !m_part.flush() && m_failure == None) {
        m_failure = PartNotWritable;
        m_detail = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partPath()), m_part.errorString());
    }
    // The size is read before the close; on failure only an empty part is deleted.
    const bool empty = m_part.isOpen() && m_part.size() == 0;
    m_part.close();
    if (m_failure == None) verifyAndRename();
    else if (empty) QFile::remove(partPath()); // only what arrived is kept

    // Set before the signal so calls made while handling finished() return at once.
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        // deleteLater, since this can run inside one of the reply's own signals.
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_failure != None)
        PW_LOG(LOG_ERROR, kTag, "%s: failure %d: %s", m_url.toString().toUtf8().constData(), int(m_failure),
               m_detail.toUtf8().constData());
    emit finished();
}

void PackageDownload::verifyAndRename()
{
    QFile part(partPath());
    QCryptographicHash md5(QCryptographicHash::Md5);
    // The digest is computed from the part on disk, which holds the body after the first 32 bytes.
    if (!part.open(QIODevice::ReadOnly) || !md5.addData(&part)) {
        m_failure = PartNotWritable;
        m_detail = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partPath()), part.errorString());
        return;
    }
    part.close();
    // The computed digest is lowercase hex and the sent one is lowered, so the server's letter
    // case does not matter.
    const QByteArray computed = md5.result().toHex();
    if (m_digest.toLower() != computed) {
        m_failure = DigestMismatch;
        m_detail = updateText("The package does not match the checksum the server sent; it is kept in %1.")
                       .arg(QDir::toNativeSeparators(partPath()));
        PW_LOG(LOG_ERROR, kTag, "%s: sent digest %s, computed %s.", m_url.toString().toUtf8().constData(),
               m_digest.toHex().constData(), computed.constData());
        return;
    }
    // The package only takes its final name once it is whole and verified.
    QFile::remove(packagePath());
    // If the rename fails the verified part stays under its .part name.
    if (!part.rename(packagePath())) {
        m_failure = PackageNotWritable;
        m_detail = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(packagePath()), part.errorString());
    }
}
