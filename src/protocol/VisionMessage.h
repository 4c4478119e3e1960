#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <string>

// One merged vision cycle in the console's fixed 196-byte layout. Every
// internal vision channel (monitor datagrams, recordings, playback, the
// engine's own vision) carries exactly these bytes, little-endian:
//
//   0 int32 cycle        4 uint8 ballFound   5..7 zero
//   8 float ballX       12 float ballY      16 4 bytes reserved
//  20 int32 ballPixelX  24 int32 ballPixelY
//  28 uint8 index[12]   40 uint8 found[12]
//  52 float x[12]      100 float y[12]     148 float rotation[12]
//
// Slots 0-5 are the blue team, 6-11 the yellow team. index is the robot
// number (vision id + 1), 0 for an empty slot. Positions in millimetres,
// rotation in degrees. Reading and writing go field by field, so the
// layout never depends on how the compiler packs this struct.
struct VisionMessage {
    static constexpr int kSize = 196;
    static constexpr int kSlots = 12;
    static constexpr int kTeamSlots = 6;
    static constexpr int kBlueFirst = 0;
    static constexpr int kYellowFirst = 6;

    // Byte offsets of the fields in the record.
    enum Offset {
        kCycleOffset = 0,
        kBallFoundOffset = 4,
        kBallXOffset = 8,
        kBallYOffset = 12,
        kReservedOffset = 16,
        kBallPixelXOffset = 20,
        kBallPixelYOffset = 24,
        kIndexOffset = 28,
        kFoundOffset = 40,
        kXOffset = 52,
        kYOffset = 100,
        kRotationOffset = 148
    };

    qint32 cycle = 0;
    quint8 ballFound = 0;
    float ballX = 0;
    float ballY = 0;
    quint8 reserved[4] = {0, 0, 0, 0};
    qint32 ballPixelX = 0;
    qint32 ballPixelY = 0;
    quint8 index[kSlots] = {};
    quint8 found[kSlots] = {};
    float x[kSlots] = {};
    float y[kSlots] = {};
    float rotation[kSlots] = {};

    // Back to all zeros (an empty record).
    void clear() { *this = VisionMessage(); }

    // Writes the 196 bytes to out (which must hold kSize bytes).
    void writeTo(char* out) const;
    QByteArray toBytes() const;

    // Reads a record from the first min(size, kSize) bytes of data into a
    // zeroed record; fields that lie beyond size stay 0. Returns true when
    // a whole record was present (size >= kSize).
    static bool readFrom(const char* data, qint64 size, VisionMessage* out);
    static VisionMessage fromBytes(const QByteArray& bytes);

    // The DEBUG line written when a message is handled, without a newline:
    // "VisionMsg: cycle(7), ball pos(1.00, 2.00), Team Blue mems(1(3.00, 4.00), 0(no), ...), Team Yellow mems(...)"
    std::string debugLine() const;

    bool operator==(const VisionMessage& other) const;
    bool operator!=(const VisionMessage& other) const { return !(*this == other); }
};
