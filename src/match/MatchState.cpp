/*
 * Keeps the referee's match rules and turns each operator press into a decision sent through the
 * command sink, all on the shared record m_d that the page reads through data() and the allowed()
 * queries. A press method sets which controls, team commands and score buttons are offered next,
 * then calls send(), which records the selector and counter and starts or stops the match timer,
 * then emits changed(). The MatchClock drives time through onTimer(), which hands ticks to
 * matchTick, pauseTick, startBallTimeOut and readyToKick. Stage changes go through enterStage,
 * which asks MatchStages for the next stage and its clock kind, and snapshots m_d on entering
 * "over" so undoOver can restore it.
 */
#include "match/MatchState.h"

#include <QCoreApplication>

#include "match/MatchClock.h"
#include "match/MatchStages.h"

namespace {

// Mask with only bit n set, e.g. bit(3) is 8; n must stay below 32.
constexpr quint32 bit(int n) { return 1u << n; }
// One bit per TeamCommand before TeamCommandCount: with eight commands, (1 << 8) - 1 = 0xFF.
constexpr quint32 kAllTeamCommands = (1u << MatchState::TeamCommandCount) - 1;
// The first Stop of a match offers only these to each permitted team.
constexpr quint32 kFirstStopCommands =
    bit(MatchState::KickOff) | bit(MatchState::Redcard) | bit(MatchState::Yellowcard);
// The page's stage buttons, BeforeStart+1 .. Over.
constexpr quint32 kStageButtons = ((1u << (MatchState::Over + 1)) - 1) & ~1u;

// Any team value other than YELLOW gets the blue selector.
int pick(TeamColor team, int yellowSelector, int blueSelector)
{
    return team == YELLOW ? yellowSelector : blueSelector;
}

} // namespace

// setTimes installs fixed default lengths so times() has a source until setTimesSource replaces
// it.
MatchState::MatchState(MatchClock* clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    connect(m_clock, &MatchClock::fired, this, &MatchState::onTimer);
    setTimes(CompetitionTimes());
}

void MatchState::setTimes(const CompetitionTimes& times)
{
    // The lambda holds its own copy of times, and it replaces any source set by setTimesSource.
    m_times = [times] { return times; };
}

// An empty source, e.g. an empty function given to setTimesSource, falls back to default
// CompetitionTimes.
CompetitionTimes MatchState::times() const { return m_times ? m_times() : CompetitionTimes(); }

QString MatchState::clockText(int seconds)
{
    const int s = qMax(0, seconds);
    // Negative input shows as "0:00"; 545 seconds gives 9 and 5, padded to "9:05".
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString MatchState::stageText(Stage stage)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction; translation happens in the lookup
    // below. The order must follow the Stage enum.
    static const char* const kTexts[] = {
        QT_TRANSLATE_NOOP("MatchState", "Before Start"),     QT_TRANSLATE_NOOP("MatchState", "1st half"),
        QT_TRANSLATE_NOOP("MatchState", "half break"),       QT_TRANSLATE_NOOP("MatchState", "2nd half"),
        QT_TRANSLATE_NOOP("MatchState", "overtime1"),        QT_TRANSLATE_NOOP("MatchState", "overtime2"),
        QT_TRANSLATE_NOOP("MatchState", "penalty"),          QT_TRANSLATE_NOOP("MatchState", "over"),
        QT_TRANSLATE_NOOP("MatchState", "extra time break"), QT_TRANSLATE_NOOP("MatchState", "overtime break"),
        QT_TRANSLATE_NOOP("MatchState", "shoot-out break")};
    static_assert(sizeof kTexts / sizeof *kTexts == StageCount, "one text a stage");
    // An out-of-range stage is clamped, so StageCount or above shows the last text and a negative
    // value shows the first.
    return QCoreApplication::translate("MatchState", kTexts[qBound(0, int(stage), StageCount - 1)]);
}

bool MatchState::stopsClock(int selector)
{
    // send() stops the match timer for exactly these four selectors.
    return selector == HaltCmd || selector == EndOfMatch || selector == YellowTimeout || selector == BlueTimeout;
}

bool MatchState::allowed(TeamColor team, TeamCommand c) const
{
    // The team indexes the per-team masks directly; a command whose bit was cleared by teamsOff or
    // stop() is never offered.
    if (!(m_d.teamCommands[team] & bit(c))) return false;
    // A timeout needs one left and no other timeout running.
    if (c == Timeout) return m_d.timeoutsLeft[team] > 0 && !anyPause();
    return true;
}

bool MatchState::send(int selector)
{
    // Both placing flags are recomputed on every send, before the sink runs, so any non-placement
    // selector clears them, even when sending then fails.
    m_d.placing[0] = selector == YellowPlacement;
    m_d.placing[1] = selector == BluePlacement;
    quint32 counter = 0;
    // Without a sink nothing goes out; counter stays 0 unless the sink writes it.
    const bool ok = m_sink && m_sink(selector, &counter);
    // On failure lastSelector, lastCounter and the match timer stay as they were.
    if (!ok) return false;
    m_d.lastSelector = selector;
    m_d.lastCounter = counter;
    // HALT and TIMEOUT hold the clock; any other decision restarts its
    // second while the clock runs (the half break never restarts it).
    if (stopsClock(selector)) m_clock->stop(MatchClock::MatchTimer);
    else if (m_d.clockRunning && m_d.remaining >= 0) m_clock->start(MatchClock::MatchTimer, 1000);
    return true;
}

void MatchState::onTimer(int timer)
{
    // Timer ids other than these five are ignored.
    switch (timer) {
    case MatchClock::MatchTimer: matchTick(); break;
    case MatchClock::YellowPauseTimer: pauseTick(YELLOW); break;
    case MatchClock::BluePauseTimer: pauseTick(BLUE); break;
    case MatchClock::StartBallTimer: startBallTimeOut(); break;
    case MatchClock::ReadyToKickTimer: readyToKick(); break;
    default: break;
    }
}

// With both masks zero, allowed(team, c) is false for every team command.
void MatchState::teamsOff() { m_d.teamCommands[0] = m_d.teamCommands[1] = 0; }

// Replaces the whole mask: {HaltControl, StopControl} gives bits 3 and 0, i.e. 0x9.
void MatchState::setControls(std::initializer_list<Control> on)
{
    m_d.controls = 0;
    for (Control c : on) m_d.controls |= bit(c);
}

// pauseSeconds is left alone, so a team's unused timeout time carries over to its next timeout.
void MatchState::endPauses()
{
    m_clock->stop(MatchClock::YellowPauseTimer);
    m_clock->stop(MatchClock::BluePauseTimer);
    m_d.pause[0] = m_d.pause[1] = false;
}

// ---------------------------------------------------------------- mode, entry, end

void MatchState::setMode(ModeType mode, const QString& trainKind, int setupTeams)
{
    m_d.mode = mode;
    m_d.setupTeams = setupTeams;
    if (mode == GAME) {
        // The clock can only be run from a stage button; the first half opens it.
        m_d.stages = kStageButtons;
        // Adds Stop to whatever controls were set; the others stay.
        m_d.controls |= bit(StopControl);
        teamsOff();
    } else {
        m_d.trainKind = trainKind;
        // Training sends STOP before the reset; reset itself sends nothing.
        send(StopCmd);
        m_d.trainRunning = false;
    }
    // Runs in both modes, so score, cards, timeouts and stage start fresh and changed() is
    // emitted.
    reset();
}

void MatchState::reset()
{
    // The lengths are read from the source once, now.
    const CompetitionTimes t = times();
    for (int i = 0; i < 2; ++i) {
        m_d.score[i] = m_d.redCards[i] = m_d.yellowCards[i] = 0;
        m_d.pauseSeconds[i] = int(t.timeoutTime);
        m_d.timeoutsLeft[i] = t.timeoutCount;
    }
    m_d.remaining = 0;
    // A new match stands before its first stage, with its clock at rest.
    m_d.stage = BeforeStart;
    m_d.clockRunning = false;
    // Clearing clockRunning alone does not stop a running timer.
    m_clock->stop(MatchClock::MatchTimer);
    // Its first Stop offers only the kick-off and card buttons, and no
    // pause of the last match carries over.
    m_d.started = m_d.forceStarted = m_d.halted = false;
    // A snapshot from an earlier match's "over" cannot be restored into this one.
    m_canUndoOver = false;
    endPauses();
    emit changed();
}

void MatchState::enterMatch(int chosenTeam)
{
    m_d.chosenTeam = chosenTeam;
    // Only these two training kinds arm StartBallTimer; after 5000 ms it runs startBallTimeOut.
    if (m_d.mode == TRAIN &&
        (m_d.trainKind == QLatin1String("KickOff") || m_d.trainKind == QLatin1String("PenaltyKick")))
        m_clock->start(MatchClock::StartBallTimer, 5000);
    emit changed();
}

void MatchState::endMatch()
{
    // EndOfMatch is one of the clock-stopping selectors, so send() also stops the match timer.
    send(EndOfMatch);
    m_clock->stop(MatchClock::StartBallTimer);
    m_clock->stop(MatchClock::ReadyToKickTimer);
    m_clock->stop(MatchClock::MatchTimer);
    endPauses();
    m_d.controls = 0;
    teamsOff();
    m_d.stages = 0;
    m_canUndoOver = false;
    m_d.scoreAllowed = false;
    m_d.clockRunning = false;
    m_d.remaining = 0;
    // 3 is the value Data uses after a match has ended.
    m_d.chosenTeam = 3;
    emit changed();
}

// ---------------------------------------------------------------- match control

void MatchState::start()
{
    // Once set, the next stop() offers every team command instead of the first Stop's set.
    m_d.started = true;
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({HaltControl, StopControl});
    // The play controls are already in m_d when the sink runs.
    send(NormalStart);
    emit changed();
}

void MatchState::forceStart()
{
    m_d.forceStarted = true;
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({HaltControl, StopControl});
    send(ForceStartCmd);
    emit changed();
}

void MatchState::halt()
{
    endPauses(); // a stopped pause timer would otherwise hold the clock forever
    m_d.halted = true;
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({StopControl});
    send(HaltCmd);
    emit changed();
}

void MatchState::stop()
{
    endPauses();
    // In "over" only Halt and Stop stay offered, whatever started says.
    if (m_d.stage == Over) {
        // The match is over: robots may still be stopped, nothing else.
        freeze();
        send(StopCmd);
        emit changed();
        return;
    }
    // Outside M-S mode, chosenTeam 2 shuts yellow out and 1 shuts blue out; 3 leaves both teams
    // their commands.
    const bool yellowAllowed = m_d.msMode || m_d.chosenTeam != 2;
    const bool blueAllowed = m_d.msMode || m_d.chosenTeam != 1;
    if (m_d.started || m_d.forceStarted) {
        setControls({HaltControl, ForceStartControl});
        m_d.teamCommands[0] = yellowAllowed ? kAllTeamCommands : 0;
        m_d.teamCommands[1] = blueAllowed ? kAllTeamCommands : 0;
        m_d.scoreAllowed = true;
    } else {
        // Before any start, Stop itself stays offered along with Halt and Force start.
        setControls({HaltControl, StopControl, ForceStartControl});
        m_d.teamCommands[0] = yellowAllowed ? kFirstStopCommands : 0;
        m_d.teamCommands[1] = blueAllowed ? kFirstStopCommands : 0;
        m_d.scoreAllowed = false;
    }
    send(StopCmd);
    emit changed();
}

// ---------------------------------------------------------------- team commands

void MatchState::kick(TeamColor team, int yellowSelector, int blueSelector, bool forceStartToo)
{
    // A kick-off or penalty is then executed with Start; Force start is added only when
    // forceStartToo (kick-off).
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({HaltControl, StopControl, StartControl});
    if (forceStartToo) m_d.controls |= bit(ForceStartControl);
    send(pick(team, yellowSelector, blueSelector));
    emit changed();
}

// Free kicks and placement offer no Start, only Halt and Stop.
void MatchState::freeKick(TeamColor team, int yellowSelector, int blueSelector)
{
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({HaltControl, StopControl});
    send(pick(team, yellowSelector, blueSelector));
    emit changed();
}

void MatchState::kickOff(TeamColor team) { kick(team, YellowKickOff, BlueKickOff, true); }
void MatchState::penalty(TeamColor team) { kick(team, YellowPenalty, BluePenalty, false); }
void MatchState::directFree(TeamColor team) { freeKick(team, YellowDirect, BlueDirect); }
void MatchState::indirectFree(TeamColor team) { freeKick(team, YellowIndirect, BlueIndirect); }
void MatchState::placeBall(TeamColor team) { freeKick(team, YellowPlacement, BluePlacement); }

void MatchState::addCard(TeamColor team, bool red)
{
    // Picks the red or yellow array; there is no upper limit and nothing is sent.
    ++(red ? m_d.redCards : m_d.yellowCards)[team];
    emit changed();
}

void MatchState::callTimeout(TeamColor team)
{
    // The same rule as allowed(), so a direct call cannot use a timeout that is not there or
    // overlap a running one.
    if (m_d.timeoutsLeft[team] <= 0 || anyPause()) return;
    m_d.pause[team] = true;
    teamsOff();
    m_d.scoreAllowed = false;
    setControls({StopControl, StartControl, ForceStartControl, HaltControl});
    // The timeout is used up before send(), whether or not the decision goes out.
    --m_d.timeoutsLeft[team];
    m_clock->start(team == YELLOW ? MatchClock::YellowPauseTimer : MatchClock::BluePauseTimer, 1000);
    send(pick(team, YellowTimeout, BlueTimeout));
    emit changed();
}

void MatchState::pauseTick(TeamColor team)
{
    // Each tick takes one second; at 1 the tick reaches 0, ends the pause and stops that team's
    // timer. A value already at 0 drops to -1 and is clamped back to 0.
    if (--m_d.pauseSeconds[team] <= 0) {
        m_d.pauseSeconds[team] = qMax(0, m_d.pauseSeconds[team]);
        m_d.pause[team] = false;
        m_clock->stop(team == YELLOW ? MatchClock::YellowPauseTimer : MatchClock::BluePauseTimer);
    }
    emit changed();
}

void MatchState::addGoal(TeamColor team)
{
    // Goals stop counting at kMaxScore (100).
    if (m_d.score[team] >= kMaxScore) return;
    ++m_d.score[team];
    // The score is raised before send(), so it stays raised if sending fails.
    send(pick(team, YellowGoal, BlueGoal));
    emit changed();
}

void MatchState::removeGoal(TeamColor team)
{
    if (m_d.score[team] <= 0) return;
    // A correction is no decision: another GOAL would make an engine that
    // counts goals count one more. The next datagram carries the score.
    --m_d.score[team];
    emit changed();
}

// ---------------------------------------------------------------- stages and clock

void MatchState::startClock(int seconds)
{
    m_d.remaining = seconds;
    // The caller sets clockRunning; a break starts the timer while leaving clockRunning false.
    m_clock->start(MatchClock::MatchTimer, 1000);
}

// Depends on level(), so a tied score can lead the same button to a different stage.
MatchState::Stage MatchState::stageFor(Stage button) const { return MatchStages::next(m_d.stage, button, level()); }

bool MatchState::stageAllowed(Stage button) const
{
    // The button's bit must be in the stage mask; on "over" the Over button means undo and needs a
    // snapshot; any other button must lead to a real stage.
    if (!(m_d.stages & bit(button))) return false;
    if (m_d.stage == Over && button == Over) return m_canUndoOver;
    return stageFor(button) != BeforeStart;
}

bool MatchState::playRunning() const
{
    if (!MatchStages::isPlayed(m_d.stage)) return false;
    const bool robotsPlay = m_d.lastSelector == NormalStart || m_d.lastSelector == ForceStartCmd;
    // A half runs only while clockRunning, time is left and the timer is active, all three.
    const bool halfRuns = m_d.clockRunning && m_d.remaining > 0 && m_clock->isActive(MatchClock::MatchTimer);
    return robotsPlay || halfRuns;
}

void MatchState::pressStage(Stage button)
{
    // Pressing Over while already over takes the end back instead of entering it again.
    if (m_d.stage == Over && button == Over) undoOver();
    else enterStage(button);
}

void MatchState::freeze()
{
    endPauses();
    // The timer stops but remaining keeps its value, so the clock shows where it stood.
    m_clock->stop(MatchClock::MatchTimer);
    m_d.clockRunning = false;
    setControls({HaltControl, StopControl});
    teamsOff();
    m_d.scoreAllowed = false;
}

void MatchState::enterStage(Stage stage)
{
    // BeforeStart and out-of-range stages are ignored; a new match comes from reset().
    if (stage == BeforeStart || stage >= StageCount) return;
    const Stage next = stageFor(stage);
    // When MatchStages gives no next stage, the stage is entered as named.
    if (next != BeforeStart) stage = next;
    // The snapshot is taken only on the first entry into Over, so entering it again keeps the
    // state before the end.
    if (stage == Over && m_d.stage != Over) {
        m_beforeOver = m_d;
        m_canUndoOver = true;
    }
    const CompetitionTimes t = times();
    const MatchStages::Clock c = MatchStages::clock(stage);
    // Only a half's clock is restarted by decisions; a break counts on
    // whatever the referee decides.
    m_d.clockRunning = c == MatchStages::Clock::Half || c == MatchStages::Clock::ExtraHalf;
    switch (c) {
    case MatchStages::Clock::Half: startClock(int(t.halfTime)); break;
    case MatchStages::Clock::ExtraHalf: startClock(int(t.extraHalfTime)); break;
    case MatchStages::Clock::Break: startClock(int(t.breakTime)); break;
    case MatchStages::Clock::None:
        // A stage without a clock shows 0 seconds.
        m_d.remaining = 0;
        m_clock->stop(MatchClock::MatchTimer);
        break;
    // A frozen stage keeps its remaining seconds with the timer stopped.
    case MatchStages::Clock::Frozen: m_clock->stop(MatchClock::MatchTimer); break;
    }
    m_d.stage = stage;
    // freeze() comes after the stage is set, so "over" always ends with Halt and Stop only.
    if (stage == Over) freeze();
    emit changed();
}

void MatchState::undoOver()
{
    if (m_d.stage != Over || !m_canUndoOver) return;
    m_canUndoOver = false;
    // Starts from the current data, so cards, score and M-S mode given since "over" are kept; only
    // stage, clock and the started flag come from the snapshot.
    Data back = m_d;
    back.stage = m_beforeOver.stage;
    back.remaining = m_beforeOver.remaining;
    back.clockRunning = m_beforeOver.clockRunning;
    // resume() clears forceStarted, so a force start before "over" is folded into started.
    back.started = m_beforeOver.started || m_beforeOver.forceStarted;
    resume(back);
}

void MatchState::resume(const Data& saved)
{
    m_d.stage = saved.stage;
    m_d.remaining = saved.remaining;
    m_d.clockRunning = saved.clockRunning;
    for (int i = 0; i < 2; ++i) {
        m_d.score[i] = saved.score[i];
        m_d.redCards[i] = saved.redCards[i];
        m_d.yellowCards[i] = saved.yellowCards[i];
        m_d.timeoutsLeft[i] = saved.timeoutsLeft[i];
        m_d.pauseSeconds[i] = saved.pauseSeconds[i];
    }
    m_d.chosenTeam = saved.chosenTeam;
    m_d.msMode = saved.msMode;
    // msChoice is forced to 0 when M-S mode is off in the saved data.
    m_d.msChoice = saved.msMode ? saved.msChoice : 0;
    // Play had begun: the next Stop offers every command, not the first
    // Stop's kick-off only.
    m_d.started = saved.started;
    m_d.forceStarted = false;
    m_d.scoreAllowed = false;
    // halt() sends HALT, which send() treats as clock-stopping, so the match timer is stopped
    // here.
    halt(); // a timeout that was running ends here, as Halt ends it
    // A break is the teams' time, not play: it counts on while the robots
    // stand, as it would have had the console not stopped.
    if (MatchStages::clock(m_d.stage) == MatchStages::Clock::Break && m_d.remaining > 0)
        m_clock->start(MatchClock::MatchTimer, 1000);
    // An ended match stays ended: Halt and Stop only.
    if (m_d.stage == Over) {
        // freeze() already emitted nothing, and halt() emitted before it; this emits the frozen
        // controls.
        freeze();
        emit changed();
    }
}

void MatchState::matchTick()
{
    // Ticks are ignored during a timeout and once remaining is 0, so remaining never goes below 0.
    if (anyPause() || m_d.remaining <= 0) return;
    --m_d.remaining;
    emit changed();
}

// ---------------------------------------------------------------- M-S mode and placement

void MatchState::setMsMode(bool on, int choice)
{
    m_d.msMode = on;
    // The choice is stored only while M-S mode is on; off stores 0.
    m_d.msChoice = on ? choice : 0;
    emit changed();
}

void MatchState::setMsChoice(int choice)
{
    // Ignored while M-S mode is off.
    if (!m_d.msMode) return;
    m_d.msChoice = choice;
    emit changed();
}

void MatchState::placeFromMonitor(const QPointF& cm, int yellowSide, int blueSide)
{
    if (m_d.mode == TRAIN) {
        // Training uses the blue side when the set-up team is 2, otherwise the yellow side; side 1
        // negates the point.
        const int side = m_d.setupTeams == 2 ? blueSide : yellowSide;
        m_d.trainPlacement = side == 1 ? -cm : cm;
    } else {
        // A team on side 1 sees the field turned by 180 degrees.
        const bool yellowTurned = yellowSide == 1 || blueSide == 2;
        m_d.placement[YELLOW] = yellowTurned ? -cm : cm;
        m_d.placement[BLUE] = yellowTurned ? cm : -cm;
    }
    emit placementChanged();
}

// Unlike placeFromMonitor, emits no signal.
void MatchState::setPlacement(TeamColor team, const QPointF& cm) { m_d.placement[team] = cm; }

void MatchState::setTrainPlacement(const QPointF& cm) { m_d.trainPlacement = cm; }

QPointF MatchState::placementFor(int selector) const
{
    if (m_d.mode == TRAIN) return m_d.trainPlacement;
    if (selector == YellowPlacement) return m_d.placement[YELLOW];
    if (selector == BluePlacement) return m_d.placement[BLUE];
    // Selectors other than the two placements carry the origin.
    return QPointF();
}

// ---------------------------------------------------------------- training

void MatchState::trainStart()
{
    // chosenTeam 1 gives yellow, 2 gives blue; otherwise yellow unless the set-up team is 2.
    const TeamColor team = (m_d.chosenTeam == 1 || (m_d.chosenTeam != 2 && m_d.setupTeams != 2)) ? YELLOW : BLUE;
    if (m_d.trainKind == QLatin1String("KickOff")) {
        send(pick(team, YellowKickOff, BlueKickOff));
        // When the ready-to-kick timer fires, readyToKick sends NORMAL_START.
        m_clock->start(MatchClock::ReadyToKickTimer, 3000, true);
    } else if (m_d.trainKind == QLatin1String("PenaltyKick")) {
        send(pick(team, YellowPenalty, BluePenalty));
        m_clock->start(MatchClock::ReadyToKickTimer, 3000, true);
    } else if (m_d.trainKind == QLatin1String("PlaceBall")) {
        send(pick(team, YellowPlacement, BluePlacement));
    } else {
        // Any other training kind runs as a direct free kick.
        send(pick(team, YellowDirect, BlueDirect));
    }
    m_d.trainRunning = true;
    emit changed();
}

void MatchState::trainStop()
{
    // A start still pending from Execute must not follow the stop.
    m_clock->stop(MatchClock::ReadyToKickTimer);
    send(StopCmd);
    m_d.trainRunning = false;
    emit changed();
}

void MatchState::readyToKick()
{
    // Sends NORMAL_START after the kick-off or penalty preparation that trainStart sent.
    send(NormalStart);
    emit changed();
}

void MatchState::startBallTimeOut()
{
    // chosenTeam 1 or 2 first prepares that team's kick-off; any other value sends only
    // NORMAL_START.
    if (m_d.chosenTeam == 1) send(YellowKickOff);
    else if (m_d.chosenTeam == 2) send(BlueKickOff);
    send(NormalStart);
    // Stopped here so the 5000 ms start does not repeat.
    m_clock->stop(MatchClock::StartBallTimer);
    emit changed();
}
