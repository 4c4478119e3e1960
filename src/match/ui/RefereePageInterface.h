#pragma once

#include "match/MatchJournal.h"

#include <QString>
#include <QWidget>

// What the main window needs from the referee page.
class RefereePageInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QWidget* widget() { return this; }
    // "game" or "train".
    virtual void setModeType(const QString& mode) = 0;
    // Entry step when the field page is entered.
    virtual void enterMatch() = 0;
    // Simulator only: takes away the robots nobody plays with, now and again
    // once a simulator just started has reported its robots (on a timer).
    virtual void removeUnusedRobots() = 0;
    // Ends the running match (vision, companion programs, receivers).
    virtual void stopCompetition() = 0;
    // Resets the score, card and time-out displays.
    virtual void resetMatchDisplays() = 0;
    // Entry step for an interrupted game taken up from its journal, instead
    // of enterMatch.
    virtual void resumeMatch(const MatchJournal::Entry& saved) = 0;
    // A game runs with its journal: leaving the console now would leave it
    // for the next start to resume.
    virtual bool matchInProgress() const = 0;

signals:
    // The operator leaves the field for the set-up's script step.
    void backToScriptPage();
};
