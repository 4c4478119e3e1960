#pragma once

#include "DriveLink.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

// Robot commands as RobotControl datagrams to our colour's port of the
// simulator; its RobotControlResponse tells which dribblers touch the ball
// and what it could not use.
class SimulatorDriveLink : public QObject, public DriveLink
{
    Q_OBJECT
public:
    SimulatorDriveLink(const QHostAddress& host, quint16 port, Log log, QObject* parent = nullptr);

    void send(const QVector<RobotDrive>& drives) override;
    const QSet<int>* ballContact() const override { return &m_contact; }

private slots:
    void onResponse();

private:
    QHostAddress m_host;
    quint16 m_port;
    QUdpSocket m_socket;
    QSet<int> m_contact;
    QSet<QString> m_errors; // codes of the last response
};
