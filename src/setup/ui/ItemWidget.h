#pragma once

#include "settings/Types.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

// One row of a roster: include the player, its robot number and its role.
// The boxes carry the untranslated keys ("3", "Goalie", "---") as item data
// and show the translated texts.
class ItemWidget : public QWidget
{
    Q_OBJECT
public:
    ItemWidget(TeamColor colour, int index, QWidget* parent = nullptr);

    TeamColor colour() const { return m_colour; }
    int index() const { return m_index; }
    bool isChecked() const;
    void setChecked(bool on);

    // Current choices ("---" when none).
    QString numberText() const { return m_number; }
    QString roleText() const { return m_role; }
    int number() const { return m_number.toInt(); }

    // Choose as the operator would (emits numChose / roleChose); false when
    // the box does not offer that value.
    bool chooseNumber(const QString& number);
    bool chooseRole(const QString& role);

    // Used by the roster: remember a choice and fill a box from a pool.
    void setNumberText(const QString& number) { m_number = number; }
    void setRoleText(const QString& role) { m_role = role; }
    void refreshNumbers(const QStringList& offer);
    void refreshRoles(const QStringList& offer);

    QCheckBox* checkBox() const { return m_check; }
    QComboBox* numberBox() const { return m_numberBox; }
    QComboBox* roleBox() const { return m_roleBox; }

signals:
    void roleChose(const QString& role);
    void numChose(const QString& number);
    void changeSelect(TeamColor colour, bool on);
    void numberChange(TeamColor colour, int index, int number);

public slots:
    void selected(bool on);
    void onNumberChose(const QString& number);
    void onRoleChose(const QString& role);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void fill(QComboBox* box, const QStringList& keys, const QString& current, bool translate);

    TeamColor m_colour;
    int m_index;
    QString m_number;
    QString m_role;
    QCheckBox* m_check = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_playerLB = nullptr;
    QComboBox* m_numberBox = nullptr;
    QComboBox* m_roleBox = nullptr;
};
