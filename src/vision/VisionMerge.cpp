#include "vision/VisionMerge.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "vision/VisionStats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;

} // namespace

qint32 VisionMerge::truncateToInt(float v)
{
    if (!std::isfinite(v)) return 0;
    if (v >= float(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (v <= float(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(v);
}

VisionMerge::VisionMerge() : m_packet(new SSL_WrapperPacket) {}

VisionMerge::~VisionMerge() = default;

VisionMerge::Outcome VisionMerge::addDatagram(const char* data, int size, VisionMessage* out, VisionStats* stats)
{
    m_packet->Clear();
    if (size < 0 || !m_packet->ParseFromArray(data, size)) {
        if (stats) stats->unparsable.fetch_add(1, std::memory_order_relaxed);
        return Outcome::Unparsable;
    }
    if (!m_packet->has_detection()) {
        if (stats) stats->noDetection.fetch_add(1, std::memory_order_relaxed);
        return Outcome::NoDetection;
    }
    return addFrame(m_packet->detection(), out, stats);
}

void VisionMerge::addRobot(const SSL_DetectionRobot& r, Team& team, VisionStats* stats)
{
    // A position that is no number would be drawn and sent on as one.
    if (!r.has_robot_id() || r.robot_id() > kMaxRobotId || !std::isfinite(r.x()) || !std::isfinite(r.y())) {
        if (stats) stats->droppedRobots.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const quint32 id = r.robot_id();
    if (team.batchIds.test(id)) return; // an earlier camera of this batch reported it
    team.batchIds.set(id);
    if (team.count < VisionMessage::kTeamSlots) {
        Robot& slot = team.robots[team.count++];
        slot.id = id;
        slot.x = r.x();
        slot.y = r.y();
        // Any angle folds into one turn, so the degrees always fit a float.
        const bool angle = r.has_orientation() && std::isfinite(r.orientation());
        slot.rotation = angle ? float(std::remainder(double(r.orientation()), 2 * kPi) * kRadToDeg) : 0.0f;
    }
}

int VisionMerge::fillTeam(Team& team, VisionMessage* out, int firstSlot)
{
    int used = 0;
    for (; used < team.count; ++used) {
        const Robot& r = team.robots[used];
        const int s = firstSlot + used;
        out->found[s] = 1;
        out->index[s] = quint8(r.id + 1);
        out->x[s] = r.x;
        out->y[s] = r.y;
        out->rotation[s] = r.rotation;
    }
    const int seen = used;
    // Robots of the previous batch that nobody saw this time: listed, not found.
    for (quint32 id = 0; id <= kMaxRobotId && used < VisionMessage::kTeamSlots; ++id) {
        if (team.previousIds.test(id) && !team.batchIds.test(id)) {
            const int s = firstSlot + used++;
            out->found[s] = 0;
            out->index[s] = quint8(id + 1);
        }
    }
    team.previousIds = team.batchIds;
    team.batchIds.reset();
    team.count = 0;
    return seen;
}

VisionMerge::Outcome VisionMerge::addFrame(const SSL_DetectionFrame& frame, VisionMessage* out, VisionStats* stats)
{
    if (frame.camera_id() > kMaxCameraId) {
        if (stats) stats->rejected.fetch_add(1, std::memory_order_relaxed);
        return Outcome::Rejected;
    }
    if (m_hook) m_hook(frame);

    m_allCameras.set(frame.camera_id());
    m_batchCameras.set(frame.camera_id());
    if (stats) stats->cameras.store(int(m_allCameras.count()), std::memory_order_relaxed);

    for (const SSL_DetectionBall& b : frame.balls()) {
        if (m_haveBall) break;
        if (!std::isfinite(b.x()) || !std::isfinite(b.y())) continue;
        m_haveBall = true;
        m_ballX = b.x();
        m_ballY = b.y();
        m_ballPixelX = b.pixel_x();
        m_ballPixelY = b.pixel_y();
    }
    for (const SSL_DetectionRobot& r : frame.robots_blue()) addRobot(r, m_blue, stats);
    for (const SSL_DetectionRobot& r : frame.robots_yellow()) addRobot(r, m_yellow, stats);

    ++m_batchFrames;
    const size_t all = m_allCameras.count();
    if (!(size_t(m_batchFrames) > 2 * all || m_batchCameras.count() == all)) return Outcome::Incomplete;

    m_batchFrames = 0;
    m_batchCameras.reset();

    VisionMessage msg;
    msg.cycle = m_cycle++;
    msg.ballFound = m_haveBall ? 1 : 0;
    if (m_haveBall) {
        msg.ballX = m_ballX;
        msg.ballY = m_ballY;
        msg.ballPixelX = truncateToInt(m_ballPixelX);
        msg.ballPixelY = truncateToInt(m_ballPixelY);
    }
    m_haveBall = false;
    const int blue = fillTeam(m_blue, &msg, VisionMessage::kBlueFirst);
    const int yellow = fillTeam(m_yellow, &msg, VisionMessage::kYellowFirst);
    if (stats) {
        stats->frames.fetch_add(1, std::memory_order_relaxed);
        stats->blue.store(blue, std::memory_order_relaxed);
        stats->yellow.store(yellow, std::memory_order_relaxed);
    }
    *out = msg;
    return Outcome::Completed;
}
