/*
 * Builds the console's pages while keeping a pointer to each page it creates, and gives them hooks
 * that record messages and close requests instead of opening dialogs. The engine check and the
 * closing of programs both look up running processes by image and keep only pids that the set-up
 * page's start reports as launched. Until createSetupPage has run, launched() is empty, so nothing
 * counts as running and nothing is ended.
 */
#pragma once

#include "app/PageFactory.h"
#include "match/ui/RefereePage.h"
#include "setup/ui/CompetitionSettingsPage.h"
#include "setup/MatchStart.h"
#include "setup/ProgramNames.h"
#include "platform/ProcessControl.h"

#include <QStringList>
#include <csignal>
#include <sys/types.h>

// The console's pages, except that the set-up and referee pages see and end
// only the programs this test's start launched (other tests run the same
// programs at the same time).
class OwnProgramsPages : public PageFactory
{
public:
    CompetitionSettingsPage* setup = nullptr;
    RefereePage* referee = nullptr;
    QStringList closed;
    QStringList refereeMessages;

    // The list is queried anew on each call, so it follows the start's current launches.
    QList<qint64> launched() const { return setup ? setup->matchStart()->launchedPids() : QList<qint64>(); }
    int running(const QString& image) const
    {
        int n = 0;
        // Counts the processes of that image whose pid this start launched; launched() is fetched
        // again for every pid.
        for (qint64 pid : findProgramProcesses(image)) n += launched().contains(pid) ? 1 : 0;
        return n;
    }

    SetupPageInterface* createSetupPage() override
    {
        MatchStart::Hooks hooks;
        // The engine counts as running only if one of its processes is among the pids the start
        // passes in.
        hooks.engineRunning = [](const QList<qint64>& launched) {
            for (qint64 pid : findProgramProcesses(ProgramNames::engineImage()))
                if (launched.contains(pid)) return true;
            return false;
        };
        return setup = new CompetitionSettingsPage(nullptr, hooks);
    }
    RefereePageInterface* createRefereePage() override
    {
        RefereePageHooks hooks;
        // Every confirmation is accepted, so referee actions go ahead without a dialog; critical
        // and warning messages both land in refereeMessages as "title: text".
        hooks.confirm = [](const QString&) { return true; };
        hooks.critical =
            hooks.warning = [this](const QString& t, const QString& x) { refereeMessages << t + ": " + x; };
        hooks.message = [this](const QString& x) { refereeMessages << x; };
        // closed records every request, even one that matches no launched process; matching
        // processes get SIGTERM.
        hooks.closeProgram = [this](const QString& image) {
            closed << image;
            for (qint64 pid : findProgramProcesses(image))
                if (launched().contains(pid)) ::kill(pid_t(pid), SIGTERM);
        };
        return referee = new RefereePage(nullptr, hooks);
    }
};
