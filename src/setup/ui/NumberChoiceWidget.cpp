/*
 * Shows a tab button per playing colour, an ALL / CUSTOM pair and a QStackedWidget holding one
 * MemberSubWidget per playing colour. rebuild discards the old rosters and makes new ones for the
 * chosen teams, and showRoster switches the tab and the stack together. The ALL / CUSTOM state is
 * kept per colour in m_all, so switching tabs checks the button last pressed for that roster.
 */
#include "setup/ui/NumberChoiceWidget.h"

#include "setup/ui/MemberSubWidget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

NumberChoiceWidget::NumberChoiceWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("choseNumberWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 12, 8);
    layout->setSpacing(10);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    m_yellowTab = new QPushButton(this);
    m_yellowTab->setObjectName("yellowTabBtn");
    m_blueTab = new QPushButton(this);
    m_blueTab->setObjectName("blueTabBtn");
    // A QButtonGroup is exclusive by default, so checking one tab unchecks the other; the same
    // holds for the ALL / CUSTOM pair below.
    auto* tabGroup = new QButtonGroup(this);
    for (QPushButton* b : {m_yellowTab, m_blueTab}) {
        b->setCheckable(true);
        b->setMinimumHeight(34);
        tabGroup->addButton(b);
        tabs->addWidget(b);
    }
    m_yellowTab->setStyleSheet("QPushButton:checked { color: #FFC76C; border-bottom: 2px solid #FFC76C; }");
    m_blueTab->setStyleSheet("QPushButton:checked { color: #84C0EB; border-bottom: 2px solid #84C0EB; }");
    tabs->addStretch(1);
    layout->addLayout(tabs);

    auto* pick = new QHBoxLayout;
    m_allBtn = new QPushButton(this);
    m_allBtn->setObjectName("allBtn");
    m_customBtn = new QPushButton(this);
    m_customBtn->setObjectName("customBtn");
    auto* pickGroup = new QButtonGroup(this);
    for (QPushButton* b : {m_allBtn, m_customBtn}) {
        b->setCheckable(true);
        b->setMinimumWidth(90);
        pickGroup->addButton(b);
        pick->addWidget(b);
    }
    pick->addStretch(1);
    layout->addLayout(pick);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    connect(m_yellowTab, &QPushButton::clicked, this, [this] { showRoster(YELLOW); });
    connect(m_blueTab, &QPushButton::clicked, this, [this] { showRoster(BLUE); });
    connect(m_allBtn, &QPushButton::clicked, this, [this] { onAllPressed(true); });
    connect(m_customBtn, &QPushButton::clicked, this, [this] { onAllPressed(false); });
    // Both tabs start hidden until rebuild decides which colours play.
    clear();
    retranslateUi();
}

void NumberChoiceWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void NumberChoiceWidget::retranslateUi()
{
    m_yellowTab->setText(tr("YELLOW"));
    m_blueTab->setText(tr("BLUE "));
    m_allBtn->setText(tr("ALL"));
    m_customBtn->setText(tr("CUSTOM"));
}

void NumberChoiceWidget::clear()
{
    for (MemberSubWidget*& roster : m_rosters) {
        delete roster;
        roster = nullptr;
    }
    m_yellowTab->hide();
    m_blueTab->hide();
}

void NumberChoiceWidget::rebuild(int teams, bool realField)
{
    clear();
    for (TeamColor colour : {YELLOW, BLUE}) {
        // A colour plays when teams is 3 or equals its index plus one, so teams 2 makes only the
        // colour at index 1 play.
        const bool plays = teams == 3 || teams == colour + 1;
        tabButton(colour)->setVisible(plays);
        // Every rebuild resets the flag, so each new roster opens with CUSTOM checked.
        m_all[colour] = false;
        if (!plays) continue;
        m_rosters[colour] = new MemberSubWidget(colour, realField, m_stack);
        m_stack->addWidget(m_rosters[colour]);
    }
    // Blue is tried when yellow has no roster; when neither plays, showRoster returns at once.
    showRoster(m_rosters[YELLOW] ? YELLOW : BLUE);
}

void NumberChoiceWidget::showRoster(TeamColor colour)
{
    if (!m_rosters[colour]) return;
    m_shown = colour;
    tabButton(colour)->setChecked(true);
    m_stack->setCurrentWidget(m_rosters[colour]);
    (m_all[colour] ? m_allBtn : m_customBtn)->setChecked(true);
}

void NumberChoiceWidget::onAllPressed(bool all)
{
    MemberSubWidget* roster = m_rosters[m_shown];
    if (!roster) return;
    m_all[m_shown] = all;
    // CUSTOM unticks every row of the shown roster, and the choice is remembered only for that
    // colour.
    if (all) roster->onCheckAll();
    else roster->onClearAll();
}
