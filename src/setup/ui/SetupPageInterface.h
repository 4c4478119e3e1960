#pragma once

#include <QWidget>

// What the main window needs from the match set-up page. The page is this
// widget; the main window connects to its signals by type.
class SetupPageInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QWidget* widget() { return this; }
    // Is the wizard on its script step?
    virtual bool showsScriptStep() const = 0;
    // Runs enterPage of the script step again (the step stays where it is).
    virtual void enterScriptStep() = 0;
    // After a match (resumed or not): makes the wizard show the match's
    // set-up from the store, every step as chosen, on its script step (that
    // step's enterPage runs), ready to start it again.
    virtual void showScriptStep() = 0;
    // Starts the match whose set-up is in the store, as the summary's START
    // does (an interrupted match taken up again).
    virtual void startStoredSetup() = 0;

signals:
    // The launched strategy engine runs (argument: ModeType).
    void startCompetition(int modeType);
    // A start was refused or its engine never appeared.
    void startFailed();
};
