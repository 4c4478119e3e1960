#pragma once

#include <QByteArray>

// One command for one robot, as the single control page and pwctl send it.
struct RobotCommand {
    int id = 0;        // 1..16
    int vx = 0;        // forward velocity, signed, -511..511
    int vy = 0;        // sideways velocity, signed, -511..511
    int r = 0;         // rotational velocity, signed, -511..511
    bool chip = false; // lofted kick instead of a flat one
    int kickPower = 0; // 0..127, 0 = no kick
    bool suck = false; // dribbler on
};

// The 25-byte radio packets. Protocol version 2016 selects the newer layout,
// any other value the older (2011) one. Payload bytes never come out as 0xFF,
// which marks the start of a packet. Values beyond what a packet carries are
// sent as the nearest one it does (speeds +-511, kick power 0..127).
namespace RobotPacket {
constexpr int kLength = 25;
constexpr int kLayout2016 = 2016;
constexpr int kMaxSpeed = 511; // nine magnitude bits
constexpr int kMaxKickPower = 127;
constexpr int kMaxFrequency = 15; // four bits on the air

// v limited to -kMaxSpeed..kMaxSpeed.
int clampSpeed(int v);
QByteArray command(int version, const RobotCommand& cmd, int frequency);
// Asks robot id for its status; id 0 addresses nobody in particular. Empty
// for a frequency outside 0..kMaxFrequency (nothing to send).
QByteArray statusQuery(int version, int id, int frequency);
// " %02x" per byte, as the debug log writes a packet.
QByteArray toLogHex(const QByteArray& packet);
} // namespace RobotPacket
