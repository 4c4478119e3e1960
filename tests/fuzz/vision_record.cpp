// The console's own 196-byte vision record, as it arrives on the local
// vision port: any length, any bytes.
#include "CommInterface/VisionMessage.h"
#include "FuzzInput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VisionMessage message;
    const bool whole = VisionMessage::readFrom(reinterpret_cast<const char*>(data), qint64(size), &message);
    FUZZ_CHECK(whole == (size >= size_t(VisionMessage::kSize)));
    (void)message.debugLine();
    // Whatever was read writes back byte for byte (the recorder relies on it).
    if (whole) {
        const QByteArray back = message.toBytes();
        FUZZ_CHECK(back.size() == VisionMessage::kSize);
        FUZZ_CHECK(std::memcmp(back.constData(), data, VisionMessage::kSize) == 0);
    }
    return 0;
}
