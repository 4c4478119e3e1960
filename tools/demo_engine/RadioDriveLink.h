#pragma once

#include "DriveLink.h"
#include "settings/TeamConfig.h"
#include "radio/RobotPacket.h"

#include <QElapsedTimer>

// Robot commands through the radio transmitter, as the console's 25-byte
// command packets (one per robot and period). Units on the radio: vx and vy
// in cm/s with vy positive to the robot's right, r in 1/40 rad/s with
// positive turning clockwise (as the single control page drives), kick power
// 0..127 for 0..6.5 m/s.
class RadioDriveLink : public DriveLink
{
public:
    struct Options {
        int port = 0;      // COM_NUM
        int frequency = 0; // COM_Freq
        QString devicePattern = "/dev/ttyUSB%1";
        int version = 2011;
        int settleMs = -1; // -1: the transmitter's usual pause after tuning
    };

    RadioDriveLink(const Options& options, Log log);
    ~RadioDriveLink() override;

    // Opens the transmitter; false (and logged) when it cannot be used.
    bool open();
    bool isOpen() const { return m_team.transmitterIsOpen(); }
    void send(const QVector<RobotDrive>& drives) override;

    // The packet fields of one drive.
    static RobotCommand fields(const RobotDrive& d);

private:
    Options m_options;
    TeamConfig m_team;
    QElapsedTimer m_lastTry;
};
