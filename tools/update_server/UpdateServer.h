#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A small HTTP server that speaks the update protocol: the version query
// "server.php?jdata=[...]" is answered from the packages in a folder
// (FOLDER/TYPE/x.y.z.zip, the highest version of a type is offered when it
// is newer than the installed one), and "server.php?download=V&type=T" sends
// the 32-digit MD5 of the package followed by the package.
class UpdateServer : public QObject
{
    Q_OBJECT
public:
    // Misbehaviour on request, to test the console against a bad server.
    enum Fault {
        UpperDigest, // the digest in upper case (still correct)
        WrongDigest, // a digest of something else
        Truncate,    // half the body, then the connection closes
        Stall,       // half the body, then silence
        NoLength,    // no Content-Length
        UnsafeType,  // the answer names the package type "../../bin/evil"
        HttpError,   // downloads answer 404
        StallQuery,  // the version query is never answered
        NotJson,     // the version query gets an HTML page
        ShortAnswer  // the answer leaves out the last component asked about
    };
    static bool faultFromName(const QString& name, Fault* fault);

    explicit UpdateServer(const QString& folder, QObject* parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    // Empty: the highest package version, as an integer text.
    void setGeneralVersion(const QString& text) { m_generalVersion = text; }
    // A fault for every type (empty type) or for one type only.
    void addFault(Fault fault, const QString& type) { m_faults.insert(qMakePair(int(fault), type)); }
    // Bytes per second for package bodies; 0 sends as fast as possible.
    void setRate(qint64 bytesPerSecond) { m_rate = bytesPerSecond; }

private slots:
    void onNewConnection();

private:
    struct Package {
        QString path;
        qint64 version = -1;
    };
    bool hasFault(Fault fault, const QString& type = QString()) const;
    Package newestPackage(const QString& type) const;
    void handle(QTcpSocket* socket, const QByteArray& requestLine);
    QByteArray versionAnswer(const QByteArray& jdata) const;
    void sendPackage(QTcpSocket* socket, const QString& version, const QString& type);
    static void reply(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& contentType,
                      const QByteArray& body);

    QString m_folder;
    QTcpServer m_server;
    QString m_generalVersion;
    QSet<QPair<int, QString>> m_faults;
    qint64 m_rate = 0;
};
