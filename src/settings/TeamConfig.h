#pragma once

#include "settings/MemberConfig.h"

#include <QObject>
#include <QString>
#include <map>

// Per-colour object owned by the store: name, participation, score, base
// port and player table. (The colour's transmitter is radio's
// TeamTransmitter::forTeam.)
class TeamConfig : public QObject
{
    Q_OBJECT
public:
    TeamConfig(const QString& colorName, int basePort, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    int score() const { return m_score; }
    void setScore(int score) { m_score = score; }
    int basePort() const { return m_basePort; }

    // Player table keyed by robot number (ascending, unique).
    std::map<int, MemberConfig>& players() { return m_players; }
    const std::map<int, MemberConfig>& players() const { return m_players; }

private:
    QString m_name;
    bool m_selected = false;
    int m_score = 0;
    int m_basePort = 0;
    std::map<int, MemberConfig> m_players;
};
