/*
 * Drives TeamTransmitter against a RadioSimProcess that serves a device path and logs what arrives
 * under the kinds "query", "command" and "setup", so each test can compare the bytes sent with
 * what RobotPacket builds. A transmitter gets its device pattern and protocol version from
 * setOptions and is then opened in one of two ways: open returns its result, while beginOpen
 * returns at once and answers through the openFinished signal. A search needs startSearch, then
 * status queries, then a wait for the replies before getRobotInfo reads the table. The logging
 * tests reconfigure the shared Logger singleton and reset it before reading the file it wrote.
 */
#include "base/Logger.h"
#include "radio/TeamTransmitter.h"
#include "radio/RobotPacket.h"

#include "RadioSimProcess.h"
#include "RadioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// std::map iterates in ascending key order, so the ids come out sorted and can be compared with
// expected lists such as {2, 3, 7} for robots given as 7, 2, 3 and 12.
std::vector<int> ids(const std::map<int, TeamTransmitter::RobotInfo>& table)
{
    std::vector<int> out;
    for (const auto& e : table) out.push_back(e.first);
    return out;
}

// Queries every polled id a few times, as the page's search poll does.
void pollRobots(TeamTransmitter& team)
{
    // Two rounds over ids 0 to 10 make 2 × 11 = 22 queries, the count the tests wait for in the
    // simulator; id 12 is never asked.
    for (int round = 0; round < 2; ++round)
        for (int id = 0; id <= 10; ++id) {
            team.sendStatusQuery(id);
            QThread::msleep(5);
        }
}

} // namespace

// The options point at a device that cannot exist, so open fails, and sends and startSearch return
// false both before and after that failed open.
TEST(TeamTransmitter, ClosedTransmitterSendsNothing)
{
    TeamTransmitter team;
    team.setOptions(simOptions("/nonexistent/tty%1"));
    EXPECT_FALSE(team.sendRobotCommand(1, 10, 0, 0, false, 0, false));
    EXPECT_FALSE(team.sendStatusQuery(1));
    EXPECT_FALSE(team.startSearch());
    EXPECT_FALSE(team.open(1, 1, 115200));
    EXPECT_FALSE(team.connected());
    EXPECT_FALSE(team.sendRobotCommand(1, 10, 0, 0, false, 0, false));
}

TEST(TeamTransmitter, SearchListsTheAnsweringRobotsInIdOrder)
{
    struct Case {
        int version;
        QStringList simArgs;
        std::vector<int> expected;
    };
    // In --robots each entry is id:a:b, as the checks of table[2] show for 2:150:1; expected holds
    // the answering ids in ascending order.
    const Case cases[] = {
        // 2016 queries address one robot each; robots outside the polled ids stay silent.
        {2016, {"--robots", "7:160:0,2:150:1,3:170:0,12:140:0", "--noise"}, {2, 3, 7}},
        // The 2011 query addresses nobody in particular: every robot answers.
        {2011, {"--robots", "9:150:0,4:120:0"}, {4, 9}},
        {2016, {}, {}},
        // Report-shaped frames with bad ids, implausible batteries or cut short are no robots.
        {2016, {"--robots", "7:160:0,2:150:1", "--junk"}, {2, 7}},
        {2011, {"--robots", "9:150:0,4:120:0", "--junk"}, {4, 9}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        RadioSimProcess sim(dir.path(), 1, c.simArgs);
        ASSERT_TRUE(sim.start());
        TeamTransmitter team;
        team.setOptions(simOptions(sim.devicePattern(), c.version));
        ASSERT_TRUE(team.open(1, 3, 115200));
        ASSERT_TRUE(team.startSearch());
        pollRobots(team);
        ASSERT_TRUE(waitUntil([&] { return sim.received("query").size() == 22; }));
        QThread::msleep(200); // let the last replies travel back
        std::map<int, TeamTransmitter::RobotInfo> table;
        ASSERT_TRUE(team.getRobotInfo(table));
        EXPECT_EQ(ids(table), c.expected) << c.version;
        if (c.version == 2016 && !c.expected.empty()) {
            EXPECT_EQ(table[2].a, 150);
            EXPECT_EQ(table[2].b, 1);
            EXPECT_EQ(table[7].a, 160);
            // The first query logged is the one pollRobots sends for id 0, built for version 2016
            // with the frequency 3 passed to open.
            EXPECT_EQ(sim.received("query").first(), RobotPacket::statusQuery(2016, 0, 3));
        }
    }
}

TEST(TeamTransmitter, CommandReachesTheTransmitterAndIsLogged)
{
    QTemporaryDir dir;
    Logger* log = Logger::instance();
    log->resetForTests();
    log->setFileName(dir.filePath("radio.log"));
    log->setLevel(LOG_DEBUG);
    log->setCloseImmediately(true);

    RadioSimProcess sim(dir.path(), 2);
    ASSERT_TRUE(sim.start());
    TeamTransmitter team;
    team.setOptions(simOptions(sim.devicePattern(), 2016));
    ASSERT_TRUE(team.open(2, 5, 115200));
    EXPECT_TRUE(team.connected());
    // Arguments are id, vx, vy, r, chip, kick power and suck, so chip is false, kick power 0 and
    // suck true, as the log line below reports them.
    EXPECT_TRUE(team.sendRobotCommand(3, 100, -50, 20, false, 0, true));
    ASSERT_TRUE(waitUntil([&] { return sim.received("command").size() == 1; }));

    RobotCommand expected;
    expected.id = 3;
    expected.vx = 100;
    expected.vy = -50;
    expected.r = 20;
    expected.suck = true;
    // The simulator must have received exactly the bytes RobotPacket::command builds for the same
    // command on frequency 5, the one passed to open.
    EXPECT_EQ(sim.received("command").first(), RobotPacket::command(2016, expected, 5));

    log->resetForTests();
    QFile file(dir.filePath("radio.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("DEBUG TeamConfig::sendRobotCommand(): "
                              "Send data to robot: id(3), vx(100), vy(-50), r(20), chip(no), suck(yes), kickpow(0). "
                              "result(25)."))
        << text.constData();
    EXPECT_TRUE(text.contains("Packet(25): ff 00 04 11 06 48 c8 14 00")) << text.constData();
}

TEST(TeamTransmitter, CommandPacketsStayOutOfTheLogBelowDebug)
{
    // 25 packets a second while driving would rotate real errors out of the log.
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 2);
    ASSERT_TRUE(sim.start());
    TeamTransmitter team;
    team.setOptions(simOptions(sim.devicePattern(), 2016));
    ASSERT_TRUE(team.open(2, 5, 115200));
    // Each level writes to its own file, so a line from one level cannot decide the check of
    // another; DEBUG, shown by the previous test to log commands, is left out.
    for (LogLevel level : {LOG_ERROR, LOG_WARN, LOG_INFO, LOG_TRACE}) {
        Logger* log = Logger::instance();
        log->resetForTests();
        const QString file = dir.filePath(QStringLiteral("level%1.log").arg(level));
        log->setFileName(file);
        log->setLevel(level);
        log->setCloseImmediately(true);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(team.sendRobotCommand(3, 10, 0, 0, false, 0, false));
        log->resetForTests();
        QFile written(file);
        // With nothing logged the file may never be created, so a failed open counts as an empty
        // log.
        const QByteArray text = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        EXPECT_FALSE(text.contains("sendRobotCommand")) << level << ": " << text.constData();
        EXPECT_FALSE(text.contains("Packet(25)")) << level;
    }
}

TEST(TeamTransmitter, OpeningOnAWorkerReportsBack)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 4);
    ASSERT_TRUE(sim.start());
    struct Case {
        const char* what;
        QString pattern;
        bool ok;
        QString error;
    };
    // The error for a missing device is the pattern filled with port 4, followed by the system's
    // message for that path.
    const Case cases[] = {
        {"transmitter", sim.devicePattern(), true, QString()},
        {"no device", dir.path() + "/none%1", false, dir.path() + "/none4: No such file or directory"},
    };
    for (const Case& c : cases) {
        TeamTransmitter team;
        TeamTransmitter::Options o = simOptions(c.pattern, 2016);
        o.settleMs = 300; // long enough to see the open under way
        team.setOptions(o);
        int reports = 0;
        // Starting from the opposite of the expected result means a missing report cannot pass the
        // check by accident.
        bool reportedOk = !c.ok;
        QString reportedError;
        QObject::connect(&team, &TeamTransmitter::openFinished, [&](bool ok, const QString& error) {
            ++reports;
            reportedOk = ok;
            reportedError = error;
        });
        team.beginOpen(4, 3, 115200);
        EXPECT_TRUE(team.opening()) << c.what;
        EXPECT_FALSE(team.connected()) << c.what;
        team.beginOpen(4, 3, 115200); // ignored while the first runs
        ASSERT_TRUE(waitUntil([&] { return reports > 0; }, 10000)) << c.what;
        // Waits a further 100 ms on a never-true condition so that a second, unwanted openFinished
        // would be counted before reports is checked.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(reports, 1) << c.what;
        EXPECT_EQ(reportedOk, c.ok) << c.what;
        EXPECT_EQ(reportedError, c.error) << c.what;
        EXPECT_EQ(team.error(), c.error) << c.what;
        EXPECT_EQ(team.connected(), c.ok) << c.what;
        EXPECT_FALSE(team.opening()) << c.what;
        team.close();
    }
}

TEST(TeamTransmitter, OpenUnderWayEndsWithTheTeam)
{
    // The console can close while the transmitter is being tuned.
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 5);
    ASSERT_TRUE(sim.start());
    // Held in a unique_ptr so the transmitter can be destroyed while the open it started is still
    // running.
    auto team = std::make_unique<TeamTransmitter>();
    TeamTransmitter::Options o = simOptions(sim.devicePattern(), 2016);
    o.settleMs = 300;
    team->setOptions(o);
    team->beginOpen(5, 1, 115200);
    team.reset();
    waitUntil([] { return false; }, 100); // the queued report finds nobody
    // A synchronous close waits for the open under way instead of racing it.
    TeamTransmitter again;
    again.setOptions(o);
    again.beginOpen(5, 1, 115200);
    again.close();
    EXPECT_FALSE(again.isOpen());
    EXPECT_FALSE(again.connected());
}

TEST(TeamTransmitter, OpeningAnotherPortClosesTheFirst)
{
    QTemporaryDir dir;
    RadioSimProcess first(dir.path(), 1), second(dir.path(), 2);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    TeamTransmitter team;
    team.setOptions(simOptions(first.devicePattern()));
    ASSERT_TRUE(team.open(1, 1, 115200));
    // The first simulator's single setup record, checked below, shows this repeated call did not
    // set the radio up again.
    ASSERT_TRUE(team.open(1, 1, 115200)); // same port: kept, not tuned again
    // Switching to port 2 closes port 1, so the command below reaches only the second simulator
    // and frequency() reports the new 4.
    ASSERT_TRUE(team.open(2, 4, 115200));
    EXPECT_EQ(team.frequency(), 4);
    team.sendRobotCommand(5, 10, 0, 0, false, 0, false);
    ASSERT_TRUE(waitUntil([&] { return second.received("command").size() == 1; }));
    EXPECT_TRUE(first.received("command").isEmpty());
    EXPECT_EQ(first.received("setup").size(), 1);

    team.close();
    EXPECT_FALSE(team.connected());
    EXPECT_FALSE(team.isOpen());
    EXPECT_FALSE(team.sendRobotCommand(5, 10, 0, 0, false, 0, false));
}

// The field health's transmitter figures: packets the port took and robot
// reports read; a closed transmitter counts nothing.
TEST(TeamTransmitter, CountsPacketsAndAnswersForTheFieldHealth)
{
    TeamTransmitter closed;
    closed.setOptions(simOptions("/nonexistent/tty%1"));
    closed.sendRobotCommand(1, 10, 0, 0, false, 0, false);
    closed.sendStatusQuery(1);
    EXPECT_EQ(closed.packetsSent(), 0u);
    EXPECT_EQ(closed.answersSeen(), 0u);

    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 1, {"--robots", "2:150:0,3:170:0"});
    ASSERT_TRUE(sim.start());
    TeamTransmitter team;
    team.setOptions(simOptions(sim.devicePattern(), 2016));
    ASSERT_TRUE(team.open(1, 3, 115200));
    // Opening may itself send packets, so the count is taken from here: 22 queries plus 5 commands
    // give the 27 checked below.
    const quint64 afterOpen = team.packetsSent();
    ASSERT_TRUE(team.startSearch());
    pollRobots(team);
    for (int k = 0; k < 5; ++k) team.sendRobotCommand(2, 10, 0, 0, false, 0, false);
    EXPECT_EQ(team.packetsSent() - afterOpen, 27u);
    ASSERT_TRUE(waitUntil([&] { return sim.received("query").size() == 22; }));
    QThread::msleep(200);
    std::map<int, TeamTransmitter::RobotInfo> table;
    ASSERT_TRUE(team.getRobotInfo(table));
    EXPECT_EQ(table.size(), 2u);
    // Each robot is queried in both rounds and can answer more than once, so only a lower bound of
    // one answer per robot is firm.
    EXPECT_GE(team.answersSeen(), 2u);
}
