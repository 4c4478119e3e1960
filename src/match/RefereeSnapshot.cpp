/*
 * Turns the match state into the referee message's values. team converts one side's counters,
 * clamping negatives to zero and seconds to capped microseconds. refereeSnapshot joins both teams
 * with the stage and the stage clock, and refereeStage maps each match stage to the message's
 * stage value.
 */
#include "match/RefereeSnapshot.h"

#include "match/MatchStages.h"
#include "referee.pb.h"

#include <limits>

namespace {

// For example, 90 seconds gives 90000000. 3000 seconds would give 3000000000, which is above
// 2147483647, so 2147483647 is returned. Negative seconds become 0.
qint32 microseconds(qint64 seconds)
{
    // sint32 microseconds reach 35 minutes; a longer configured half says so
    // as the largest value rather than wrapping to a negative time.
    const qint64 us = qMax<qint64>(0, seconds) * 1000000;
    return qint32(qMin<qint64>(us, std::numeric_limits<qint32>::max()));
}

// i selects the team's slot in the state's arrays; refereeSnapshot passes 0 for yellow and 1 for
// blue.
RefereeTeamValues team(const MatchState::Data& d, int i, const QString& name)
{
    RefereeTeamValues v;
    v.name = name;
    v.score = quint32(qMax(0, d.score[i]));
    v.redCards = quint32(qMax(0, d.redCards[i]));
    v.yellowCards = quint32(qMax(0, d.yellowCards[i]));
    v.timeouts = quint32(qMax(0, d.timeoutsLeft[i]));
    // The timeout time goes through the same clamp, so it never exceeds 2147483647 microseconds.
    v.timeoutTimeUs = quint32(microseconds(d.pauseSeconds[i]));
    return v;
}

} // namespace

int refereeStage(MatchState::Stage stage)
{
    switch (stage) {
    case MatchState::BeforeStart: return SSL_Referee::NORMAL_FIRST_HALF_PRE;
    case MatchState::FirstHalf: return SSL_Referee::NORMAL_FIRST_HALF;
    case MatchState::HalfBreak: return SSL_Referee::NORMAL_HALF_TIME;
    case MatchState::SecondHalf: return SSL_Referee::NORMAL_SECOND_HALF;
    case MatchState::OverTime1: return SSL_Referee::EXTRA_FIRST_HALF;
    case MatchState::OverTime2: return SSL_Referee::EXTRA_SECOND_HALF;
    case MatchState::PenaltyShoot: return SSL_Referee::PENALTY_SHOOTOUT;
    case MatchState::Over: return SSL_Referee::POST_GAME;
    case MatchState::ExtraTimeBreak: return SSL_Referee::EXTRA_TIME_BREAK;
    case MatchState::ExtraHalfTime: return SSL_Referee::EXTRA_HALF_TIME;
    case MatchState::ShootoutBreak: return SSL_Referee::PENALTY_SHOOTOUT_BREAK;
    // StageCount is not a stage; it gets the same fallback as any value outside the switch.
    case MatchState::StageCount: break;
    }
    return SSL_Referee::NORMAL_FIRST_HALF_PRE;
}

RefereeSnapshot refereeSnapshot(const MatchState::Data& d, const QString& yellowName, const QString& blueName)
{
    RefereeSnapshot s;
    s.yellow = team(d, 0, yellowName);
    s.blue = team(d, 1, blueName);
    s.match.stage = refereeStage(d.stage);
    // Before the first stage, in the shoot-out and after the end there is
    // no stage clock to report.
    const MatchStages::Clock clock = MatchStages::clock(d.stage);
    s.match.hasStageTimeLeft = clock != MatchStages::Clock::None && clock != MatchStages::Clock::Frozen;
    // The remaining time is written even when hasStageTimeLeft is false.
    s.match.stageTimeLeftUs = microseconds(d.remaining);
    return s;
}
