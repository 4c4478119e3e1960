#pragma once

#include "settings/Types.h"
#include "setup/ui/ChoiceStepWidget.h"

class EnvironmentButton;

// Step 2: the real field or the simulator.
class EnvironmentChoiceWidget : public ChoiceStepWidget
{
    Q_OBJECT
public:
    explicit EnvironmentChoiceWidget(QWidget* parent = nullptr);

    EnvironmentButton* realButton() const { return m_real; }
    EnvironmentButton* simuButton() const { return m_simu; }
    // Shows envir as chosen, without chosedEnv.
    void showChoice(EnvironmentType envir);

public slots:
    bool checkPage() override;
    // The choice is made afresh each time the step is entered.
    void enterPage() override;
    void resetPage() override {}

signals:
    void chosedEnv(EnvironmentType envir);

private:
    EnvironmentButton* m_real = nullptr;
    EnvironmentButton* m_simu = nullptr;
};
