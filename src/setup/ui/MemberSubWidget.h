#pragma once

#include "settings/Types.h"
#include "setup/RosterRules.h"

#include <QList>
#include <map>
#include <QWidget>

class ItemWidget;

// The roster of one colour: six rows, each number and each role given to at
// most one row. Pre-filled from the colour's role file; its check writes the
// colour's player table.
class MemberSubWidget : public QWidget
{
    Q_OBJECT
public:
    // realField: numbers 1..12 instead of 1..6.
    MemberSubWidget(TeamColor colour, bool realField, QWidget* parent = nullptr);

    TeamColor colour() const { return m_colour; }
    const QList<ItemWidget*>& rows() const { return m_rows; }
    // "Team/lua_scripts/config_<colour>.json" below the current folder.
    QString roleFilePath() const;

    // Fills rows from the colour's role file (never writes it).
    void readChosenMember();
    // Fills rows with a match's players (the colour's player table), in
    // number order; the other rows stay unticked.
    void showPlayers(const std::map<int, MemberConfig>& players);
    // Validates the rows and rebuilds the colour's player table; shows what is wrong.
    bool checkRoster();

    // The translated colour word of the messages ("yellow" / "blue").
    static QString colourWord(TeamColor colour);

signals:
    void playerSelect(TeamColor colour, int index, bool on);
    void numberChange(TeamColor colour, int index, int number);

public slots:
    void onCheckAll();
    void onClearAll();
    void onRoleSelected(const QString& role);
    void onNumSelected(const QString& number);
    void onItemSelect(TeamColor colour, bool on);

private:
    void showMessage(const QString& text);
    void refreshNumberBoxes(ItemWidget* except);
    void refreshRoleBoxes(ItemWidget* except);

    TeamColor m_colour;
    bool m_realField;
    QList<ItemWidget*> m_rows;
    ChoicePool m_numbers;
    ChoicePool m_roles;
};
