/*
 * Offers train and game as two buttons in a scene, keeps at most one of them chosen and reports
 * each press. checkPage refuses to move on until one is chosen, then writes the mode into the
 * match set-up.
 */
#include "match/SelectModeWidget.h"

#include "app/Config.h"
#include "match/ChoseBtn.h"

#include <QGraphicsScene>

SelectModeWidget::SelectModeWidget(QWidget* parent) : ChoiceStepWidget(parent)
{
    setObjectName("selectModeWidget");
    m_train = new ModeChoseBtn(TRAIN);
    m_game = new ModeChoseBtn(GAME);
    m_train->setPos(upperPlace());
    m_game->setPos(lowerPlace());
    scene()->addItem(m_train);
    scene()->addItem(m_game);
    connect(m_train, &ChoseBtn::pressed, this, [this] { choose(m_train); });
    connect(m_game, &ChoseBtn::pressed, this, [this] { choose(m_game); });
}

void SelectModeWidget::choose(ModeChoseBtn* button)
{
    // Setting both flags from one comparison makes the choice exclusive.
    m_train->setChosen(button == m_train);
    m_game->setChosen(button == m_game);
    emit chosedMode(button->mode());
}

bool SelectModeWidget::checkPage()
{
    if (!m_train->chosen() && !m_game->chosen()) {
        showMessage(tr("No mode has been chosen."));
        return false;
    }
    // 1 stands for training, 2 for a game.
    Config::instance()->matchSetup().mode = m_train->chosen() ? 1 : 2;
    return true;
}
