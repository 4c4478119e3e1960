/*
 * Robot-indexed kick state: setters record power, chip and pass distances and the last robot set,
 * and getters read them back by robot number. A separate force-close flag is switched on by
 * resetKick2ForceClose and switched off by updateForceClose once the cycle count has moved on far
 * enough.
 */
#pragma once

// What each robot is to kick next; robot numbers 0 to 12.
class CKickStatus
{
public:
    static constexpr int kRobots = 13;

    void setKick(int num, double power);
    void setChipKick(int num, double distance);
    void setBothKick(int num, double power, double distance);
    void setAllKick(int num, double power, double distance, double passDistance);
    bool needKick(int num) const;
    double getKickPower(int num) const;
    double getChipKickDist(int num) const;
    double getPassDist(int num) const;
    // This is the robot named by the most recent setter, or 0 before any.
    int getKiker() const { return _kicker; }
    void clearAll();
    void resetKick2ForceClose(bool flag = false, int cycle = 0);
    void updateForceClose(int cycle);
    bool isForceClosed() const { return _forceClosed; }

private:
    void set(int num, double power, double chip, double pass);

    int _kicker = 0;
    double _power[kRobots] = {};
    double _chip[kRobots] = {};
    double _pass[kRobots] = {};
    bool _need[kRobots] = {};
    bool _forceClosed = false;
    // This is the cycle passed to the last resetKick2ForceClose call; updateForceClose measures
    // from it.
    int _forceCloseCycle = 0;
};
