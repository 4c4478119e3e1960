/*
 * Builds SSL-Vision detection frames for the vision tests. frame() makes one camera's frame with
 * fixed frame number and capture and send times, addRobot() and addBall() append detections to it,
 * and wrap() packs a frame into a serialized wrapper packet, the bytes a datagram would carry.
 */
#pragma once

#include "messages_robocup_ssl_wrapper.pb.h"

#include <string>

// Small builders for SSL-Vision test frames.
struct RobotSeen {
    int id; // -1: no robot_id
    float x, y;
    float orientation; // NaN: no orientation
};

inline void addRobot(SSL_DetectionFrame* f, bool blue, const RobotSeen& r)
{
    SSL_DetectionRobot* d = blue ? f->add_robots_blue() : f->add_robots_yellow();
    // Every robot gets the same confidence; tests that need another set it afterwards on the added
    // detection.
    d->set_confidence(0.9f);
    if (r.id >= 0) d->set_robot_id(unsigned(r.id));
    d->set_x(r.x);
    d->set_y(r.y);
    // Only NaN is unequal to itself, so a NaN orientation leaves the field unset.
    if (r.orientation == r.orientation) d->set_orientation(r.orientation);
    d->set_pixel_x(1);
    d->set_pixel_y(2);
}

inline SSL_DetectionFrame frame(unsigned camera, std::initializer_list<RobotSeen> blue = {},
                                std::initializer_list<RobotSeen> yellow = {})
{
    SSL_DetectionFrame f;
    f.set_frame_number(1);
    f.set_t_capture(10.0);
    f.set_t_sent(10.002);
    f.set_camera_id(camera);
    // Blue robots go in before yellow ones, each in list order.
    for (const auto& r : blue) addRobot(&f, true, r);
    for (const auto& r : yellow) addRobot(&f, false, r);
    return f;
}

inline void addBall(SSL_DetectionFrame* f, float x, float y, float px, float py)
{
    SSL_DetectionBall* b = f->add_balls();
    b->set_confidence(1);
    b->set_x(x);
    b->set_y(y);
    b->set_pixel_x(px);
    b->set_pixel_y(py);
}

inline std::string wrap(const SSL_DetectionFrame& f)
{
    SSL_WrapperPacket p;
    *p.mutable_detection() = f;
    return p.SerializeAsString();
}
