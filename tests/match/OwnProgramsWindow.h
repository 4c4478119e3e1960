#pragma once

#include "app/MainWindow.h"

#include "OwnProgramsPages.h"
#include "SetupFixture.h"

#include <QList>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/types.h>

// The real main window over the set-up fixture's working folder, with pages
// that launch and end only this test's programs; whatever a failed check left
// running is killed at the end.
class OwnProgramsWindow : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        beforeWindow();
        if (HasFatalFailure()) return;
        auto f = std::make_unique<OwnProgramsPages>();
        pages = f.get();
        window = std::make_unique<MainWindow>(std::move(f));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (pages)
            for (qint64 pid : pages->launched()) ::kill(pid_t(pid), SIGKILL); // should a check have failed
        for (qint64 pid : orphans) ::kill(pid_t(pid), SIGKILL);
        window.reset();
        SetupFixture::TearDown();
    }
    // What the test changes in the working folder before the window reads it.
    virtual void beforeWindow() {}

    OwnProgramsPages* pages = nullptr;
    std::unique_ptr<MainWindow> window;
    QList<qint64> orphans; // programs of a console that "died"
};
