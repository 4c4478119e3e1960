#pragma once

#include "replay/ReplaySource.h"
#include "vision/VisionStats.h"

#include <QHostAddress>
#include <QString>
#include <memory>

class Config;
class QUdpSocket;
class VisionMerge;

// Where a replay goes: the console's own inputs on this machine.
struct ReplayTargets {
    // .vdata records: the vision client's local input.
    QHostAddress recordHost{QHostAddress::LocalHost};
    quint16 recordPort = 54321;
    // Wrapper packets: the SSL-Vision intake (when the client takes
    // SSL-Vision); else they are merged here and go out as records.
    bool mergeWrappers = true;
    QHostAddress wrapperHost{QHostAddress::LocalHost};
    quint16 wrapperPort = 10002;
    // Referee messages: the referee port the engines listen on.
    QHostAddress refereeHost{QHostAddress::LocalHost};
    quint16 refereePort = 10003;

    // From the console's settings. multicast: wrapper packets to the
    // SSL-Vision group and referee messages to 224.5.23.1 (TTL 0, loopback
    // card) instead of 127.0.0.1.
    static ReplayTargets fromConfig(const Config& config, bool multicast = false);
    // Empty when every destination stays on this machine (a loopback
    // address or a multicast group, which is sent with TTL 0 on loopback).
    QString check() const;
};

// Sends replayed records to the targets; nothing ever leaves the machine:
// the socket is bound to 127.0.0.1 and multicast goes out with TTL 0 on the
// loopback card.
class ReplaySender
{
public:
    ReplaySender();
    ~ReplaySender();

    bool open(const ReplayTargets& targets, QString* error = nullptr);
    // False when the datagram could not be sent whole.
    bool send(ReplayKind kind, const QByteArray& payload);

    const ReplayTargets& targets() const { return m_targets; }
    // Merging figures (wrapper packets merged into records).
    VisionFigures mergeFigures() const;

private:
    bool sendTo(const QByteArray& bytes, const QHostAddress& host, quint16 port);

    ReplayTargets m_targets;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<VisionMerge> m_merge;
    VisionStats m_stats;
};
