/*
 * Applies the set-up choices to the MatchSetup record, in which mode and environment are stored as
 * 1 or 2, and teams as a bitmask with yellow 1, blue 2 and both 3.
 */
#include "setup/MatchSetupRules.h"

#include "settings/FieldGeometry.h"

namespace MatchSetupRules {

// mode 1 is training and envir 2 is the real field, by the record's 1/2 encoding.
bool oneTeamOnly(const MatchSetup& setup) { return setup.mode == 1 || setup.envir == 2; }

void applyTeams(MatchSetup& setup, FieldGeometry* sides, bool yellow, bool blue, bool yellowLeft)
{
    const int yellowSide = yellowLeft ? 1 : 2;
    const int blueSide = yellowLeft ? 2 : 1;
    // For example, yellow alone gives 1, blue alone 2, and both 3.
    setup.teams = yellow ? (blue ? 3 : 1) : (blue ? 2 : 0);
    setup.yellowSide = yellow ? yellowSide : 0;
    setup.blueSide = blue ? blueSide : 0;
    if (!sides) return;
    // In the side table, team index 0 is yellow and 1 is blue.
    if (yellow) sides->setTeamSide(0, yellowSide);
    if (blue) sides->setTeamSide(1, blueSide);
}

QString refereeHost(int envir) { return envir == 1 ? QStringLiteral("224.5.23.1") : QStringLiteral("127.0.0.1"); }

QList<int> robotsLeaving(int team, int chosenTeam, const std::map<int, MemberConfig>& players, QList<int> reportedIds)
{
    // team 0 plays when the choice is 1 or 3; team 1 plays when it is 2 or 3.
    const bool plays = chosenTeam == 3 || chosenTeam == team + 1;
    if (reportedIds.isEmpty())
        for (int id = 0; id < 6; ++id) reportedIds << id;
    QList<int> leaving;
    for (int id : reportedIds)
        if (!plays || !players.count(id + 1)) leaving << id + 1;
    return leaving;
}

} // namespace MatchSetupRules
