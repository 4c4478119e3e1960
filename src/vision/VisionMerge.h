#pragma once

#include "protocol/VisionMessage.h"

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
// A batch collects frames until every camera of the camera set has reported
// once, or until more than twice as many frames as cameras in the set
// arrived. A camera that has sent nothing for kCameraTimeoutMs, while the
// others sent more than two frames per camera of the set, leaves the set, so
// the set holds only cameras that are sending: a silent camera or a burst of
// foreign camera ids slows the output down for about that long. Counting the
// others' frames keeps the set whole when the reader, not a camera, stalled:
// the frames waiting in the socket then arrive together.
// Within a batch the first camera to report a robot id wins and the first
// ball wins. When a team has more robots in a batch than the message has
// slots, robots the consumer can show come first, then the more confident
// ones (arrival order among equals). Robots listed in the previous batch but
// missing from this one are reported as lost (found 0) while team slots
// remain. The state is never reset: the camera set, the cycle counter and the
// previous ids outlive reconnects.
class VisionMerge
{
public:
    // Ids beyond these cannot be represented (camera set / one-byte robot
    // number); such frames or robots are dropped and counted.
    static constexpr quint32 kMaxCameraId = 63;
    static constexpr quint32 kMaxRobotId = 254;
    // A camera silent this long leaves the camera set.
    static constexpr qint64 kCameraTimeoutMs = 1000;
    // The field monitor draws robot numbers 1-12 (ids 0-11).
    static constexpr quint32 kMonitorRobotIds = 12;

    // Every robot of the last completed batch, not only the six per team the
    // message holds (first camera wins); positions in mm.
    struct BatchRobots {
        std::bitset<kMaxRobotId + 1> ids[2]; // [0] yellow, [1] blue
        float x[2][kMaxRobotId + 1];
        float y[2][kMaxRobotId + 1];
        bool ballFound = false;
        float ballX = 0, ballY = 0;
    };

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
    // Robot ids below this one are the ones the consumer can show; they keep
    // their slots when a team has more robots than slots. Default: the
    // monitor's ids 0-11; the simulator link's record holds ids 0-5.
    void setShownIds(quint32 count) { m_shownIds = count; }
    // Milliseconds of a monotonic clock; tests drive time by hand.
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }

    int cameraCount() const { return int(m_allCameras.count()); }
    const BatchRobots& lastBatch() const { return m_last; }
    // Field size (mm) of the last geometry packet; false before one came.
    bool fieldSize(float* length, float* width) const;

    // Truncation toward zero that stays defined for NaN and huge values
    // (pixel positions into the record's integer fields).
    static qint32 truncateToInt(float v);

private:
    struct Robot {
        quint32 id;
        float x;
        float y;
        float rotation; // degrees
        float confidence;
        bool shown; // an id the consumer can show
    };
    struct Team {
        Robot robots[VisionMessage::kTeamSlots]; // the batch's best six, arrival order
        int count = 0;
        std::bitset<kMaxRobotId + 1> batchIds;
        std::bitset<kMaxRobotId + 1> previousIds;
        float x[kMaxRobotId + 1];
        float y[kMaxRobotId + 1];
    };

    void addRobot(const SSL_DetectionRobot& robot, Team& team, VisionStats* stats);
    static int fillTeam(Team& team, VisionMessage* out, int firstSlot);
    void dropSilentCameras(qint64 now, VisionStats* stats);
    void complete(VisionMessage* msg, VisionStats* stats);

    std::unique_ptr<SSL_WrapperPacket> m_packet;
    std::function<void(const SSL_DetectionFrame&)> m_hook;
    qint32 m_cycle = 0;
    std::bitset<kMaxCameraId + 1> m_allCameras;
    std::bitset<kMaxCameraId + 1> m_batchCameras;
    qint64 m_cameraSeen[kMaxCameraId + 1] = {};
    quint64 m_frames = 0; // frames of any camera so far
    quint64 m_cameraSeenFrame[kMaxCameraId + 1] = {};
    std::function<qint64()> m_now;
    quint32 m_shownIds = kMonitorRobotIds;
    BatchRobots m_last;
    float m_fieldLength = 0, m_fieldWidth = 0;
    int m_batchFrames = 0;
    double m_batchCapture = 0;     // t_capture of the batch's first frame
    bool m_batchOneCapture = true; // every frame of the batch has that t_capture
    bool m_synchronous = false;    // two cameras sent frames of one capture time

    bool m_haveBall = false;
    float m_ballX = 0, m_ballY = 0, m_ballPixelX = 0, m_ballPixelY = 0;
    Team m_blue;
    Team m_yellow;
};
