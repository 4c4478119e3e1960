// The console's own 196-byte vision record, as it arrives on the local
// vision port: any length, any bytes.
#include "protocol/VisionMessage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VisionMessage message;
    const bool whole = VisionMessage::readFrom(reinterpret_cast<const char*>(data), qint64(size), &message);
    FUZZ_CHECK(whole == (size >= size_t(VisionMessage::kSize)));
    (void)message.debugLine();
    // Whatever was read writes back byte for byte (the recorder relies on
    // it), except the three bytes after the one-byte ball flag, which carry
    // nothing and are written as zeros.
    if (whole) {
        QByteArray expected(reinterpret_cast<const char*>(data), VisionMessage::kSize);
        for (int i = VisionMessage::kBallFoundOffset + 1; i < VisionMessage::kBallXOffset; ++i) expected[i] = 0;
        FUZZ_CHECK(message.toBytes() == expected);
    }
    return 0;
}
