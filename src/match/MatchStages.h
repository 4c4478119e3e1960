#pragma once

#include "match/MatchState.h"

// The stages of a game in the league's order and what the referee may move
// to from each; plain functions over one table, so the order is written down
// once and the referee page only shows what is allowed here.
//
//   before start -> 1st half -> half break -> 2nd half
//     -> extra time break -> overtime 1 -> overtime break -> overtime 2
//     -> shoot-out break -> penalty shoot-out -> over
//
// Stages only go forward. Extra time and the shoot-out decide a match that
// is level: after the 2nd half a level match may go to extra time or straight
// to the shoot-out, after overtime 2 to the shoot-out; a match that is not
// level can only end. Whether a level match must be decided (a knockout) or
// may end level (a group match) only the operator knows, so a level match
// is offered both. "over" ends the match from any stage once it has begun.
namespace MatchStages {

using Stage = MatchState::Stage;

// How a stage's clock runs.
enum class Clock {
    None,      // no clock: before the match, the shoot-out
    Half,      // a half of play: halfTime, decisions restart its second
    ExtraHalf, // an overtime half: extraHalfTime, as a half
    Break,     // a break: breakTime, counts on whatever the referee decides
    Frozen     // over: the clock stands where the match ended
};

Clock clock(Stage stage);
// The ball is played in it: the halves, the overtimes and the shoot-out.
bool isPlayed(Stage stage);

// The stage a press of a stage button (FirstHalf, HalfBreak, SecondHalf,
// OverTime1, OverTime2, PenaltyShoot or Over) enters from `from`, or
// BeforeStart when the button is not offered there. level: the score is
// level. "half break" enters the break that comes next in the league's
// order (after the 2nd half the extra time break, after overtime 1 the
// overtime break, after overtime 2 the shoot-out break); "penalty shoot"
// after the 2nd half or overtime 2 enters the shoot-out break, so a level
// match may skip extra time; the button of the stage after a break ends it.
Stage next(Stage from, Stage button, bool level);

} // namespace MatchStages
