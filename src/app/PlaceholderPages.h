#pragma once

#include "app/PageInterfaces.h"

#include <QWidget>

// Stand-in for a page that is not built yet: a titled panel saying so.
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
