#include "app/Config.h"

#include "app/SoccerZooConfig.h"
#include "app/TeamConfig.h"

// Placeholder until the store lands.
static Config* s_instance = nullptr;
Config* Config::instance() { if (!s_instance) s_instance = new Config; return s_instance; }
void Config::resetInstanceForTests() { delete s_instance; s_instance = nullptr; }
void Config::setMessageHandler(MessageHandler) {}
void Config::reportCritical(const QString&, const QString&) {}
void Config::setCatalogueFactory(CatalogueFactory) {}
Config::Config(QObject* parent) : QObject(parent)
{
    m_teams[0] = new TeamConfig("yellow", m_report.basePort, this);
    m_teams[1] = new TeamConfig("blue", m_report.basePort, this);
    m_zoo = new SoccerZooConfig(0, this);
}
Config::~Config() = default;
TeamConfig* Config::teamConfig(int index) const { return (index == 0 || index == 1) ? m_teams[index] : nullptr; }
bool Config::setFieldType(unsigned) { return false; }
void Config::saveSettings() {}
void Config::setRefereeChannel(const QString&, int, const QString&, int) {}
bool Config::writeConfigFile() { return false; }
void Config::updateEngineCameraNumber() {}
