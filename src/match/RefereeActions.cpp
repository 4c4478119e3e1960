/*
 * Carries out one referee-page command on a MatchState: apply() calls the rule method that matches
 * kind and what, and offered() asks the matching query so the page knows whether to enable it.
 * what is cast to Control, TeamCommand or Stage according to kind.
 */
#include "match/RefereeActions.h"

void RefereeAction::apply(MatchState& s) const
{
    switch (kind) {
    case Control:
        switch (MatchState::Control(what)) {
        case MatchState::StopControl: s.stop(); break;
        case MatchState::StartControl: s.start(); break;
        case MatchState::ForceStartControl: s.forceStart(); break;
        case MatchState::HaltControl: s.halt(); break;
        }
        break;
    case Team:
        switch (MatchState::TeamCommand(what)) {
        case MatchState::KickOff: s.kickOff(team); break;
        case MatchState::Penalty: s.penalty(team); break;
        case MatchState::Direct: s.directFree(team); break;
        case MatchState::Indirect: s.indirectFree(team); break;
        case MatchState::Redcard: s.addCard(team, true); break;
        case MatchState::Yellowcard: s.addCard(team, false); break;
        case MatchState::Place: s.placeBall(team); break;
        case MatchState::Timeout: s.callTimeout(team); break;
        // TeamCommandCount is only the enum's size, so nothing runs.
        case MatchState::TeamCommandCount: break;
        }
        break;
    // Goes through pressStage so pressing Over while over takes the end back.
    case Stage: s.pressStage(MatchState::Stage(what)); break;
    case Goal: s.addGoal(team); break;
    case GoalCorrection: s.removeGoal(team); break;
    case TrainStart: s.trainStart(); break;
    case TrainStop: s.trainStop(); break;
    }
}

bool RefereeAction::offered(const MatchState& s) const
{
    switch (kind) {
    case Control: return s.allowed(MatchState::Control(what));
    case Team: return s.allowed(team, MatchState::TeamCommand(what));
    case Stage: return s.stageAllowed(MatchState::Stage(what));
    case Goal:
    // Both score buttons follow the one scoreAllowed flag.
    case GoalCorrection: return s.scoreAllowed();
    case TrainStart: return s.trainStartAllowed();
    case TrainStop: return s.trainStopAllowed();
    }
    // Only reached for a kind value outside the enum.
    return false;
}
