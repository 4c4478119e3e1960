#pragma once

#include "CommInterface/VisionMessage.h"

#include <QtGlobal>
#include <bitset>
#include <functional>
#include <memory>

class SSL_DetectionFrame;
class SSL_DetectionRobot;
class SSL_WrapperPacket;
struct VisionStats;

// Merges the detection frames of several SSL-Vision cameras into one
// VisionMessage per batch.
//
// A batch collects frames until every camera ever seen has reported once,
// or until more than twice as many frames as known cameras arrived (so a
// camera that falls silent only slows the output down). Within a batch the
// first camera to report a robot id wins and the first ball wins. Robots
// listed in the previous batch but missing from this one are reported as
// lost (found 0) while team slots remain. The state is never reset: the
// camera set, the cycle counter and the previous ids outlive reconnects.
class VisionMerge
{
public:
    // Ids beyond these cannot be represented (camera set / one-byte robot
    // number); such frames or robots are dropped and counted.
    static constexpr quint32 kMaxCameraId = 63;
    static constexpr quint32 kMaxRobotId = 254;

    enum class Outcome {
        Completed,   // *out holds the new merged message
        Incomplete,  // merged, batch not complete yet
        NoDetection, // parsed, but no detection frame in it
        Unparsable,  // not an SSL_WrapperPacket
        Rejected     // detection frame with an out-of-range camera id
    };

    VisionMerge();
    ~VisionMerge();
    VisionMerge(const VisionMerge&) = delete;
    VisionMerge& operator=(const VisionMerge&) = delete;

    // Parses one datagram as SSL_WrapperPacket and merges its detection.
    // Counts into stats when given.
    Outcome addDatagram(const char* data, int size, VisionMessage* out, VisionStats* stats = nullptr);
    // Merges one detection frame.
    Outcome addFrame(const SSL_DetectionFrame& frame, VisionMessage* out, VisionStats* stats = nullptr);

    // Called with every detection frame before it is merged (raw packet log).
    void setFrameHook(std::function<void(const SSL_DetectionFrame&)> hook) { m_hook = std::move(hook); }

    int cameraCount() const { return int(m_allCameras.count()); }

    // Truncation toward zero that stays defined for NaN and huge values
    // (pixel positions into the record's integer fields).
    static qint32 truncateToInt(float v);

private:
    struct Robot {
        quint32 id;
        float x;
        float y;
        float rotation; // degrees
    };
    struct Team {
        Robot robots[VisionMessage::kTeamSlots]; // first six of the batch, arrival order
        int count = 0;
        std::bitset<kMaxRobotId + 1> batchIds;
        std::bitset<kMaxRobotId + 1> previousIds;
    };

    static void addRobot(const SSL_DetectionRobot& robot, Team& team, VisionStats* stats);
    static int fillTeam(Team& team, VisionMessage* out, int firstSlot);

    std::unique_ptr<SSL_WrapperPacket> m_packet;
    std::function<void(const SSL_DetectionFrame&)> m_hook;
    qint32 m_cycle = 0;
    std::bitset<kMaxCameraId + 1> m_allCameras;
    std::bitset<kMaxCameraId + 1> m_batchCameras;
    int m_batchFrames = 0;
    bool m_haveBall = false;
    float m_ballX = 0, m_ballY = 0, m_ballPixelX = 0, m_ballPixelY = 0;
    Team m_blue;
    Team m_yellow;
};
