#pragma once

#include <QByteArray>
#include <QtGlobal>

// Minimal reader of the protocol-buffer wire format: enough to pick the few
// fields the demo engine needs out of referee and SSL-Vision datagrams.
// Every read is bounds-checked; malformed input just ends the walk.
class WireReader
{
public:
    explicit WireReader(const QByteArray& bytes) : m_data(bytes) {}

    // Advances to the next field; false at the end or on malformed input.
    bool next();
    int field() const { return m_field; }
    int wireType() const { return m_type; }
    quint64 varint() const { return m_varint; }
    float fixed32AsFloat() const;
    const QByteArray& bytes() const { return m_bytes; }
    bool failed() const { return m_failed; }

private:
    bool readVarint(quint64* out);

    QByteArray m_data;
    int m_pos = 0;
    int m_field = 0;
    int m_type = 0;
    quint64 m_varint = 0;
    quint32 m_fixed32 = 0;
    QByteArray m_bytes;
    bool m_failed = false;
};
