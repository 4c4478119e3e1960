/*
 * Runs one update: prepare() reads version.json and makes sure the download folder exists, check()
 * sends the version query and reports through checked(), and downloadAll() fetches the pending
 * offers one at a time. Each PackageDownload's finished signal starts the next, and at the end the
 * new versions are written back and downloadsFinished() is emitted. The calls depend on that
 * order: check() uses the root URL and records from prepare(), and downloadAll() uses m_pending,
 * which is filled only when the answer was Offered. Failures are stored as an operator text plus a
 * detail through setFailure, so a caller reads them after the signal.
 */
#include "update/UpdateSession.h"

#include "base/Logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Both the log tags and the translation context name the update dialog, so the dialog and the
// command line log and translate the same way.
const char* const kReadTag = "ERROR UpdateDlg::readConfig():";
const char* const kQueryTag = "ERROR UpdateDlg::onManagerAskVerFinish():";

// The operator texts belong to the update dialog.
QString updateText(const char* text) { return QCoreApplication::translate("UpdateDlg", text); }
} // namespace

// The working folder is made absolute so later download and version paths do not depend on the
// current directory; the manager is a child of the session and is deleted with it.
UpdateSession::UpdateSession(const QString& workDir, const UpdateLimits& limits, QObject* parent)
    : QObject(parent), m_workDir(QDir(workDir).absolutePath()), m_limits(limits),
      m_manager(new QNetworkAccessManager(this))
{
    // Single-shot: one expiry aborts the query, and each readyRead restarts the timer with the
    // interval last set.
    m_queryTimer.setSingleShot(true);
    connect(&m_queryTimer, &QTimer::timeout, this, &UpdateSession::onQueryTimeout);
}

UpdateSession::~UpdateSession()
{
    // m_download is owned by the session while a download runs; m_query is a QPointer and is null
    // once the reply is gone.
    delete m_download;
    if (m_query) m_query->abort();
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
    // The records are taken even when the read fails, so they are empty unless the file held an
    // object.
    const VersionFile::Status status = m_versionFile.read(versionFilePath(), kReadTag);
    m_records = m_versionFile.software();
    // The folder is checked before the read status, so an uncreatable download folder is reported
    // even when version.json is broken too.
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
    // Covers CannotOpen, ReadFailed, SyntaxError and NotObject.
    default:
        setFailure(updateText("version.json in %1 cannot be read (%2); the installed versions are unknown.")
                       .arg(QDir::toNativeSeparators(m_workDir), m_versionFile.problem()),
                   m_versionFile.problem());
        return VersionFileUnreadable;
    }
    // read() returns Ok with an empty root URL when root_url is an empty or blank text, since it
    // is trimmed.
    if (m_versionFile.rootUrl().isEmpty()) {
        setFailure(updateText("No update server is set: root_url in version.json is empty."), QString());
        return NoServer;
    }
    return Ready;
}

void UpdateSession::check()
{
    // Cleared first so a failed check leaves no stale offers for downloadAll().
    m_answer = UpdateProtocol::Answer();
    m_pending.clear();
    const QUrl url = UpdateProtocol::versionQueryUrl(m_versionFile.rootUrl(), m_records);
    qDebug() << "url: " << url.toString();
    if (m_query) m_query->abort();
    m_queryTimedOut = false;
    m_query = m_manager->get(QNetworkRequest(url));
    connect(m_query, &QNetworkReply::finished, this, &UpdateSession::onQueryFinished);
    // Restarting on every chunk makes the timeout measure silence, not the length of the whole
    // query.
    connect(m_query, &QNetworkReply::readyRead, &m_queryTimer, [this] { m_queryTimer.start(); });
    m_queryTimer.start(m_limits.queryTimeoutMs);
}

void UpdateSession::onQueryTimeout()
{
    if (!m_query) return;
    // Set before abort() so onQueryFinished reports a timeout rather than the cancellation error.
    m_queryTimedOut = true;
    m_query->abort();
}

void UpdateSession::onQueryFinished()
{
    m_queryTimer.stop();
    // Taking and clearing m_query first makes any later call for the same reply return early;
    // deleteLater is used because this runs inside the reply's own signal.
    QNetworkReply* reply = m_query;
    m_query = nullptr;
    if (!reply) return;
    reply->deleteLater();
    // A missing HTTP status reads as 0, and any status other than 200, redirects included, counts
    // as a failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_queryTimedOut || reply->error() != QNetworkReply::NoError || status != 200) {
        QString detail;
        // For example 15000 ms shows as "15 s".
        if (m_queryTimedOut) detail = updateText("no answer within %1 s").arg(m_limits.queryTimeoutMs / 1000.0);
        else if (reply->error() != QNetworkReply::NoError) detail = reply->errorString();
        else detail = updateText("HTTP %1").arg(status);
        setFailure(
            updateText("The update server cannot be reached (%1). Check the network and root_url in version.json.")
                .arg(detail),
            m_versionFile.rootUrl());
        PW_LOG(LOG_ERROR, kQueryTag, "%s: %s", reply->url().toString().toUtf8().constData(),
               detail.toUtf8().constData());
        emit checked(QueryFailed);
        return;
    }

    m_answer = UpdateProtocol::parseAnswer(reply->readAll(), m_versionFile.generalVersion(), m_records.size());
    // Copied by index; a SameVersion answer fills no newVersions, so every record's newVersion is
    // then empty.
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
    // The kinds left here are NotJson, EmptySoftware and FormatError.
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

// Static so callers can also turn lastPackageFailure() into text; the three network-side failures
// share one message, and the final return covers values outside the enum.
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
    case PackageDownload::Stalled:
    case PackageDownload::NetworkError:
    case PackageDownload::SslError: return updateText("Download failed.please check network configuration");
    }
    return QString();
}

void UpdateSession::downloadAll()
{
    // m_count is fixed at the start so packageStarted can report "index of count" while m_pending
    // shrinks.
    m_index = 0;
    m_count = m_pending.size();
    m_anyIncomplete = false;
    m_packages.clear();
    m_lastFailure = PackageDownload::None;
    // A run that succeeds therefore leaves no failure text from an earlier run.
    setFailure(QString(), QString());
    downloadNext();
}

void UpdateSession::downloadNext()
{
    if (m_pending.isEmpty()) {
        if (m_anyIncomplete) {
            // Keeps the detail of the last failing package.
            setFailure(updateText("Some packages arrived incomplete; nothing was installed. Try the update again."),
                       m_failureDetail);
            finish(SomeIncomplete);
            return;
        }
        QString error;
        // version.json is written only after every package arrived whole; records whose answer was
        // "0" get new_ver "0" too.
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
    // takeFirst keeps the server's order.
    const UpdateProtocol::Offer offer = m_pending.takeFirst();
    // Owned through m_download until onPackageFinished hands it to deleteLater.
    m_download = new PackageDownload(
        m_manager, downloadDir(), UpdateProtocol::downloadUrl(m_versionFile.rootUrl(), offer.version, offer.type),
        offer.type, offer.version, m_limits.maxPackageBytes, m_limits.stallTimeoutMs, this);
    connect(m_download, &PackageDownload::progress, this, &UpdateSession::packageProgress);
    connect(m_download, &PackageDownload::finished, this, &UpdateSession::onPackageFinished);
    // The index is zero-based: the first of three packages reports (0, 3).
    emit packageStarted(m_index, m_count, offer.type, offer.version);
    ++m_index;
    m_download->start();
}

void UpdateSession::onPackageFinished()
{
    // The same take-and-clear pattern as for the query reply.
    PackageDownload* done = m_download;
    m_download = nullptr;
    if (!done) return;
    done->deleteLater();
    const PackageDownload::Failure failure = done->failure();
    // Holds the last package's result, None included.
    m_lastFailure = failure;
    if (failure == PackageDownload::None) {
        m_packages << done->packagePath();
    } else {
        // Each failing package overwrites the text, so the last failure is the one reported.
        setFailure(packageFailureText(failure), done->detail());
    }
    emit packageFinished(failure);
    if (failure == PackageDownload::Incomplete) {
        // Like the server's other packages, the next one is still fetched;
        // the installation waits until every package is whole.
        m_anyIncomplete = true;
    } else if (failure != PackageDownload::None) {
        // Nothing more is fetched and version.json is not written; packages verified so far stay
        // listed in m_packages.
        m_pending.clear();
        finish(Stopped);
        return;
    }
    downloadNext();
}

void UpdateSession::finish(Outcome outcome) { emit downloadsFinished(outcome); }
