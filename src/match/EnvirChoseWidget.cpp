/*
 * Two environment buttons on the choice scene. A press marks that one chosen and the other not and
 * emits chosedEnv, and checkPage refuses to go on until one is chosen.
 */
#include "match/EnvirChoseWidget.h"

#include "app/Config.h"
#include "match/ChoseBtn.h"

#include <QGraphicsScene>

EnvirChoseWidget::EnvirChoseWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("envirChoseWidget");
    m_real = new EnvChoseBtn(REAL);
    m_simu = new EnvChoseBtn(SIMU);
    m_real->setPos(upperPlace());
    m_simu->setPos(lowerPlace());
    // The scene takes ownership of the parentless buttons.
    scene()->addItem(m_real);
    scene()->addItem(m_simu);
    connect(m_real, &ChoseBtn::pressed, this, [this] { choose(m_real); });
    connect(m_simu, &ChoseBtn::pressed, this, [this] { choose(m_simu); });
}

void EnvirChoseWidget::choose(EnvChoseBtn* button)
{
    m_real->setChosen(button == m_real);
    m_simu->setChosen(button == m_simu);
    emit chosedEnv(button->envir());
}

void EnvirChoseWidget::enterPage()
{
    m_real->setChosen(false);
    m_simu->setChosen(false);
    Config::instance()->matchSetup().envir = 0;
}

bool EnvirChoseWidget::checkPage()
{
    if (!m_real->chosen() && !m_simu->chosen()) {
        showMessage(tr("No Envir has been chosen."));
        return false;
    }
    // Simulated is stored as 1 and real as 2; 0 is the unset value that enterPage writes.
    Config::instance()->matchSetup().envir = m_simu->chosen() ? 1 : 2;
    return true;
}
