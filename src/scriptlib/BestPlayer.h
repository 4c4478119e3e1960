#pragma once

#include <vector>

// Who plays best on each side; the lists stay empty in this library.
class CBestPlayer
{
public:
    int getOurBestPlayer() const { return _ourBest; }
    int getTheirBestPlayer() const { return _theirBest; }
    bool withBall() const { return _withBall; }
    int getTheirGoalie() const { return 0; }
    // First entry of the opponents' list, or 0 when the list is empty.
    int firstTheirBest() const { return _theirList.empty() ? 0 : _theirList.front(); }

    // The process-wide memory the world model and the defence functions read.
    static CBestPlayer& memory();

private:
    int _ourBest = -1;
    int _theirBest = -1;
    bool _withBall = false;
    std::vector<int> _ourList;
    std::vector<int> _theirList;
};
