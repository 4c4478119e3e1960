#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// tools/radio_sim on a pseudo-terminal, reached as <dir>/ttyRADIO<port>.
class RadioSimProcess
{
public:
    RadioSimProcess(const QString& dir, int portNumber, const QStringList& extraArgs = {});
    ~RadioSimProcess();

    // Starts the simulator and waits until the device link exists.
    bool start();
    // Ends it the way an unplugged cable ends the device.
    void stop();

    // Device pattern that maps the port number to the simulator's link.
    QString devicePattern() const;
    // Packets the simulator received, of one kind: "setup", "freq", "query",
    // "command" or "board".
    QList<QByteArray> received(const QString& kind) const;

private:
    QString m_dir;
    int m_port;
    QStringList m_args;
    QProcess m_process;
};
