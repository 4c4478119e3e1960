#pragma once

#include "MotionControl.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <functional>

// Where robot commands go: the simulator's team port or the radio
// transmitter. Problems are told once through the log callback, not on
// every command.
class DriveLink
{
public:
    using Log = std::function<void(const QString&)>;
    explicit DriveLink(Log log) : m_log(std::move(log)) {}
    virtual ~DriveLink() = default;

    virtual void send(const QVector<RobotDrive>& drives) = 0;
    // Robots whose dribbler touches the ball; nullptr when the robots do not say.
    virtual const QSet<int>* ballContact() const { return nullptr; }

protected:
    // Logs a problem the first time it happens, and again only after it had
    // gone away.
    void problem(const QString& key, const QString& line);
    void solved(const QString& key);
    void log(const QString& line) const { m_log(line); }

private:
    Log m_log;
    QSet<QString> m_active;
};
