/*
 * Declares the mode step, a ChoiceStepWidget with one train button and one game button.
 */
#pragma once

#include "settings/Types.h"
#include "setup/ui/ChoiceStepWidget.h"

class ModeButton;

// Step 1: training or game.
class SelectModeWidget : public ChoiceStepWidget
{
    Q_OBJECT
public:
    explicit SelectModeWidget(QWidget* parent = nullptr);

    ModeButton* trainButton() const { return m_train; }
    ModeButton* gameButton() const { return m_game; }
    // Shows mode as chosen, without chosedMode.
    void showChoice(ModeType mode);

public slots:
    bool checkPage() override;
    void enterPage() override {}
    void resetPage() override {}

signals:
    // Sent with the picked button's mode through the callback the constructor gives to
    // addChoicePair.
    void chosedMode(ModeType mode);

private:
    ModeButton* m_train = nullptr;
    ModeButton* m_game = nullptr;
};
