#include "app/SoccerZooConfig.h"

// Placeholder until the store lands.
int SoccerZooConfig::s_currentFieldType = 0;
SoccerZooConfig::SoccerZooConfig(int initial, QObject* parent) : QObject(parent) { m_fields.append(FieldType{}); s_currentFieldType = initial; }
const FieldType& SoccerZooConfig::fieldType(int index) const { return m_fields.at(qBound(0, index, m_fields.size() - 1)); }
FieldType& SoccerZooConfig::fieldTypeRef(int index) { return m_fields[qBound(0, index, m_fields.size() - 1)]; }
int SoccerZooConfig::setTeamSide(int team, int side) { if (team == 0 || team == 1) m_sides[team] = side; return team; }
int SoccerZooConfig::teamSide(int team) const { return (team == 0 || team == 1) ? m_sides[team] : -1; }
const char* SoccerZooConfig::fallbackLabel() { return "Invalid Zoo Type, Restart the Application please!"; }
bool SoccerZooConfig::loadZooTypes() { return false; }
