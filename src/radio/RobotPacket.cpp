/*
 * Encodes robot commands and status queries as 25-byte radio packets in the 2016 or 2011 layout:
 * 0xFF first, the robot as one bit of byte 1 or 2, speeds as sign plus clamped magnitude, and no
 * payload byte left at 0xFF.
 */
#include "radio/RobotPacket.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

// Robot bits: ids 9..16 in byte 1, ids 1..8 in byte 2. Other ids set no bit.
void setRobotBits(QByteArray& p, int id)
{
    // Example: id 10 sets 0x02 in byte 1, id 3 sets 0x04 in byte 2; id 0 leaves both bytes zero.
    if (id >= 9 && id <= 16) p[1] = static_cast<char>(1 << (id - 9));
    if (id >= 1 && id <= 8) p[2] = static_cast<char>(1 << (id - 1));
}

// Sign-and-magnitude with nine magnitude bits. A larger value is sent as
// the largest one: dropping its high bits would turn 600 into 88.
int magnitude(int v) { return std::abs(RobotPacket::clampSpeed(v)); }

int kickPower(int power) { return qBound(0, power, RobotPacket::kMaxKickPower); }

void put(QByteArray& p, int index, int value) { p[index] = static_cast<char>(value & 0xFF); }

quint8 at(const QByteArray& p, int index) { return static_cast<quint8>(p.at(index)); }

QByteArray layout2016(const RobotCommand& c, int frequency)
{
    QByteArray p(RobotPacket::kLength, '\0');
    p[0] = '\xFF';
    setRobotBits(p, c.id);
    put(p, 3, (c.chip ? 0x40 : 0) | (c.suck ? 0x10 : 0) | 0x01);
    const int mx = magnitude(c.vx), my = magnitude(c.vy), mr = magnitude(c.r);
    // Bytes 4..7 carry three sign plus 9-bit fields back to back. Example vx = -300: magnitude
    // 0x12C, byte 4 = 0x20 | 0x12 = 0x32, and 0xC goes into the high nibble of byte 5.
    put(p, 4, (c.vx < 0 ? 0x20 : 0) | ((mx >> 4) & 0x1F));
    put(p, 5, ((mx & 0x0F) << 4) | (c.vy < 0 ? 0x08 : 0) | ((my >> 6) & 0x07));
    put(p, 6, ((my & 0x3F) << 2) | (c.r < 0 ? 0x02 : 0) | ((mr >> 8) & 0x01));
    put(p, 7, mr & 0xFF);
    put(p, 8, kickPower(c.kickPower));
    put(p, 21, (frequency & 0x0F) << 4);
    // Each replacement clears the lowest bit of one magnitude (vx in byte 5, vy in byte 6, r in
    // byte 7), lowering that speed by one; byte 4 tops out at 0x3F.
    if (at(p, 5) == 0xFF) put(p, 5, 0xEF);
    if (at(p, 6) == 0xFF) put(p, 6, 0xFB);
    if (at(p, 7) == 0xFF) put(p, 7, 0xFE);
    return p;
}

QByteArray layout2011(const RobotCommand& c)
{
    QByteArray p(RobotPacket::kLength, '\0');
    p[0] = '\xFF';
    setRobotBits(p, c.id);
    put(p, 3, (c.chip ? 0x40 : 0) | (c.suck ? 0x10 : 0));
    const int mx = magnitude(c.vx), my = magnitude(c.vy), mr = magnitude(c.r);
    // Sign in bit 7 and the low seven magnitude bits here; the two high bits of all three go to
    // byte 15. Example vy = 200 (0xC8): byte 5 = 0x48, byte 15 gets 0x10.
    put(p, 4, (c.vx < 0 ? 0x80 : 0) | (mx & 0x7F));
    put(p, 5, (c.vy < 0 ? 0x80 : 0) | (my & 0x7F));
    put(p, 6, (c.r < 0 ? 0x80 : 0) | (mr & 0x7F));
    put(p, 15, (((mx >> 7) & 0x03) << 6) | (((my >> 7) & 0x03) << 4) | (((mr >> 7) & 0x03) << 2));
    put(p, 18, kickPower(c.kickPower));
    // 0xFF here is a negative value with low bits 0x7F; 0xFE lowers its magnitude by one.
    for (int i = 4; i <= 6; ++i)
        if (at(p, i) == 0xFF) put(p, i, 0xFE);
    return p;
}

} // namespace

QByteArray RobotPacket::command(int version, const RobotCommand& cmd, int frequency)
{
    return version == kLayout2016 ? layout2016(cmd, frequency) : layout2011(cmd);
}

int RobotPacket::clampSpeed(int v) { return qBound(-kMaxSpeed, v, kMaxSpeed); }

QByteArray RobotPacket::statusQuery(int version, int id, int frequency)
{
    // The frequency is checked before the version, so 16 gives an empty array in both layouts;
    // with a valid one the 2011 layout gets 25 zero bytes.
    if (frequency < 0 || frequency > kMaxFrequency) return QByteArray();
    QByteArray p(kLength, '\0');
    if (version != kLayout2016) return p;
    p[0] = '\xFF';
    setRobotBits(p, id);
    put(p, 3, 0x09);
    // Frequency in the high nibble: 3 gives 3 * 16 + 7 = 0x37.
    put(p, 21, frequency * 16 + 7);
    return p;
}

QByteArray RobotPacket::toLogHex(const QByteArray& packet)
{
    QByteArray out;
    for (char c : packet) out += ' ' + QByteArray::number(static_cast<quint8>(c), 16).rightJustified(2, '0');
    return out;
}
