/*
 * Offers the real field and the simulator as a pair of buttons. A pick emits chosedEnv with the
 * button's environment. Entering the step clears the pick and resets the stored envir to 0.
 * checkPage refuses to continue without a pick, and showChoice marks a stored environment as
 * picked.
 */
#include "setup/ui/EnvironmentChoiceWidget.h"

#include "settings/Config.h"
#include "setup/ui/ChoiceButton.h"

EnvironmentChoiceWidget::EnvironmentChoiceWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("envirChoseWidget");
    m_real = new EnvironmentButton(REAL);
    m_simu = new EnvironmentButton(SIMU);
    addChoicePair(m_real, m_simu,
                  [this](ChoiceButton* b) { emit chosedEnv(static_cast<EnvironmentButton*>(b)->envir()); });
}

void EnvironmentChoiceWidget::enterPage()
{
    clearChoice();
    Config::instance()->matchSetup().envir = 0;
}

bool EnvironmentChoiceWidget::checkPage()
{
    if (!chosenButton()) {
        showMessage(tr("No environment has been chosen."));
        return false;
    }
    // The simulator is stored as 1 and the real field as 2, while enterPage leaves 0 for not yet
    // chosen.
    Config::instance()->matchSetup().envir = chosenButton() == m_simu ? 1 : 2;
    return true;
}

// Any value other than REAL shows the simulator button.
void EnvironmentChoiceWidget::showChoice(EnvironmentType envir) { choose(envir == REAL ? m_real : m_simu); }
