/*
 * Holds the one table that ties each referee-page button to the RefereeAction it runs. Each button
 * is named by a member pointer into RefereePageLayout. Only the four match controls carry a
 * tooltip and keys; every other entry leaves the tip null and both keys zero, and the page reads
 * that as no tooltip and no shortcut. QT_TRANSLATE_NOOP only marks the tips for translation in the
 * RefereePage context, so the page translates them with tr() whenever it sets its texts.
 */
#include "match/ui/RefereeCommandButtons.h"

#include <QCoreApplication>

const std::vector<RefereeCommandButton>& refereeCommandButtons()
{
    using A = RefereeAction;
    using L = RefereePageLayout;
    using S = MatchState;
    // The table is a function-local static, built on the first call, and every later call returns
    // the same vector by reference. The page walks it several times (wiring, tooltips, enabling)
    // and always sees the same entries in the same order. Start has two keys because the main
    // keyboard sends Key_Return and the keypad sends Key_Enter.
    static const std::vector<RefereeCommandButton> table = {
        {&L::haltControlBtn,
         A::control(S::HaltControl),
         QT_TRANSLATE_NOOP("RefereePage", "Halt: every robot stands still (Esc)"),
         {Qt::Key_Escape}},
        {&L::stopControlBtn,
         A::control(S::StopControl),
         QT_TRANSLATE_NOOP("RefereePage", "Stop: robots keep away from the ball (Space)"),
         {Qt::Key_Space}},
        {&L::startControlBtn,
         A::control(S::StartControl),
         QT_TRANSLATE_NOOP("RefereePage", "Start: the prepared kick-off or penalty may be taken (Enter)"),
         {Qt::Key_Return, Qt::Key_Enter}},
        {&L::forceStartControlBtn,
         A::control(S::ForceStartControl),
         QT_TRANSLATE_NOOP("RefereePage", "Force Start: play resumes at once (F)"),
         {Qt::Key_F}},
        {&L::firstHalfBtn, A::stage(S::FirstHalf)},
        {&L::halfBreakBtn, A::stage(S::HalfBreak)},
        {&L::secondHalfBtn, A::stage(S::SecondHalf)},
        {&L::overtime1Btn, A::stage(S::OverTime1)},
        {&L::overtime2Btn, A::stage(S::OverTime2)},
        {&L::penaltyShootBtn, A::stage(S::PenaltyShoot)},
        {&L::overBtn, A::stage(S::Over)},
        {&L::yellowKickOffBtn, A::teamCommand(YELLOW, S::KickOff)},
        {&L::yellowPenaltyBtn, A::teamCommand(YELLOW, S::Penalty)},
        {&L::yellowDirectBtn, A::teamCommand(YELLOW, S::Direct)},
        {&L::yellowIndirectBtn, A::teamCommand(YELLOW, S::Indirect)},
        {&L::yellowRedcardBtn, A::teamCommand(YELLOW, S::Redcard)},
        {&L::yellowYellowcardBtn, A::teamCommand(YELLOW, S::Yellowcard)},
        {&L::yellowPlaceBtn, A::teamCommand(YELLOW, S::Place)},
        {&L::yellowTimeoutBtn, A::teamCommand(YELLOW, S::Timeout)},
        {&L::blueKickOffBtn, A::teamCommand(BLUE, S::KickOff)},
        {&L::bluePenaltyBtn, A::teamCommand(BLUE, S::Penalty)},
        {&L::blueDirectBtn, A::teamCommand(BLUE, S::Direct)},
        {&L::blueIndirectBtn, A::teamCommand(BLUE, S::Indirect)},
        {&L::blueRedcardBtn, A::teamCommand(BLUE, S::Redcard)},
        {&L::blueYellowcardBtn, A::teamCommand(BLUE, S::Yellowcard)},
        {&L::bluePlaceBtn, A::teamCommand(BLUE, S::Place)},
        {&L::blueTimeoutBtn, A::teamCommand(BLUE, S::Timeout)},
        {&L::yellowScoreAddBtn, A::goal(YELLOW)},
        {&L::yellowScoreMinusBtn, A::goalCorrection(YELLOW)},
        {&L::blueScoreAddBtn, A::goal(BLUE)},
        {&L::blueScoreMinusBtn, A::goalCorrection(BLUE)},
        {&L::trainStartBtn, A::trainStart()},
        {&L::trainStopBtn, A::trainStop()},
    };
    return table;
}
