#pragma once

#include <QPointF>
#include <QString>

class SSL_Referee;

// The game situation the engine plays, from the referee's decisions.
enum class Play {
    Halt,
    Timeout,
    GameOver,
    Stop,
    PrepareKickoff,
    Kickoff, // NORMAL_START after PREPARE_KICKOFF, until the ball moves
    PreparePenalty,
    Penalty,  // NORMAL_START after PREPARE_PENALTY, until the ball moves
    FreeKick, // until the ball moves
    Placement,
    Running
};

struct Situation {
    Play play = Play::Halt;
    bool ours = false;   // kick-offs, penalties, free kicks, placement: our team's
    bool direct = false; // free kicks
    bool hasPlacement = false;
    QPointF placement; // mm, field frame
};

// Follows the referee. A decision is acted on once: referee boxes repeat the
// current command, and the console may send one decision on two routes, so a
// command counts only when its command_counter (or command) is new. A
// kick-off, penalty or free kick becomes open play once the ball has moved.
class RefereeState
{
public:
    static constexpr double kBallInPlayMm = 50;
    // A console repeats its decision several times a second; this long
    // without any referee datagram means nobody referees any more.
    static constexpr qint64 kSilenceMs = 2000;

    RefereeState(bool weAreBlue, int attackSign) : m_blue(weAreBlue), m_sign(attackSign) {}

    // True for a new decision; *line then tells what it was and what we do.
    bool onReferee(const SSL_Referee& msg, QString* line);
    // Watches the ball during kick-offs, penalties and free kicks; true (and
    // *line) when play has opened.
    bool update(bool ballSeen, const QPointF& ball, QString* line);

    // A referee datagram arrived at nowMs (a repeat too: the referee is there).
    void heard(qint64 nowMs);
    // The referee was heard once and has been silent for kSilenceMs since.
    bool silent(qint64 nowMs) const { return m_heard && nowMs - m_lastHeardMs >= kSilenceMs; }
    // What the team plays at nowMs: the last decision, or a halt while the
    // referee is silent (the decision holds for when the referee is back).
    Situation playing(qint64 nowMs) const;

    const Situation& situation() const { return m_situation; }
    // The decision in the words of the strategy log channel.
    const QString& command() const { return m_command; }
    const QString& play() const { return m_play; }
    static QString describe(const Situation& s);

private:
    void enter(Play play, bool ours);

    bool m_blue;
    int m_sign;
    Situation m_situation;
    bool m_haveDecision = false;
    bool m_heard = false;
    qint64 m_lastHeardMs = 0;
    quint32 m_lastCounter = 0;
    int m_lastCommand = -1;
    bool m_watchBall = false;
    bool m_haveStartBall = false;
    QPointF m_startBall;
    QString m_command = "gameHalt";
    QString m_play = "Ref_Halt";
};
