#pragma once

#include "app/MemberConfig.h"

#include <QObject>
#include <QString>
#include <map>

// Per-colour object owned by the store: name, participation, score, base port
// and player table. The transmitter wrappers and the robot command operations
// are added by the radio link.
class SerialPort;

class TeamConfig : public QObject
{
    Q_OBJECT
public:
    TeamConfig(const QString& colorName, int basePort, QObject* parent = nullptr);
    ~TeamConfig() override;

    const QString& name() const { return m_name; }
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    int score() const { return m_score; }
    void setScore(int score) { m_score = score; }
    int basePort() const { return m_basePort; }

    // Player table keyed by robot number (ascending, unique).
    std::map<int, MemberConfig>& players() { return m_players; }
    const std::map<int, MemberConfig>& players() const { return m_players; }

    // --- transmitter and robot commands (radio link) ---
    // --- end of transmitter block ---

private:
    // --- transmitter state (radio link) ---
    // --- end of transmitter state ---
    QString m_name;
    bool m_selected = false;
    int m_score = 0;
    int m_basePort = 0;
    std::map<int, MemberConfig> m_players;
};
