/*
 * Converts a VisionMessage to and from a fixed kSize-byte record, each field little-endian at its
 * own k...Offset, whatever the host byte order or struct layout. writeTo is the single encoder:
 * toBytes and operator== both go through it, so two messages are equal exactly when their encoded
 * bytes are. readFrom decodes from a zero-padded copy of at most kSize bytes and reports whether a
 * whole record arrived; fromBytes drops that flag. debugLine renders a readable line of bounded
 * length.
 */
#include "CommInterface/VisionMessage.h"

#include <cstdio>
#include <cstring>

namespace {

// Least significant byte first, e.g. 0x01020304 is stored as 04 03 02 01.
void putU32(char* out, quint32 v)
{
    out[0] = char(v & 0xff);
    out[1] = char((v >> 8) & 0xff);
    out[2] = char((v >> 16) & 0xff);
    out[3] = char((v >> 24) & 0xff);
}

quint32 getU32(const unsigned char* in)
{
    return quint32(in[0]) | (quint32(in[1]) << 8) | (quint32(in[2]) << 16) | (quint32(in[3]) << 24);
}

// The float's bit pattern is stored unchanged as a 32-bit integer, so NaN and infinities
// round-trip.
void putFloat(char* out, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

float getFloat(const unsigned char* in)
{
    const quint32 bits = getU32(in);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

void VisionMessage::writeTo(char* out) const
{
    // Zeroing first leaves every byte between fields 0, which operator== needs because it compares
    // whole buffers.
    std::memset(out, 0, kSize);
    putU32(out + kCycleOffset, quint32(cycle));
    out[kBallFoundOffset] = char(ballFound);
    putFloat(out + kBallXOffset, ballX);
    putFloat(out + kBallYOffset, ballY);
    std::memcpy(out + kReservedOffset, reserved, 4);
    putU32(out + kBallPixelXOffset, quint32(ballPixelX));
    putU32(out + kBallPixelYOffset, quint32(ballPixelY));
    for (int i = 0; i < kSlots; ++i) {
        // index and found take one byte each; the char cast keeps only the low 8 bits.
        out[kIndexOffset + i] = char(index[i]);
        out[kFoundOffset + i] = char(found[i]);
        putFloat(out + kXOffset + 4 * i, x[i]);
        putFloat(out + kYOffset + 4 * i, y[i]);
        putFloat(out + kRotationOffset + 4 * i, rotation[i]);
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
    // n clamps size into [0, kSize], e.g. 10 copies 10 bytes and leaves the rest zero, while bytes
    // beyond kSize are ignored.
    const qint64 n = size < 0 ? 0 : (size > kSize ? kSize : size);
    if (n > 0) std::memcpy(buf, data, size_t(n));

    VisionMessage m;
    m.cycle = qint32(getU32(buf + kCycleOffset));
    m.ballFound = buf[kBallFoundOffset];
    m.ballX = getFloat(buf + kBallXOffset);
    m.ballY = getFloat(buf + kBallYOffset);
    std::memcpy(m.reserved, buf + kReservedOffset, 4);
    m.ballPixelX = qint32(getU32(buf + kBallPixelXOffset));
    m.ballPixelY = qint32(getU32(buf + kBallPixelYOffset));
    for (int i = 0; i < kSlots; ++i) {
        m.index[i] = buf[kIndexOffset + i];
        m.found[i] = buf[kFoundOffset + i];
        m.x[i] = getFloat(buf + kXOffset + 4 * i);
        m.y[i] = getFloat(buf + kYOffset + 4 * i);
        m.rotation[i] = getFloat(buf + kRotationOffset + 4 * i);
    }
    *out = m;
    // *out is filled in every case; the return value is true only when at least kSize bytes were
    // given.
    return size >= kSize;
}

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
    auto append = [&](const char* text) {
        const size_t len = std::strlen(text);
        // One byte is always left for the terminator, so text past 4095 characters is dropped.
        const size_t room = sizeof line - 1 - used;
        const size_t take = len < room ? len : room;
        std::memcpy(line + used, text, take);
        used += take;
        line[used] = '\0';
    };
    line[0] = '\0';

    std::snprintf(piece, sizeof piece, "VisionMsg: cycle(%d)", cycle);
    append(piece);
    if (ballFound)
        std::snprintf(piece, sizeof piece, ", ball pos(%.2f, %.2f)", double(ballX), double(ballY));
    else
        std::snprintf(piece, sizeof piece, ", ball(no)");
    append(piece);

    const struct { const char* name; int first; } teams[2] = {{"Team Blue", kBlueFirst}, {"Team Yellow", kYellowFirst}};
    for (const auto& team : teams) {
        std::snprintf(piece, sizeof piece, ", %s mems(", team.name);
        append(piece);
        for (int k = 0; k < kTeamSlots; ++k) {
            const int s = team.first + k;
            const char* sep = k == 0 ? "" : ", ";
            if (found[s])
                std::snprintf(piece, sizeof piece, "%s%d(%.2f, %.2f)", sep, int(index[s]), double(x[s]), double(y[s]));
            else
                std::snprintf(piece, sizeof piece, "%s%d(no)", sep, int(index[s]));
            append(piece);
        }
        append(")");
    }
    return std::string(line, used);
}

bool VisionMessage::operator==(const VisionMessage& other) const
{
    char a[kSize];
    char b[kSize];
    writeTo(a);
    other.writeTo(b);
    // Comparing encodings means floats compare by bit pattern: an identical NaN is equal, while
    // 0.0 and -0.0 differ.
    return std::memcmp(a, b, kSize) == 0;
}
