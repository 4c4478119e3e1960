#pragma once

#include <string>

class SSL_DetectionFrame;

// The raw packet log text of one SSL-Vision detection frame (at most 64 KiB;
// appending stops when full): camera, frame, latency, then every ball and
// robot with confidence, id, height, position, angle and pixel position.
std::string formatRawPacketLog(const SSL_DetectionFrame& frame);
