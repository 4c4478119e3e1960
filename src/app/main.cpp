#include "app/Config.h"
#include "app/Logger.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Logger::configureLogger("logger.xml");
    Config::instance();
    QLabel label("Pitchwright");
    label.show();
    return app.exec();
}
