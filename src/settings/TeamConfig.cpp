#include "settings/TeamConfig.h"

#include <QThread>

TeamConfig::TeamConfig(const QString& colorName, int basePort, QObject* parent)
    : QObject(parent), m_name(colorName), m_basePort(basePort)
{
}

TeamConfig::~TeamConfig()
{
    // An open under way uses the port, which is destroyed with this object.
    if (m_opener) {
        m_opener->wait();
        delete m_opener;
    }
}
