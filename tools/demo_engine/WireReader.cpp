/*
 * Walks protocol-buffer wire bytes one field at a time. next() reads a key varint, splits it into
 * field number and wire type, then consumes the payload for that type. Varints are kept, 64-bit
 * values are skipped, length-delimited bytes are copied and 32-bit values are assembled
 * little-endian. Any shortfall sets m_failed, after which next() only returns false.
 */
#include "WireReader.h"

#include <cstring>

bool WireReader::readVarint(quint64* out)
{
    quint64 v = 0;
    // With shift up to 63, at most ten bytes are read; a longer run fails.
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_pos >= m_data.size()) return false;
        const quint8 b = static_cast<quint8>(m_data[m_pos++]);
        // Seven bits per byte, lowest group first: bytes 0x96 0x01 give 0x16 | 1 << 7 = 150.
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            *out = v;
            return true;
        }
    }
    return false;
}

bool WireReader::next()
{
    if (m_failed || m_pos >= m_data.size()) return false;
    quint64 key = 0;
    if (!readVarint(&key)) return (m_failed = true, false);
    // Key 0x08 gives field 1, type 0.
    m_field = int(key >> 3);
    m_type = int(key & 7);
    switch (m_type) {
    case 0:
        if (!readVarint(&m_varint)) return (m_failed = true, false);
        return true;
    case 1:
        if (m_data.size() - m_pos < 8) return (m_failed = true, false);
        m_pos += 8;
        return true;
    case 2: {
        quint64 len = 0;
        // The length is checked against the remaining bytes before the narrowing to int.
        if (!readVarint(&len) || len > quint64(m_data.size() - m_pos)) return (m_failed = true, false);
        m_bytes = m_data.mid(m_pos, int(len));
        m_pos += int(len);
        return true;
    }
    case 5:
        if (m_data.size() - m_pos < 4) return (m_failed = true, false);
        m_fixed32 = quint32(quint8(m_data[m_pos])) | quint32(quint8(m_data[m_pos + 1])) << 8 |
                    quint32(quint8(m_data[m_pos + 2])) << 16 | quint32(quint8(m_data[m_pos + 3])) << 24;
        m_pos += 4;
        return true;
    default:
        m_failed = true;
        return false;
    }
}

float WireReader::fixed32AsFloat() const
{
    float f;
    std::memcpy(&f, &m_fixed32, sizeof f);
    return f;
}
