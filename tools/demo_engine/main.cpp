// Tacticor-SSL (demo): a stand-in strategy engine for demos and tests.
//   Tacticor-SSL [SETTINGS.xml] [--referee-port N] [--info-port N] [--log-port N]
//                [--debug-port N] [--vision-port N] [--sim-vision-port N] [--data-port N]
#include "DemoEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    EnginePorts ports;
    QString settingsPath;
    struct Opt {
        const char* name;
        quint16* port;
    } opts[] = {{"--referee-port", &ports.referee}, {"--info-port", &ports.robotInfo},
                {"--log-port", &ports.log},         {"--debug-port", &ports.debug},
                {"--vision-port", &ports.vision},   {"--sim-vision-port", &ports.simVisionPort},
                {"--data-port", &ports.dataSwitch}};
    for (int i = 0; i < args.size(); ++i) {
        bool known = false;
        for (const Opt& o : opts) {
            if (args[i] == QLatin1String(o.name) && i + 1 < args.size()) {
                bool ok = false;
                const uint v = args[++i].toUInt(&ok);
                if (!ok || v == 0 || v > 65535) {
                    std::fprintf(stderr, "Tacticor-SSL: bad port for %s\n", o.name);
                    return 2;
                }
                *o.port = quint16(v);
                known = true;
            }
        }
        if (known) continue;
        if (args[i].startsWith("--")) {
            std::fprintf(stderr, "Tacticor-SSL: unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
        settingsPath = args[i];
    }

    EngineSettings settings;
    if (settingsPath.isEmpty()) {
        std::printf("no settings file given; playing yellow on the left in the simulator\n");
    } else {
        QString error;
        if (readEngineSettings(settingsPath, &settings, &error)) {
            std::printf("read settings from %s\n", qPrintable(QFileInfo(settingsPath).absoluteFilePath()));
        } else {
            std::printf("%s; using defaults\n", qPrintable(error));
            // The file name still tells the colour.
            if (settingsPath.contains("blue", Qt::CaseInsensitive)) settings.team = "b";
        }
    }
    std::fflush(stdout);

    DemoEngine engine(settings, ports);
    if (!engine.start()) return 1;
    return app.exec();
}
