// A match in the simulator recorded with REC and played back from each of
// the two files REC writes: the robots and the ball stand on the monitor's
// screen where they stood live, facing the same way.
#include "match/ui/RefereePage.h"

#include "match/MatchClock.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/VisionMonitor.h"
#include "recording/SslLogRecorder.h"
#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "vision/Client.h"
#include "messages_robocup_ssl_wrapper.pb.h"

#include "TestSupport.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// What the operator sees of one thing on the monitor: where on the screen
// and, for a robot, which way its picture is turned.
struct Seen {
    // Position in viewport pixels, mapped from the scene through the view's transform.
    QPointF at;
    // The item's rotation in degrees, as QGraphicsItem reports it; it is 0 for the ball.
    qreal rotation = 0;
};

// Builds a referee page over a fresh Config, feeds it simulated vision frames over UDP multicast,
// and gives helpers to read where things are drawn.
class RecordedView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Config messages are swallowed so none of them can block or clutter the test.
        Config::setMessageHandler([](const QString&, const QString&) {});
        // Config is a process-wide instance; it is reset here and again in TearDown so that no
        // settings carry over between tests.
        Config::resetInstanceForTests();
        cfg = Config::instance();
        cfg->setEnvironment(SIMU);
        MatchSetup& s = cfg->matchSetup();
        s.envir = 1;
        s.teams = 3;
        s.yellowSide = 1;
        s.blueSide = 2;
        cfg->refereeCommunication().resendMs = 0;
        cfg->setEngineRunning(true);
        // A division B field, so what is shown lies inside the drawn field.
        FieldGeometry* fields = cfg->fieldGeometry();
        // Guards the index used just below, so fieldTypeRef is never called with an index that
        // does not exist.
        ASSERT_GT(fields->fieldTypeCount(), fields->currentFieldType());
        // The valid area is set to 9000 by 6000, so the robots at up to 2400 and 1200 from the
        // centre fall within it.
        fields->fieldTypeRef(fields->currentFieldType()).validLength = 9000;
        fields->fieldTypeRef(fields->currentFieldType()).validWidth = 6000;
        // The simulator's control port takes the page's commands.
        ASSERT_TRUE(control.bind(QHostAddress(QHostAddress::LocalHost), 10300));
        // Port 0 lets the system choose one, because this socket only sends.
        ASSERT_TRUE(cameras.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
        // Multicast loopback makes the frames sent to the group reach receivers on this same host,
        // which includes the page's client.
        cameras.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        // Frames are sent only while frameTimer runs; the test starts and stops it around the live
        // part.
        QObject::connect(&frameTimer, &QTimer::timeout, [this] { sendFrame(); });
    }

    void TearDown() override
    {
        // The page is destroyed before the client because it was given a raw pointer to it.
        page.reset();
        client.reset();
        Config::resetInstanceForTests();
    }

    // The simulator's vision: yellow 0 and blue 1 standing still, the ball between.
    void sendFrame()
    {
        SSL_WrapperPacket w;
        SSL_DetectionFrame* f = w.mutable_detection();
        // The counter is incremented first, so the first frame is number 1. Capture and send times
        // advance 1/60 s per frame: frame 60 is at 1.0 s.
        f->set_frame_number(quint32(++frame));
        f->set_t_capture(frame / 60.0);
        f->set_t_sent(frame / 60.0);
        f->set_camera_id(0);
        const struct {
            bool blue;
            int id;
            float x, y, orientation;
        } robots[] = {{false, 0, 1800, 1200, 0.6f}, {true, 1, -2400, -900, -2.2f}};
        for (const auto& r : robots) {
            SSL_DetectionRobot* d = r.blue ? f->add_robots_blue() : f->add_robots_yellow();
            d->set_confidence(1);
            d->set_robot_id(quint32(r.id));
            d->set_x(r.x);
            d->set_y(r.y);
            d->set_orientation(r.orientation);
            // Pixel coordinates are required fields in the SSL vision messages. They are set to 0
            // so the packet serializes complete.
            d->set_pixel_x(0);
            d->set_pixel_y(0);
        }
        SSL_DetectionBall* b = f->add_balls();
        b->set_confidence(1);
        b->set_x(600);
        b->set_y(-1500);
        b->set_pixel_x(0);
        b->set_pixel_y(0);
        // SerializeAsString writes one whole wrapper packet, which goes out as a single datagram.
        const std::string bytes = w.SerializeAsString();
        cameras.writeDatagram(bytes.data(), qint64(bytes.size()), QHostAddress("224.5.23.2"), 10020);
    }

    ::RefereePage* makePage()
    {
        // Every dialog hook answers at once: confirm always says yes and messages are dropped, so
        // nothing waits for an operator. chooseRecording returns whatever path the test last put
        // in recordingToPlay.
        RefereePageHooks h;
        h.confirm = [](const QString&) { return true; };
        h.critical = [](const QString&, const QString&) {};
        h.warning = [](const QString&, const QString&) {};
        h.message = [](const QString&) {};
        h.chooseRecording = [this] { return recordingToPlay; };
        h.closeProgram = [](const QString&) {};
        // A new client for each page, kept alive by the fixture for as long as the page uses it.
        client.reset(new Client);
        page.reset(new ::RefereePage(nullptr, h, client.get(), &clock));
        page->resize(1280, 860);
        page->show();
        return page.get();
    }

    bool everythingShown() const
    {
        const VisionMonitor* m = page->monitor();
        // True only once both robots and the ball have items; playback waits for this and, after
        // it stops, for it to become false.
        return m->robotItem(0, 1) && m->robotItem(1, 2) && m->ballItem();
    }

    // Yellow 1, blue 2 and the ball in the page's view, screen pixels.
    std::vector<Seen> onScreen() const
    {
        const auto* view = page->findChild<QGraphicsView*>(QStringLiteral("visionMonitorView"));
        // viewportTransform maps scene coordinates to viewport pixels, so live and replayed
        // positions are compared as the operator sees them, whatever the view's scale or flip.
        const QTransform t = view->viewportTransform();
        const VisionMonitor* m = page->monitor();
        return {Seen{t.map(m->robotItem(0, 1)->pos()), m->robotItem(0, 1)->rotation()},
                Seen{t.map(m->robotItem(1, 2)->pos()), m->robotItem(1, 2)->rotation()},
                Seen{t.map(m->ballItem()->pos()), 0}};
    }

    Config* cfg = nullptr;
    ScopedWorkDir workDir;
    VirtualMatchClock clock;
    QUdpSocket control, cameras;
    QTimer frameTimer;
    int frame = 0;
    std::unique_ptr<Client> client;
    std::unique_ptr<::RefereePage> page;
    QString recordingToPlay;
};

// remainder brings the difference into [-180, 180] and fabs takes its size: for 359 and 1,
// remainder(358, 360) is -2, giving 2 degrees.
qreal angleBetween(qreal a, qreal b) { return std::fabs(std::remainder(a - b, 360.0)); }

} // namespace

TEST_F(RecordedView, BothRecordingsShowTheMatchAsItWasShownLive)
{
    ::RefereePage* p = makePage();
    // The page must be in game mode and inside the match for the monitor to run, which the next
    // assertion requires.
    p->setModeType(GAME);
    p->enterMatch();
    ASSERT_TRUE(p->monitorActive());
    // 16 ms between frames, about 60 frames a second, matching the 1/60 s capture times.
    frameTimer.start(16);
    ASSERT_TRUE(waitUntil([&] { return everythingShown(); }, 10000));

    auto* rec = p->findChild<QToolButton*>(QStringLiteral("recTB"));
    ASSERT_NE(rec, nullptr);
    // Checking REC starts the recording; the test waits for 30 records so both files hold enough
    // of the match.
    rec->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return p->recorder().recordCount() >= 30; }, 10000));
    // Positions are taken while frames still arrive, which is the live picture that playback must
    // reproduce.
    const std::vector<Seen> live = onScreen();
    // The file name is read before REC is unchecked.
    const QString vdata = p->recorder().currentFile();
    rec->setChecked(false);
    frameTimer.stop();
    p->stopCompetition();
    // Waiting until the official log stops recording means the test only plays it back once it has
    // stopped recording.
    ASSERT_TRUE(waitUntil([&] { return !p->officialLog().isRecording(); }, 5000));

    // On the screen, in plain words: yellow (1800, 1200) above and left of
    // the centre, blue (-2400, -900) below and right, both inside the view.
    const auto* view = p->findChild<QGraphicsView*>(QStringLiteral("visionMonitorView"));
    const QPointF centre(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    // The 30- and 20-pixel margins demand a clear offset from the centre, not just the right sign.
    EXPECT_LT(live[0].at.x(), centre.x() - 30);
    EXPECT_LT(live[0].at.y(), centre.y() - 30);
    EXPECT_GT(live[1].at.x(), centre.x() + 20);
    EXPECT_GT(live[1].at.y(), centre.y() + 30);
    EXPECT_TRUE(view->viewport()->rect().contains(live[1].at.toPoint()));
    EXPECT_TRUE(view->viewport()->rect().contains(live[0].at.toPoint()));

    struct Case {
        const char* name;
        QString path;
    };
    // The official log is found beside the .vdata file by SslLogRecorder::pathBeside, from the
    // same recording.
    const Case cases[] = {{".vdata", vdata}, {"official log", SslLogRecorder::pathBeside(vdata)}};
    auto* playback = p->findChild<QPushButton*>(QStringLiteral("playbackBtn"));
    for (const Case& c : cases) {
        // Checking the playback button calls chooseRecording, which returns this path.
        recordingToPlay = c.path;
        playback->setChecked(true);
        ASSERT_TRUE(waitUntil([&] { return everythingShown(); }, 10000)) << c.name;
        const std::vector<Seen> played = onScreen();
        const char* what[] = {"yellow 1", "blue 2", "ball"};
        for (size_t i = 0; i < live.size(); ++i) {
            // A 1.5-pixel tolerance on each axis allows for rounding in the recorded coordinates.
            EXPECT_NEAR(played[i].at.x(), live[i].at.x(), 1.5) << c.name << ": " << what[i];
            EXPECT_NEAR(played[i].at.y(), live[i].at.y(), 1.5) << c.name << ": " << what[i];
            // The turn must match within one degree, measured the short way round the circle.
            EXPECT_LT(angleBetween(played[i].rotation, live[i].rotation), 1.0)
                << c.name << ": " << what[i] << " turned " << played[i].rotation << " instead of " << live[i].rotation;
        }
        playback->setChecked(false);
        // Waiting for the items to disappear keeps the next case's wait from passing on what the
        // previous playback left on screen.
        ASSERT_TRUE(waitUntil([&] { return !everythingShown(); }, 5000)) << c.name;
    }
}
