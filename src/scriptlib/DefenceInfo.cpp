/*
 * Implements the bounds-checked queries and updates of the defence memory. Every robot number or
 * priority from a caller passes through checkedSlot before any array is indexed. The attacker
 * getters read the frozen copies while _noChange is set, and the live ones otherwise. Marks are
 * kept as (enemy, defender) pairs with at most one pair per enemy. No-marking fields are
 * rectangles matched by their corner coordinates within 0.1.
 */
#include "DefenceInfo.h"

#include "GeoPoint.h"
#include "VisionModule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// Valid indices come back unchanged, so callers can index with the result. For example,
// checkedSlot(13, "priority") throws "priority 13 is out of range (0 to 12)".
int CDefenceInfo::checkedSlot(int index, const char* what)
{
    if (index < 0 || index >= kSlots) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " is out of range (0 to " +
                                std::to_string(kSlots - 1) + ")");
    }
    return index;
}

int CDefenceInfo::getAttackOppNumByPri(int priority) const
{
    const int i = checkedSlot(priority, "priority");
    return _noChange ? _frozenAttackers[i] : _attackers[i];
}

int CDefenceInfo::getSteadyAttackOppNumByPri(int priority) const
{
    const int i = checkedSlot(priority, "priority");
    return _noChange ? _frozenSteadyAttackers[i] : _steadyAttackers[i];
}

// Linear search of the mark list. It returns 0 when the enemy has no recorded defender, and 0 is
// also a valid robot number.
int CDefenceInfo::getOurMarkDenfender(int enemy) const
{
    checkedSlot(enemy, "enemy number");
    for (const auto& pair : _markList) {
        if (pair.first == enemy) return pair.second;
    }
    return 0;
}

bool CDefenceInfo::queryMarked(int enemy) const { return _marked[checkedSlot(enemy, "enemy number")]; }

int CDefenceInfo::markCycle(int enemy) const { return _markCycle[checkedSlot(enemy, "enemy number")]; }

// Both numbers are range-checked before vision is checked for null. An enemy that vision does not
// currently see leaves everything untouched. Otherwise the cycle is stamped and any older pair for
// that enemy is removed first. So re-marking enemy 3 moves its pair to the end with the new
// defender.
void CDefenceInfo::setMarkList(const CVisionModule* vision, int ourRobot, int enemy)
{
    checkedSlot(enemy, "enemy number");
    checkedSlot(ourRobot, "robot number");
    if (!vision) throw std::invalid_argument("the vision module argument is nil (is the global 'vision' assigned?)");
    if (!vision->TheirPlayer(enemy).Valid()) return;
    _markCycle[enemy] = vision->Cycle();
    _markList.erase(std::remove_if(_markList.begin(), _markList.end(),
                                   [enemy](const std::pair<int, int>& p) { return p.first == enemy; }),
                    _markList.end());
    _markList.emplace_back(enemy, ourRobot);
}

std::vector<CDefenceInfo::Field>::iterator CDefenceInfo::findField(double x1, double y1, double x2, double y2)
{
    // Each corner coordinate must match within 0.1, in the order given. The same rectangle named
    // by its other two corners, or with the corners swapped, counts as a different field.
    return std::find_if(_noMarkingFields.begin(), _noMarkingFields.end(), [=](const Field& f) {
        return std::fabs(f.x1 - x1) < 0.1 && std::fabs(f.y1 - y1) < 0.1 && std::fabs(f.x2 - x2) < 0.1 &&
               std::fabs(f.y2 - y2) < 0.1;
    });
}

void CDefenceInfo::setNoMarkingField(const CGeoPoint& corner1, const CGeoPoint& corner2)
{
    // A field whose corners already match is not added again.
    if (findField(corner1.x(), corner1.y(), corner2.x(), corner2.y()) != _noMarkingFields.end()) return;
    _noMarkingFields.push_back(Field{corner1.x(), corner1.y(), corner2.x(), corner2.y(), 0});
}

void CDefenceInfo::clearNoMarkingField(const CGeoPoint& corner1, const CGeoPoint& corner2)
{
    // The search restarts from the beginning after each erase, because erase invalidates the
    // iterator. The loop ends only when no stored field matches.
    for (auto it = findField(corner1.x(), corner1.y(), corner2.x(), corner2.y()); it != _noMarkingFields.end();
         it = findField(corner1.x(), corner1.y(), corner2.x(), corner2.y())) {
        _noMarkingFields.erase(it);
    }
}

void CDefenceInfo::resetMarkingInfo()
{
    // Truncates the list to _savedMarkListEnd. A list that is already that length or shorter is
    // left as it is.
    if (_markList.size() > _savedMarkListEnd) _markList.resize(_savedMarkListEnd);
}

void CDefenceInfo::setAttackers(const std::vector<int>& byPriority)
{
    // At most kSlots entries are kept. A list of 15 sets the count to 13 and copies the first 13.
    // A list of 4 fills slots 0 to 3 and leaves slots 4 to 12 at 0.
    _attackNum = static_cast<int>(std::min<std::size_t>(byPriority.size(), kSlots));
    std::fill(std::begin(_attackers), std::end(_attackers), 0);
    std::copy_n(byPriority.begin(), _attackNum, _attackers);
}

CDefenceInfo& CDefenceInfo::memory()
{
    static CDefenceInfo instance;
    return instance;
}
