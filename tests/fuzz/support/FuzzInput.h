#pragma once

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the harnesses. Inputs that carry several units (datagrams
// of one session, frames of one stream) separate them with kSeparator, so the
// seed files stay readable and the fuzzer can learn the marker.
namespace FuzzInput {

constexpr char kSeparator[] = "\n--8<--\n";

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

inline QList<QByteArray> split(const uint8_t* data, size_t size)
{
    const QByteArray all = bytes(data, size);
    const QByteArray marker(kSeparator);
    QList<QByteArray> parts;
    int from = 0;
    for (;;) {
        const int at = all.indexOf(marker, from);
        if (at < 0) break;
        parts << all.mid(from, at - from);
        from = at + marker.size();
    }
    parts << all.mid(from);
    return parts;
}

// Takes the first byte as a selector (0 when empty) and leaves the rest.
inline uint8_t takeByte(const uint8_t*& data, size_t& size)
{
    if (size == 0) return 0;
    const uint8_t b = *data;
    ++data;
    --size;
    return b;
}

} // namespace FuzzInput

// A harness breaks its own rule with this: abort() shows up as a crash with
// the input kept, both under libFuzzer and in the corpus replay.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                              \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
