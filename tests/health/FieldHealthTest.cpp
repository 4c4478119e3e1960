// The field health core with injected time: every frame arrives at the
// instant the test says, so rates, gaps and drifts are exact.
#include "HealthFrames.h"
#include "health/FieldHealth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// This machine's clock at steady time 0, in ms since the epoch.
constexpr double kWallBase = 1.7e12;

// One simulated camera as feed uses it: the sender address and camera id the datagrams carry, the
// frame rate, an optional periodic pause and a capture-to-arrival delay that may drift linearly.
struct Camera {
    QString sender;
    unsigned id;
    // Frames per second; feed turns it into a period of 1000 / hz ms, so 60 gives about 16.7 ms
    // between frames.
    double hz;
    // A pause of gapMs every everyMs (0: none).
    qint64 gapMs = 0;
    qint64 everyMs = 0;
    // Capture-to-arrival delay at time 0 and how it changes per minute.
    double delayMs = 4;
    double driftPerMin = 0;
};

// Feeds every camera's frames from fromMs to toMs.
void feed(VisionHealth& v, const QVector<Camera>& cameras, qint64 fromMs, qint64 toMs)
{
    for (const Camera& c : cameras) {
        // Times advance as doubles, so 60 Hz frames land at non-integer ms values, and only their
        // truncation to qint64 reaches addDatagram as steady time.
        const double period = 1000.0 / c.hz;
        for (double t = double(fromMs); t < double(toMs); t += period) {
            // A frame is dropped when t falls in the first gapMs of each everyMs window; with 300
            // and 2000, frames in 0–300, 2000–2300 and so on are skipped, removing 15% of them.
            if (c.everyMs > 0 && std::fmod(t, double(c.everyMs)) < double(c.gapMs)) continue;
            // The delay grows by driftPerMin per 60000 ms of steady time, so a drift of 300 at t =
            // 10000 adds 50 ms.
            const double delay = c.delayMs + c.driftPerMin * t / 60000.0;
            const double wall = kWallBase + t;
            // The capture stamp is the wall time minus the delay, in seconds, so the delay shows
            // as arrival wall time minus capture.
            const std::string d = cameraDatagram(c.id, (wall - delay) / 1000.0);
            // Each frame arrives at steady time t and wall time kWallBase + t, keeping both clocks
            // in step.
            v.addDatagram(c.sender, d.data(), int(d.size()), qint64(t), wall);
        }
    }
}

// Finds the row for one sender and camera, or null when absent; camera -1 selects a sender's own
// row, which the tests use for junk and bad ids.
const VisionRow* rowOf(const QVector<VisionRow>& rows, const QString& sender, int camera)
{
    for (const VisionRow& r : rows)
        if (r.sender == sender && r.camera == camera) return &r;
    return nullptr;
}

// The vision sender address shared by most cameras in these tests.
const QString kVision = QStringLiteral("127.0.0.5:10002");

} // namespace

// Four cameras, one at half rate and one with a 300 ms pause every 2 s:
// those two are warnings with their figures, the other two are ok.
TEST(FieldHealth, SlowAndGappyCamerasAreWarningsWithTheirFigures)
{
    VisionHealth v;
    // Camera 2 runs at 30 Hz and camera 3 at 60 Hz with the 300 ms pause every 2000 ms, over 12
    // seconds.
    feed(v, {{kVision, 0, 60}, {kVision, 1, 60}, {kVision, 2, 30}, {kVision, 3, 60, 300, 2000}}, 0, 12000);
    const QVector<VisionRow> rows = v.rows(12000);
    ASSERT_EQ(rows.size(), 4);
    struct Expect {
        int camera;
        HealthState state;
        double fps;
        double maxGapMs; // 0: not checked
        const char* reasonPart;
    };
    // Camera 3 loses 15% of its 60 frames/s, hence 51, and its longest gap is the 300 ms pause;
    // camera 2's gap is one 30 Hz period, 33.3 ms.
    const Expect cases[] = {
        {0, HealthState::Ok, 60, 16.7, "60.0 frames/s"},
        {1, HealthState::Ok, 60, 16.7, "60.0 frames/s"},
        {2, HealthState::Warning, 30, 33.3, "under 80% of the usual"},
        {3, HealthState::Warning, 51, 300, "a gap of"},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.camera);
        const VisionRow* r = rowOf(rows, kVision, e.camera);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->state, e.state) << r->reason.toStdString();
        // Each figure is checked within 10% of its expected value.
        EXPECT_NEAR(r->fps, e.fps, e.fps * 0.1);
        EXPECT_NEAR(r->maxGapMs, e.maxGapMs, e.maxGapMs * 0.1);
        EXPECT_TRUE(r->reason.contains(QLatin1String(e.reasonPart))) << r->reason.toStdString();
        EXPECT_TRUE(r->hasDelay);
        // Every camera keeps the default 4 ms delay, so each row must report about that.
        EXPECT_NEAR(r->delayMs, 4, 0.5);
    }
}

// Garbage on the vision port is counted on its sender; the cameras of the
// other sender keep exactly the figures they have without it.
TEST(FieldHealth, GarbageIsCountedPerSenderAndChangesNothingElse)
{
    VisionHealth clean;
    VisionHealth dirty;
    const QVector<Camera> cameras = {{kVision, 0, 60}, {kVision, 1, 60}};
    feed(clean, cameras, 0, 5000);
    feed(dirty, cameras, 0, 5000);
    // Four kinds of junk, the empty datagram included, cycled over 40 datagrams from one extra
    // sender.
    const QByteArray junk[] = {QByteArray(), QByteArray("\xff\xff\xff\xff\x0f", 5), QByteArray(3000, '\x08'),
                               QByteArray("hello vision")};
    for (int k = 0; k < 40; ++k) {
        const QByteArray& j = junk[k % 4];
        // Arrival times 4000 to 4039 ms fall inside the fed span, so the junk is interleaved in
        // time with real frames.
        dirty.addDatagram(QStringLiteral("127.0.0.99:4000"), j.constData(), j.size(), 4000 + k, kWallBase + 4000 + k);
    }
    const QVector<VisionRow> a = clean.rows(5000);
    const QVector<VisionRow> b = dirty.rows(5000);
    // The junk sender adds exactly one row and no camera rows.
    ASSERT_EQ(b.size(), a.size() + 1);
    const VisionRow* garbage = rowOf(b, QStringLiteral("127.0.0.99:4000"), -1);
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(garbage->undecodable, 40u);
    EXPECT_EQ(garbage->state, HealthState::Warning);
    EXPECT_TRUE(garbage->reason.contains(QLatin1String("40 undecodable"))) << garbage->reason.toStdString();
    for (int camera : {0, 1}) {
        const VisionRow* x = rowOf(a, kVision, camera);
        const VisionRow* y = rowOf(b, kVision, camera);
        ASSERT_TRUE(x && y);
        EXPECT_EQ(y->state, HealthState::Ok);
        // Exact equality, not a tolerance: the junk must not move the cameras' figures at all.
        EXPECT_DOUBLE_EQ(x->fps, y->fps);
        EXPECT_DOUBLE_EQ(x->maxGapMs, y->maxGapMs);
    }
}

// Absurd camera ids and capture times are warnings of their own and never
// change another camera's rate.
TEST(FieldHealth, AbsurdIdsAndTimesAreWarningsThatLeaveTheRatesAlone)
{
    VisionHealth v;
    feed(v, {{kVision, 0, 60}, {kVision, 1, 60}}, 0, 5000);
    for (int k = 0; k < 300; ++k) {
        // 300 rounds 16 ms apart cover 0 to 4784 ms, alongside the 60 Hz frames of cameras 0 and
        // 1.
        const qint64 t = k * 16;
        // A camera id far over 63, sent from the same sender as the good cameras.
        const std::string badId = cameraDatagram(4000000000u, 1.0);
        v.addDatagram(kVision, badId.data(), int(badId.size()), t, kWallBase + t);
        // Capture times that cannot match a wall clock near kWallBase / 1000 seconds: negative,
        // zero, NaN, huge and a small positive value, cycled on a second sender.
        const double captures[] = {-5, 0, std::nan(""), 1e300, 3.0};
        const std::string badTime = cameraDatagram(1, captures[k % 5]);
        v.addDatagram(QStringLiteral("127.0.0.6:10002"), badTime.data(), int(badTime.size()), t, kWallBase + t);
    }
    const QVector<VisionRow> rows = v.rows(5000);
    const VisionRow* sender = rowOf(rows, kVision, -1);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->state, HealthState::Warning);
    // The bad ids are reported on the sender row, not as a camera of their own.
    EXPECT_TRUE(sender->reason.contains(QLatin1String("300 frames with a camera id over 63")))
        << sender->reason.toStdString();
    for (int camera : {0, 1}) {
        const VisionRow* r = rowOf(rows, kVision, camera);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->state, HealthState::Ok) << r->reason.toStdString();
        EXPECT_NEAR(r->fps, 60, 1);
    }
    // The sender with bad capture times still gets a row for camera 1, and that row warns.
    const VisionRow* odd = rowOf(rows, QStringLiteral("127.0.0.6:10002"), 1);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->state, HealthState::Warning);
    EXPECT_TRUE(odd->reason.contains(QLatin1String("absurd capture times in 300 frames"))) << odd->reason.toStdString();
    // No frame had a usable capture time, so no delay is reported.
    EXPECT_FALSE(odd->hasDelay);
}

// A camera that falls silent has stopped (failed) after camera_stopped_ms
// and leaves the report after a minute; its neighbours stay ok.
TEST(FieldHealth, StoppedCameraFailsThenLeaves)
{
    VisionHealth v;
    // Both cameras run for 3 s, then only camera 0 continues to 6 s, so camera 1 has been silent
    // for exactly 3.0 s when rows are taken at 6000.
    feed(v, {{kVision, 0, 60}, {kVision, 1, 60}}, 0, 3000);
    feed(v, {{kVision, 0, 60}}, 3000, 6000);
    const QVector<VisionRow> rows = v.rows(6000);
    const VisionRow* stopped = rowOf(rows, kVision, 1);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->state, HealthState::Failed);
    EXPECT_TRUE(stopped->reason.startsWith(QLatin1String("stopped: nothing for 3.0 s")))
        << stopped->reason.toStdString();
    EXPECT_EQ(rowOf(rows, kVision, 0)->state, HealthState::Ok);
    // Feeding camera 0 to 64 s leaves camera 1 silent for 61 s, past the minute after which its
    // row is dropped.
    feed(v, {{kVision, 0, 60}}, 6000, 64000);
    const QVector<VisionRow> later = v.rows(64000);
    EXPECT_EQ(rowOf(later, kVision, 1), nullptr);
    ASSERT_NE(rowOf(later, kVision, 0), nullptr);
}

// The cameras' clock against this machine's: a delay that grows by more
// than the setting a minute is a warning, a steady one is not.
TEST(FieldHealth, ClockDriftIsMeasured)
{
    struct Case {
        double driftPerMin;
        bool checkClock; // off: a simulator's own clock
        HealthState state;
    };
    // 60 per minute stays ok while 300 either way warns; with the clock check off, the same -300
    // drift is ok.
    for (const Case& c :
         {Case{0, true, HealthState::Ok}, Case{60, true, HealthState::Ok}, Case{300, true, HealthState::Warning},
          Case{-300, true, HealthState::Warning}, Case{-300, false, HealthState::Ok}}) {
        SCOPED_TRACE(c.driftPerMin);
        VisionHealth v;
        v.setCheckClock(c.checkClock);
        Camera cam{kVision, 0, 60};
        // A 50 ms starting delay keeps the delay from going negative in the -300 per minute cases:
        // over the 10 s run it falls to exactly 0.
        cam.delayMs = 50;
        cam.driftPerMin = c.driftPerMin;
        feed(v, {cam}, 0, 10000);
        const QVector<VisionRow> rows = v.rows(10000);
        const VisionRow* r = rowOf(rows, kVision, 0);
        ASSERT_NE(r, nullptr);
        // The measured drift must match the injected slope within 2 ms per minute in every case,
        // even with the clock check off.
        EXPECT_NEAR(r->driftMsPerMin, c.driftPerMin, 2);
        EXPECT_EQ(r->state, c.state) << r->reason.toStdString();
    }
}

// A flood of senders: 64 are followed, the rest counted, and the report
// says so.
TEST(FieldHealth, FloodOfSendersIsBounded)
{
    FieldHealth h;
    // The capture time equals the wall time at steady 0, a sane stamp for every sender.
    const std::string d = cameraDatagram(0, kWallBase / 1000);
    // 100 senders send 3 datagrams each, at 0, 16 and 32 ms; with 64 followed, the other 36
    // account for 36 × 3 = 108 untracked datagrams.
    for (int s = 0; s < 100; ++s)
        for (int k = 0; k < 3; ++k)
            h.vision().addDatagram(QStringLiteral("10.0.1.%1:10002").arg(s), d.data(), int(d.size()), k * 16,
                                   kWallBase + k * 16);
    const HealthReport r = h.report(100);
    // Each followed sender has one camera, so the report holds exactly kMaxSenders rows.
    EXPECT_EQ(r.vision.size(), VisionHealth::kMaxSenders);
    EXPECT_EQ(h.vision().untrackedDatagrams(), 36u * 3u);
    EXPECT_TRUE(r.reasons(HealthState::Warning).join('\n').contains(QLatin1String("108 datagrams")));
}

// Referee senders: in the console any other sender fails, its own
// datagrams are never listed; without a console (doctor) two senders fail.
TEST(FieldHealth, SecondRefereeFailsWithItsAddress)
{
    // Every sender repeats the same STOP message.
    const std::string stop = refereeDatagram(SSL_Referee::STOP);
    const QHostAddress own(QStringLiteral("127.0.0.1"));
    const QHostAddress other(QStringLiteral("127.0.0.7"));
    const QHostAddress third(QStringLiteral("127.0.0.8"));
    struct Case {
        const char* name;
        bool console;
        QVector<std::pair<QHostAddress, quint16>> senders;
        int rows;
        HealthState worst;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"console alone", true, {{own, 40000}}, 0, HealthState::Ok, ""},
        {"console and another",
         true,
         {{own, 40000}, {other, 51000}},
         1,
         HealthState::Failed,
         "Another referee is sending on 224.5.23.1:10003 from 127.0.0.7:51000"},
        {"doctor, one referee", false, {{other, 51000}}, 1, HealthState::Ok, "sending STOP, 9.5 a second"},
        {"doctor, two referees",
         false,
         {{other, 51000}, {third, 52000}},
         2,
         HealthState::Failed,
         "the robots will obey both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldHealth h;
        h.referee().setGroup(QStringLiteral("224.5.23.1:10003"));
        h.referee().setConsoleSends(c.console);
        h.referee().setOwnSender([&](const QHostAddress& a, quint16 p) { return a == own && p == 40000; });
        // 30 datagrams 100 ms apart per sender, from 0 to 2900 ms, hence about 10 per second.
        for (int k = 0; k < 30; ++k)
            for (const auto& s : c.senders)
                h.referee().addDatagram(s.first, s.second, stop.data(), int(stop.size()), k * 100);
        const HealthReport r = h.report(3000);
        // With the console alone, its own datagrams give no row, so the count is 0 and no reason
        // is checked.
        ASSERT_EQ(r.referee.size(), c.rows);
        EXPECT_EQ(r.worst(), c.worst);
        if (c.rows) {
            EXPECT_TRUE(r.referee.last().reason.contains(QLatin1String(c.reasonPart)))
                << r.referee.last().reason.toStdString();
        }
        for (const RefereeRow& row : r.referee) {
            EXPECT_EQ(row.lastCommand, QStringLiteral("STOP"));
            EXPECT_NEAR(row.perSecond, 10, 0.5);
        }
        // Two seconds after the other one stops the field is ok again.
        const HealthReport later = h.report(5000);
        EXPECT_EQ(later.worst(), HealthState::Ok);
    }
}

TEST(FieldHealth, GarbageOnTheRefereePortIsAWarningNotAReferee)
{
    FieldHealth h;
    h.referee().setConsoleSends(true);
    // Bytes that do not decode as a referee message, sent five times at 0 to 4 ms.
    const QByteArray junk("\x08\x01garbage", 9);
    for (int k = 0; k < 5; ++k)
        h.referee().addDatagram(QHostAddress("127.0.0.9"), 9000, junk.constData(), junk.size(), k);
    const HealthReport r = h.report(100);
    // The undecodable sender still gets a row, but with no last command.
    ASSERT_EQ(r.referee.size(), 1);
    EXPECT_EQ(r.referee[0].undecodable, 5u);
    EXPECT_EQ(r.referee[0].state, HealthState::Warning);
    EXPECT_TRUE(r.referee[0].lastCommand.isEmpty());
}

// The console's own time-to-live, the programs and the transmitter.
TEST(FieldHealth, TtlProgramsAndRadioItems)
{
    struct Case {
        const char* name;
        std::function<void(FieldHealth&)> set;
        const char* label;
        HealthState state;
        const char* reasonPart;
    };
    // Each case configures a fresh FieldHealth, then looks up the item with the given label in a
    // report at 10000 ms.
    const Case cases[] = {
        {"ttl 2", [](FieldHealth& h) { h.setRefereeTtl(2); }, "referee time-to-live", HealthState::Ok, "2:"},
        {"ttl 1", [](FieldHealth& h) { h.setRefereeTtl(1); }, "referee time-to-live", HealthState::Warning,
         "stops at the first router"},
        {"engine gone", [](FieldHealth& h) { h.setProgram("strategy engine", true, false, 0); }, "strategy engine",
         HealthState::Failed, "not running"},
        {"engine silent",
         [](FieldHealth& h) {
             h.setProgram("strategy engine", true, true, 0);
             // A status at 1000 ms with the report at 10000 gives the 9.0 s in the expected
             // reason.
             h.noteStatus("strategy engine", 1000);
         },
         "strategy engine", HealthState::Warning, "last status came 9.0 s ago"},
        {"engine reporting",
         [](FieldHealth& h) {
             h.setProgram("strategy engine", true, true, 0);
             // A status at 9500 ms is 0.5 s old at 10000.
             h.noteStatus("strategy engine", 9500);
         },
         "strategy engine", HealthState::Ok, "last status 0.5 s ago"},
        {"radio closed",
         [](FieldHealth& h) {
             RadioFigures f;
             f.used = true;
             f.lastError = "/dev/ttyUSB1: No such file or directory";
             // Used but never opened: the item fails and carries the path from lastError.
             h.noteRadio(f, 10000);
         },
         "transmitter", HealthState::Failed, "not open: /dev/ttyUSB1"},
        {"radio sending",
         [](FieldHealth& h) {
             RadioFigures f;
             f.used = true;
             f.open = true;
             f.packetsSent = 100;
             h.noteRadio(f, 9000);
             // packetsSent rises by 250 between notes 1000 ms apart, matching the expected 250
             // packets/s.
             f.packetsSent = 350;
             f.answers = 10;
             h.noteRadio(f, 10000);
         },
         "transmitter", HealthState::Ok, "250 packets/s, 10 answers/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldHealth h;
        c.set(h);
        const HealthReport r = h.report(10000);
        const HealthItem* found = nullptr;
        for (const HealthItem& i : r.items)
            if (i.label == QLatin1String(c.label)) found = &i;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->state, c.state);
        EXPECT_TRUE(found->reason.contains(QLatin1String(c.reasonPart))) << found->reason.toStdString();
    }
}

// pwctl doctor --json prints this object.
TEST(FieldHealth, JsonReport)
{
    FieldHealth h;
    h.referee().setGroup(QStringLiteral("224.5.23.1:10003"));
    // The cameras are fed in the order 2, 1, 0, yet index 2 of the JSON array is expected to be
    // camera 2, so the array does not follow feed order.
    feed(h.vision(), {{kVision, 2, 30}, {kVision, 1, 60}, {kVision, 0, 60}}, 0, 4000);
    const std::string halt = refereeDatagram(SSL_Referee::HALT);
    // One referee sends HALT every 100 ms from 2000 to 3900 ms: 20 datagrams, about 10 per second.
    for (qint64 t = 2000; t < 4000; t += 100)
        h.referee().addDatagram(QHostAddress("127.0.0.7"), 51000, halt.data(), int(halt.size()), t);
    const QJsonObject o = h.report(4000).toJson();
    const QJsonArray vision = o.value("vision").toArray();
    ASSERT_EQ(vision.size(), 3);
    const QJsonObject slow = vision.at(2).toObject();
    EXPECT_EQ(slow.value("sender").toString(), kVision);
    EXPECT_EQ(slow.value("camera").toInt(), 2);
    EXPECT_NEAR(slow.value("fps").toDouble(), 30, 1);
    EXPECT_NEAR(slow.value("max_gap_ms").toDouble(), 33.3, 1);
    EXPECT_EQ(slow.value("state").toString(), QStringLiteral("warning"));
    EXPECT_FALSE(slow.value("reason").toString().isEmpty());
    const QJsonArray referee = o.value("referee").toArray();
    ASSERT_EQ(referee.size(), 1);
    EXPECT_EQ(referee.at(0).toObject().value("sender").toString(), QStringLiteral("127.0.0.7:51000"));
    EXPECT_EQ(referee.at(0).toObject().value("last_command").toString(), QStringLiteral("HALT"));
    EXPECT_NEAR(referee.at(0).toObject().value("per_second").toDouble(), 10, 0.6);
    // Only the 30 Hz camera is expected to warn; the other cameras and the lone referee add no
    // warning or failure.
    EXPECT_EQ(o.value("warnings").toArray().size(), 1);
    EXPECT_TRUE(o.value("failed").toArray().isEmpty());
}
