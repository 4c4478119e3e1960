#pragma once

#include <QObject>
#include <QString>

class FieldHealth;
class QUdpSocket;

// The sockets of the field health: a member of the vision group and one of
// the referee group, each bound to the group address itself, so that it
// gets a copy of every multicast datagram and never takes a unicast one
// meant for an engine on the same port. Every datagram goes to the
// FieldHealth with its sender and the time it arrived.
class HealthListener : public QObject
{
    Q_OBJECT
public:
    explicit HealthListener(FieldHealth* health, QObject* parent = nullptr);
    ~HealthListener() override;

    // iface: vision_communication.multicast_interface (empty: the system's
    // choice). False, with the reason in *error, when the socket cannot bind
    // or join; a previous listener of the same kind is closed first.
    bool listenVision(const QString& group, int port, const QString& iface, QString* error = nullptr);
    bool listenReferee(const QString& group, int port, const QString& iface, QString* error = nullptr);
    void close();
    // Reads every datagram pending now (the event loop may have been busy).
    void drainPending();
    QString visionGroup() const { return m_visionGroup; }
    QString refereeGroup() const { return m_refereeGroup; }

    // The steady clock every time of the health is read on, in ms.
    static qint64 steadyMs();
    // This machine's clock, ms since the epoch (for the capture delay).
    static double wallMs();

private:
    bool listen(QUdpSocket** socket, const QString& group, int port, const QString& iface, QString* error);
    void drain(QUdpSocket* socket, bool vision);

    FieldHealth* m_health;
    QUdpSocket* m_vision = nullptr;
    QUdpSocket* m_referee = nullptr;
    QString m_visionGroup;
    QString m_refereeGroup;
};
