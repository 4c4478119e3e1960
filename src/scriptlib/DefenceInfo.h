/*
 * Declares the defence memory shared through memory(). It holds the attackers ordered by priority,
 * each with a frozen copy that the getters read while the no-change flag is set. It also holds the
 * (enemy, defender) mark list with a per-enemy mark cycle, and the rectangles where marking is
 * switched off. Getters that take a robot number or priority throw std::out_of_range outside 0 to
 * kSlots − 1.
 */
#pragma once

#include <utility>
#include <vector>

class CGeoPoint;
class CVisionModule;

// The defence memory: who attacks, who marks whom, where not to mark.
// Robot numbers and priorities run from 0 to 12.
class CDefenceInfo
{
public:
    // Length of every per-robot array, and one more than the highest valid index.
    static constexpr int kSlots = 13;

    void initialization() {}
    void updateDefenceInfo(const CVisionModule*) {}
    void changeAttrSet() {}
    void setNoChangeFlag() {}
    // Clearing the flag returns the attacker getters to the live arrays.
    void clearNoChangeFlag() { _noChange = false; }

    // While _noChange is set this returns the frozen count; otherwise it returns the count stored
    // by setAttackers, which is at most kSlots.
    int getAttackNum() const { return _noChange ? _frozenAttackNum : _attackNum; }
    int getAttackOppNumByPri(int priority) const;
    int getSteadyAttackOppNumByPri(int priority) const;
    int getOurMarkDenfender(int enemy) const;
    bool queryMarked(int enemy) const;
    bool getTriggerState() const { return _trigger; }

    void setMarkList(const CVisionModule* vision, int ourRobot, int enemy);
    void setNoMarkingField(const CGeoPoint& corner1, const CGeoPoint& corner2);
    void clearNoMarkingField(const CGeoPoint& corner1, const CGeoPoint& corner2);
    void clearAll() { _noMarkingFields.clear(); }
    void resetMarkingInfo();

    // For the library's own callers.
    bool holdFlag() const { return _hold; }
    int noMarkingFieldCount() const { return static_cast<int>(_noMarkingFields.size()); }
    int markCycle(int enemy) const;
    void setAttackers(const std::vector<int>& byPriority);

    // The process-wide memory the defence functions read.
    static CDefenceInfo& memory();

private:
    // A rectangle given by two corners in the order the caller passed them. setNoMarkingField
    // stores word as 0.
    struct Field {
        double x1, y1, x2, y2;
        int word;
    };
    static int checkedSlot(int index, const char* what);
    std::vector<Field>::iterator findField(double x1, double y1, double x2, double y2);

    int _attackNum = 0;
    int _frozenAttackNum = 0;
    int _attackers[kSlots] = {};
    int _frozenAttackers[kSlots] = {};
    int _steadyAttackers[kSlots] = {};
    int _frozenSteadyAttackers[kSlots] = {};
    std::vector<std::pair<int, int>> _markList; // (enemy, our defender)
    // resetMarkingInfo truncates the mark list back to this length.
    std::size_t _savedMarkListEnd = 0;
    int _markCycle[kSlots] = {};
    bool _marked[kSlots] = {};
    bool _noChange = false;
    bool _trigger = false;
    bool _hold = false;
    std::vector<Field> _noMarkingFields;
};
