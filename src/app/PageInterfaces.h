#pragma once

#include "match/MatchJournal.h"

#include <QString>

class QWidget;

// What the main window needs from its four pages. A page is a QWidget that
// also implements its interface here; `widget()` returns the page itself.
// Signals cannot live in a plain interface, so the ones the main window
// connects are named below and looked up by name when connecting; every
// implementing page must declare them exactly so.

// Match set-up page. Signals: `void startCompetition(int modeType)`, emitted
// once the launched strategy engine runs (argument: ModeType), and
// `void startFailed()` when a start is refused or its engine never appears.
class SetupPageInterface
{
public:
    virtual ~SetupPageInterface() = default;
    virtual QWidget* widget() = 0;
    // Is the wizard on its script step?
    virtual bool showsScriptStep() const = 0;
    // Runs enterPage of the script step again (the step stays where it is).
    virtual void enterScriptStep() = 0;
    // Makes the wizard show its script step and runs that step's enterPage.
    virtual void showScriptStep() = 0;
    // Starts the match whose set-up is in the store, as the summary's START
    // does (an interrupted match taken up again).
    virtual void startStoredSetup() = 0;
};

// Script management page; no signals.
class ScriptPageInterface
{
public:
    virtual ~ScriptPageInterface() = default;
    virtual QWidget* widget() = 0;
    // Rebuilds the page's lists from the script store.
    virtual void refreshLists() = 0;
    // Called before another page is shown: false keeps the operator on this
    // page (it has unsaved edits the operator wants to keep).
    virtual bool confirmLeave() { return true; }
};

// Referee page. Signal: `void backToScriptPage()`, emitted when the operator
// leaves the field for the set-up's script step.
class RefereePageInterface
{
public:
    virtual ~RefereePageInterface() = default;
    virtual QWidget* widget() = 0;
    // "game" or "train".
    virtual void setModeType(const QString& mode) = 0;
    // Entry step when the field page is entered.
    virtual void enterMatch() = 0;
    // Simulator only: takes away the robots nobody plays with.
    virtual void removeUnusedRobots() = 0;
    // Ends the running match (vision, companion programs, receivers).
    virtual void stopCompetition() = 0;
    // Resets the score, card and time-out displays.
    virtual void resetMatchDisplays() = 0;
    // Entry step for an interrupted game taken up from its journal, instead
    // of enterMatch.
    virtual void resumeMatch(const MatchJournal::Entry& saved) = 0;
};

// Single robot control page: the main window only shows it.
