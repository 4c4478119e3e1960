#pragma once

// The demo simulator's own view of the field, read from its vision group
// (224.5.23.2:10020): where the ball and each robot are and how fast the
// robots go. Full-run tests check what the robots do with it.
#include "messages_robocup_ssl_wrapper.pb.h"

#include <QLineF>
#include <QMap>
#include <QNetworkDatagram>
#include <QPointF>
#include <QUdpSocket>
#include <algorithm>

class FieldWatcher
{
public:
    FieldWatcher()
    {
        m_socket.bind(QHostAddress::AnyIPv4, 10020, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        m_socket.joinMulticastGroup(QHostAddress("224.5.23.2"));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { read(); });
    }
    bool seen() const { return m_ballSeen && !m_robots.isEmpty(); }
    QPointF ball() const { return m_ball; }
    // Every robot's speed over the last 100 ms or more is below mmPerS.
    bool everyRobotSlowerThan(double mmPerS) const
    {
        for (const Track& t : m_robots)
            if (t.speed < 0 || t.speed >= mmPerS) return false;
        return !m_robots.isEmpty();
    }
    double nearestRobotToBall() const
    {
        double d = 1e9;
        for (const Track& t : m_robots) d = std::min(d, QLineF(t.pos, m_ball).length());
        return d;
    }
    // Forgets the speeds, so the next figures come from sightings after now.
    void restartSpeeds()
    {
        for (Track& t : m_robots) {
            t.speed = -1;
            t.since = t.pos;
            t.sinceT = t.t;
        }
    }

private:
    struct Track {
        QPointF pos, since;
        double t = 0, sinceT = -1, speed = -1;
    };
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram();
            SSL_WrapperPacket p;
            if (!p.ParseFromArray(d.data().constData(), d.data().size()) || !p.has_detection()) continue;
            const SSL_DetectionFrame& f = p.detection();
            for (const SSL_DetectionBall& b : f.balls()) {
                m_ball = QPointF(b.x(), b.y());
                m_ballSeen = true;
            }
            for (int team = 0; team < 2; ++team) {
                for (const SSL_DetectionRobot& r : team ? f.robots_blue() : f.robots_yellow()) {
                    Track& t = m_robots[team * 100 + int(r.robot_id())];
                    t.pos = QPointF(r.x(), r.y());
                    t.t = f.t_capture();
                    if (t.sinceT < 0) {
                        t.since = t.pos;
                        t.sinceT = t.t;
                    } else if (t.t - t.sinceT >= 0.1) {
                        t.speed = QLineF(t.since, t.pos).length() / (t.t - t.sinceT);
                        t.since = t.pos;
                        t.sinceT = t.t;
                    }
                }
            }
        }
    }
    QUdpSocket m_socket;
    QPointF m_ball;
    bool m_ballSeen = false;
    QMap<int, Track> m_robots;
};
