/*
 * Writes and reads the fixed little-endian state record at the offsets the header declares.
 * writeTo and readFrom mirror each other field by field, so a record written and then read back
 * gives the same values.
 */
#include "vision/SimulatorStateRecord.h"

#include <QtEndian>
#include <cstring>

void SimulatorStateRecord::writeTo(unsigned char* out) const
{
    // Zeroing first leaves the spare four bytes of each robot entry, and the gaps after ball y and
    // after ball image y, as zeros. The bytes written therefore depend only on the struct's
    // values.
    std::memset(out, 0, kSize);
    qToLittleEndian<qint32>(cycle, out);
    for (int i = 0; i < kRobots; ++i) {
        // Entry i starts at 4 + 20*i. For example, i = 11 starts at 224 and ends at 244, where the
        // ball fields begin.
        unsigned char* r = out + kRobotOffset + kRobotStride * i;
        qToLittleEndian<qint32>(robots[i].found, r);
        qToLittleEndian<float>(robots[i].x, r + 4);
        qToLittleEndian<float>(robots[i].y, r + 8);
        qToLittleEndian<float>(robots[i].heading, r + 12);
    }
    qToLittleEndian<qint32>(ballFound, out + kBallFoundOffset);
    qToLittleEndian<float>(ballX, out + kBallXOffset);
    qToLittleEndian<float>(ballY, out + kBallYOffset);
    // The opaque bytes are copied as they are, with no byte-order conversion in either direction.
    std::memcpy(out + kOpaqueOffset, opaque, 4);
    qToLittleEndian<float>(ballImageX, out + kBallImageXOffset);
    qToLittleEndian<float>(ballImageY, out + kBallImageYOffset);
}

SimulatorStateRecord SimulatorStateRecord::readFrom(const unsigned char* in)
{
    // No length is checked: in must hold at least kSize bytes. The bytes that are skipped (the
    // spare robot bytes and the gaps) are ignored.
    SimulatorStateRecord s;
    s.cycle = qFromLittleEndian<qint32>(in);
    for (int i = 0; i < kRobots; ++i) {
        const unsigned char* r = in + kRobotOffset + kRobotStride * i;
        s.robots[i].found = qFromLittleEndian<qint32>(r);
        s.robots[i].x = qFromLittleEndian<float>(r + 4);
        s.robots[i].y = qFromLittleEndian<float>(r + 8);
        s.robots[i].heading = qFromLittleEndian<float>(r + 12);
    }
    s.ballFound = qFromLittleEndian<qint32>(in + kBallFoundOffset);
    s.ballX = qFromLittleEndian<float>(in + kBallXOffset);
    s.ballY = qFromLittleEndian<float>(in + kBallYOffset);
    std::memcpy(s.opaque, in + kOpaqueOffset, 4);
    s.ballImageX = qFromLittleEndian<float>(in + kBallImageXOffset);
    s.ballImageY = qFromLittleEndian<float>(in + kBallImageYOffset);
    return s;
}
