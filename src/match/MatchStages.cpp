#include "match/MatchStages.h"

namespace MatchStages {

namespace {

using S = MatchState;

// One press that moves the match on; "over" is not listed (see next()).
struct Step {
    Stage from;
    Stage button;
    Stage to;
    bool onlyWhenLevel;
};

constexpr Step kSteps[] = {
    {S::BeforeStart, S::FirstHalf, S::FirstHalf, false},
    {S::FirstHalf, S::HalfBreak, S::HalfBreak, false},
    {S::HalfBreak, S::SecondHalf, S::SecondHalf, false},
    {S::SecondHalf, S::HalfBreak, S::ExtraTimeBreak, true},
    {S::SecondHalf, S::PenaltyShoot, S::ShootoutBreak, true},
    {S::ExtraTimeBreak, S::OverTime1, S::OverTime1, false},
    {S::OverTime1, S::HalfBreak, S::ExtraHalfTime, false},
    {S::ExtraHalfTime, S::OverTime2, S::OverTime2, false},
    {S::OverTime2, S::HalfBreak, S::ShootoutBreak, true},
    {S::OverTime2, S::PenaltyShoot, S::ShootoutBreak, true},
    {S::ShootoutBreak, S::PenaltyShoot, S::PenaltyShoot, false},
};

} // namespace

Clock clock(Stage stage)
{
    switch (stage) {
    case S::FirstHalf:
    case S::SecondHalf: return Clock::Half;
    case S::OverTime1:
    case S::OverTime2: return Clock::ExtraHalf;
    case S::HalfBreak:
    case S::ExtraTimeBreak:
    case S::ExtraHalfTime:
    case S::ShootoutBreak: return Clock::Break;
    case S::Over: return Clock::Frozen;
    case S::BeforeStart:
    case S::PenaltyShoot:
    case S::StageCount: break;
    }
    return Clock::None;
}

bool isPlayed(Stage stage)
{
    return stage == S::FirstHalf || stage == S::SecondHalf || stage == S::OverTime1 || stage == S::OverTime2 ||
           stage == S::PenaltyShoot;
}

Stage next(Stage from, Stage button, bool level)
{
    // A match that has begun can always be ended; an ended one is left only
    // by a new match (or by taking the end back, which is no stage).
    if (button == S::Over) return from == S::BeforeStart || from == S::Over ? S::BeforeStart : S::Over;
    for (const Step& s : kSteps)
        if (s.from == from && s.button == button && (level || !s.onlyWhenLevel)) return s.to;
    return S::BeforeStart;
}

} // namespace MatchStages
