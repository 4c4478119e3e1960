/*
 * Offers the real field and the simulator as a pair of buttons. A pick emits chosedEnv with the
 * button's environment. Entering the step clears the pick and resets the stored envir to 0.
 * checkPage refuses to continue without a pick.
 */
#include "setup/ui/EnvirChoseWidget.h"

#include "settings/Config.h"
#include "setup/ui/ChoseBtn.h"

EnvirChoseWidget::EnvirChoseWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("envirChoseWidget");
    m_real = new EnvChoseBtn(REAL);
    m_simu = new EnvChoseBtn(SIMU);
    addChoicePair(m_real, m_simu, [this](ChoseBtn* b) { emit chosedEnv(static_cast<EnvChoseBtn*>(b)->envir()); });
}

void EnvirChoseWidget::enterPage()
{
    clearChoice();
    Config::instance()->matchSetup().envir = 0;
}

bool EnvirChoseWidget::checkPage()
{
    if (!chosenButton()) {
        showMessage(tr("No Envir has been chosen."));
        return false;
    }
    // The simulator is stored as 1 and the real field as 2, with 0 meaning not yet chosen.
    Config::instance()->matchSetup().envir = chosenButton() == m_simu ? 1 : 2;
    return true;
}
