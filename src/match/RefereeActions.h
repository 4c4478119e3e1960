#pragma once

#include "match/MatchState.h"
#include "settings/Types.h"

// One command of the referee page as data: which rule of the match it runs
// and when the page offers it. Every button and every key of the page is one
// of these, so a press travels the same way whatever it came from.
struct RefereeAction {
    enum Kind { Control, Team, Stage, Goal, GoalCorrection, TrainStart, TrainStop };

    Kind kind = Control;
    int what = 0;            // a MatchState::Control, TeamCommand or Stage
    TeamColor team = YELLOW; // Team, Goal and GoalCorrection

    static constexpr RefereeAction control(MatchState::Control c) { return {Control, c, YELLOW}; }
    static constexpr RefereeAction teamCommand(TeamColor t, MatchState::TeamCommand c) { return {Team, c, t}; }
    static constexpr RefereeAction stage(MatchState::Stage s) { return {Stage, s, YELLOW}; }
    // A goal, and "-" for a goal counted by mistake.
    static constexpr RefereeAction goal(TeamColor t) { return {Goal, 0, t}; }
    static constexpr RefereeAction goalCorrection(TeamColor t) { return {GoalCorrection, 0, t}; }
    static constexpr RefereeAction trainStart() { return {TrainStart, 0, YELLOW}; }
    static constexpr RefereeAction trainStop() { return {TrainStop, 0, YELLOW}; }

    // Runs the rule. The rules act on every call; whether the operator
    // could press it is offered()'s question.
    void apply(MatchState& state) const;
    bool offered(const MatchState& state) const;
    // The score buttons are offered together, by their box, not one by one.
    bool offeredByGroup() const { return kind == Goal || kind == GoalCorrection; }
};
