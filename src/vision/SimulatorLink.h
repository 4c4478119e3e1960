#pragma once

#include "CommInterface/VisionMessage.h"
#include "vision/SimulatorStateRecord.h"

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class VisionMerge;
class DatagramSocket;
struct VisionStats;

// Where the simulator is (section "simulator" of the configuration) and the
// card used for multicast.
struct SimulatorLinkSettings {
    QString host = "127.0.0.1";         // control commands go here
    QString visionHost = "224.5.23.2";  // the simulator's SSL-Vision group
    int visionPort = 10020;
    int controlPort = 10300;
    QString multicastInterface;         // empty: the system's choice
};

// The console's link to a simulator speaking the open SSL simulation
// protocol: vision arrives as SSL-Vision detection frames on a multicast
// group and is merged exactly like real vision; moves go out as
// SimulatorCommand datagrams to the control port.
//
// The record and command frame is the one the console's conversions were
// written against; see SimulatorLink.cpp for the mapping to the simulator's
// SSL frame and why it is chosen that way.
class SimulatorLink
{
public:
    explicit SimulatorLink(const SimulatorLinkSettings& settings = SimulatorLinkSettings());
    ~SimulatorLink();
    SimulatorLink(const SimulatorLink&) = delete;
    SimulatorLink& operator=(const SimulatorLink&) = delete;

    // Binds the vision port (shared), joins the vision group and opens the
    // control socket. False with *error set on failure.
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    const SimulatorLinkSettings& settings() const { return m_settings; }

    // Blocks up to timeoutMs until a vision datagram is pending; true if one is.
    bool waitForVision(int timeoutMs);

    // One state poll: reads at most one pending vision datagram and merges
    // it. Returns true when a datagram was read and a merged state exists;
    // record (kSize bytes) then holds the newest merged state. False when
    // nothing was pending or nothing has been merged yet.
    bool pollState(unsigned char* record);
    // Called by pollState with every vision datagram as it arrived (to
    // record it); set before polling starts.
    void setDatagramTap(std::function<void(const char* data, int size)> tap) { m_tap = std::move(tap); }
    // The newest merged frame in the simulator's SSL frame (mm, degrees).
    VisionMessage lastMerged() const { return m_merged; }
    bool hasState() const { return m_haveState; }

    // Control, in the record/command frame (cm, radians) with the console's
    // arguments. side: 0 yellow, 1 blue; number: robot number (vision id + 1).
    // Each returns whether the datagram went out whole.
    bool movePlayer(int side, int number, double xCm, double yCm, double angleRad);
    bool moveBall(double xCm, double yCm, double vx = 0, double vy = 0);
    bool addOne(int side, int number, int mode = 2);
    bool removeOne(int side, int number);

    // Waits up to timeoutMs for the simulator's reply to the last command.
    // Returns 1 for a reply without errors, 0 for a reply with errors
    // (text in *errors), -1 when nothing answered, -2 for a datagram that is
    // not a SimulatorResponse (what it was in *errors).
    int waitForReply(int timeoutMs, QString* errors = nullptr);
    // The same verdict for one reply datagram already received.
    static int readReply(const char* data, int size, QString* errors = nullptr);

    // Conversions between the merged SSL frame and the record/command frame.
    static void recordFromMerged(const VisionMessage& merged, SimulatorStateRecord* record);
    // Command frame (cm, rad) -> SSL frame (m, rad).
    static void commandToSsl(double xCm, double yCm, double angleRad, float* xM, float* yM, float* orientation);

    // Figures of the vision side (datagrams, frames, cameras, robots).
    const VisionStats& stats() const;
    int cameraCount() const;

private:
    bool sendControl(const std::string& bytes);

    SimulatorLinkSettings m_settings;
    std::unique_ptr<DatagramSocket> m_vision;
    std::unique_ptr<DatagramSocket> m_control;
    std::unique_ptr<VisionMerge> m_merge;
    std::unique_ptr<VisionStats> m_stats;
    std::unique_ptr<char[]> m_buffer;
    std::function<void(const char*, int)> m_tap;
    VisionMessage m_merged;
    bool m_haveState = false;
    QHostAddress m_controlHost;
};
