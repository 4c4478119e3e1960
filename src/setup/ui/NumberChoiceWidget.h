#pragma once

#include "settings/Types.h"

#include <QWidget>

class MemberSubWidget;
class QPushButton;
class QStackedWidget;

// Left half of the players step: a tab per playing colour, the ALL / CUSTOM
// pair and the rosters.
class NumberChoiceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NumberChoiceWidget(QWidget* parent = nullptr);

    // New rosters for the chosen colours (teams: 1 yellow, 2 blue, 3 both).
    void rebuild(int teams, bool realField);
    void clear();
    MemberSubWidget* roster(TeamColor colour) const { return m_rosters[colour]; }
    // Shows that colour's roster (its tab checked).
    void showRoster(TeamColor colour);
    TeamColor shownColour() const { return m_shown; }

    QPushButton* tabButton(TeamColor colour) const { return colour == YELLOW ? m_yellowTab : m_blueTab; }
    QPushButton* allButton() const { return m_allBtn; }
    QPushButton* customButton() const { return m_customBtn; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void onAllPressed(bool all);

    QPushButton* m_yellowTab = nullptr;
    QPushButton* m_blueTab = nullptr;
    QPushButton* m_allBtn = nullptr;
    QPushButton* m_customBtn = nullptr;
    QStackedWidget* m_stack = nullptr;
    MemberSubWidget* m_rosters[2] = {nullptr, nullptr};
    bool m_all[2] = {false, false};
    TeamColor m_shown = YELLOW;
};
