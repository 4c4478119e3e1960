#include "settings/Config.h"
#include "app/ConsoleStartup.h"
#include "base/TerminationSignals.h"
#include "platform/CrashReport.h"
#include "scripts/ScriptCatalogue.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    installCrashHandler();
    QApplication app(argc, argv);
    quitEventLoopOnTerminationSignals();

    // Start-up failures of the configuration store are shown as boxes.
    Config::setMessageHandler(
        [](const QString& title, const QString& text) { QMessageBox::critical(nullptr, title, text); });
    Config::setWarningHandler(
        [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); });

    // The store builds the script catalogue while it is created.
    installScriptCatalogue();

    ConsoleStartup startup;
    if (!startup.start(app)) return startup.finish(startup.exitCode());
    const int code = app.exec();
    return startup.finish(code);
}
