// An engine settings XML file rewritten before a launch. The first byte picks
// colour, environment and mode. Whatever was rewritten must parse again, or
// the next launch refuses the file.
#include "FuzzInput.h"
#include "FuzzWorkDir.h"
#include "setup/ProgramLauncher.h"

#include <QDomDocument>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorkDir::enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t pick = FuzzInput::takeByte(data, size);
    const QByteArray original = FuzzInput::bytes(data, size);
    const QString path = FuzzWorkDir::write(QStringLiteral("engine.xml"), original);
    LaunchSettings s;
    const int colour = pick & 1;
    s.envir = (pick & 2) ? REAL : SIMU;
    s.mode = (pick & 4) ? TRAIN : GAME;
    s.side[0] = (pick & 8) ? 1 : 2;
    s.side[1] = (pick & 8) ? 2 : 1;
    s.comPort = pick >> 4;
    s.comFreq = pick;
    QString message;
    const SettingsRewrite result = ProgramLauncher::rewriteEngineSettings(path, colour, s, &message);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (result == SettingsRewrite::Rewritten) {
        QDomDocument doc;
        FUZZ_CHECK(doc.setContent(after));
    } else {
        // Anything but a rewrite leaves the operator's file as it was.
        FUZZ_CHECK(after == original);
    }
    return 0;
}
