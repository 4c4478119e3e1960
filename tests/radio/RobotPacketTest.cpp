/*
 * Checks RobotPacket, which builds the fixed-length frames sent to robots. It covers command
 * frames in the 2016 and 2011 layouts, with version 2020 expected to use the 2011 layout, and
 * status queries with their frequency limits. It also covers clamping of out-of-range speeds and
 * kick power, the rule that no byte after the first is 0xFF, and ids outside 1..16. Expected
 * frames are built as a zero-filled frame with a few bytes set. Comparisons use hex text, so a
 * failure shows readable bytes.
 */
#include "radio/RobotPacket.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Bytes given as "index=value" pairs on top of a 25-byte zero packet.
QByteArray packet(std::initializer_list<std::pair<int, int>> bytes)
{
    // Every byte not named in the list is expected to be zero.
    QByteArray p(RobotPacket::kLength, '\0');
    for (const auto& b : bytes) p[b.first] = static_cast<char>(b.second);
    return p;
}

// Builds a RobotCommand with kick, chip and dribbler off unless given. kickPower is stored as
// passed, so any clamping is left to RobotPacket::command.
RobotCommand cmd(int id, int vx, int vy, int r, bool chip = false, int power = 0, bool suck = false)
{
    RobotCommand c;
    c.id = id;
    c.vx = vx;
    c.vy = vy;
    c.r = r;
    c.chip = chip;
    c.kickPower = power;
    c.suck = suck;
    return c;
}

} // namespace

// Each case fixes version, command and frequency and names the full expected frame. The last four
// cases pick values whose plain encoding would put 0xFF in a payload byte, and they expect a
// different byte there.
TEST(RobotPacket, CommandLayouts)
{
    struct Case {
        const char* what;
        int version;
        RobotCommand command;
        int frequency;
        QByteArray expected;
    };
    const Case cases[] = {
        {"2016, dribbler", 2016, cmd(3, 100, -50, 20, false, 0, true), 5,
         packet({{0, 0xFF}, {2, 0x04}, {3, 0x11}, {4, 0x06}, {5, 0x48}, {6, 0xC8}, {7, 0x14}, {21, 0x50}})},
        {"2016, chip", 2016, cmd(10, -255, 0, -400, true, 60), 1,
         packet({{0, 0xFF}, {1, 0x02}, {3, 0x41}, {4, 0x2F}, {5, 0xF0}, {6, 0x03}, {7, 0x90}, {8, 0x3C}, {21, 0x10}})},
        {"2011, dribbler", 2011, cmd(3, 100, -50, 20, false, 0, true), 5,
         packet({{0, 0xFF}, {2, 0x04}, {3, 0x10}, {4, 0x64}, {5, 0xB2}, {6, 0x14}})},
        {"2011, chip, byte 4 replaced", 2011, cmd(10, -255, 0, -400, true, 60), 1,
         packet({{0, 0xFF}, {1, 0x02}, {3, 0x40}, {4, 0xFE}, {6, 0x90}, {15, 0x4C}, {18, 0x3C}})},
        {"other versions use the 2011 layout", 2020, cmd(3, 100, -50, 20, false, 0, true), 5,
         packet({{0, 0xFF}, {2, 0x04}, {3, 0x10}, {4, 0x64}, {5, 0xB2}, {6, 0x14}})},
        {"2016, byte 5 would be FF", 2016, cmd(1, 15, -448, 0), 0,
         packet({{0, 0xFF}, {2, 0x01}, {3, 0x01}, {4, 0x00}, {5, 0xEF}})},
        {"2016, byte 6 would be FF", 2016, cmd(1, 0, 63, -256), 0,
         packet({{0, 0xFF}, {2, 0x01}, {3, 0x01}, {6, 0xFB}})},
        {"2016, byte 7 would be FF", 2016, cmd(16, 0, 0, 255), 0, packet({{0, 0xFF}, {1, 0x80}, {3, 0x01}, {7, 0xFE}})},
        {"2011, bytes 5 and 6 would be FF", 2011, cmd(8, 0, -127, -255), 0,
         packet({{0, 0xFF}, {2, 0x80}, {5, 0xFE}, {6, 0xFE}, {15, 0x04}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RobotPacket::command(c.version, c.command, c.frequency).toHex(' '), c.expected.toHex(' ')) << c.what;
}

// Compares the frame built from an out-of-range command with the frame for the nearest in-range
// one, for both layouts at frequency 3. Speeds clamp to ±511, including 100000 and INT_MIN, and
// kick power clamps to 0..127.
TEST(RobotPacket, ValuesBeyondThePacketAreSentAsTheNearestOneItCarries)
{
    // Dropping the high bits would turn 600 into 88 and a kick of 133 into 5.
    struct Case {
        const char* what;
        RobotCommand given, sent;
    };
    const Case cases[] = {
        {"speeds above 511", cmd(1, 600, 512, 100000), cmd(1, 511, 511, 511)},
        {"speeds below -511", cmd(1, -600, -512, INT_MIN), cmd(1, -511, -511, -511)},
        {"511 itself", cmd(1, 511, -511, 0), cmd(1, 511, -511, 0)},
        {"kick power above 127", cmd(1, 0, 0, 0, false, 128 + 5), cmd(1, 0, 0, 0, false, 127)},
        {"negative kick power", cmd(1, 0, 0, 0, true, -3), cmd(1, 0, 0, 0, true, 0)},
    };
    for (int version : {2011, 2016})
        for (const Case& c : cases)
            EXPECT_EQ(RobotPacket::command(version, c.given, 3).toHex(' '),
                      RobotPacket::command(version, c.sent, 3).toHex(' '))
                << version << " " << c.what;
    // A value already in range passes clampSpeed unchanged.
    EXPECT_EQ(RobotPacket::clampSpeed(-100), -100);
}

// Sweeps speeds -511..511 in steps of 7 (147 values), four ids and both layouts, 1176 frames in
// all. Rotation, chip, kick power and dribbler are derived from the speed so they vary too. Byte 0
// is the start byte; ASSERT_NE stops at the first later byte equal to 0xFF and reports the
// version, speed and index.
TEST(RobotPacket, PayloadNeverContainsTheStartByte)
{
    for (int version : {2011, 2016}) {
        for (int v = -511; v <= 511; v += 7) {
            for (int id : {1, 8, 9, 16}) {
                const QByteArray p =
                    RobotPacket::command(version, cmd(id, v, -v, v / 2 - 3, v % 2 == 0, v & 0x7F, true), 15);
                for (int i = 1; i < p.size(); ++i)
                    ASSERT_NE(static_cast<quint8>(p[i]), 0xFF) << version << " v=" << v << " byte " << i;
            }
        }
    }
}

// Version 2016 queries keep bytes 0 and 3 fixed and carry the frequency in byte 21. Robot 0 leaves
// bytes 1 and 2 zero. Version 2011 yields an all-zero frame of the same length.
TEST(RobotPacket, StatusQuery)
{
    EXPECT_EQ(RobotPacket::statusQuery(2016, 3, 5), packet({{0, 0xFF}, {2, 0x04}, {3, 0x09}, {21, 0x57}}));
    EXPECT_EQ(RobotPacket::statusQuery(2016, 12, 1), packet({{0, 0xFF}, {1, 0x08}, {3, 0x09}, {21, 0x17}}));
    EXPECT_EQ(RobotPacket::statusQuery(2016, 0, 2), packet({{0, 0xFF}, {3, 0x09}, {21, 0x27}}));
    EXPECT_EQ(RobotPacket::statusQuery(2011, 3, 5), QByteArray(25, '\0'));
    EXPECT_EQ(RobotPacket::statusQuery(2016, 3, 15), packet({{0, 0xFF}, {2, 0x04}, {3, 0x09}, {21, 0xF7}}));
}

// Frequencies of 16, 17, negatives and the int extremes give an empty frame for both versions,
// 2011 included.
TEST(RobotPacket, StatusQueryRefusesFrequenciesTheRadioCannotTune)
{
    // 16 would wrap into byte 21 as frequency 0; INT_MAX * 16 overflows.
    for (int frequency : {16, 17, -1, INT_MAX, INT_MIN})
        for (int version : {2011, 2016})
            EXPECT_TRUE(RobotPacket::statusQuery(version, 3, frequency).isEmpty()) << version << " " << frequency;
}

// Ids 0, 17, -1 and 100 must still produce a frame, but with bytes 1 and 2 zero.
TEST(RobotPacket, IdsOutsideTheRangeAddressNobody)
{
    for (int id : {0, 17, -1, 100}) {
        const QByteArray p = RobotPacket::command(2016, cmd(id, 10, 0, 0), 1);
        EXPECT_EQ(p[1], 0) << id;
        EXPECT_EQ(p[2], 0) << id;
    }
}
