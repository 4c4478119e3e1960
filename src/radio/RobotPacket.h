#pragma once

#include <QByteArray>

// One command for one robot, as the single control page and pwctl send it.
struct RobotCommand {
    int id = 0;        // 1..16
    int vx = 0;        // forward velocity, signed
    int vy = 0;        // sideways velocity, signed
    int r = 0;         // rotational velocity, signed
    bool chip = false; // lofted kick instead of a flat one
    int kickPower = 0; // 0..127, 0 = no kick
    bool suck = false; // dribbler on
};

// The 25-byte radio packets. Protocol version 2016 selects the newer layout,
// any other value the older (2011) one. Payload bytes never come out as 0xFF,
// which marks the start of a packet.
namespace RobotPacket {
constexpr int kLength = 25;
constexpr int kLayout2016 = 2016;

QByteArray command(int version, const RobotCommand& cmd, int frequency);
// Asks robot id for its status; id 0 addresses nobody in particular.
QByteArray statusQuery(int version, int id, int frequency);
// " %02x" per byte, as the debug log writes a packet.
QByteArray toLogHex(const QByteArray& packet);
} // namespace RobotPacket
