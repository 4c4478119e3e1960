#pragma once

#include "update/UpdateLimits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

// One package from the update server into the download folder. The body is
// a 32-digit MD5 of the package followed by the package; it is streamed to
// "product_T_V.zip.part" as it arrives (never past Content-Length or the size
// limit), checked on disk and only then renamed to "product_T_V.zip", so a
// ".zip" is always complete. "product_T_V.info" records version and length;
// it lies only beside a ".zip" or a kept ".part". Besides the stall time-out
// the whole download has a deadline that grows with its announced length.
class PackageDownload : public QObject
{
    Q_OBJECT
public:
    enum Failure {
        None,
        UnsafeName, // type or version would name a file outside the folder
        NoLength,   // no usable Content-Length
        TooLarge,   // over the size limit
        Incomplete, // body shorter (or longer) than Content-Length; the part is kept
        PartNotWritable,
        DigestMismatch,
        PackageNotWritable,
        Stalled,      // no data for the stall time-out
        NetworkError, // refused, unreachable, HTTP error, ...
        SslError,
        TooShort,          // Content-Length leaves no room for a package after the digest
        LargerThanOffered, // Content-Length over the size the version answer announced
        Encoded,           // the body came compressed (a Content-Encoding) although not asked for
        WrongType,         // the package's type is not the type of the component it is for
        TimedOut           // not complete within its deadline (a server that trickles)
    };

    struct Request {
        QUrl url;
        QString type; // as the server named it
        QString version;
        QString component; // the component's name and type in version.json
        QString componentType;
        qint64 announced = 0; // the answer's size for the package, 0 when it gave none
    };

    PackageDownload(QNetworkAccessManager* manager, const QString& downloadDir, const Request& request,
                    const UpdateLimits& limits, QObject* parent = nullptr);
    ~PackageDownload() override;

    // Sends the request; finished() follows exactly once (also for a refusal).
    void start();

    Failure failure() const { return m_failure; }
    // What exactly happened, for the log and a second line on screen.
    QString detail() const { return m_detail; }
    QString packagePath() const;
    QString partPath() const;
    QString infoPath() const;
    qint64 received() const { return m_received; }
    qint64 contentLength() const { return m_length; }

    // True for the failures of the network itself (shown as a network failure).
    static bool isNetworkFailure(Failure f)
    {
        return f == Stalled || f == NetworkError || f == SslError || f == TimedOut;
    }

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private slots:
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void onStall();
    void onDeadline();
    void onSslErrors(const QList<QSslError>& errors);

private:
    bool takeLength();
    bool refuseBeforeRequest();
    void writeInfo(qint64 length);
    void fail(Failure failure, const QString& detail);
    void complete();
    void verifyAndRename();
    QString filePath(const char* suffix) const;

    QNetworkAccessManager* m_manager;
    QString m_dir;
    QUrl m_url;
    QString m_type;
    QString m_version;
    QString m_component;
    QString m_componentType;
    qint64 m_announced;
    UpdateLimits m_limits;
    QNetworkReply* m_reply = nullptr;
    QFile m_part;
    QTimer m_stall;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    qint64 m_deadlineMs = 0;
    bool m_infoWritten = false;
    QByteArray m_digest;   // the first 32 bytes of the body
    qint64 m_length = -1;  // Content-Length, -1 until the headers came
    qint64 m_received = 0; // body bytes so far, digest included
    Failure m_failure = None;
    QString m_detail;
    bool m_done = false;
};
