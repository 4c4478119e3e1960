/*
 * Declares the match set-up page, which walks a stack of six step widgets with previous and next
 * buttons, a title bar of step titles and arrows, and four indicators for mode, environment and
 * the two team colours. The chosen mode and environment are held on the page, and the environment
 * decides which step comes last before the summary. The summary dialog is held through a guarded
 * pointer. MatchStart runs the companion programs and takes hooks passed in at construction. The
 * getters expose the step widgets, buttons and labels so that callers can inspect and drive the
 * page directly.
 */
#pragma once

#include "setup/ui/SetupPageInterface.h"
#include "settings/Types.h"
#include "setup/MatchStart.h"
#include "setup/ui/SummaryDialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ConnectConfigWidget;
class HealthStrip;
class EnvironmentChoiceWidget;
class QLabel;
class QPushButton;
class QStackedWidget;
class ScriptConfigWidget;
class SelectModeWidget;
class SelectNumberWidget;
class SubPageWidget;
class TeamConfigWidget;

// The match set-up: six steps (mode, environment, teams and sides, players,
// scripts, transmitter on the real field), a summary, and the start of the
// companion programs. Emits startCompetition once the strategy engine runs.
class CompetitionSettingsPage : public SetupPageInterface
{
    Q_OBJECT
public:
    // StepCount is not a step: it counts the six before it, from ModeStep (0) to ConnectStep (5),
    // and can size loops over the steps.
    enum Step { ModeStep, EnvironmentStep, TeamStep, NumberStep, ScriptStep, ConnectStep, StepCount };

    // Without hooks, MatchStart gets a default-constructed Hooks value.
    explicit CompetitionSettingsPage(QWidget* parent = nullptr, MatchStart::Hooks hooks = MatchStart::Hooks());
    ~CompetitionSettingsPage() override;

    // SetupPageInterface
    bool showsScriptStep() const override;
    void enterScriptStep() override;
    void showScriptStep() override;
    void startStoredSetup() override;

    int currentStep() const;
    // The step after which the summary comes: scripts in the simulator, transmitter on the real field.
    int lastStep() const { return m_envir == REAL ? ConnectStep : ScriptStep; }
    SubPageWidget* step(int index) const;
    SelectModeWidget* modeStep() const { return m_mode; }
    EnvironmentChoiceWidget* envirStep() const { return m_envirStep; }
    TeamConfigWidget* teamStep() const { return m_team; }
    SelectNumberWidget* numberStep() const { return m_number; }
    ScriptConfigWidget* scriptStep() const { return m_script; }
    ConnectConfigWidget* connectStep() const { return m_connect; }
    QStackedWidget* stepStack() const { return m_stack; }
    QPushButton* prevButton() const { return m_prevBtn; }
    QPushButton* nextButton() const { return m_nextBtn; }
    QLabel* startStatusLabel() const { return m_startStatusLB; }
    HealthStrip* healthStrip() const { return m_healthStrip; }
    const QList<QLabel*>& titleLabels() const { return m_titles; }
    const QList<QLabel*>& arrowLabels() const { return m_arrows; }
    // QList::value gives nullptr for an index outside the list, so asking for an indicator before
    // they are built, or for a value past BlueIndicator, yields null instead of failing.
    QWidget* indicator(int which) const { return m_indicators.value(which); }
    // The summary dialog while it is open.
    ConfigSummaryDialog* summaryDialog() const { return m_summary; }
    MatchStart* matchStart() const { return m_start; }
    ModeType modeType() const { return m_modeType; }
    EnvironmentType envirType() const { return m_envir; }

    // Indicator order of indicator().
    enum Indicator { ModeIndicator, EnvironmentIndicator, YellowIndicator, BlueIndicator };

public slots:
    void onPrevBtnPressed();
    void onNextBtnPressed();
    void onSubChanged(int index);
    void onStartBtnPressed();
    void onBackToStart();
    void onChosedMode(ModeType mode);
    void changedSceneMode(EnvironmentType envir);
    void onChangeEnvironment(EnvironmentType envir);
    void onYellowStateChosed(bool chosen);
    void onBlueStateChosed(bool chosen);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void buildTitleBar();
    void buildBottomBar();
    QWidget* makeIndicator(const QString& objectName);
    void setIndicator(int which, const QString& picture, const QString& text, const QString& colour = QString());
    void openSummary();
    void setStarting(bool on);
    void showStoredSetup();
    void showMessage(const QString& text);

    ModeType m_modeType = TRAIN;
    // Starts as SIMU, so lastStep() is ScriptStep until the real field is chosen.
    EnvironmentType m_envir = SIMU;
    bool m_resuming = false; // the start takes up an interrupted match

    QStackedWidget* m_stack = nullptr;
    SelectModeWidget* m_mode = nullptr;
    EnvironmentChoiceWidget* m_envirStep = nullptr;
    TeamConfigWidget* m_team = nullptr;
    SelectNumberWidget* m_number = nullptr;
    ScriptConfigWidget* m_script = nullptr;
    ConnectConfigWidget* m_connect = nullptr;

    QList<QLabel*> m_titles;
    QList<QLabel*> m_arrows;
    QList<QWidget*> m_indicators;
    QPushButton* m_prevBtn = nullptr;
    QPushButton* m_nextBtn = nullptr;
    QLabel* m_startStatusLB = nullptr;
    HealthStrip* m_healthStrip = nullptr;
    // QPointer clears itself when the dialog object is destroyed, so summaryDialog() then returns
    // nullptr rather than a dangling pointer.
    QPointer<ConfigSummaryDialog> m_summary;
    MatchStart* m_start = nullptr;
};
