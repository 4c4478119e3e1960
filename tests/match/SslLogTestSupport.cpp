/*
 * Builds serialized protobuf payloads for vision wrapper and referee messages, and turns lists of
 * timestamped records into whole logs by running them through SslLogWriter into an in-memory
 * buffer. match generates two cameras of detection frames plus repeated referee decisions, sorted
 * by time, ready to pass to write.
 */
#include "SslLogTestSupport.h"

#include "recording/SslLogWriter.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <QBuffer>
#include <algorithm>

namespace testlog {

QByteArray wrapper(int camera, int frame, int robots)
{
    SSL_WrapperPacket p;
    SSL_DetectionFrame* d = p.mutable_detection();
    d->set_frame_number(quint32(frame));
    d->set_t_capture(frame / 60.0);
    d->set_t_sent(frame / 60.0 + 0.001);
    d->set_camera_id(quint32(camera));
    SSL_DetectionBall* b = d->add_balls();
    b->set_confidence(0.9f);
    // The ball's x tells packets apart: camera 1, frame 5 gives x = 105.
    b->set_x(float(100 * camera + frame));
    b->set_y(-50);
    b->set_pixel_x(10);
    b->set_pixel_y(20);
    for (int i = 0; i < robots; ++i) {
        SSL_DetectionRobot* r = d->add_robots_blue();
        r->set_confidence(1);
        r->set_robot_id(quint32(i));
        // Blue robots sit 300 mm apart from x = -1000, so ids 0, 1, 2 land at -1000, -700 and
        // -400; y separates the cameras by 200 mm.
        r->set_x(float(-1000 + 300 * i));
        r->set_y(float(200 * camera));
        r->set_orientation(0.5f);
        r->set_pixel_x(1);
        r->set_pixel_y(2);
    }
    const std::string s = p.SerializeAsString();
    return QByteArray(s.data(), int(s.size()));
}

QByteArray geometryOnly()
{
    SSL_WrapperPacket p;
    SSL_GeometryFieldSize* f = p.mutable_geometry()->mutable_field();
    f->set_field_length(9000);
    f->set_field_width(6000);
    f->set_goal_width(1000);
    f->set_goal_depth(180);
    f->set_boundary_width(300);
    const std::string s = p.SerializeAsString();
    return QByteArray(s.data(), int(s.size()));
}

QByteArray referee(int command, quint32 counter, int stage, const char* yellow, const char* blue)
{
    SSL_Referee m;
    // The one counter fills the packet timestamp, command counter and command timestamp alike.
    m.set_packet_timestamp(counter);
    m.set_stage(SSL_Referee::Stage(stage));
    m.set_command(SSL_Referee::Command(command));
    m.set_command_counter(counter);
    m.set_command_timestamp(counter);
    for (SSL_Referee::TeamInfo* t : {m.mutable_yellow(), m.mutable_blue()}) {
        // mutable_yellow() returns the same sub-message pointer on every call, so this comparison
        // tells which team the loop is on.
        t->set_name(t == m.mutable_yellow() ? yellow : blue);
        t->set_score(0);
        t->set_red_cards(0);
        t->set_yellow_cards(0);
        t->set_timeouts(4);
        t->set_timeout_time(300000000);
        t->set_goalkeeper(0);
    }
    const std::string s = m.SerializeAsString();
    return QByteArray(s.data(), int(s.size()));
}

QByteArray write(const std::vector<Rec>& records, bool gzip, bool index)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        SslLogWriter w;
        w.open(&buffer, gzip, index);
        for (const Rec& r : records) w.write(r.type, r.timeNs, r.payload);
        w.close();
    }
    return buffer.data();
}

std::vector<Rec> match(double seconds, qint64 startNs)
{
    std::vector<Rec> out;
    // Integer division gives 16666666 ns per frame.
    const qint64 frameNs = 1000000000LL / 60;
    // Truncated: 2.0 s gives 120 frames, that is 240 vision records.
    const int frames = int(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // The second camera's packet arrives 4 ms after the first's.
        out.push_back(Rec{startNs + f * frameNs, SslLog::Vision2014, wrapper(0, f)});
        out.push_back(Rec{startNs + f * frameNs + 4000000, SslLog::Vision2014, wrapper(1, f)});
    }
    const struct {
        double at;
        int command;
    } decisions[] = {{0.5, SSL_Referee::STOP}, {1.0, SSL_Referee::FORCE_START}, {1.5, SSL_Referee::HALT}};
    // Counters run 1, 2, 3 for STOP, FORCE_START and HALT.
    for (int i = 0; i < 3; ++i) {
        const double until = i < 2 ? decisions[i + 1].at : seconds;
        // The 1e-9 margin stops accumulated floating error from adding a message at the boundary;
        // STOP goes out at 0.5, 0.6, 0.7, 0.8 and 0.9 s.
        for (double t = decisions[i].at; t < until - 1e-9; t += 0.1)
            out.push_back(Rec{startNs + qint64(t * 1e9) + 1000000, SslLog::Referee,
                              referee(decisions[i].command, quint32(i + 1))});
    }
    // Stable, so records with equal times keep the order they were added in; referee records are
    // offset by 1 ms from the frame grid.
    std::stable_sort(out.begin(), out.end(), [](const Rec& a, const Rec& b) { return a.timeNs < b.timeNs; });
    return out;
}

} // namespace testlog
