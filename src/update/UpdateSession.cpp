#include "update/UpdateSession.h"

#include "base/Logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const char* const kReadTag = "ERROR UpdateDlg::readConfig():";
const char* const kQueryTag = "ERROR UpdateDlg::onManagerAskVerFinish():";

// Without a bound Qt keeps whatever the server sends until it is read.
constexpr qint64 kQueryReadBuffer = 64 * 1024;

// The operator texts belong to the update dialog.
QString updateText(const char* text) { return QCoreApplication::translate("UpdateDlg", text); }

QString sizeText(qint64 bytes)
{
    const qint64 mib = 1024 * 1024;
    if (bytes >= mib && bytes % mib == 0) return updateText("%1 MiB").arg(bytes / mib);
    if (bytes >= 1024 && bytes % 1024 == 0) return updateText("%1 KiB").arg(bytes / 1024);
    return updateText("%1 bytes").arg(bytes);
}
} // namespace

UpdateSession::UpdateSession(const QString& workDir, const UpdateLimits& limits, QObject* parent)
    : QObject(parent), m_workDir(QDir(workDir).absolutePath()), m_limits(limits),
      m_manager(new QNetworkAccessManager(this))
{
    m_queryTimer.setSingleShot(true);
    connect(&m_queryTimer, &QTimer::timeout, this, &UpdateSession::onQueryTimeout);
    m_queryDeadline.setSingleShot(true);
    m_queryDeadline.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early: 3 s of 60
    connect(&m_queryDeadline, &QTimer::timeout, this, &UpdateSession::onQueryDeadline);
}

UpdateSession::~UpdateSession()
{
    delete m_download;
    if (m_query) {
        m_query->disconnect(this);
        m_query->abort();
    }
}

QString UpdateSession::downloadDir() const { return QDir(m_workDir).filePath(QStringLiteral("download")); }

QString UpdateSession::versionFilePath() const
{
    return QDir(m_workDir).filePath(QLatin1String(VersionFile::fileName()));
}

void UpdateSession::setFailure(const QString& text, const QString& detail)
{
    m_failureText = text;
    m_failureDetail = detail;
}

UpdateSession::Preparation UpdateSession::prepare()
{
    const VersionFile::Status status = m_versionFile.read(versionFilePath(), kReadTag);
    m_records = m_versionFile.software();
    if (!QDir(downloadDir()).exists() && !QDir(m_workDir).mkpath(QStringLiteral("download"))) {
        setFailure(
            updateText("The folder \"download\" cannot be created in %1; check that the working folder is writable.")
                .arg(QDir::toNativeSeparators(m_workDir)),
            QString());
        return NoDownloadFolder;
    }
    switch (status) {
    case VersionFile::Ok: break;
    case VersionFile::NoRootUrl:
        setFailure(updateText("version.json names no update server (root_url); add it and open this dialog again."),
                   m_versionFile.problem());
        return NoRootUrl;
    default:
        setFailure(updateText("version.json in %1 cannot be read (%2); the installed versions are unknown.")
                       .arg(QDir::toNativeSeparators(m_workDir), m_versionFile.problem()),
                   m_versionFile.problem());
        return VersionFileUnreadable;
    }
    if (m_versionFile.rootUrl().isEmpty()) {
        setFailure(updateText("No update server is set: root_url in version.json is empty."), QString());
        return NoServer;
    }
    return Ready;
}

void UpdateSession::check()
{
    m_answer = UpdateProtocol::Answer();
    m_pending.clear();
    const QUrl url = UpdateProtocol::versionQueryUrl(m_versionFile.rootUrl(), m_records);
    qDebug() << "url: " << url.toString();
    if (m_query) {
        m_query->disconnect(this);
        m_query->abort();
        m_query->deleteLater();
    }
    m_queryLimit = NoLimit;
    m_queryLimitDetail.clear();
    m_answerBody.clear();
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    m_query = m_manager->get(request);
    m_query->setReadBufferSize(kQueryReadBuffer);
    connect(m_query, &QNetworkReply::metaDataChanged, this, &UpdateSession::onQueryMetaData);
    connect(m_query, &QNetworkReply::readyRead, this, &UpdateSession::onQueryReadyRead);
    connect(m_query, &QNetworkReply::finished, this, &UpdateSession::onQueryFinished);
    m_queryClock.start();
    m_queryTimer.start(m_limits.queryTimeoutMs);
    m_queryDeadline.start(m_limits.queryDeadlineMs);
}

void UpdateSession::stopQuery(QueryLimit limit, const QString& detail)
{
    if (!m_query || m_queryLimit != NoLimit) return;
    m_queryLimit = limit;
    m_queryLimitDetail = detail;
    if (m_query->isRunning()) m_query->abort(); // finishes the reply, which reports
}

void UpdateSession::onQueryMetaData()
{
    if (!m_query || m_queryLimit != NoLimit) return;
    const QByteArray encoding = m_query->rawHeader("Content-Encoding");
    if (!UpdateProtocol::isPlainEncoding(encoding)) {
        stopQuery(EncodingRefused, updateText("Content-Encoding \"%1\"").arg(QString::fromLatin1(encoding.trimmed())));
        return;
    }
    bool ok = false;
    const qint64 length = m_query->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && length > m_limits.maxAnswerBytes) stopQuery(SizeLimit, updateText("Content-Length %1").arg(length));
}

bool UpdateSession::takeAnswerBytes()
{
    if (!m_query || m_queryLimit != NoLimit) return false;
    // One byte past the limit tells enough; the rest stays unread.
    m_answerBody += m_query->read(m_limits.maxAnswerBytes + 1 - m_answerBody.size());
    if (m_answerBody.size() <= m_limits.maxAnswerBytes) return true;
    stopQuery(SizeLimit, updateText("more than %1 bytes arrived").arg(m_limits.maxAnswerBytes));
    return false;
}

void UpdateSession::onQueryReadyRead()
{
    m_queryTimer.start(); // data came: the idle time-out starts again, the deadline does not
    takeAnswerBytes();
}

void UpdateSession::onQueryTimeout()
{
    stopQuery(IdleLimit, updateText("no answer within %1 s").arg(m_limits.queryTimeoutMs / 1000.0));
}

void UpdateSession::onQueryDeadline()
{
    if (!m_query) return;
    stopQuery(DeadlineLimit, updateText("%1 bytes of the answer arrived in %2 s")
                                 .arg(m_answerBody.size() + m_query->bytesAvailable())
                                 .arg(m_queryClock.elapsed() / 1000.0));
}

void UpdateSession::onQueryFinished()
{
    m_queryTimer.stop();
    m_queryDeadline.stop();
    QNetworkReply* reply = m_query;
    if (!reply) return;
    if (reply->error() == QNetworkReply::NoError) takeAnswerBytes(); // what is left
    m_query = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_queryLimit != NoLimit || reply->error() != QNetworkReply::NoError || status != 200) {
        QString text;
        QString detail = m_versionFile.rootUrl();
        QString logged = m_queryLimitDetail;
        switch (m_queryLimit) {
        case DeadlineLimit:
            text = updateText("The update server's answer did not arrive within %1 s: the server or the network is "
                              "too slow. Try again later; if this persists, check the network and root_url in "
                              "version.json.")
                       .arg(m_limits.queryDeadlineMs / 1000.0);
            detail = QStringLiteral("%1: %2").arg(detail, m_queryLimitDetail);
            break;
        case SizeLimit:
            text = updateText("The update server's answer was refused: it is longer than %1, far more than a version "
                              "answer needs. Check that root_url in version.json names the update server.")
                       .arg(sizeText(m_limits.maxAnswerBytes));
            detail = QStringLiteral("%1: %2").arg(detail, m_queryLimitDetail);
            break;
        case EncodingRefused:
            text = updateText("The update server's answer was refused: it came compressed although the console asks "
                              "for plain answers. The update server must answer uncompressed; check root_url in "
                              "version.json.");
            detail = QStringLiteral("%1: %2").arg(detail, m_queryLimitDetail);
            break;
        case IdleLimit:
        case NoLimit:
            if (m_queryLimit == NoLimit)
                logged =
                    reply->error() != QNetworkReply::NoError ? reply->errorString() : updateText("HTTP %1").arg(status);
            text =
                updateText("The update server cannot be reached (%1). Check the network and root_url in version.json.")
                    .arg(logged);
            break;
        }
        setFailure(text, detail);
        PW_LOG(LOG_ERROR, kQueryTag, "%s: %s", reply->url().toString().toUtf8().constData(),
               logged.toUtf8().constData());
        emit checked(QueryFailed);
        return;
    }

    m_answer = UpdateProtocol::parseAnswer(m_answerBody, m_versionFile.generalVersion(), m_records.size());
    for (int i = 0; i < m_records.size(); ++i)
        m_records[i].newVersion = i < m_answer.newVersions.size() ? m_answer.newVersions.at(i) : QString();
    if (m_answer.ignoredElements > 0)
        PW_LOG(LOG_ERROR, kQueryTag, "The answer lists %d component(s) more than were asked for; they are ignored.",
               m_answer.ignoredElements);
    switch (m_answer.kind) {
    case UpdateProtocol::Answer::SameVersion:
    case UpdateProtocol::Answer::NoUpdate: emit checked(NoUpdate); return;
    case UpdateProtocol::Answer::Offered:
        m_pending = m_answer.offers;
        emit checked(Offered);
        return;
    default: break;
    }
    const char* what = m_answer.kind == UpdateProtocol::Answer::NotJson ? "the answer is not a JSON object"
                       : m_answer.kind == UpdateProtocol::Answer::EmptySoftware
                           ? "the answer lists no software"
                           : "a software entry of the answer is not an object";
    setFailure(updateText("The update server's answer is not understood; try again later or check root_url in "
                          "version.json."),
               QString::fromLatin1(what));
    PW_LOG(LOG_ERROR, kQueryTag, "%s: %s.", reply->url().toString().toUtf8().constData(), what);
    emit checked(AnswerNotUnderstood);
}

QString UpdateSession::packageFailureText(PackageDownload::Failure failure)
{
    switch (failure) {
    case PackageDownload::None: return QString();
    case PackageDownload::UnsafeName:
        return updateText(
            "The download was refused: the update server sent a package name that is not a safe file name.");
    case PackageDownload::NoLength: return updateText("Download failed.");
    case PackageDownload::TooLarge:
        return updateText("The download was stopped: the package is larger than the size limit.");
    case PackageDownload::Incomplete: return updateText("Download the part of file.");
    case PackageDownload::PartNotWritable: return updateText("It is failed to save to file.");
    case PackageDownload::DigestMismatch: return updateText("MD5 is error.");
    case PackageDownload::PackageNotWritable: return updateText("save file failed");
    case PackageDownload::TooShort:
        return updateText("The download failed: the update server announced a package too short to hold anything. "
                          "Try again later; if it happens again, tell the update server's administrator.");
    case PackageDownload::LargerThanOffered:
        return updateText("The download was refused: the package is larger than the update server announced. Try "
                          "again later; if it happens again, tell the update server's administrator.");
    case PackageDownload::Encoded:
        return updateText("The download was refused: the update server sent the package compressed, which the "
                          "console does not accept. The update server must send packages as they are.");
    case PackageDownload::WrongType:
        return updateText("The download was refused: the update server offered a package of another kind than the "
                          "component it was asked about. Tell the update server's administrator.");
    case PackageDownload::TimedOut:
        return updateText("The download was stopped: the package did not arrive within its time limit, the update "
                          "server sends too slowly. Try again later or from a faster network.");
    case PackageDownload::Stalled:
    case PackageDownload::NetworkError:
    case PackageDownload::SslError: return updateText("Download failed.please check network configuration");
    }
    return QString();
}

void UpdateSession::downloadAll()
{
    m_index = 0;
    m_count = m_pending.size();
    m_anyIncomplete = false;
    m_packages.clear();
    m_lastFailure = PackageDownload::None;
    setFailure(QString(), QString());
    downloadNext();
}

void UpdateSession::downloadNext()
{
    if (m_pending.isEmpty()) {
        if (m_anyIncomplete) {
            setFailure(updateText("Some packages arrived incomplete; nothing was installed. Try the update again."),
                       m_failureDetail);
            finish(SomeIncomplete);
            return;
        }
        QString error;
        if (!m_versionFile.writeBack(versionFilePath(), m_records, &error)) {
            setFailure(updateText("The packages are downloaded, but version.json cannot be written (%1).").arg(error),
                       versionFilePath());
            PW_LOG(LOG_ERROR, "ERROR UpdateDlg::writeConfig():", "Write config file(%s) error: %s.",
                   VersionFile::fileName(), error.toUtf8().constData());
            finish(VersionNotWritten);
            return;
        }
        finish(Complete);
        return;
    }
    const UpdateProtocol::Offer offer = m_pending.takeFirst();
    PackageDownload::Request request;
    request.url = UpdateProtocol::downloadUrl(m_versionFile.rootUrl(), offer.version, offer.type);
    request.type = offer.type;
    request.version = offer.version;
    if (offer.record >= 0 && offer.record < m_records.size()) {
        request.component = m_records.at(offer.record).name;
        request.componentType = m_records.at(offer.record).type;
    }
    request.announced = offer.size;
    m_download = new PackageDownload(m_manager, downloadDir(), request, m_limits, this);
    connect(m_download, &PackageDownload::progress, this, &UpdateSession::packageProgress);
    connect(m_download, &PackageDownload::finished, this, &UpdateSession::onPackageFinished);
    emit packageStarted(m_index, m_count, offer.type, offer.version);
    ++m_index;
    m_download->start();
}

void UpdateSession::onPackageFinished()
{
    PackageDownload* done = m_download;
    m_download = nullptr;
    if (!done) return;
    done->deleteLater();
    const PackageDownload::Failure failure = done->failure();
    m_lastFailure = failure;
    if (failure == PackageDownload::None) {
        m_packages << done->packagePath();
    } else {
        setFailure(packageFailureText(failure), done->detail());
    }
    emit packageFinished(failure);
    if (failure == PackageDownload::Incomplete) {
        // Like the server's other packages, the next one is still fetched;
        // the installation waits until every package is whole.
        m_anyIncomplete = true;
    } else if (failure != PackageDownload::None) {
        m_pending.clear();
        finish(Stopped);
        return;
    }
    downloadNext();
}

void UpdateSession::finish(Outcome outcome) { emit downloadsFinished(outcome); }
