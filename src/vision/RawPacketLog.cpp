/*
 * Formats one SSL detection frame as text: a header with camera, frame number, capture time and
 * the latency from capture to send, then one line for each ball, blue robot and yellow robot.
 * Every piece goes through BoundedText, which applies printf rules to it and keeps the total below
 * kLimit.
 */
#include "vision/RawPacketLog.h"

#include "messages_robocup_ssl_detection.pb.h"

#include <cstdarg>
#include <cstdio>

namespace {

class BoundedText
{
public:
    static constexpr size_t kLimit = 64 * 1024;

    // Arguments 2 and 3 because the implicit this is argument 1; the compiler can then check each
    // format against its values.
    void add(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
    {
        if (m_full) return;
        char piece[512];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(piece, sizeof piece, format, args);
        va_end(args);
        if (n < 0) return;
        // vsnprintf returns the full length it wanted, so n = 600 keeps only the 511 characters
        // that fit before the terminating zero.
        const size_t len = size_t(n) < sizeof piece ? size_t(n) : sizeof piece - 1;
        // The text never exceeds kLimit - 1 = 65535 bytes: with 65500 stored and a 100-byte piece,
        // 35 bytes are appended and m_full then ignores every later add.
        if (m_text.size() + len > kLimit - 1) {
            m_text.append(piece, kLimit - 1 - m_text.size());
            m_full = true;
            return;
        }
        m_text.append(piece, len);
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
    bool m_full = false;
};

void addRobot(BoundedText& t, const SSL_DetectionRobot& r)
{
    t.add("CONF=%4.2f ", double(r.confidence()));
    if (r.has_robot_id()) t.add("ID=%3d ", int(r.robot_id()));
    else t.add("ID=N/A ");
    t.add(" HEIGHT=%6.2f POS=<%9.2f,%9.2f> ", double(r.height()), double(r.x()), double(r.y()));
    if (r.has_orientation()) t.add("ANGLE=%6.3f ", double(r.orientation()));
    else t.add("ANGLE=N/A    ");
    t.add("RAW=<%8.2f,%8.2f>\n", double(r.pixel_x()), double(r.pixel_y()));
}

} // namespace

std::string formatRawPacketLog(const SSL_DetectionFrame& frame)
{
    BoundedText t;
    t.add("-[Detection Data]-------\n");
    t.add("Camera ID=%d FRAME=%d T_CAPTURE=%.4f\n", int(frame.camera_id()), int(frame.frame_number()),
          frame.t_capture());
    // Both times are in seconds; t_sent - t_capture = 0.0125 prints as 12.500ms.
    t.add("SSL-Vision Processing Latency                   %7.3fms\n", (frame.t_sent() - frame.t_capture()) * 1000.0);
    const int balls = frame.balls_size();
    for (int i = 0; i < balls; ++i) {
        const SSL_DetectionBall& b = frame.balls(i);
        // Counters start at 1, so the first of three balls prints as ( 1/ 3).
        t.add("-Ball (%2d/%2d): CONF=%4.2f POS=<%9.2f,%9.2f> ", i + 1, balls, double(b.confidence()), double(b.x()),
              double(b.y()));
        if (b.has_z()) t.add("Z=%7.2f ", double(b.z()));
        else t.add("Z=N/A   ");
        t.add("RAW=<%8.2f,%8.2f>\n", double(b.pixel_x()), double(b.pixel_y()));
    }
    const int blue = frame.robots_blue_size();
    for (int i = 0; i < blue; ++i) {
        t.add("-Robot(B) (%2d/%2d): ", i + 1, blue);
        addRobot(t, frame.robots_blue(i));
    }
    const int yellow = frame.robots_yellow_size();
    for (int i = 0; i < yellow; ++i) {
        t.add("-Robot(Y) (%2d/%2d): ", i + 1, yellow);
        addRobot(t, frame.robots_yellow(i));
    }
    return t.take();
}
