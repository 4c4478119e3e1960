#pragma once

#include "app/PageInterfaces.h"

#include <QWidget>

// Stand-ins for pages that are not built yet: a titled panel saying so.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};

class PlaceholderSetupPage : public PlaceholderPage, public SetupPageInterface
{
    Q_OBJECT
public:
    PlaceholderSetupPage();
    QWidget* widget() override { return this; }
    int stepStackIndex() const override { return 0; }
    void enterScriptStep() override {}
    void showScriptStep() override {}

signals:
    void startCompetition(int type);
};

class PlaceholderScriptPage : public PlaceholderPage, public ScriptPageInterface
{
    Q_OBJECT
public:
    PlaceholderScriptPage();
    QWidget* widget() override { return this; }
    void refreshLists() override {}
};

class PlaceholderRefereePage : public PlaceholderPage, public RefereePageInterface
{
    Q_OBJECT
public:
    PlaceholderRefereePage();
    QWidget* widget() override { return this; }
    void setModeType(const QString&) override {}
    void enterMatch() override {}
    void removeUnusedRobots() override {}
    void stopCompetition() override {}
    void resetMatchDisplays() override {}

signals:
    void backToScriptPage();
};
