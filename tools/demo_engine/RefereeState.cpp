/*
 * Turns referee messages into the Situation the team plays and into the command and play words of
 * the strategy channel. onReferee() acts on each new decision through enter(), which resets the
 * situation and arms ball watching for kick-offs, penalties and free kicks. update() then switches
 * such a set piece to open play once the ball has moved kBallInPlayMm from where it was first
 * seen. heard() and playing() add the silence rule: with no datagram for kSilenceMs the team
 * halts, while the last decision is kept. describe() words a situation for the log.
 */
#include "RefereeState.h"

#include "referee.pb.h"

#include <QLineF>
#include <cmath>

// Every decision starts from a clean situation: the direct and placement flags are cleared here
// and set again only by the cases that need them.
void RefereeState::enter(Play play, bool ours)
{
    m_situation.play = play;
    m_situation.ours = ours;
    m_situation.direct = false;
    m_situation.hasPlacement = false;
    m_watchBall = play == Play::Kickoff || play == Play::Penalty || play == Play::FreeKick;
    // The ball's start position is taken afresh at the next update().
    m_haveStartBall = false;
}

void RefereeState::heard(qint64 nowMs)
{
    m_heard = true;
    m_lastHeardMs = nowMs;
}

Situation RefereeState::playing(qint64 nowMs) const
{
    // m_situation is left as it is, so the decision applies again as soon as a datagram arrives.
    if (!silent(nowMs)) return m_situation;
    return Situation(); // a halt
}

bool RefereeState::onReferee(const SSL_Referee& msg, QString* line)
{
    const quint32 counter = msg.command_counter();
    const int command = int(msg.command());
    // A message is dropped only when both its counter and its command match the last decision
    // acted on; the first message is always acted on.
    if (m_haveDecision && counter == m_lastCounter && command == m_lastCommand) return false;
    m_haveDecision = true;
    m_lastCounter = counter;
    m_lastCommand = command;

    const int stage = msg.has_stage() ? int(msg.stage()) : -1;
    // Team commands come in pairs: even for yellow, odd for blue.
    const bool ours = (command % 2 == 1) == m_blue;
    // NORMAL_START depends on what was prepared, so the previous play and side are saved before
    // the switch changes them.
    const Play before = m_situation.play;
    const bool wasOurs = m_situation.ours;
    QString note;
    switch (command) {
    case SSL_Referee::HALT:
        enter(stage == SSL_Referee::POST_GAME ? Play::GameOver : Play::Halt, false);
        m_command = "gameHalt";
        m_play = stage == SSL_Referee::POST_GAME ? "Ref_GameOver" : "Ref_Halt";
        break;
    case SSL_Referee::STOP:
        enter(Play::Stop, false);
        m_command = "gameStop";
        m_play = "Ref_Stop";
        break;
    case SSL_Referee::NORMAL_START:
        if (before == Play::PrepareKickoff) {
            enter(Play::Kickoff, wasOurs);
        } else if (before == Play::PreparePenalty) {
            enter(Play::Penalty, wasOurs);
        } else {
            // A NORMAL_START with no kick-off or penalty prepared goes straight to open play.
            enter(Play::Running, false);
            note = " (nothing prepared: open play)";
        }
        m_command = "NormalPlay";
        m_play = "NormalPlay_Attack";
        break;
    case SSL_Referee::FORCE_START:
        enter(Play::Running, false);
        m_command = "NormalPlay";
        m_play = "NormalPlay_Attack";
        break;
    case SSL_Referee::PREPARE_KICKOFF_YELLOW:
    case SSL_Referee::PREPARE_KICKOFF_BLUE:
        enter(Play::PrepareKickoff, ours);
        m_command = ours ? "ourKickOff" : "theirKickOff";
        m_play = ours ? "Ref_KickOff" : "Ref_KickOffDef";
        break;
    case SSL_Referee::PREPARE_PENALTY_YELLOW:
    case SSL_Referee::PREPARE_PENALTY_BLUE:
        enter(Play::PreparePenalty, ours);
        m_command = ours ? "ourPenaltyKick" : "theirPenaltyKick";
        m_play = ours ? "Ref_PenaltyKick" : "Ref_PenaltyDef";
        break;
    case SSL_Referee::DIRECT_FREE_YELLOW:
    case SSL_Referee::DIRECT_FREE_BLUE:
    case SSL_Referee::INDIRECT_FREE_YELLOW:
    case SSL_Referee::INDIRECT_FREE_BLUE:
        enter(Play::FreeKick, ours);
        // Relies on the enum order: both direct free kick commands are numbered below the indirect
        // ones.
        m_situation.direct = command <= SSL_Referee::DIRECT_FREE_BLUE;
        m_command = ours ? (m_situation.direct ? "ourDirectKick" : "ourIndirectKick")
                         : (m_situation.direct ? "theirDirectKick" : "theirIndirectKick");
        m_play = ours ? "Ref_FreeKick" : "Ref_FreeKickDef";
        break;
    case SSL_Referee::TIMEOUT_YELLOW:
    case SSL_Referee::TIMEOUT_BLUE:
        // A timeout is reported as a halt on the strategy channel.
        enter(Play::Timeout, ours);
        m_command = "gameHalt";
        m_play = "Ref_Timeout";
        break;
    case SSL_Referee::GOAL_YELLOW:
    case SSL_Referee::GOAL_BLUE:
        enter(Play::Stop, false);
        m_command = "gameStop";
        m_play = "Ref_Goal";
        break;
    case SSL_Referee::BALL_PLACEMENT_YELLOW:
    case SSL_Referee::BALL_PLACEMENT_BLUE:
        // A missing or non-finite position turns the placement into a stop.
        if (!msg.has_designated_position() || !std::isfinite(msg.designated_position().x()) ||
            !std::isfinite(msg.designated_position().y())) {
            // Nowhere to carry the ball to: keep clear of it as in a stop.
            enter(Play::Stop, false);
            m_command = "gameStop";
            m_play = "Ref_Stop";
            note = " (no usable placement position: keeping clear of the ball)";
            break;
        }
        enter(Play::Placement, ours);
        m_situation.hasPlacement = true;
        {
            // Centimetres in the placing team's own frame; the other team's
            // frame is ours turned by half a turn.
            const int placerSign = ours ? m_sign : -m_sign;
            // For example, ours with m_sign 1 and a position of (30, -20) gives (300, -200) mm,
            // while the other team's placement with the same position gives (-300, 200).
            m_situation.placement =
                QPointF(msg.designated_position().x(), msg.designated_position().y()) * (10.0 * placerSign);
        }
        m_command = ours ? "ourPlaceBall" : "theirPlaceBall";
        m_play = ours ? "Ref_PlaceBall" : "Ref_AvoidBall";
        break;
    // An unknown command changes neither the situation nor the command and play words, but it is
    // still recorded as the last decision and reported as new.
    default: note = " (not a command this engine knows: playing on as before)"; break;
    }

    *line = QString("referee #%1: %2 stage=%3")
                .arg(counter)
                .arg(QString::fromStdString(SSL_Referee::Command_Name(msg.command())))
                .arg(stage);
    // The position is logged as received, whatever the command and whether or not it was used.
    if (msg.has_designated_position())
        *line +=
            QString(" placement=(%1, %2) cm").arg(msg.designated_position().x()).arg(msg.designated_position().y());
    *line += QString(" cards Y(%1 red, %2 yellow) B(%3 red, %4 yellow)")
                 .arg(msg.yellow().red_cards())
                 .arg(msg.yellow().yellow_cards())
                 .arg(msg.blue().red_cards())
                 .arg(msg.blue().yellow_cards());
    *line += " -> " + describe(m_situation) + note;
    return true;
}

bool RefereeState::update(bool ballSeen, const QPointF& ball, QString* line)
{
    // Outside set pieces, or with no ball seen, nothing is watched and no start point is recorded.
    if (!m_watchBall || !ballSeen) return false;
    // The first sighting only fixes the start point, so movement is measured from where the ball
    // was after the decision.
    if (!m_haveStartBall) {
        m_startBall = ball;
        m_haveStartBall = true;
        return false;
    }
    // For example, a ball 30 mm from its start is still waiting, while at 50 mm play opens.
    if (QLineF(m_startBall, ball).length() < kBallInPlayMm) return false;
    const QString was = describe(m_situation);
    // enter(Running) also stops the ball watching, so this fires once per set piece.
    enter(Play::Running, false);
    m_command = "NormalPlay";
    m_play = "NormalPlay_Attack";
    *line = QString("ball in play after %1 -> %2").arg(was, describe(m_situation));
    return true;
}

QString RefereeState::describe(const Situation& s)
{
    const QString who = s.ours ? "our" : "their";
    switch (s.play) {
    case Play::Halt: return "halt: every robot stands";
    case Play::Timeout: return "timeout: every robot stands";
    case Play::GameOver: return "game over: every robot stands";
    case Play::Stop: return "stop: 0.5 m from the ball, below 1.5 m/s";
    case Play::PrepareKickoff: return who + " kick-off: formation on our half";
    case Play::Kickoff: return who + (s.ours ? " kick-off: the kicker shoots" : " kick-off: waiting for the kick");
    case Play::PreparePenalty: return who + " penalty: formation behind the ball";
    case Play::Penalty: return who + (s.ours ? " penalty: the kicker shoots" : " penalty: the goalie defends");
    case Play::FreeKick:
        return who + (s.direct ? " direct" : " indirect") +
               (s.ours ? " free kick: the kicker plays the ball" : " free kick: 0.5 m from the ball");
    case Play::Placement:
        return who + QString(" ball placement to (%1, %2) mm").arg(s.placement.x()).arg(s.placement.y()) +
               (s.ours ? ": the placer carries the ball" : ": 0.5 m from the ball and its path");
    case Play::Running: return "open play: attack, support, defend";
    }
    // Reached only for a Play value outside the enum.
    return QString();
}
