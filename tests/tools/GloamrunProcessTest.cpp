// Gloamrun as a team sees it: robot commands on the team's port move the
// robot in vision, and every datagram gets an answer, even a broken one.
#include "messages_robocup_ssl_wrapper.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// These ports are handed to the simulator on its command line in SetUp; vision comes on a
// multicast group at kVisionPort, and each team sends to its own port.
constexpr quint16 kVisionPort = 10620, kBluePort = 10601, kYellowPort = 10602;

// Every test starts its own simulator process and kills it afterwards, so no state carries over
// between tests.
class Gloamrun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ShareAddress lets other programs on the machine listen on the same vision port.
        ASSERT_TRUE(vision.bind(QHostAddress::AnyIPv4, kVisionPort, QUdpSocket::ShareAddress));
        ASSERT_TRUE(vision.joinMulticastGroup(QHostAddress("224.5.23.2")));
        // The team socket takes any free local port; reply() expects the simulator's answers to
        // come back to this socket.
        ASSERT_TRUE(team.bind(QHostAddress(QHostAddress::LocalHost), 0));
        sim.setProgram(builtProgram("Gloamrun"));
        sim.setArguments({"--cameras", "2", "--still-ball", "--vision-port", QString::number(kVisionPort),
                          "--control-port", "10600", "--blue-port", QString::number(kBluePort), "--yellow-port",
                          QString::number(kYellowPort)});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        // Waits up to 10 s for blue robot 2 in vision and stores its starting place in x0, y0,
        // which the tests measure against.
        ASSERT_TRUE(waitUntil([&] { return position(1, 2, &x0, &y0); }, 10000)) << "vision of blue robot 2";
    }

    void TearDown() override
    {
        sim.kill();
        sim.waitForFinished(5000);
    }

    // Latest position of a robot (team 0 yellow, 1 blue) in the vision received so far.
    bool position(int colour, unsigned id, float* x, float* y)
    {
        // Every pending datagram is drained, so the last detection of the robot wins; when none
        // mentions it, x and y stay untouched and false is returned.
        bool found = false;
        while (vision.hasPendingDatagrams()) {
            const QNetworkDatagram d = vision.receiveDatagram();
            SSL_WrapperPacket p;
            // Datagrams that do not parse and packets without a detection are skipped.
            if (!p.ParseFromArray(d.data().constData(), d.data().size()) || !p.has_detection()) continue;
            for (const SSL_DetectionRobot& r : colour ? p.detection().robots_blue() : p.detection().robots_yellow()) {
                if (r.robot_id() != id) continue;
                *x = r.x();
                *y = r.y();
                found = true;
            }
        }
        return found;
    }

    bool reply(sslsim::RobotControlResponse* response)
    {
        // Waits up to 5 s for an answer and takes only the first datagram waiting.
        if (!waitUntil([&] { return team.hasPendingDatagrams(); }, 5000)) return false;
        const QNetworkDatagram d = team.receiveDatagram();
        return response->ParseFromArray(d.data().constData(), d.data().size());
    }

    QProcess sim;
    QUdpSocket vision, team;
    // Vision coordinates are in millimetres, so 500 below is the 0.5 m of the loop.
    float x0 = 0, y0 = 0;
};

TEST_F(Gloamrun, BlueRobotDrivesOnItsTeamsCommands)
{
    sslsim::RobotControl control;
    sslsim::RobotCommand* c = control.add_robot_commands();
    c->set_id(2);
    // A field-frame velocity straight along +y, so x must drift by less than 20 mm.
    auto* v = c->mutable_move_command()->mutable_global_velocity();
    v->set_x(0);
    v->set_y(1);
    v->set_angular(0);
    const std::string bytes = control.SerializeAsString();
    float x = x0, y = y0;
    QElapsedTimer clock;
    clock.start();
    sslsim::RobotControlResponse first;
    // As an engine does: the command again every frame, until the robot has gone 0.5 m.
    while (clock.elapsed() < 10000 && y - y0 < 500) {
        team.writeDatagram(bytes.data(), qint64(bytes.size()), QHostAddress::LocalHost, kBluePort);
        // Only the first answer is read and checked; later answers are left in the socket.
        if (first.feedback_size() == 0) {
            ASSERT_TRUE(reply(&first));
        }
        // The condition never holds, so this is a pause of about 16 ms, close to one frame at 60
        // Hz.
        waitUntil([] { return false; }, 16);
        position(1, 2, &x, &y);
    }
    EXPECT_GE(y - y0, 500);
    EXPECT_NEAR(x, x0, 20);
    ASSERT_EQ(first.feedback_size(), 1);
    EXPECT_EQ(first.feedback(0).id(), 2u);
    EXPECT_FALSE(first.feedback(0).dribbler_ball_contact());
    EXPECT_EQ(first.errors_size(), 0);
}

TEST_F(Gloamrun, BrokenDatagramsGetAnErrorAndTheSimulatorCarriesOn)
{
    // The first payload is 17 bytes that do not parse; the second, an empty datagram, is a valid
    // empty protobuf message and so a RobotControl with no commands.
    for (const QByteArray& junk : {QByteArray("\xff\xff\xff\xff not protobuf", 17), QByteArray()}) {
        team.readAll();
        team.writeDatagram(junk, QHostAddress::LocalHost, kYellowPort);
        sslsim::RobotControlResponse response;
        ASSERT_TRUE(reply(&response));
        if (junk.isEmpty()) {
            EXPECT_EQ(response.errors_size(), 0) << "an empty RobotControl commands nobody";
        } else {
            ASSERT_EQ(response.errors_size(), 1);
            EXPECT_EQ(response.errors(0).code(), "PARSE");
        }
    }
    // After both payloads the simulator must still send vision and still be running.
    float x, y;
    EXPECT_TRUE(waitUntil([&] { return position(1, 2, &x, &y); }, 5000)) << "still publishing vision";
    EXPECT_EQ(sim.state(), QProcess::Running);
}

} // namespace
