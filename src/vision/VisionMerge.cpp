/*
 * Merges SSL-Vision datagrams from several cameras into one VisionMessage per batch. addDatagram
 * parses a wrapper packet, keeps the latest valid field size from geometry, and passes the
 * detection frame to addFrame. addFrame gathers the ball and each team's robots into the current
 * batch and decides when the batch is complete. complete writes the message, copies the batch's
 * positions into m_last, and lets fillTeam reset each team for the next batch. A time and a frame
 * number kept per camera let cameras that stop sending leave the merge, so batches no longer wait
 * for them.
 */
#include "vision/VisionMerge.h"

#include "base/Logger.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "vision/VisionStats.h"

#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;

} // namespace

qint32 VisionMerge::truncateToInt(float v)
{
    // Non-finite values become 0 and out-of-range values saturate, which keeps the float-to-int
    // conversion defined. For example, 3e9f gives the qint32 maximum and -2.7f gives -2.
    if (!std::isfinite(v)) return 0;
    if (v >= float(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (v <= float(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(v);
}

VisionMerge::VisionMerge() : m_packet(new SSL_WrapperPacket)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_now = [clock]() { return clock->elapsed(); };
}

VisionMerge::~VisionMerge() = default;

VisionMerge::Outcome VisionMerge::addDatagram(const char* data, int size, VisionMessage* out, VisionStats* stats)
{
    m_packet->Clear();
    // A negative size is counted as unparsable before it reaches the parser.
    if (size < 0 || !m_packet->ParseFromArray(data, size)) {
        if (stats) stats->unparsable.fetch_add(1, std::memory_order_relaxed);
        return Outcome::Unparsable;
    }
    if (m_packet->has_geometry()) {
        const SSL_GeometryFieldSize& f = m_packet->geometry().field();
        // Geometry with a zero or negative dimension is ignored, so the last valid size stays in
        // force.
        if (f.field_length() > 0 && f.field_width() > 0) {
            m_fieldLength = float(f.field_length());
            m_fieldWidth = float(f.field_width());
        }
    }
    // A packet carrying only geometry has still updated the field size above before it is counted
    // as NoDetection.
    if (!m_packet->has_detection()) {
        if (stats) stats->noDetection.fetch_add(1, std::memory_order_relaxed);
        return Outcome::NoDetection;
    }
    return addFrame(m_packet->detection(), out, stats);
}

namespace {

// Which of two robots keeps a slot: one the consumer can show, then the more
// confident one.
template <typename R>
bool outranks(const R& a, const R& b)
{
    // A shown robot beats an unshown one whatever their confidence. Between two of the same kind,
    // only strictly higher confidence wins, so a tie does not outrank.
    if (a.shown != b.shown) return a.shown;
    return a.confidence > b.confidence;
}

} // namespace

bool VisionMerge::fieldSize(float* length, float* width) const
{
    // Returns false until a positive field length has been stored from geometry.
    if (m_fieldLength <= 0) return false;
    *length = m_fieldLength;
    *width = m_fieldWidth;
    return true;
}

void VisionMerge::addRobot(const SSL_DetectionRobot& r, Team& team, VisionStats* stats)
{
    // A position that is no number would be drawn and sent on as one.
    if (!r.has_robot_id() || r.robot_id() > kMaxRobotId || !std::isfinite(r.x()) || !std::isfinite(r.y())) {
        if (stats) stats->droppedRobots.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const quint32 id = r.robot_id();
    // The first camera of a batch to report an id wins; later reports of that id in the same batch
    // are ignored, even when more confident.
    if (team.batchIds.test(id)) return; // an earlier camera of this batch reported it
    team.batchIds.set(id);
    // These per-id positions feed m_last in complete and cover every id of the batch, including
    // robots that find no slot.
    team.x[id] = r.x();
    team.y[id] = r.y();
    Robot robot;
    robot.id = id;
    robot.x = r.x();
    robot.y = r.y();
    // Any angle folds into one turn, so the degrees always fit a float.
    const bool angle = r.has_orientation() && std::isfinite(r.orientation());
    // std::remainder folds the angle into [-π, π]. For example, 7 rad becomes 7 − 2π ≈ 0.717 rad ≈
    // 41.1°.
    robot.rotation = angle ? float(std::remainder(double(r.orientation()), 2 * kPi) * kRadToDeg) : 0.0f;
    robot.confidence = std::isfinite(r.confidence()) ? r.confidence() : 0.0f;
    robot.shown = id < m_shownIds;
    if (team.count < VisionMessage::kTeamSlots) {
        team.robots[team.count++] = robot;
        return;
    }
    // Full: the new robot replaces the weakest one only if it outranks it
    // (the latest of equally weak ones goes first).
    int weakest = team.count - 1;
    // The scan runs backwards and moves only to a strictly weaker robot. Among equally weak robots
    // the later index therefore stays chosen.
    for (int k = team.count - 2; k >= 0; --k)
        if (outranks(team.robots[weakest], team.robots[k])) weakest = k;
    // This is counted whenever the team is full, whether or not the newcomer gets in, since one
    // robot is left out either way.
    if (stats) stats->unshownRobots.fetch_add(1, std::memory_order_relaxed);
    if (!outranks(robot, team.robots[weakest])) return;
    // Shifting keeps the remaining robots in arrival order, and the newcomer takes the last slot.
    for (int k = weakest; k + 1 < team.count; ++k) team.robots[k] = team.robots[k + 1];
    team.robots[team.count - 1] = robot;
}

void VisionMerge::dropSilentCameras(qint64 now, VisionStats* stats)
{
    std::string left;
    // A camera leaves only when it is both older than kCameraTimeoutMs and behind by more frames
    // than twice the known cameras. For example, with 4 cameras, more than 8 frames from others
    // since its last one. A pause of the whole feed therefore removes no camera.
    const quint64 othersEnough = 2 * quint64(m_allCameras.count());
    for (int cam = 0; cam <= int(kMaxCameraId); ++cam) {
        if (!m_allCameras.test(size_t(cam)) || now - m_cameraSeen[cam] <= kCameraTimeoutMs ||
            m_frames - m_cameraSeenFrame[cam] <= othersEnough)
            continue;
        // Clearing it from the batch as well lets the current batch complete without it.
        m_allCameras.reset(size_t(cam));
        m_batchCameras.reset(size_t(cam));
        if (!left.empty()) left += ' ';
        left += std::to_string(cam);
        if (stats) stats->camerasLeft.fetch_add(1, std::memory_order_relaxed);
    }
    if (!left.empty())
        PW_LOG(LOG_WARN, "WARN VisionMerge::addFrame():", "camera(s) %s sent nothing for %lld ms and left the merge\n",
               left.c_str(), static_cast<long long>(kCameraTimeoutMs));
}

int VisionMerge::fillTeam(Team& team, VisionMessage* out, int firstSlot)
{
    int used = 0;
    for (; used < team.count; ++used) {
        const Robot& r = team.robots[used];
        const int s = firstSlot + used;
        out->found[s] = 1;
        // The index holds the vision id plus one; for example, id 0 is written as 1.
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
    // Only this batch's ids carry over, so a robot missed in two batches in a row is no longer
    // listed.
    team.previousIds = team.batchIds;
    team.batchIds.reset();
    team.count = 0;
    // Returns only the robots actually seen, which the stats report; entries listed as not found
    // are not counted.
    return seen;
}

VisionMerge::Outcome VisionMerge::addFrame(const SSL_DetectionFrame& frame, VisionMessage* out, VisionStats* stats)
{
    // The id indexes the per-camera arrays and bitsets, so a larger id is rejected before the hook
    // or any bookkeeping sees the frame.
    if (frame.camera_id() > kMaxCameraId) {
        if (stats) stats->rejected.fetch_add(1, std::memory_order_relaxed);
        return Outcome::Rejected;
    }
    if (m_hook) m_hook(frame);

    // Cameras that capture together (a simulator) give every frame of one
    // capture the same time. A batch that straddles two captures misses a
    // robot teleported between them (seen at neither place), so the first
    // frame of a newer capture closes a batch of one capture and opens the
    // next: from then on batches hold one capture each.
    bool closed = false;
    VisionMessage msg;
    const double capture = frame.t_capture();
    if (m_batchFrames > 0) {
        // A second camera reporting the batch's capture time marks the source as synchronous. No
        // line shown here sets the flag back to false.
        if (capture == m_batchCapture && !m_batchCameras.test(frame.camera_id())) m_synchronous = true;
        // For example, cameras 0 and 1 report t = 10.0 while a third camera is known. Camera 0
        // then reports t = 10.1, which closes the t = 10.0 batch, and this frame opens the next
        // one.
        if (m_synchronous && m_batchOneCapture && capture > m_batchCapture) {
            complete(&msg, stats);
            closed = true;
        } else if (capture != m_batchCapture) {
            // A frame from another capture that does not close the batch marks it as mixed, so
            // only the count rules below can close it.
            m_batchOneCapture = false;
        }
    }
    if (m_batchFrames == 0) {
        m_batchCapture = capture;
        m_batchOneCapture = true;
    }

    const qint64 now = m_now();
    m_cameraSeen[frame.camera_id()] = now;
    // The frame counter counts every accepted frame; dropSilentCameras compares it with each
    // camera's last frame.
    m_cameraSeenFrame[frame.camera_id()] = ++m_frames;
    m_allCameras.set(frame.camera_id());
    m_batchCameras.set(frame.camera_id());
    dropSilentCameras(now, stats);
    if (stats) stats->cameras.store(int(m_allCameras.count()), std::memory_order_relaxed);

    for (const SSL_DetectionBall& b : frame.balls()) {
        // Only the first finite ball of a batch is kept, from whichever camera reports it first.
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
    // One message per frame at most: a batch closed above waits for the next frame.
    if (!closed && (size_t(m_batchFrames) > 2 * all || m_batchCameras.count() == all)) {
        complete(&msg, stats);
        closed = true;
    }
    // An incomplete batch leaves *out untouched.
    if (!closed) return Outcome::Incomplete;
    *out = msg;
    return Outcome::Completed;
}

void VisionMerge::complete(VisionMessage* msg, VisionStats* stats)
{
    // Resetting here matters when complete runs in the middle of addFrame: the current frame then
    // starts a fresh batch.
    m_batchFrames = 0;
    m_batchCameras.reset();

    *msg = VisionMessage();
    msg->cycle = m_cycle++;
    msg->ballFound = m_haveBall ? 1 : 0;
    if (m_haveBall) {
        msg->ballX = m_ballX;
        msg->ballY = m_ballY;
        msg->ballPixelX = truncateToInt(m_ballPixelX);
        msg->ballPixelY = truncateToInt(m_ballPixelY);
    }
    // m_last keeps the last ball position even when this batch saw no ball, with ballFound false.
    m_last.ballFound = m_haveBall;
    m_last.ballX = m_ballX;
    m_last.ballY = m_ballY;
    m_haveBall = false;
    Team* teams[2] = {&m_yellow, &m_blue};
    for (int t = 0; t < 2; ++t) {
        m_last.ids[t] = teams[t]->batchIds;
        for (quint32 id = 0; id <= kMaxRobotId; ++id) {
            if (!teams[t]->batchIds.test(id)) continue;
            m_last.x[t][id] = teams[t]->x[id];
            m_last.y[t][id] = teams[t]->y[id];
        }
    }
    // Blue and yellow each fill their own slot range, and fillTeam clears each team's batch state
    // for the next batch.
    const int blue = fillTeam(m_blue, msg, VisionMessage::kBlueFirst);
    const int yellow = fillTeam(m_yellow, msg, VisionMessage::kYellowFirst);
    if (stats) {
        stats->frames.fetch_add(1, std::memory_order_relaxed);
        stats->blue.store(blue, std::memory_order_relaxed);
        stats->yellow.store(yellow, std::memory_order_relaxed);
    }
}
