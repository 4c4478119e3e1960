#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The demo update server (tools/update_server) serving packages made up for
// a test, on a port it picks itself.
class UpdateServerProcess
{
public:
    UpdateServerProcess();
    ~UpdateServerProcess();

    // Adds FOLDER/type/version.zip of size bytes; returns its content.
    QByteArray addPackage(const QString& type, const QString& version, int size);
    bool start(const QStringList& extraArgs = {});
    quint16 port() const { return m_port; }
    QString rootUrl() const;
    // Request lines the server has received so far ("GET /...").
    QStringList requests();
    // The Accept-Encoding of each request, in order ("(none)" when absent).
    QStringList acceptEncodings();

private:
    QTemporaryDir m_packages;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

// A version.json for three components (types 1, 2, 3 at 3.4.0, 2.1.0, 1.6.0).
QByteArray versionJson(const QString& rootUrl, const QString& generalVersion = "3.4.0");
