#pragma once

#include "app/MatchSetup.h"

#include <QString>

class SoccerZooConfig;

// What the set-up's choices mean for the match set-up record.
namespace MatchSetupRules {

// Training and the real field take one team; a game in the simulator may take both.
bool oneTeamOnly(const MatchSetup& setup);

// Stores the chosen teams and their sides (1 left, 2 right) in the record
// and, for each chosen team, in the side table. yellowLeft: yellow plays on
// the left of the field picture.
void applyTeams(MatchSetup& setup, SoccerZooConfig* sides, bool yellow, bool blue, bool yellowLeft);

// Referee channel of a match start: the multicast group in the simulator
// (envir 1), loopback on the real field.
QString refereeHost(int envir);
constexpr int kRefereePort = 10003;

} // namespace MatchSetupRules
