/*
 * Holds one game page and one training page per colour, plus an empty page, in a single
 * QStackedWidget, and picks which one shows from the stored MatchSetup. enterPage chooses the page
 * for the mode and the team choice. checkPage asks the shown page to apply its choice, or both
 * game pages when both colours play.
 */
#include "setup/ui/ScriptConfigWidget.h"

#include "settings/Config.h"
#include "widgets/ShadowDialog.h"
#include "scripts/ui/SingleGameScriptWidget.h"
#include "scripts/ui/TrainScriptWidget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

ScriptConfigWidget::ScriptConfigWidget(QWidget* parent) : SubPageWidget(parent)
{
    setObjectName("scriptConfigWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    for (int colour = 0; colour < 2; ++colour) {
        m_game[colour] = new SingleGameScriptWidget(colour, m_stack);
        m_game[colour]->setObjectName(colour == 0 ? "yellowGameScripts" : "blueGameScripts");
        m_stack->addWidget(m_game[colour]);
        connect(m_game[colour], &SingleGameScriptWidget::anotherChecked, this, &ScriptConfigWidget::changedTeamPage);
    }
    for (int colour = 0; colour < 2; ++colour) {
        m_train[colour] = new TrainScriptWidget(colour, m_stack);
        m_train[colour]->setObjectName(colour == 0 ? "yellowTrainScripts" : "blueTrainScripts");
        m_stack->addWidget(m_train[colour]);
    }
    // Shown while no team fits the mode.
    m_empty = new QWidget(m_stack);
    m_stack->addWidget(m_empty);
}

QWidget* ScriptConfigWidget::currentPage() const { return m_stack->currentWidget(); }

void ScriptConfigWidget::showMessage(const QString& text) { ShadowDialog(text, window(), 0).exec(); }

void ScriptConfigWidget::enterPage()
{
    const MatchSetup& s = Config::instance()->matchSetup();
    // Mode 1 is training, which runs a single colour, so teams must be 1 or 2; that value minus
    // one picks the training page.
    if (s.mode == 1) {
        if (s.teams != 1 && s.teams != 2) {
            m_stack->setCurrentWidget(m_empty);
            showMessage(tr("Team has no been chosen."));
            return;
        }
        TrainScriptWidget* page = m_train[s.teams - 1];
        m_stack->setCurrentWidget(page);
        page->refresh();
        return;
    }
    // Packages made on the scripts page meanwhile show up.
    for (SingleGameScriptWidget* page : m_game) page->initDefaultGroup();
    if (s.teams == 3) {
        // With both colours, each game page shows its colour switch, and yellow's page opens first
        // with colour 0 set.
        for (SingleGameScriptWidget* page : m_game) page->showColourSwitch(true);
        m_game[0]->checkColour(0);
        m_stack->setCurrentWidget(m_game[0]);
        return;
    }
    // For a single team, teams 2 gives blue's page and any other value yellow's, with the switch
    // hidden.
    SingleGameScriptWidget* page = m_game[s.teams == 2 ? 1 : 0];
    page->showColourSwitch(false);
    m_stack->setCurrentWidget(page);
}

void ScriptConfigWidget::changedTeamPage(int colour)
{
    SingleGameScriptWidget* page = gamePage(colour);
    page->checkColour(colour);
    m_stack->setCurrentWidget(page);
}

bool ScriptConfigWidget::checkPage()
{
    const MatchSetup& s = Config::instance()->matchSetup();
    if (s.mode == 1) {
        // The shown page is used; a failed cast, as on the empty page, fails the step.
        auto* page = qobject_cast<TrainScriptWidget*>(m_stack->currentWidget());
        return page && page->applyTraining();
    }
    if (s.teams == 3) {
        // Yellow first; the failing colour's page stays in view.
        for (int colour = 0; colour < 2; ++colour) {
            if (!m_game[colour]->applyGame()) {
                // Switching to the failing page also sets its colour switch.
                changedTeamPage(colour);
                return false;
            }
        }
        return true;
    }
    auto* page = qobject_cast<SingleGameScriptWidget*>(m_stack->currentWidget());
    return page && page->applyGame();
}
