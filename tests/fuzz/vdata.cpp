// A .vdata recording as the player opens it: every head checked, every kept
// record read back, then played.
#include "FuzzInput.h"
#include "FuzzReplay.h"
#include "recording/VdataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VdataReader reader;
    FUZZ_CHECK(reader.openBytes(FuzzInput::bytes(data, size)));
    const bool sound = reader.scan();
    FUZZ_CHECK(sound == (reader.problem() == VdataReader::None));
    qint64 previous = 0;
    qint64 previousEnd = 0; // where the last vision record's message ended
    for (const VdataReader::Entry& entry : reader.records()) {
        FUZZ_CHECK(entry.offset >= Vdata::kHeadSize && entry.offset + Vdata::kMessageSize <= qint64(size));
        // Every head's delay is bounded, so the timeline only grows, and
        // slowly: between two vision records by at most the bound per head
        // (heads of other types carry a delay but no data).
        const qint64 heads = (entry.offset - previousEnd) / Vdata::kHeadSize;
        FUZZ_CHECK(heads >= 1 && entry.timeMs >= previous && entry.timeMs - previous <= heads * Vdata::kMaxDelayMs);
        previous = entry.timeMs;
        previousEnd = entry.offset + Vdata::kMessageSize;
        QByteArray message;
        FUZZ_CHECK(reader.readMessage(entry, &message));
        FUZZ_CHECK(message.size() == Vdata::kMessageSize);
    }
    FuzzReplay::play(FuzzInput::bytes(data, size));
    return 0;
}
