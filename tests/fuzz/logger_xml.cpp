// "logger.xml" as read at start-up. Applying it must be quick whatever the
// numbers say (the run's -timeout catches a start-up that hangs).
#include "FuzzInput.h"
#include "FuzzWorkDir.h"
#include "base/Logger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorkDir::enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzWorkDir::write(QStringLiteral("logger.xml"), FuzzInput::bytes(data, size));
    Logger::configureLogger(path);
    const int level = Logger::instance()->level();
    FUZZ_CHECK(level >= LOG_FATAL && level <= LOG_ALL);
    // Nothing is written: a fuzzed name may point anywhere.
    Logger::instance()->resetForTests();
    return 0;
}
