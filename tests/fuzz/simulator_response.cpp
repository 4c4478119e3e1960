// A datagram on the simulator's control port, read as its answer to a command.
#include "FuzzInput.h"
#include "vision/SimulatorLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    const SimulatorReply verdict = SimulatorLink::classifyReply(reinterpret_cast<const char*>(data), int(size), &text);
    FUZZ_CHECK(verdict == SimulatorReply::Ok || verdict == SimulatorReply::Errors ||
               verdict == SimulatorReply::NotAResponse);
    FUZZ_CHECK(verdict != SimulatorReply::Ok || text.isEmpty());
    // Random bytes are never a successful answer unless they are one, and
    // what arrived instead is always described.
    if (verdict == SimulatorReply::NotAResponse) FUZZ_CHECK(!text.isEmpty());
    return 0;
}
