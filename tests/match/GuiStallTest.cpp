// The window never stands still. From OK in the summary until the match is on
// the field (the simulator's start, the wait for the engine, the robots taken
// away), through a command to a transmitter board and a script check, the GUI
// thread's event loop keeps turning: nothing on it sleeps, waits for a
// process or a port, or spins the event loop by hand.
#include "app/MainWindow.h"
#include "radio/ui/BoardDialog.h"
#include "scripts/ScriptCheckProcess.h"

#include "EventLoopWatchdog.h"
#include "OwnProgramsWindow.h"
#include "RadioSimProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <iostream>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

// Under the sanitizers every slot runs a few times slower; a sleep or a wait
// for a process (hundreds of milliseconds and more) still shows far above.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_STALL_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PW_STALL_UNDER_ASAN)
constexpr qint64 kLongestStallMs = 300;
#else
constexpr qint64 kLongestStallMs = 100;
#endif

class GuiStall : public OwnProgramsWindow
{
};

TEST_F(GuiStall, StartMatchBoardCommandAndScriptCheckNeverStallTheWindow)
{
    EventLoopWatchdog watch;

    // START: the simulator comes up, both engines start, the page waits for
    // them and enters the match.
    WizardDriver drive(pages->setup);
    ASSERT_TRUE(drive.setUp(WizardDriver::Plan())) << qPrintable(drive.error());
    watch.phase("START");
    ASSERT_TRUE(drive.accept()) << qPrintable(drive.error());
    ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
        << "status: " << qPrintable(pages->setup->startStatusLabel()->text())
        << " messages: " << qPrintable(drive.answerer().seen().join(" | "));
    // On the field: the robots nobody plays with go again once the simulator
    // has reported its own (2 s on).
    watch.phase("entering the match");
    waitUntil([] { return false; }, 2500);
    watch.stop();
    auto* exit = pages->referee->findChild<QPushButton*>("exitPB");
    ASSERT_TRUE(exit);
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return window->currentPage() == pages->setup; }));

    // A board command: two exchanges with their pauses (the port scan, every
    // second, runs meanwhile).
    {
        RadioSimProcess sim(dir.path(), 3, {"--reply", "04=010205", "--reply", "07=1027E806"});
        ASSERT_TRUE(sim.start());
        BoardDialog board(sim.devicePattern(), Voltages());
        QSignalSpy answered(&board, &BoardDialog::exchangeFinished);
        watch.phase("board command");
        QTest::mouseClick(board.findChild<QPushButton*>("checkBtn"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return answered.count() == 1; }, 10000));
        waitUntil([] { return false; }, 1200);
        watch.stop();
        EXPECT_EQ(board.findChild<QLineEdit*>("versionLE")->text(), QString("HEX: 01.02(DEC: 1.2)"));
    }

    // A script check that runs into its limit, then one called off.
    dir.write("loop.lua", "while true do end\n");
    ScriptCheckProcess check;
    check.setTimeLimit(1);
    QSignalSpy checked(&check, &ScriptCheckProcess::finished);
    watch.phase("script check");
    ASSERT_TRUE(check.start(dir.filePath("loop.lua"), dir.filePath("Team")));
    ASSERT_TRUE(waitUntil([&] { return checked.count() == 1; }, 10000));
    ASSERT_TRUE(check.start(dir.filePath("loop.lua"), dir.filePath("Team")));
    waitUntil([] { return false; }, 200);
    check.cancel();
    waitUntil([] { return false; }, 300);
    watch.stop();
    EXPECT_TRUE(checked.first().at(0).value<ScriptCheckResult>().timedOut);

    for (const char* phase : {"START", "entering the match", "board command", "script check"}) {
        EXPECT_GE(watch.longestMs(phase), 0) << phase;
        std::cout << "longest stall during " << phase << ": " << watch.longestMs(phase) << " ms ("
                  << watch.longestWallMs(phase) << " ms with the waits for a core)\n";
        EXPECT_LE(watch.longestMs(phase), kLongestStallMs)
            << phase << " (" << watch.longestWallMs(phase) << " ms with the waits for a core)";
    }
}

} // namespace
