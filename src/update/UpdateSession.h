#pragma once

#include "update/PackageDownload.h"
#include "update/UpdateProtocol.h"
#include "update/VersionFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

struct UpdateLimits {
    qint64 maxPackageBytes = 1024LL * 1024 * 1024;
    int stallTimeoutMs = 15000; // no data for this long: the server stopped answering
    int queryTimeoutMs = 15000;
};

// One check-and-download run over the installation in a working folder: reads
// "version.json", asks the update server, downloads the offered packages one
// after the other into "download" and records the new versions in
// "version.json". Shared by the update dialog and `pwctl update`.
class UpdateSession : public QObject
{
    Q_OBJECT
public:
    enum Preparation {
        Ready,
        NoDownloadFolder, // "download" is missing and cannot be created
        VersionFileUnreadable,
        NoRootUrl, // root_url missing or not a text
        NoServer   // root_url is empty: no update server is set
    };
    enum CheckResult {
        NoUpdate,
        Offered,
        QueryFailed,        // unreachable, timed out, HTTP error
        AnswerNotUnderstood // not JSON, no software list, wrongly shaped
    };
    enum Outcome {
        Complete,         // every package verified, "version.json" written
        SomeIncomplete,   // the server cut at least one package short
        Stopped,          // a download failed; nothing more was fetched
        VersionNotWritten // every package is there but "version.json" could not be written
    };

    explicit UpdateSession(const QString& workDir, const UpdateLimits& limits = UpdateLimits(),
                           QObject* parent = nullptr);
    ~UpdateSession() override;

    // Reads "version.json" (log tag "ERROR UpdateDlg::readConfig():") and
    // makes sure "download" exists.
    Preparation prepare();
    // Sends the version query; checked() follows.
    void check();
    // Downloads every offered package in the server's order; downloadsFinished() follows.
    void downloadAll();

    const VersionFile& versionFile() const { return m_versionFile; }
    const QList<SoftwareRecord>& records() const { return m_records; }
    const UpdateProtocol::Answer& answer() const { return m_answer; }
    QString workDir() const { return m_workDir; }
    QString downloadDir() const;
    QString versionFilePath() const;
    // Paths of the packages verified in this run.
    const QStringList& packages() const { return m_packages; }
    // The last failure: what happened (the operator's text) and the particulars.
    QString failureText() const { return m_failureText; }
    QString failureDetail() const { return m_failureDetail; }
    PackageDownload::Failure lastPackageFailure() const { return m_lastFailure; }

    // The operator's text for a package failure (translated in "UpdateDlg").
    static QString packageFailureText(PackageDownload::Failure failure);

signals:
    void checked(int result);
    void packageStarted(int index, int count, const QString& type, const QString& version);
    void packageProgress(qint64 received, qint64 total);
    // Each package's end; failure is a PackageDownload::Failure.
    void packageFinished(int failure);
    void downloadsFinished(int outcome);

private slots:
    void onQueryFinished();
    void onQueryTimeout();
    void onPackageFinished();

private:
    void downloadNext();
    void finish(Outcome outcome);
    void setFailure(const QString& text, const QString& detail);

    QString m_workDir;
    UpdateLimits m_limits;
    QNetworkAccessManager* m_manager;
    VersionFile m_versionFile;
    QList<SoftwareRecord> m_records;
    UpdateProtocol::Answer m_answer;
    QPointer<QNetworkReply> m_query;
    QTimer m_queryTimer;
    bool m_queryTimedOut = false;
    QList<UpdateProtocol::Offer> m_pending;
    PackageDownload* m_download = nullptr;
    int m_index = 0;
    int m_count = 0;
    bool m_anyIncomplete = false;
    QStringList m_packages;
    QString m_failureText;
    QString m_failureDetail;
    PackageDownload::Failure m_lastFailure = PackageDownload::None;
};
