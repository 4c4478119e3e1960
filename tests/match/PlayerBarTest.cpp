// The player bar drives the player: clicks and keys on the real widgets, the
// player on a virtual clock, so what a press changes is exact.
#include "replay/ui/PlayerBar.h"

#include "recording/VdataFile.h"

#include "ReplayRig.h"
#include "SslLogTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

using namespace replayrig;

// A rig whose player is shown and steered by a bar.
struct BarRig : Rig {
    PlayerBar bar;

    explicit BarRig(const QByteArray& log) : Rig(log)
    {
        bar.resize(1200, 40);
        bar.show();
        bar.attach(player.get());
        QCoreApplication::processEvents();
    }

    template <class T = QPushButton>
    T* w(const char* name)
    {
        T* x = bar.findChild<T*>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    void click(const char* button) { QTest::mouseClick(w(button), Qt::LeftButton); }
    QString text(const char* label) { return w<QLabel>(label)->text(); }
    // Sends what is due now (a press takes effect at once).
    void pumpNow() { advanceTo(now); }
    QSlider* slider() { return w<QSlider>("playerSlider"); }
    // The point on the groove that stands for this share of the log.
    QPoint grooveAt(double share)
    {
        QSlider* s = slider();
        QStyleOptionSlider opt;
        opt.initFrom(s);
        opt.orientation = Qt::Horizontal;
        opt.minimum = s->minimum();
        opt.maximum = s->maximum();
        opt.sliderPosition = opt.sliderValue = s->value();
        const QRect groove = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, s);
        const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
        const int from = groove.x() + handle.width() / 2;
        return QPoint(from + int(share * (groove.width() - handle.width())), s->height() / 2);
    }
};

// Referee commands among the records sent since `from`, in order.
std::vector<int> commandsSent(const std::vector<Sent>& sent, size_t from = 0)
{
    std::vector<int> c;
    for (size_t i = from; i < sent.size(); ++i)
        if (sent[i].kind == ReplayKind::Referee) c.push_back(command(sent[i].bytes));
    return c;
}

TEST(PlayerBar, PauseStopsTheFramesAndStepPlaysOneFrameAtATime)
{
    BarRig r(testlog::write(testlog::match(2.0), false, true));
    r.advanceTo(300 * kMs);
    EXPECT_FALSE(r.w("playerStepBtn")->isEnabled()); // only while paused
    r.click("playerPauseBtn");
    EXPECT_EQ(r.w("playerPauseBtn")->text(), "Resume");
    const size_t paused = r.sent.size();
    r.advanceTo(5300 * kMs);
    EXPECT_EQ(r.sent.size(), paused);
    r.bar.refresh();
    EXPECT_EQ(r.text("playerTimeLB"), "0:00 / 0:01");

    // One frame: a packet of each camera, nothing else.
    for (int frame = 0; frame < 2; ++frame) {
        const size_t before = r.sent.size();
        r.click("playerStepBtn");
        r.pumpNow();
        ASSERT_EQ(r.sent.size(), before + 2) << "frame " << frame;
        EXPECT_EQ((std::set<int>{camera(r.sent[before].bytes), camera(r.sent[before + 1].bytes)}),
                  (std::set<int>{0, 1}));
    }

    r.click("playerPauseBtn");
    EXPECT_EQ(r.w("playerPauseBtn")->text(), "Pause");
    EXPECT_FALSE(r.w("playerStepBtn")->isEnabled());
    const qint64 resumedAt = r.player->status().elapsedMs;
    r.advanceTo(r.now + 400 * kMs);
    EXPECT_GT(r.sent.size(), paused + 4 + 20);
    EXPECT_NEAR(double(r.player->status().elapsedMs), double(resumedAt + 400), 1.0);
}

TEST(PlayerBar, SpeedBoxSetsTheRhythm)
{
    struct Case {
        Qt::Key key;
        int presses;
        const char* shown;
        double speed;
    };
    const Case cases[] = {
        {Qt::Key_Up, 2, "1/4x", 0.25},
        {Qt::Key_Down, 2, "4x", 4.0},
        {Qt::Key_Up, 9, "1/16x", 1.0 / 16}, // stops at the slowest
        {Qt::Key_Down, 9, "16x", 16.0},
    };
    for (const Case& c : cases) {
        BarRig r(testlog::write(testlog::match(8.0), false, true));
        r.advanceTo(100 * kMs);
        auto* box = r.w<QComboBox>("playerSpeedBox");
        EXPECT_EQ(box->currentText(), "1x");
        for (int i = 0; i < c.presses; ++i) QTest::keyClick(box, c.key);
        EXPECT_EQ(box->currentText(), c.shown);
        EXPECT_DOUBLE_EQ(r.player->status().speed, c.speed) << c.shown;

        r.advanceTo(500 * kMs);
        const qint64 positionNs = 100000000 + qint64(400000000 * c.speed);
        EXPECT_EQ(int(r.sent.size()), r.itemsUpTo(positionNs)) << c.shown;
        EXPECT_EQ(r.player->status().elapsedMs, positionNs / 1000000) << c.shown;
    }
}

// A press on the groove seeks there; the engines get the decision in force
// at the new place first, then the vision from there on.
TEST(PlayerBar, PressOnTheSliderSeeksThere)
{
    struct Case {
        double share;
        int inForce; // -1: none yet
    };
    // match(4.0): STOP at 0.5 s, FORCE_START at 1.0 s, HALT at 1.5 s of about 4 s.
    const Case cases[] = {{0.1, -1}, {0.3, SSL_Referee::FORCE_START}, {0.6, SSL_Referee::HALT}};
    for (const Case& c : cases) {
        BarRig r(testlog::write(testlog::match(4.0), false, true));
        r.advanceTo(100 * kMs);
        const qint64 totalMs = r.player->status().totalMs;
        const size_t before = r.sent.size();
        QTest::mouseClick(r.slider(), Qt::LeftButton, Qt::NoModifier, r.grooveAt(c.share));
        const qint64 at = r.player->status().elapsedMs;
        EXPECT_NEAR(double(at), c.share * totalMs, 0.01 * totalMs) << c.share;
        EXPECT_EQ(r.slider()->value(), at);
        r.advanceTo(r.now + 20 * kMs);
        ASSERT_GT(r.sent.size(), before);
        if (c.inForce < 0) {
            EXPECT_EQ(r.sent[before].kind, ReplayKind::Wrapper) << c.share;
        } else {
            EXPECT_EQ(r.sent[before].kind, ReplayKind::Referee) << c.share;
            EXPECT_EQ(command(r.sent[before].bytes), c.inForce) << c.share;
        }
    }
}

// Receive times at the two ends of the 64-bit range make a log of 292
// years: the slider still spans it (a step is then more than 1 ms) and a
// press seeks to that share of it.
TEST(PlayerBar, TheSliderSpansEvenTheLongestLog)
{
    BarRig r(testlog::write({{std::numeric_limits<qint64>::min(), SslLog::Vision2014, testlog::wrapper(0, 0)},
                             {std::numeric_limits<qint64>::max(), SslLog::Vision2014, testlog::wrapper(0, 1)}},
                            false, true));
    r.advanceTo(100 * kMs);
    r.bar.refresh();
    const qint64 totalMs = r.player->status().totalMs;
    EXPECT_EQ(totalMs, std::numeric_limits<qint64>::max() / 1000000);
    EXPECT_GT(r.slider()->maximum(), 1000000);
    QTest::mouseClick(r.slider(), Qt::LeftButton, Qt::NoModifier, r.grooveAt(0.5));
    EXPECT_NEAR(double(r.player->status().elapsedMs), 0.5 * double(totalMs), 0.01 * double(totalMs));
    EXPECT_TRUE(r.text("playerTimeLB").endsWith(PlayerBar::timeText(totalMs))) << qPrintable(r.text("playerTimeLB"));
}

TEST(PlayerBar, DragSeeksOnceWhereTheHandleIsLetGo)
{
    BarRig r(testlog::write(testlog::match(4.0), false, true));
    r.click("playerPauseBtn");
    const QPoint handle = r.grooveAt(0);
    const QPoint target = r.grooveAt(0.75);
    QTest::mousePress(r.slider(), Qt::LeftButton, Qt::NoModifier, handle);
    auto moveTo = [&](const QPoint& p) {
        QMouseEvent move(QEvent::MouseMove, p, r.slider()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(r.slider(), &move);
    };
    for (int x = handle.x(); x < target.x(); x += 20) moveTo(QPoint(x, handle.y()));
    moveTo(target);
    EXPECT_EQ(r.player->status().elapsedMs, 0); // not yet
    r.bar.refresh();
    EXPECT_EQ(r.text("playerTimeLB"), "0:02 / 0:03"); // follows the handle
    QTest::mouseRelease(r.slider(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_NEAR(double(r.player->status().elapsedMs), 0.75 * r.player->status().totalMs, 80);
}

// Next and previous go to the record of the referee decision itself, so the
// engines hear the decision exactly as it was made.
TEST(PlayerBar, DecisionButtonsJumpToTheRecordOfTheDecision)
{
    BarRig r(testlog::write(testlog::match(4.0), true, true));
    const QVector<LogDecision> decisions = r.player->decisions();
    ASSERT_EQ(decisions.size(), 3);
    r.advanceTo(200 * kMs);
    r.bar.refresh();
    EXPECT_TRUE(r.text("playerDecisionLB").isEmpty());

    struct Step {
        const char* button;
        int decision; // index the next record is
        const char* shown;
    };
    const Step steps[] = {
        {"playerNextBtn", 0, "STOP"},
        {"playerNextBtn", 1, "FORCE_START"},
        {"playerNextBtn", 2, "HALT"},
        {"playerPreviousBtn", 1, "FORCE_START"}, // within a second of HALT: the one before
    };
    for (const Step& s : steps) {
        const size_t before = r.sent.size();
        r.click(s.button);
        EXPECT_EQ(r.text("playerDecisionLB"), s.shown);
        r.pumpNow();
        ASSERT_GT(r.sent.size(), before) << s.shown;
        EXPECT_EQ(r.sent[before].bytes, r.payload(decisions[s.decision].record)) << s.shown;
        r.advanceTo(r.now + 100 * kMs);
    }

    // Paused, a jump shows the decision's own record at once.
    r.click("playerPauseBtn");
    const size_t before = r.sent.size();
    r.click("playerNextBtn");
    r.pumpNow();
    EXPECT_EQ(commandsSent(r.sent, before), std::vector<int>{SSL_Referee::HALT});
    EXPECT_EQ(r.text("playerDecisionLB"), "HALT");

    // After the last decision there is nowhere further to go.
    const qint64 at = r.player->status().elapsedMs;
    r.click("playerNextBtn");
    EXPECT_EQ(r.player->status().elapsedMs, at);
}

TEST(PlayerBar, VdataRecordingHasNoDecisionControls)
{
    QByteArray vdata;
    for (int i = 0; i < 120; ++i) vdata += Vdata::encodeRecord(i ? 16 : 0, QByteArray(Vdata::kMessageSize, char(i)));
    BarRig r(vdata);
    EXPECT_FALSE(r.w("playerNextBtn")->isVisible());
    EXPECT_FALSE(r.w("playerPreviousBtn")->isVisible());
    EXPECT_TRUE(r.w("playerPauseBtn")->isVisible());
    EXPECT_EQ(r.text("playerTimeLB"), "0:00 / 0:01");
    r.click("playerPauseBtn");
    r.click("playerStepBtn");
    r.pumpNow();
    EXPECT_EQ(r.sent.size(), 1u);
}

TEST(PlayerBar, DetachedBarDoesNothing)
{
    BarRig r(testlog::write(testlog::match(2.0), false, true));
    r.bar.detach();
    EXPECT_FALSE(r.bar.isEnabled());
    r.click("playerPauseBtn");
    EXPECT_FALSE(r.player->status().paused);
    EXPECT_TRUE(r.text("playerTimeLB").isEmpty());
}

TEST(PlayerBar, TimesAndSpeedsAsTheOperatorReadsThem)
{
    const std::pair<qint64, const char*> times[] = {{-5, "0:00"},    {999, "0:00"},      {9050, "0:09"},
                                                    {65000, "1:05"}, {3599999, "59:59"}, {3723000, "1:02:03"}};
    for (const auto& t : times) EXPECT_EQ(PlayerBar::timeText(t.first), t.second) << t.first;
    const std::pair<double, const char*> speeds[] = {{1.0 / 16, "1/16x"}, {0.5, "1/2x"}, {1, "1x"}, {16, "16x"}};
    for (const auto& s : speeds) EXPECT_EQ(PlayerBar::speedText(s.first), s.second) << s.first;
}

} // namespace
