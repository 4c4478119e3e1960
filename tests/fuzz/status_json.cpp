// The engine's status datagrams: robot information rows and log lines.
#include "FuzzInput.h"
#include "monitor/StatusReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram = FuzzInput::bytes(data, size);
    // The row count may never exceed the datagram's length, so an empty datagram must give no
    // rows.
    const QVector<StatusReports::RobotInfoRow> rows = StatusReports::parseRobotInfo(datagram);
    FUZZ_CHECK(rows.size() <= datagram.size());
    StatusReports::LogRow row;
    // Display text is looked up only for log lines that parse and carry a command.
    if (StatusReports::parseLogLine(datagram, &row) && row.hasCommand)
        (void)StatusReports::commandDisplayText(row.commandKey);
    FUZZ_CHECK(StatusReports::untilFirstZero(datagram).size() <= datagram.size());
    return 0;
}
