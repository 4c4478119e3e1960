#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

// Plays a .vdata recording with its recorded rhythm: record k goes out at
// start + (delay_1 + ... + delay_k) / speed, so waiting never accumulates
// error and the replay does not drift. Waits are cut into slices of at most
// 100 ms so clearing the running flag stops it promptly.
class VdataPlayer
{
public:
    enum Result { EndOfFile, Stopped, OpenFailed, HeadCut, MessageCut };

    struct Clock {
        std::function<qint64()> nowMs;
        std::function<void(int ms)> sleepMs;
    };
    using Send = std::function<void(const QByteArray& message)>;

    VdataPlayer(const QString& path, Send send, double speed = 1.0, Clock clock = Clock());

    Result run(const std::atomic<bool>& running);
    qint64 sentCount() const { return m_sent; }

    static constexpr int kSliceMs = 100;

private:
    QString m_path;
    Send m_send;
    double m_speed;
    Clock m_clock;
    qint64 m_sent = 0;
};
