// The engine's debug drawing datagram. The first byte chooses conversion and
// a scale, as the monitor uses them.
#include "FuzzInput.h"
#include "monitor/GuiDebugDatagram.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t mode = FuzzInput::takeByte(data, size);
    const bool convert = mode & 1;
    const float scale = (mode >> 1) == 0 ? 1.0f : float(mode >> 1) / 16.0f;
    GuiDebugDrawing drawing;
    const QByteArray datagram = FuzzInput::bytes(data, size);
    if (!parseGuiDebugDatagram(datagram, convert, scale, scale, &drawing)) return 0;
    FUZZ_CHECK(drawing.drawing.size() + drawing.hidden.size() <= GuiDebug::kMaxRecords);
    for (const GuiDebugRecord& r : drawing.drawing) {
        // Unknown types are kept as they came but never drawn.
        const bool drawn = r.type == GuiDebug::Line || r.type == GuiDebug::Arc || r.type == GuiDebug::Text ||
                           r.type == GuiDebug::Triangle || r.type == GuiDebug::FacingMark;
        if (!drawn) continue;
        for (float v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.radius, r.angle}) FUZZ_CHECK(std::isfinite(v));
        if (convert)
            for (float v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3})
                FUZZ_CHECK(std::fabs(v) <= GuiDebug::kMaxSceneCoordinate);
        FUZZ_CHECK(r.text.size() <= GuiDebug::kMaxTextBytes);
    }
    return 0;
}
