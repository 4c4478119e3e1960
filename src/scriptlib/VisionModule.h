#pragma once

#include "PoseRecords.h"

#include <string>

struct GameState {
    int state = 0;
};

// The vision module as scripts see it: one stored record per kind of object,
// whatever robot number is asked for. Scripts write the records through
// their setters to describe a situation.
class CVisionModule
{
public:
    int getValidNum() const { return _ourValidNum; }
    int getTheirValidNum() const { return _theirValidNum; }
    void SetNewVision() {}

    PlayerVisionT& AllPlayer(int) { return _player; }
    PlayerVisionT& AllPlayer(int, int) { return _player; }
    PlayerVisionT& OurPlayer(int) { return _player; }
    PlayerVisionT& OurPlayer(int, int) { return _player; }
    PlayerVisionT& TheirPlayer(int) { return _player; }
    PlayerVisionT& TheirPlayer(int, int) { return _player; }
    const PlayerVisionT& TheirPlayer(int) const { return _player; }
    MobileVisionT& Ball() { return _ball; }
    const MobileVisionT& Ball() const { return _ball; }
    MobileVisionT& RawBall() { return _rawBall; }
    void OurRawPlayer(int) const {}
    void TheirRawPlayer(int) const {}
    void SetPlayerCommand(int) {}
    const GameState& gameState() const { return _gameState; }
    int PlayerLostTime(int) const { return 0; }
    const std::string& GetCurrentRefereeMsg() const { return _refereeMsg; }
    int Cycle() const { return _cycle; }
    int LastCycle() const { return _lastCycle; }
    int Side() const { return _side; }
    int OurGoal() const { return _ourGoal; }
    int TheirGoal() const { return _theirGoal; }
    int TimeRemain() const { return 0; }
    bool getBallVelStable() const { return _ballVelStableFlags == 0; }

    // For the library's own callers (a live engine, tests): not visible to scripts.
    void setCycle(int cycle)
    {
        _lastCycle = _cycle;
        _cycle = cycle;
    }

private:
    GameState _gameState;
    int _cycle = 0;
    int _lastCycle = 0;
    int _ourValidNum = 0;
    int _theirValidNum = 0;
    MobileVisionT _rawBall;
    PlayerVisionT _player;
    MobileVisionT _ball;
    int _ourGoal = 0;
    int _theirGoal = 0;
    int _ballVelStableFlags = 0;
    int _side = 0;
    std::string _refereeMsg;
};
