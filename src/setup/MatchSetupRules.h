#pragma once

#include "settings/MatchSetup.h"
#include "settings/MemberConfig.h"

#include <QList>
#include <QString>
#include <map>

class FieldGeometry;

// What the set-up's choices mean for the match set-up record.
namespace MatchSetupRules {

// Training and the real field take one team; a game in the simulator may take both.
bool oneTeamOnly(const MatchSetup& setup);

// Stores the chosen teams and their sides (1 left, 2 right) in the record
// and, for each chosen team, in the side table. yellowLeft: yellow plays on
// the left of the field picture.
void applyTeams(MatchSetup& setup, FieldGeometry* sides, bool yellow, bool blue, bool yellowLeft);

// Referee channel of a match start: the multicast group in the simulator
// (envir 1), loopback on the real field.
QString refereeHost(int envir);
constexpr int kRefereePort = 10003;

// The robot numbers (1-based) of one team (0 yellow, 1 blue) that leave the
// simulator's field: every robot it reports that is no player of this match,
// whatever its id (a stock simulator fields eleven a side). reportedIds are
// the simulator's 0-based ids; none reported yet means the six the console
// shows. chosenTeam: 1 yellow, 2 blue, 3 both.
QList<int> robotsLeaving(int team, int chosenTeam, const std::map<int, MemberConfig>& players, QList<int> reportedIds);

} // namespace MatchSetupRules
