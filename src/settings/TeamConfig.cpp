/*
 * Sets a colour's name and base port; every other member keeps its declared default.
 */
#include "settings/TeamConfig.h"

TeamConfig::TeamConfig(const QString& colorName, int basePort, QObject* parent)
    : QObject(parent), m_name(colorName), m_basePort(basePort)
{
}
