// Tacticor-SSL (demo): a small strategy engine for demos and tests.
//   Tacticor-SSL [SETTINGS.xml] [--referee-port N] [--info-port N] [--log-port N]
//                [--debug-port N] [--vision-port N] [--sim-vision-port N] [--data-port N]
//                [--sim-host ADDR] [--sim-blue-port N] [--sim-yellow-port N] [--real-vision-port N]
//                [--roster FILE] [--console-config FILE] [--serial-device PATTERN]
//                [--radio-version 2011|2016] [--radio-settle-ms MS]
#include "DemoEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char* argv[])
{
    // The application object must exist before arguments() is read, and app.exec() later runs its
    // event loop.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    EnginePorts ports;
    EngineOptions options;
    QString settingsPath;
    // These stay 0, 0 and -1 when their option is not given, and are passed on unchanged at the
    // end.
    int realVisionPort = 0, radioVersion = 0, settleMs = -1;
    struct Number {
        const char* name;
        int* value;
        int lo, hi;
    };
    // Ports are parsed into plain ints that start at the EnginePorts defaults, so values are
    // range-checked before being narrowed to quint16 further down.
    int referee = ports.referee, info = ports.robotInfo, log = ports.log, debug = ports.debug, vision = ports.vision,
        simVision = ports.simVisionPort, data = ports.dataSwitch, simBlue = ports.simBluePort,
        simYellow = ports.simYellowPort;
    // Each entry names an option, the int it fills and an inclusive range; a value outside it
    // stops the program.
    const Number numbers[] = {{"--referee-port", &referee, 1, 65535},
                              {"--info-port", &info, 1, 65535},
                              {"--log-port", &log, 1, 65535},
                              {"--debug-port", &debug, 1, 65535},
                              {"--vision-port", &vision, 1, 65535},
                              {"--sim-vision-port", &simVision, 1, 65535},
                              {"--data-port", &data, 1, 65535},
                              {"--sim-blue-port", &simBlue, 1, 65535},
                              {"--sim-yellow-port", &simYellow, 1, 65535},
                              {"--real-vision-port", &realVisionPort, 1, 65535},
                              {"--radio-version", &radioVersion, 2011, 2016},
                              {"--radio-settle-ms", &settleMs, 0, 60000}};
    struct Text {
        const char* name;
        QString* value;
    };
    const Text texts[] = {{"--sim-host", &ports.simHost},
                          {"--roster", &options.rosterPath},
                          {"--console-config", &options.consolePath},
                          {"--serial-device", &options.serialDevice}};
    // An option's value is always the next argument. Any argument not starting with "--" is taken
    // as the settings path, so a later one replaces an earlier one.
    for (int i = 0; i < args.size(); ++i) {
        bool known = false;
        for (const Number& n : numbers) {
            if (args[i] != QLatin1String(n.name)) continue;
            bool ok = false;
            // A missing or non-numeric value leaves ok false. "--log-port 70000" parses but fails
            // the 1 to 65535 range, so the program exits with 2.
            const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || v < n.lo || v > n.hi) {
                std::fprintf(stderr, "Tacticor-SSL: %s needs a number from %d to %d\n", n.name, n.lo, n.hi);
                return 2;
            }
            *n.value = v;
            // Skips the value just consumed so it is not read as an argument.
            ++i;
            known = true;
        }
        for (const Text& t : texts) {
            // The known check keeps an argument already matched as a number option from being
            // tested against the text options.
            if (known || args[i] != QLatin1String(t.name)) continue;
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "Tacticor-SSL: %s needs a value\n", t.name);
                return 2;
            }
            *t.value = args[++i];
            known = true;
        }
        if (known) continue;
        if (args[i].startsWith("--")) {
            std::fprintf(stderr, "Tacticor-SSL: unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
        settingsPath = args[i];
    }
    // The host must parse as a numeric address; a name such as a host name gives a null
    // QHostAddress.
    if (QHostAddress(ports.simHost).isNull()) {
        std::fprintf(stderr, "Tacticor-SSL: --sim-host is not an address\n");
        return 2;
    }
    // The pattern is only checked when given; an empty one passes.
    if (options.serialDevice.size() && !options.serialDevice.contains("%1")) {
        std::fprintf(stderr, "Tacticor-SSL: --serial-device needs %%1 where the port number goes\n");
        return 2;
    }
    ports.referee = quint16(referee);
    ports.robotInfo = quint16(info);
    ports.log = quint16(log);
    ports.debug = quint16(debug);
    ports.vision = quint16(vision);
    ports.simVisionPort = quint16(simVision);
    ports.dataSwitch = quint16(data);
    ports.simBluePort = quint16(simBlue);
    ports.simYellowPort = quint16(simYellow);
    ports.realVisionPort = realVisionPort;
    options.radioVersion = radioVersion;
    options.radioSettleMs = settleMs;

    // Default settings stand unless a file is given and read.
    EngineSettings settings;
    if (settingsPath.isEmpty()) {
        std::printf("no settings file given; playing yellow on the left in the simulator\n");
    } else {
        QString error;
        if (readEngineSettings(settingsPath, &settings, &error)) {
            std::printf("read settings from %s\n", qPrintable(QFileInfo(settingsPath).absoluteFilePath()));
        } else {
            // After a failed read the defaults stay, but a file name containing "blue" in any case
            // still selects team "b".
            std::printf("%s; using defaults\n", qPrintable(error));
            // The file name still tells the colour.
            if (settingsPath.contains("blue", Qt::CaseInsensitive)) settings.team = "b";
        }
    }
    // Flushes the messages so they appear before anything the engine prints.
    std::fflush(stdout);

    DemoEngine engine(settings, ports, options);
    // A failed start exits with 1, while bad arguments exit with 2; otherwise the event loop runs
    // until the application quits.
    if (!engine.start()) return 1;
    return app.exec();
}
