// A frame and the engine's drawing of it reach the monitor together; without
// drawings frames are not held back.
#include "monitor/MonitorFramePairing.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Records what the pairing hands on to the monitor as strings in arrival order, so each test can
// compare the whole sequence at once.
struct Shown {
    QStringList events;
    // Both callbacks capture this, so a Shown has to stay where it was built; each test keeps it
    // as a local and never copies it.
    MonitorFramePairing pairing{[this](const VisionMessage& m) { events << QString("frame %1").arg(m.cycle); },
                                [this](const QByteArray& d) { events << "drawing " + QString::fromLatin1(d); }};
};

// Only the cycle is set, because the recorded event shows nothing else.
VisionMessage frame(int cycle)
{
    VisionMessage m;
    m.cycle = cycle;
    return m;
}

TEST(MonitorFramePairing, WithoutDrawingsFramesShowAtOnce)
{
    Shown s;
    s.pairing.frame(frame(1));
    s.pairing.frame(frame(2));
    EXPECT_EQ(s.events, QStringList({"frame 1", "frame 2"}));
    EXPECT_FALSE(s.pairing.holding());
}

TEST(MonitorFramePairing, FrameWaitsForItsDrawing)
{
    Shown s;
    s.pairing.drawing("a");
    s.pairing.frame(frame(1));
    EXPECT_EQ(s.events, QStringList({"drawing a"})) << "held for the drawing";
    // The next drawing releases the held frame ahead of itself.
    s.pairing.drawing("b");
    EXPECT_EQ(s.events, QStringList({"drawing a", "frame 1", "drawing b"}))
        << "the frame first: it wipes the old drawing";
}

TEST(MonitorFramePairing, HeldFrameShowsAnywayWhenNoDrawingComes)
{
    Shown s;
    s.pairing.drawing("a");
    s.pairing.frame(frame(1));
    // Only the hold timeout can release frame 1 here, and the test expects it to fire within 2000
    // ms.
    EXPECT_TRUE(waitUntil([&] { return s.events.size() == 2; }, 2000));
    EXPECT_EQ(s.events.last(), "frame 1");
    // A second frame before any drawing shows the first one straight away.
    s.pairing.drawing("b");
    s.pairing.frame(frame(2));
    // Frame 3 arrives while frame 2 is held with no drawing for it, so frame 2 shows at once and
    // frame 3 becomes the held one.
    s.pairing.frame(frame(3));
    EXPECT_EQ(s.events.mid(2), QStringList({"drawing b", "frame 2"}));
    EXPECT_TRUE(s.pairing.holding());
}

TEST(MonitorFramePairing, ClearForgetsTheHeldFrameAndTheDrawings)
{
    Shown s;
    s.pairing.drawing("a");
    s.pairing.frame(frame(1));
    s.pairing.clear();
    // The wait's condition never becomes true, so it lasts three hold periods, which is long
    // enough for any timer left from before clear() to have fired.
    waitUntil([] { return false; }, 3 * MonitorFramePairing::kHoldMs);
    EXPECT_EQ(s.events, QStringList({"drawing a"}));
    s.pairing.frame(frame(2));
    EXPECT_EQ(s.events.last(), "frame 2") << "no drawings since: shown at once";
}

} // namespace
