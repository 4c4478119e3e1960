// SSL-Vision datagrams into the camera merge: one input is a session of
// datagrams fed to one VisionMerge, as the vision client does.
#include "FuzzInput.h"
#include "vision/VisionMerge.h"
#include "vision/VisionStats.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VisionMerge merge;
    VisionStats stats;
    for (const QByteArray& datagram : FuzzInput::split(data, size)) {
        VisionMessage out;
        const VisionMerge::Outcome outcome = merge.addDatagram(datagram.constData(), datagram.size(), &out, &stats);
        FUZZ_CHECK(merge.cameraCount() <= int(VisionMerge::kMaxCameraId) + 1);
        if (outcome != VisionMerge::Outcome::Completed) continue;
        FUZZ_CHECK(out.ballFound <= 1);
        if (out.ballFound) FUZZ_CHECK(std::isfinite(out.ballX) && std::isfinite(out.ballY));
        for (int i = 0; i < VisionMessage::kSlots; ++i) {
            FUZZ_CHECK(out.found[i] <= 1);
            if (out.found[i])
                FUZZ_CHECK(std::isfinite(out.x[i]) && std::isfinite(out.y[i]) && std::fabs(out.rotation[i]) <= 180.0f);
        }
        // The record the monitor reads back must be the one that was merged.
        const QByteArray bytes = out.toBytes();
        FUZZ_CHECK(VisionMessage::fromBytes(bytes).toBytes() == bytes);
    }
    return 0;
}
