/*
 * Runs the built pwctl program as a child process to test its debug-draw command. The first test
 * binds a loopback UDP socket and checks that a plain run sends a parseable sample using five
 * record types. It then checks that a --clear run sends empty drawings. The second test checks the
 * exit codes for bad arguments and a missing configuration.
 */
#include "monitor/GuiDebugDatagram.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>

namespace {

// Runs pwctl with args; returns its exit code (-1 when it did not finish).
int runPwctl(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.start(builtProgram("pwctl"), args);
    // The 20 s limit turns a hung run into -1, a value separate from the exit codes the cases
    // expect.
    if (!p.waitForFinished(20000)) return -1;
    // Both streams are joined so that a failure message shows whatever the program printed.
    if (output) *output = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitCode();
}

} // namespace

TEST(DebugDrawCommand, SendsTheSampleDrawingAndAnEmptyOneToLoopback)
{
    QUdpSocket receiver;
    // Port 0 makes the system pick a free port, which is then passed to pwctl, so parallel runs do
    // not collide.
    ASSERT_TRUE(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const QString port = QString::number(receiver.localPort());

    QByteArray output;
    ASSERT_EQ(runPwctl({"debug-draw", "--port", port}, &output), 0) << output.constData();
    ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }));
    const QNetworkDatagram sample = receiver.receiveDatagram();
    GuiDebugDrawing drawing;
    // The scale factors are arbitrary here, because only record counts and types are checked.
    ASSERT_TRUE(parseGuiDebugDatagram(sample.data(), true, 0.05f, 0.05f, &drawing));
    EXPECT_EQ(drawing.skipped, 0);
    EXPECT_GE(drawing.drawing.size(), 5);
    QSet<int> types;
    for (const GuiDebugRecord& r : drawing.drawing) types.insert(r.type);
    EXPECT_EQ(types,
              (QSet<int>{GuiDebug::Line, GuiDebug::Arc, GuiDebug::Text, GuiDebug::Triangle, GuiDebug::FacingMark}));

    // With --clear and --repeat 2, two datagrams arrive, each declaring zero records.
    ASSERT_EQ(runPwctl({"debug-draw", "--port", port, "--clear", "--repeat", "2", "--interval", "1"}), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }));
        ASSERT_TRUE(parseGuiDebugDatagram(receiver.receiveDatagram().data(), true, 1, 1, &drawing));
        EXPECT_EQ(drawing.declaredCount, 0);
        EXPECT_TRUE(drawing.drawing.isEmpty());
    }
}

TEST(DebugDrawCommand, RefusesBadArgumentsAndAMissingConfiguration)
{
    ScopedWorkDir dir; // no configuration file here
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Argument errors end with 2. Without --port, as with a --config that does not exist, the run
    // ends with 3 in this folder without configuration.
    const Case cases[] = {
        {{"debug-draw", "--port", "0"}, 2},
        {{"debug-draw", "--port", "70000"}, 2},
        {{"debug-draw", "--port"}, 2},
        {{"debug-draw", "--repeat", "-1", "--port", "20004"}, 2},
        {{"debug-draw", "extra", "--port", "20004"}, 2},
        {{"debug-draw"}, 3},
        {{"debug-draw", "--config", "missing.json"}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(runPwctl(c.args), c.exitCode) << c.args.join(' ').toStdString();
}
