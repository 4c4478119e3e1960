// The line readers of the script tree: a script's "--desc:" header and
// declared names, a package's description lines, the package sniffing and
// the engine-side name list of a main script.
#include "FuzzInput.h"
#include "FuzzWorkDir.h"
#include "scripts/ScriptStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorkDir::enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzWorkDir::write(QStringLiteral("script.lua"), FuzzInput::bytes(data, size));
    const ScriptHeader header = readScriptHeader(path);
    FUZZ_CHECK(header.declaredNames.size() <= int(size));
    QStringList lines;
    const int count = readPackageDescription(path, lines);
    FUZZ_CHECK(count == lines.size());
    (void)isPackageFile(path);
    (void)readOpponentScriptNames(path, QStringLiteral("NormalPlay"));
    (void)parsePackageFile(path);
    return 0;
}
