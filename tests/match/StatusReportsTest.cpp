/*
 * Tests the status-report parsers, robot-info arrays, JSON log lines and command display texts,
 * and the UDP receive threads that hand datagrams on as signals. Parser tests feed literal JSON
 * and check scaled voltage cells, member counts and the rejection of malformed or non-array input.
 * Thread tests bind on local ports 20008 and 20000, resend until the first datagram arrives, then
 * check that large datagrams arrive whole and that stop() followed by wait() ends each thread. A
 * further test holds the port itself so the thread must report a bind error and still stop.
 */
#include "monitor/StatusReceiveThread.h"
#include "monitor/StatusReports.h"

#include "TestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using StatusReports::LogRow;
using StatusReports::parseLogLine;
using StatusReports::parseRobotInfo;

TEST(RobotInfo, RowsFromArrayWithScaledVoltages)
{
    // The second object has a non-numeric Number, which reads as 0, and a fractional Battery: 0.5
    // * 0.09885 = 0.049425.
    const auto rows =
        parseRobotInfo(R"([{"ID":"Y1","Number":1,"Battery":150,"Capacity":300},{"Number":"x","Battery":0.5}])");
    ASSERT_EQ(rows.size(), 2);
    // memberCount is the number of members present in the object, four here and two in the next
    // one.
    EXPECT_EQ(rows[0].memberCount, 4);
    EXPECT_EQ(rows[0].cells[0], "Y1");
    EXPECT_EQ(rows[0].cells[1], "1");
    EXPECT_EQ(rows[0].cells[2], "14.8275V"); // 150 * 0.09885
    EXPECT_EQ(rows[0].cells[3], "192.684V"); // 300 * 0.64228, 6 significant digits
    // Missing members: empty ID, Number 0, Capacity "0V".
    EXPECT_EQ(rows[1].memberCount, 2);
    EXPECT_EQ(rows[1].cells[0], "");
    EXPECT_EQ(rows[1].cells[1], "0");
    EXPECT_EQ(rows[1].cells[2], "0.049425V");
    EXPECT_EQ(rows[1].cells[3], "0V");
}

TEST(RobotInfo, AnythingButAnArrayGivesNoRows)
{
    // The inputs cover an empty array, objects, truncated JSON, empty text and binary noise; none
    // of them yields a row.
    for (const char* text : {"[]", "{}", "{\"ID\":\"1\"}", "[{\"ID\":", "", "\x01\x02garbage"})
        EXPECT_TRUE(parseRobotInfo(text).isEmpty()) << text;
}

TEST(RobotInfo, TextEndsAtTheFirstZeroByte)
{
    QByteArray d = R"([{"ID":"B2"}])";
    // Bytes after the zero byte are ignored, so the trailing junk does not make the parse fail.
    d.append('\0');
    d.append("trailing junk");
    const auto rows = parseRobotInfo(d);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[0], "B2");
}

TEST(RobotInfo, LongArrayIsReadWhole)
{
    QByteArray d = "[";
    for (int i = 0; i < 60; ++i)
        d += QByteArray(i ? "," : "") + R"({"ID":"robot)" + QByteArray::number(i) + R"(","Number":)" +
             QByteArray::number(i) + R"(,"Battery":160,"Capacity":900})";
    d += "]";
    // Guarantees the input is longer than 1024 bytes, so the count of 60 shows nothing past that
    // length is dropped.
    ASSERT_GT(d.size(), 1024);
    EXPECT_EQ(parseRobotInfo(d).size(), 60);
}

TEST(LogLine, Members)
{
    LogRow r;
    // "b" sets blue; "y" below clears it.
    ASSERT_TRUE(parseLogLine(R"({"team":"b","command":"gameStop"})", &r));
    EXPECT_TRUE(r.hasTeam);
    EXPECT_TRUE(r.blue);
    EXPECT_TRUE(r.hasCommand);
    EXPECT_EQ(StatusReports::commandDisplayText(r.commandKey), "Stop");
    EXPECT_FALSE(r.hasPlay);
    EXPECT_FALSE(r.hasStatus);

    ASSERT_TRUE(parseLogLine(R"({"team":"y","play":"Ref_KickOff","status":"running"})", &r));
    EXPECT_TRUE(r.hasTeam);
    EXPECT_FALSE(r.blue);
    EXPECT_FALSE(r.hasCommand);
    EXPECT_EQ(r.play, "Ref_KickOff");
    EXPECT_EQ(r.status, "running");

    // The same row is reused, so hasTeam going false shows each parse resets the flags rather than
    // keeping the previous line's.
    ASSERT_TRUE(parseLogLine(R"({"play":"x"})", &r));
    EXPECT_FALSE(r.hasTeam);
}

TEST(LogLine, NoRowForEmptyOrMalformed)
{
    LogRow r;
    // "null" and "[1,2]" are valid JSON but not objects, and "{}" has no known member; each one is
    // rejected.
    for (const char* text : {"{}", "[1,2]", "{\"team\":", "", "null"}) EXPECT_FALSE(parseLogLine(text, &r)) << text;
}

TEST(LogLine, LongLineIsKept)
{
    const QByteArray status(300, 'z');
    LogRow r;
    ASSERT_TRUE(parseLogLine(R"({"team":"y","command":"NormalPlay","status":")" + status + "\"}", &r));
    EXPECT_EQ(r.status.size(), 300);
}

TEST(LogLine, CommandTexts)
{
    // Only gameStop and gameHalt are renamed; other known keys show as they are, and unknown or
    // wrongly cased keys give empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"NormalPlay", "NormalPlay"},
        {"gameStop", "Stop"},
        {"gameHalt", "Halt"},
        {"theirIndirectKick", "theirIndirectKick"},
        {"ourPlaceBall", "ourPlaceBall"},
        {"theirPenaltyKick", "theirPenaltyKick"},
        {"ourKickOff", "ourKickOff"},
        {"somethingElse", ""},
        {"gamestop", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusReports::commandDisplayText(c.first), c.second) << c.first;
}

// --- receiver threads (inside the private network namespace) ---

void send(const QByteArray& bytes, quint16 port)
{
    QUdpSocket s;
    s.writeDatagram(bytes, QHostAddress::LocalHost, port);
}

TEST(StatusReceiveThread, DeliversWholeDatagramsAndStops)
{
    // Log lines go to port 20008 and robot info to 20000; neither thread has a parent.
    LogReceiveThread log(nullptr, 20008);
    RobotInfoReceiveThread info(nullptr, 20000);
    std::vector<QByteArray> logs, infos;
    // The byte count passed with the data must equal the payload size.
    QObject::connect(&log, &LogReceiveThread::receiveData, [&](QByteArray b, int n) {
        EXPECT_EQ(b.size(), n);
        logs.push_back(b);
    });
    QObject::connect(&info, &RobotInfoReceiveThread::getJson, [&](QByteArray b, int) { infos.push_back(b); });
    bool bindFailed = false;
    QObject::connect(&log, &StatusReceiveThread::bindError, [&] { bindFailed = true; });
    log.startReceiving();
    info.startReceiving();

    const QByteArray longLine = R"({"team":"b","status":")" + QByteArray(5000, 's') + "\"}";
    const QByteArray bigInfo = "[" + QByteArray(40000, ' ') + "]";
    // The sockets bind inside the threads; resend until the first one arrives.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (logs.empty()) send(R"({"team":"y"})", 20008);
            return !logs.empty();
        },
        10000));
    send(longLine, 20008);
    ASSERT_TRUE(waitUntil(
        [&] {
            if (infos.empty()) send(bigInfo, 20000);
            return !infos.empty();
        },
        10000));
    // The 5000-byte line must come through as a single datagram of the same size.
    ASSERT_TRUE(waitUntil([&] { return logs.size() >= 2 && logs.back().size() == longLine.size(); }, 10000));
    EXPECT_EQ(logs.back(), longLine);
    EXPECT_EQ(infos.front(), bigInfo);
    EXPECT_FALSE(bindFailed);

    // wait() returns true only if the thread ended within 5 s.
    log.stop();
    info.stop();
    EXPECT_TRUE(log.wait(5000));
    EXPECT_TRUE(info.wait(5000));
}

TEST(StatusReceiveThread, PortInUseReportsBindErrorAndStillStops)
{
    QUdpSocket taken;
    // The port is taken first, so the thread's own bind fails.
    ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 20008));
    LogReceiveThread log(nullptr, 20008);
    bool bindFailed = false;
    QObject::connect(&log, &StatusReceiveThread::bindError, [&] { bindFailed = true; });
    log.startReceiving();
    // After the bind failure, stop() and wait() must still end the thread.
    EXPECT_TRUE(waitUntil([&] { return bindFailed; }, 5000));
    log.stop();
    EXPECT_TRUE(log.wait(5000));
}

} // namespace
