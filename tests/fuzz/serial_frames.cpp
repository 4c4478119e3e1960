// The transmitter's byte stream during a robot search: cut into frames, each
// frame read as a robot report. The first byte picks the frame length.
#include "FuzzInput.h"
#include "platform/SerialPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t pick = FuzzInput::takeByte(data, size);
    FrameAssembler frames((pick & 1) ? 25 : 1 + pick / 2);
    for (size_t i = 0; i < size; ++i) {
        QByteArray frame;
        if (!frames.push(data[i], &frame)) {
            // Now and then drop held bytes, as a read that gives up does.
            if (data[i] == 0x5a && !frames.pending().isEmpty())
                frames.dropFront(1 + int(data[i] % frames.pending().size()));
            continue;
        }
        FUZZ_CHECK(frame.size() <= frames.expectedLength());
        RobotReport report;
        if (parseRobotReport(frame, &report)) {
            FUZZ_CHECK(frame.size() == 25);
            FUZZ_CHECK(report.id >= 1 && report.id <= 16);
        }
        (void)crc8Maxim(frame.constData(), frame.size());
    }
    return 0;
}
