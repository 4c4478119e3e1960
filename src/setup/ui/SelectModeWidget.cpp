/*
 * Offers training and game as a pair of ModeButtons and, when the step is checked, writes the
 * choice into MatchSetup.mode as 1 for training and 2 for game.
 */
#include "setup/ui/SelectModeWidget.h"

#include "settings/Config.h"
#include "setup/ui/ChoiceButton.h"

SelectModeWidget::SelectModeWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("selectModeWidget");
    m_train = new ModeButton(TRAIN);
    m_game = new ModeButton(GAME);
    addChoicePair(m_train, m_game, [this](ChoiceButton* b) { emit chosedMode(static_cast<ModeButton*>(b)->mode()); });
}

bool SelectModeWidget::checkPage()
{
    if (!chosenButton()) {
        showMessage(tr("No mode has been chosen."));
        return false;
    }
    Config::instance()->matchSetup().mode = chosenButton() == m_train ? 1 : 2;
    return true;
}

void SelectModeWidget::showChoice(ModeType mode) { choose(mode == TRAIN ? m_train : m_game); }
