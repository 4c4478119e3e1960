/*
 * Tests the fixed 196-byte vision record: where each field sits in toBytes() output, that
 * readFrom() reads it back, how short and long input are handled, and the text debugLine() builds.
 * u32At and floatAt read little-endian values from the bytes whatever the host order, and sample()
 * gives every field a distinct value so a misplaced field shows. The last test checks that the
 * generated SSL-Vision protobuf schema still decodes a hand-encoded packet.
 */
#include "protocol/VisionMessage.h"
#include "messages_robocup_ssl_wrapper.pb.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

quint32 u32At(const QByteArray& b, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + offset);
    // Byte 0 is the least significant, so the bytes 2c 01 00 00 read as 300.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

float floatAt(const QByteArray& b, int offset)
{
    const quint32 bits = u32At(b, offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

VisionMessage sample()
{
    VisionMessage m;
    m.cycle = -2; // negative: checks two's complement little-endian
    m.ballFound = 1;
    m.ballX = 1.5f;
    m.ballY = -2.25f;
    m.reserved[0] = 0xde;
    m.reserved[3] = 0xad;
    m.ballPixelX = 300;
    m.ballPixelY = -7;
    for (int i = 0; i < VisionMessage::kSlots; ++i) {
        m.index[i] = quint8(i + 1);
        m.found[i] = quint8(i % 2);
        m.x[i] = 100.0f * float(i);
        m.y[i] = -10.0f * float(i);
        m.rotation[i] = 0.5f * float(i);
    }
    return m;
}

} // namespace

TEST(VisionMessage, FieldsSitAtTheirOffsetsLittleEndian)
{
    const QByteArray b = sample().toBytes();
    // Layout traced below: cycle 0-3, ballFound 4, zero padding 5-7, ballX 8, ballY 12, reserved
    // 16-19, ballPixelX 20, ballPixelY 24, then twelve slots with index at 28, found at 40, and x,
    // y, rotation as 4-byte floats at 52, 100 and 148, ending at 148 + 48 = 196.
    ASSERT_EQ(b.size(), 196);
    EXPECT_EQ(u32At(b, 0), 0xfffffffeu);
    EXPECT_EQ(quint8(b[4]), 1);
    EXPECT_EQ(b.mid(5, 3), QByteArray(3, '\0'));
    EXPECT_EQ(floatAt(b, 8), 1.5f);
    EXPECT_EQ(floatAt(b, 12), -2.25f);
    EXPECT_EQ(quint8(b[16]), 0xde);
    EXPECT_EQ(quint8(b[19]), 0xad);
    EXPECT_EQ(u32At(b, 20), 300u);
    EXPECT_EQ(qint32(u32At(b, 24)), -7);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quint8(b[28 + i]), i + 1);
        EXPECT_EQ(quint8(b[40 + i]), i % 2);
        EXPECT_EQ(floatAt(b, 52 + 4 * i), 100.0f * float(i));
        EXPECT_EQ(floatAt(b, 100 + 4 * i), -10.0f * float(i));
        EXPECT_EQ(floatAt(b, 148 + 4 * i), 0.5f * float(i));
    }
    // Byte order is explicit: 300 is 2c 01 00 00 whatever the host.
    EXPECT_EQ(b.mid(20, 4), QByteArray::fromHex("2c010000"));
}

TEST(VisionMessage, ReadsBackWhatItWrote)
{
    const VisionMessage m = sample();
    VisionMessage back;
    // Given all 196 bytes readFrom returns true, and the copy compares equal field by field.
    EXPECT_TRUE(VisionMessage::readFrom(m.toBytes().constData(), 196, &back));
    EXPECT_EQ(back, m);
}

TEST(VisionMessage, ShortOrLongInputReadsAtMost196Bytes)
{
    const QByteArray full = sample().toBytes();
    VisionMessage m;
    // Only the cycle arrived: the rest of the record reads as zeros.
    EXPECT_FALSE(VisionMessage::readFrom(full.constData(), 4, &m));
    EXPECT_EQ(m.cycle, -2);
    EXPECT_EQ(m.ballFound, 0);
    EXPECT_EQ(m.index[0], 0);
    // Extra bytes after the record are ignored.
    const QByteArray longer = full + QByteArray(20, '\x7f');
    EXPECT_TRUE(VisionMessage::readFrom(longer.constData(), longer.size(), &m));
    EXPECT_EQ(m, sample());
}

TEST(VisionMessage, DebugLineWithoutBallAndEmptyBlueTeam)
{
    VisionMessage m;
    m.cycle = 12;
    m.ballX = 99; // not found: ignored
    // Slots 0 to 5 print as Team Blue and 6 to 11 as Team Yellow; a slot shows its coordinates
    // with two decimals only when found is set, otherwise its index and (no).
    m.index[6] = 3;
    m.found[6] = 1;
    m.x[6] = 1.5f;
    m.y[6] = -2;
    m.index[7] = 5; // listed, not seen
    EXPECT_EQ(m.debugLine(),
              "VisionMsg: cycle(12), ball(no), Team Blue mems(0(no), 0(no), 0(no), 0(no), 0(no), 0(no)), "
              "Team Yellow mems(3(1.50, -2.00), 5(no), 0(no), 0(no), 0(no), 0(no))");
}

TEST(VisionMessage, DebugLineWithBallAndHugeValuesStaysBounded)
{
    VisionMessage m;
    m.ballFound = 1;
    m.ballX = 1.0f;
    m.ballY = 2.0f;
    for (int i = 0; i < 12; ++i) {
        m.found[i] = 1;
        m.index[i] = 255;
        m.x[i] = 3.0e38f;
        m.y[i] = -3.0e38f;
    }
    const std::string line = m.debugLine();
    EXPECT_EQ(line.rfind("VisionMsg: cycle(0), ball pos(1.00, 2.00), Team Blue mems(255(", 0), 0u);
    // Twelve found slots at 3e38 would print very long numbers; the test only fixes the line's
    // start and keeps it under 4096 characters.
    EXPECT_LT(line.size(), 4096u);
}

// The schema must stay wire-compatible with SSL-Vision: a detection frame
// encoded by hand with the public field numbers and types decodes.
TEST(SslVisionSchema, DecodesHandEncodedDetection)
{
    QByteArray robot;
    robot += QByteArray::fromHex("0d0000803f"); // 1 confidence float 1.0
    robot += QByteArray::fromHex("1007");       // 2 robot_id varint 7
    robot += QByteArray::fromHex("1d00007a44"); // 3 x float 1000
    robot += QByteArray::fromHex("250000fa43"); // 4 y float 500
    robot += QByteArray::fromHex("2d0000803f"); // 5 orientation float 1.0
    robot += QByteArray::fromHex("3500000000"); // 6 pixel_x
    robot += QByteArray::fromHex("3d00000000"); // 7 pixel_y
    QByteArray frame;
    frame += QByteArray::fromHex("0805");                                        // 1 frame_number 5
    frame += QByteArray::fromHex("11000000000000f03f");                          // 2 t_capture double 1.0
    frame += QByteArray::fromHex("19000000000000f83f");                          // 3 t_sent double 1.5
    frame += QByteArray::fromHex("2002");                                        // 4 camera_id 2
    // A length-delimited field is tag, one length byte and body; tag 0x3a is field 7 and 0x0a
    // field 1, both wire type 2, and one length byte works only while the body stays under 128
    // bytes.
    frame += char(0x3a) + QByteArray(1, char(robot.size())) + robot;             // 7 robots_blue
    QByteArray wrapper = char(0x0a) + QByteArray(1, char(frame.size())) + frame; // 1 detection

    SSL_WrapperPacket packet;
    ASSERT_TRUE(packet.ParseFromArray(wrapper.constData(), wrapper.size()));
    ASSERT_TRUE(packet.has_detection());
    const SSL_DetectionFrame& d = packet.detection();
    EXPECT_EQ(d.camera_id(), 2u);
    EXPECT_EQ(d.frame_number(), 5u);
    EXPECT_DOUBLE_EQ(d.t_sent(), 1.5);
    ASSERT_EQ(d.robots_blue_size(), 1);
    EXPECT_EQ(d.robots_blue(0).robot_id(), 7u);
    EXPECT_EQ(d.robots_blue(0).x(), 1000.0f);
    EXPECT_EQ(d.robots_blue(0).orientation(), 1.0f);
}
