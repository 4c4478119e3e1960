#pragma once

#include "settings/ConfigSections.h"
#include "settings/Types.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>

class MatchClock;

// The match as the referee runs it, without a window: stages and the match
// clock, pauses and timeouts, score, cards, M-S mode, ball placement, the
// training kinds, and which controls the operator may use at each moment.
// Every decision goes out through the command sink as a selector of the
// referee datagram sender (0 NORMAL_START, 1 STOP, ... 49 end of match).
//
// The rules act on every call; allowed() says what the referee page enables.
class MatchState : public QObject
{
    Q_OBJECT
public:
    // The first eight are also the page's stage buttons; the breaks after the
    // 2nd half and between and after the overtimes follow (their order is
    // MatchStages').
    enum Stage {
        BeforeStart,
        FirstHalf,
        HalfBreak,
        SecondHalf,
        OverTime1,
        OverTime2,
        PenaltyShoot,
        Over,
        ExtraTimeBreak,
        ExtraHalfTime,
        ShootoutBreak,
        StageCount
    };
    enum Control { StopControl, StartControl, ForceStartControl, HaltControl };
    enum TeamCommand { KickOff, Penalty, Direct, Indirect, Redcard, Yellowcard, Place, Timeout, TeamCommandCount };

    // Selectors of the referee datagram sender used here.
    enum Selector {
        NormalStart = 0,
        StopCmd = 1,
        ForceStartCmd = 2,
        HaltCmd = 3,
        YellowKickOff = 10,
        YellowDirect = 11,
        YellowIndirect = 12,
        YellowPenalty = 13,
        YellowTimeout = 14,
        YellowPlacement = 17,
        BlueKickOff = 20,
        BlueDirect = 21,
        BlueIndirect = 22,
        BluePenalty = 23,
        BlueTimeout = 24,
        BluePlacement = 27,
        YellowGoal = 30,
        BlueGoal = 32,
        EndOfMatch = 49
    };

    // Puts one decision on the wire; true when it went out. *counter gets
    // the command counter the decision carried.
    using CommandSink = std::function<bool(int selector, quint32* counter)>;

    // Everything the rules keep between presses. Plain data, so it can be
    // written to and read back from the match journal as it is.
    struct Data {
        ModeType mode = GAME;
        QString trainKind;  // the training script's kind ("KickOff", "PenaltyKick", "PlaceBall", ...)
        int setupTeams = 0; // teams of the set-up record (1 yellow, 2 blue, 3 both)
        int chosenTeam = 3; // copied when the match is entered, 3 after it ends
        Stage stage = BeforeStart;
        bool clockRunning = false;
        int remaining = 0; // match seconds left
        int score[2] = {0, 0};
        int redCards[2] = {0, 0};
        int yellowCards[2] = {0, 0};
        int timeoutsLeft[2] = {0, 0};
        int pauseSeconds[2] = {0, 0}; // timeout time left
        bool pause[2] = {false, false};
        bool started = false, forceStarted = false, halted = false;
        bool msMode = false;
        int msChoice = 0;                 // 1 master, 2 slave, 0 when M-S mode is off
        bool placing[2] = {false, false}; // set by the decision carrying that team's placement
        QPointF placement[2];             // centimetres, each team's own frame
        QPointF trainPlacement;
        bool trainRunning = false;
        // What the operator may press (bit per Control / TeamCommand / stage
        // button); a stage button is offered when its bit is set and
        // MatchStages lets it move the match on.
        quint32 controls = 0xF;
        quint32 teamCommands[2] = {0xFF, 0xFF};
        quint32 stages = 0xFF;
        bool scoreAllowed = true;
        int lastSelector = -1; // the last decision that went out
        quint32 lastCounter = 0;
    };

    static constexpr int kMaxScore = 100;

    explicit MatchState(MatchClock* clock, QObject* parent = nullptr);

    void setCommandSink(CommandSink sink) { m_sink = std::move(sink); }
    // Where the stage and timeout lengths come from, read when they are used.
    void setTimesSource(std::function<CompetitionTimes()> source) { m_times = std::move(source); }
    void setTimes(const CompetitionTimes& times);

    const Data& data() const { return m_d; }
    MatchClock* clock() const { return m_clock; }

    // Entering the field: the mode (game: only 1st half and Stop usable;
    // training: STOP goes out), then the match itself for the chosen team.
    void setMode(ModeType mode, const QString& trainKind, int setupTeams);
    void enterMatch(int chosenTeam);
    // Back to a new match's score, cards, timeouts, clock and stage.
    void reset();
    // The end-of-match decision; every control off.
    void endMatch();
    // Takes up a match that was interrupted (from its journal): stage,
    // clock, score, cards, timeouts and M-S mode as saved, then HALT so the
    // robots stand still until the operator decides.
    void resume(const Data& saved);

    // Match control.
    void stop();
    void start();
    void forceStart();
    void halt();
    // Team commands (team: YELLOW or BLUE).
    void kickOff(TeamColor team);
    void penalty(TeamColor team);
    void directFree(TeamColor team);
    void indirectFree(TeamColor team);
    void placeBall(TeamColor team);
    void addCard(TeamColor team, bool red);
    void callTimeout(TeamColor team);
    void addGoal(TeamColor team);
    void removeGoal(TeamColor team);
    // Enters a stage with its own clock. A stage button's stage enters what
    // that button leads to now (MatchStages::next), any other as it is
    // named. "over" freezes the match: Halt and Stop only, the clock where it
    // stood, no stage but a new match.
    void enterStage(Stage stage);
    // A press of a stage button: the stage it leads to, or in "over" the
    // end taken back.
    void pressStage(Stage button);
    // Takes a mistaken "over" back: the stage and its clock as they stood,
    // then HALT (as after a resume) until the referee decides.
    void undoOver();
    void setMsMode(bool on, int choice);
    void setMsChoice(int choice);

    // Ball placement: the point picked on the monitor (centimetres, field
    // frame) lands in each team's own frame; sides as in the side table.
    void placeFromMonitor(const QPointF& cm, int yellowSide, int blueSide);
    void setPlacement(TeamColor team, const QPointF& cm);
    void setTrainPlacement(const QPointF& cm);
    // The placement a decision carries (training: the training point).
    QPointF placementFor(int selector) const;

    // Training.
    void trainStart();
    void trainStop();
    void readyToKick();
    void startBallTimeOut();

    // Timer ticks (the clock calls them; public for the page's slots).
    void matchTick();
    void pauseTick(TeamColor team);

    // What the operator may use now.
    bool allowed(Control c) const { return m_d.controls & (1u << c); }
    bool allowed(TeamColor team, TeamCommand c) const;
    // A stage button is offered: it moves the match on (or, on "over",
    // takes the end back).
    bool stageAllowed(Stage button) const;
    // The stage a stage button leads to now; BeforeStart: none.
    Stage stageFor(Stage button) const;
    // Play is running (the robots play, or a half's clock runs with time
    // left): a stage change then is asked about first.
    bool playRunning() const;
    bool level() const { return m_d.score[0] == m_d.score[1]; }
    bool scoreAllowed() const { return m_d.scoreAllowed; }
    bool trainStartAllowed() const { return !m_d.trainRunning; }
    bool trainStopAllowed() const { return m_d.trainRunning; }
    bool anyPause() const { return m_d.pause[0] || m_d.pause[1]; }

    // The decision a selector sends on the wire stops the clock (HALT, TIMEOUT).
    static bool stopsClock(int selector);
    // Minutes and two-digit seconds: "10:00", "9:05", "0:00".
    static QString clockText(int seconds);
    // The stage as the referee page names it (translated).
    static QString stageText(Stage stage);

signals:
    // Anything the referee page shows has changed.
    void changed();
    // The ball-placement point was picked on the monitor.
    void placementChanged();

private:
    bool send(int selector);
    void onTimer(int timer);
    void startClock(int seconds);
    void teamsOff();
    void setControls(std::initializer_list<Control> on);
    void kick(TeamColor team, int yellowSelector, int blueSelector, bool forceStartToo);
    void freeKick(TeamColor team, int yellowSelector, int blueSelector);
    void endPauses();
    void freeze();
    CompetitionTimes times() const;

    MatchClock* m_clock;
    CommandSink m_sink;
    std::function<CompetitionTimes()> m_times;
    Data m_d;
    // The match as it stood when "over" was pressed, for undoOver().
    Data m_beforeOver;
    bool m_canUndoOver = false;
};
