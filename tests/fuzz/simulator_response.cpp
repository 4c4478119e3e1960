// A datagram on the simulator's control port, read as its reply to a command.
#include "FuzzInput.h"
#include "platform/SimulatorLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString errors;
    const int verdict = SimulatorLink::readReply(reinterpret_cast<const char*>(data), int(size), &errors);
    FUZZ_CHECK(verdict >= -2 && verdict <= 1);
    FUZZ_CHECK(verdict != 1 || errors.isEmpty());
    // Random bytes are never a successful reply unless they are one.
    if (verdict == -2) FUZZ_CHECK(!errors.isEmpty());
    return 0;
}
