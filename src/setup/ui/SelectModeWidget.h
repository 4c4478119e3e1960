#pragma once

#include "settings/Types.h"
#include "setup/ui/ChoiceStepWidget.h"

class ModeChoseBtn;

// Step 1: training or game.
class SelectModeWidget : public ChoiceStepWidget
{
    Q_OBJECT
public:
    explicit SelectModeWidget(QWidget* parent = nullptr);

    ModeChoseBtn* trainButton() const { return m_train; }
    ModeChoseBtn* gameButton() const { return m_game; }

public slots:
    bool checkPage() override;
    void enterPage() override {}
    void resetPage() override {}

signals:
    void chosedMode(ModeType mode);

private:
    ModeChoseBtn* m_train = nullptr;
    ModeChoseBtn* m_game = nullptr;
};
