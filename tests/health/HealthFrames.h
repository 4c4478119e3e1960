/*
 * Builds the serialized packets that a camera (an SSL wrapper detection frame) and a referee box
 * put on the wire, so the health tests can send real bytes over UDP. Each helper returns bytes
 * that are ready for a socket write.
 */
#pragma once

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <QByteArray>
#include <string>

// Datagrams as the cameras and a referee send them, for the health tests.
inline std::string cameraDatagram(unsigned camera, double captureS, unsigned frameNumber = 1)
{
    SSL_WrapperPacket p;
    SSL_DetectionFrame* f = p.mutable_detection();
    f->set_frame_number(frameNumber);
    f->set_t_capture(captureS);
    // The send time trails the capture by one millisecond, so each frame carries a small, fixed
    // capture-to-send gap.
    f->set_t_sent(captureS + 0.001);
    f->set_camera_id(camera);
    return p.SerializeAsString();
}

inline std::string refereeDatagram(SSL_Referee::Command command, unsigned counter = 1)
{
    SSL_Referee r;
    r.set_packet_timestamp(1);
    r.set_stage(SSL_Referee::NORMAL_FIRST_HALF);
    r.set_command(command);
    r.set_command_counter(counter);
    r.set_command_timestamp(1);
    for (SSL_Referee::TeamInfo* t : {r.mutable_yellow(), r.mutable_blue()}) {
        t->set_name("team");
        t->set_score(0);
        t->set_red_cards(0);
        t->set_yellow_cards(0);
        t->set_timeouts(4);
        t->set_timeout_time(300000000);
        t->set_goalkeeper(0);
    }
    return r.SerializeAsString();
}
