// A .vdata recording as the player opens it: every head checked, every kept
// record read back.
#include "FuzzInput.h"
#include "match/VdataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VdataReader reader;
    FUZZ_CHECK(reader.openBytes(FuzzInput::bytes(data, size)));
    const bool sound = reader.scan();
    FUZZ_CHECK(sound == (reader.problem() == VdataReader::None));
    qint64 previous = 0;
    for (const VdataReader::Entry& entry : reader.records()) {
        FUZZ_CHECK(entry.offset >= Vdata::kHeadSize && entry.offset + Vdata::kMessageSize <= qint64(size));
        // Delays are bounded, so the timeline only grows, and slowly.
        FUZZ_CHECK(entry.timeMs >= previous && entry.timeMs - previous <= Vdata::kMaxDelayMs);
        previous = entry.timeMs;
        QByteArray message;
        FUZZ_CHECK(reader.readMessage(entry, &message));
        FUZZ_CHECK(message.size() == Vdata::kMessageSize);
    }
    return 0;
}
