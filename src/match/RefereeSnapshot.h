#pragma once

#include "match/MatchState.h"
#include "match/RefereeCommandSender.h"

// The match as the referee message tells it: stage, stage time left and each
// team's score, cards and timeouts, taken from the match state at the moment
// a datagram (a decision or its repeat) goes out.
struct RefereeSnapshot {
    RefereeTeamValues yellow;
    RefereeTeamValues blue;
    RefereeMatchValues match;
};

// The referee message's stage for a stage of the match (before the first
// stage: NORMAL_FIRST_HALF_PRE).
int refereeStage(MatchState::Stage stage);

RefereeSnapshot refereeSnapshot(const MatchState::Data& d, const QString& yellowName, const QString& blueName);
