#pragma once

#include <QByteArray>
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
// ".zip" is always complete. "product_T_V.info" records version and length.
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
        SslError
    };

    PackageDownload(QNetworkAccessManager* manager, const QString& downloadDir, const QUrl& url, const QString& type,
                    const QString& version, qint64 maxBytes, int stallTimeoutMs, QObject* parent = nullptr);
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
    static bool isNetworkFailure(Failure f) { return f == Stalled || f == NetworkError || f == SslError; }

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private slots:
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void onStall();
    void onSslErrors(const QList<QSslError>& errors);

private:
    bool takeLength();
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
    qint64 m_maxBytes;
    QNetworkReply* m_reply = nullptr;
    QFile m_part;
    QTimer m_stall;
    QByteArray m_digest;   // the first 32 bytes of the body
    qint64 m_length = -1;  // Content-Length, -1 until the headers came
    qint64 m_received = 0; // body bytes so far, digest included
    Failure m_failure = None;
    QString m_detail;
    bool m_done = false;
};
