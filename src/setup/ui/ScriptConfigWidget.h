#pragma once

#include "setup/ui/SubPageWidget.h"

class QStackedWidget;
class SingleGameScriptWidget;
class TrainScriptWidget;

// Step 5: the strategy scripts. A game takes a package per colour, a
// training run one test script for its colour.
class ScriptConfigWidget : public SubPageWidget
{
    Q_OBJECT
public:
    explicit ScriptConfigWidget(QWidget* parent = nullptr);

    SingleGameScriptWidget* gamePage(int colour) const { return m_game[colour == 1 ? 1 : 0]; }
    TrainScriptWidget* trainPage(int colour) const { return m_train[colour == 1 ? 1 : 0]; }
    QWidget* currentPage() const;

public slots:
    bool checkPage() override;
    void enterPage() override;
    void resetPage() override {}
    // Both colours in a game: show the other colour's page with its switch set.
    void changedTeamPage(int colour);

private:
    void showMessage(const QString& text);

    QStackedWidget* m_stack = nullptr;
    SingleGameScriptWidget* m_game[2] = {nullptr, nullptr};
    TrainScriptWidget* m_train[2] = {nullptr, nullptr};
    QWidget* m_empty = nullptr;
};
