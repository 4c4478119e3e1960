#pragma once

#include "settings/Types.h"
#include "setup/ui/ChoiceStepWidget.h"

class EnvChoseBtn;

// Step 2: the real field or the simulator.
class EnvirChoseWidget : public ChoiceStepWidget
{
    Q_OBJECT
public:
    explicit EnvirChoseWidget(QWidget* parent = nullptr);

    EnvChoseBtn* realButton() const { return m_real; }
    EnvChoseBtn* simuButton() const { return m_simu; }

public slots:
    bool checkPage() override;
    // The choice is made afresh each time the step is entered.
    void enterPage() override;
    void resetPage() override {}

signals:
    void chosedEnv(EnvirType envir);

private:
    EnvChoseBtn* m_real = nullptr;
    EnvChoseBtn* m_simu = nullptr;
};
