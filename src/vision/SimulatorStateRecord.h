#pragma once

#include <QtGlobal>

// The 324-byte state record of one poll, little-endian:
//   0 int32 cycle
//   4 + 20*i, i = 0..11: int32 found, float x (cm), float y (cm),
//                        float heading (rad), 4 bytes unused
//   244 int32 ball found, 248 float ball x (cm), 252 float ball y (cm)
//   272 4 bytes opaque, 276 float ball image x, 280 float ball image y
// Entry i < 6 is blue robot number i + 1, entry i >= 6 yellow robot i - 5.
struct SimulatorStateRecord {
    static constexpr int kSize = 324;
    static constexpr int kRobots = 12;
    static constexpr int kRobotOffset = 4;
    static constexpr int kRobotStride = 20;
    static constexpr int kBallFoundOffset = 244;
    static constexpr int kBallXOffset = 248;
    static constexpr int kBallYOffset = 252;
    static constexpr int kOpaqueOffset = 272;
    static constexpr int kBallImageXOffset = 276;
    static constexpr int kBallImageYOffset = 280;

    struct Robot {
        qint32 found = 0;
        float x = 0;       // cm
        float y = 0;       // cm
        float heading = 0; // rad
    };
    qint32 cycle = 0;
    Robot robots[kRobots];
    qint32 ballFound = 0;
    float ballX = 0;
    float ballY = 0;
    quint8 opaque[4] = {0, 0, 0, 0};
    float ballImageX = 0;
    float ballImageY = 0;

    void writeTo(unsigned char* out) const; // kSize bytes
    static SimulatorStateRecord readFrom(const unsigned char* in);
};
