/*
 * Converts a fixed-size vision record to and from a little-endian byte layout at the k…Offset
 * positions. The layout holds cycle, ball state and position, four reserved bytes, ball pixel
 * coordinates, then per-slot index, found flag, x, y and rotation arrays. writeTo and readFrom do
 * the work, and toBytes and fromBytes wrap them for QByteArray. Equality compares the serialized
 * bytes, and debugLine renders a length-bounded text line.
 */
#include "protocol/VisionMessage.h"

#include <QtEndian>
#include <cstdio>
#include <cstring>

// out must hold kSize bytes. Zeroing first leaves every gap between fields at zero, so equal
// records give equal bytes. ballFound, index and found keep only their low 8 bits.
void VisionMessage::writeTo(char* out) const
{
    std::memset(out, 0, kSize);
    qToLittleEndian<qint32>(cycle, out + kCycleOffset);
    out[kBallFoundOffset] = char(ballFound);
    qToLittleEndian<float>(ballX, out + kBallXOffset);
    qToLittleEndian<float>(ballY, out + kBallYOffset);
    std::memcpy(out + kReservedOffset, reserved, 4);
    qToLittleEndian<qint32>(ballPixelX, out + kBallPixelXOffset);
    qToLittleEndian<qint32>(ballPixelY, out + kBallPixelYOffset);
    for (int i = 0; i < kSlots; ++i) {
        out[kIndexOffset + i] = char(index[i]);
        out[kFoundOffset + i] = char(found[i]);
        qToLittleEndian<float>(x[i], out + kXOffset + 4 * i);
        qToLittleEndian<float>(y[i], out + kYOffset + 4 * i);
        qToLittleEndian<float>(rotation[i], out + kRotationOffset + 4 * i);
    }
}

QByteArray VisionMessage::toBytes() const
{
    QByteArray bytes(kSize, '\0');
    writeTo(bytes.data());
    return bytes;
}

bool VisionMessage::readFrom(const char* data, qint64 size, VisionMessage* out)
{
    // Work on a zero-padded copy so a short datagram reads as zeros past its end.
    unsigned char buf[kSize] = {};
    // size is clamped to 0..kSize: a negative size reads as empty and bytes past kSize are
    // ignored.
    const qint64 n = size < 0 ? 0 : (size > kSize ? kSize : size);
    if (n > 0) std::memcpy(buf, data, size_t(n));

    VisionMessage m;
    m.cycle = qFromLittleEndian<qint32>(buf + kCycleOffset);
    m.ballFound = buf[kBallFoundOffset];
    m.ballX = qFromLittleEndian<float>(buf + kBallXOffset);
    m.ballY = qFromLittleEndian<float>(buf + kBallYOffset);
    std::memcpy(m.reserved, buf + kReservedOffset, 4);
    m.ballPixelX = qFromLittleEndian<qint32>(buf + kBallPixelXOffset);
    m.ballPixelY = qFromLittleEndian<qint32>(buf + kBallPixelYOffset);
    for (int i = 0; i < kSlots; ++i) {
        m.index[i] = buf[kIndexOffset + i];
        m.found[i] = buf[kFoundOffset + i];
        m.x[i] = qFromLittleEndian<float>(buf + kXOffset + 4 * i);
        m.y[i] = qFromLittleEndian<float>(buf + kYOffset + 4 * i);
        m.rotation[i] = qFromLittleEndian<float>(buf + kRotationOffset + 4 * i);
    }
    *out = m;
    // *out is filled even from a short datagram. false means the fields past its end were read as
    // zeros: with size 10 only the leading fields carry data.
    return size >= kSize;
}

// The short-input result of readFrom is dropped, so a short array just yields zero-filled fields.
VisionMessage VisionMessage::fromBytes(const QByteArray& bytes)
{
    VisionMessage m;
    readFrom(bytes.constData(), bytes.size(), &m);
    return m;
}

std::string VisionMessage::debugLine() const
{
    // Built piecewise in bounded buffers: a record full of huge floats still
    // yields a bounded line.
    char line[4096];
    char piece[256];
    size_t used = 0;
    // Copies only what fits, leaving room for the terminator. Once the line is full, further
    // pieces are dropped, capping it at 4095 characters.
    auto append = [&](const char* text) {
        const size_t len = std::strlen(text);
        const size_t room = sizeof line - 1 - used;
        const size_t take = len < room ? len : room;
        std::memcpy(line + used, text, take);
        used += take;
        line[used] = '\0';
    };
    line[0] = '\0';

    std::snprintf(piece, sizeof piece, "VisionMsg: cycle(%d)", cycle);
    append(piece);
    if (ballFound) std::snprintf(piece, sizeof piece, ", ball pos(%.2f, %.2f)", double(ballX), double(ballY));
    else std::snprintf(piece, sizeof piece, ", ball(no)");
    append(piece);

    const struct {
        const char* name;
        int first;
    } teams[2] = {{"Team Blue", kBlueFirst}, {"Team Yellow", kYellowFirst}};
    for (const auto& team : teams) {
        std::snprintf(piece, sizeof piece, ", %s mems(", team.name);
        append(piece);
        for (int k = 0; k < kTeamSlots; ++k) {
            const int s = team.first + k;
            const char* sep = k == 0 ? "" : ", ";
            if (found[s])
                std::snprintf(piece, sizeof piece, "%s%d(%.2f, %.2f)", sep, int(index[s]), double(x[s]), double(y[s]));
            else std::snprintf(piece, sizeof piece, "%s%d(no)", sep, int(index[s]));
            append(piece);
        }
        append(")");
    }
    return std::string(line, used);
}

// Compares bytes, so floats compare by bit pattern: 0.0 and -0.0 differ and identical NaNs are
// equal. Values of ballFound, index or found that differ only above their low byte compare equal.
bool VisionMessage::operator==(const VisionMessage& other) const
{
    char a[kSize];
    char b[kSize];
    writeTo(a);
    other.writeTo(b);
    return std::memcmp(a, b, kSize) == 0;
}
