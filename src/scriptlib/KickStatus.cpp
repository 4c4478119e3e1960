/*
 * Stores per-robot kick orders in fixed arrays of kRobots entries, guarded by a range check that
 * throws std::out_of_range for bad robot numbers. It also keeps a force-close flag that expires by
 * cycle count.
 */
#include "KickStatus.h"

#include <stdexcept>
#include <string>

namespace {

// Example: num 13 throws "robot number 13 is out of range (0 to 12)"; a negative number throws the
// same way.
int checkedRobot(int num)
{
    if (num < 0 || num >= CKickStatus::kRobots) {
        throw std::out_of_range("robot number " + std::to_string(num) + " is out of range (0 to " +
                                std::to_string(CKickStatus::kRobots - 1) + ")");
    }
    return num;
}

} // namespace

// Every setter overwrites all three values, so setKick after setChipKick zeroes the chip distance.
// It also makes this robot the kicker and marks its need flag.
void CKickStatus::set(int num, double power, double chip, double pass)
{
    const int n = checkedRobot(num);
    _power[n] = power;
    _chip[n] = chip;
    _pass[n] = pass;
    _kicker = n;
    _need[n] = true;
}

void CKickStatus::setKick(int num, double power) { set(num, power, 0, 0); }
void CKickStatus::setChipKick(int num, double distance) { set(num, 0, distance, 0); }
void CKickStatus::setBothKick(int num, double power, double distance) { set(num, power, distance, 0); }
void CKickStatus::setAllKick(int num, double power, double distance, double passDistance)
{
    set(num, power, distance, passDistance);
}

// The need flag is only cleared by clearAll; nothing else resets it.
bool CKickStatus::needKick(int num) const { return _need[checkedRobot(num)]; }
double CKickStatus::getKickPower(int num) const { return _power[checkedRobot(num)]; }
double CKickStatus::getChipKickDist(int num) const { return _chip[checkedRobot(num)]; }
double CKickStatus::getPassDist(int num) const { return _pass[checkedRobot(num)]; }

// Assigning a fresh object also resets the kicker to 0 and clears force-close.
void CKickStatus::clearAll() { *this = CKickStatus(); }

// The flag is ignored. A cycle of 0 leaves force-close off; any other cycle turns it on and
// records that cycle.
void CKickStatus::resetKick2ForceClose(bool, int cycle)
{
    _forceCloseCycle = cycle;
    _forceClosed = cycle != 0;
}

void CKickStatus::updateForceClose(int cycle)
{
    // In long long: a script may pass cycles at both ends of the int range.
    if (static_cast<long long>(cycle) - _forceCloseCycle > 6) _forceClosed = false;
}
