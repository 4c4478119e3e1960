#pragma once

#include "app/PageInterfaces.h"

#include <QWidget>

class QStackedWidget;
class ScriptCatalogue;
class ScriptPackageSubWidget;
class SimpleScriptSubWidget;

// The script management page of the main window: the formal-script list
// (index 0) and the package editor (index 1) in one stack.
class ScriptManagePage : public QWidget, public ScriptPageInterface
{
    Q_OBJECT
public:
    // catalogue: the store's catalogue (ScriptCatalogue::current() when null).
    explicit ScriptManagePage(QWidget* parent = nullptr, ScriptCatalogue* catalogue = nullptr);

    QWidget* widget() override { return this; }
    void refreshLists() override;

    QStackedWidget* stack() const { return m_stack; }
    SimpleScriptSubWidget* scriptList() const { return m_list; }
    ScriptPackageSubWidget* packageEditor() const { return m_editor; }

public slots:
    void switchSubPage(int index);

private:
    ScriptCatalogue* m_catalogue;
    QStackedWidget* m_stack = nullptr;
    SimpleScriptSubWidget* m_list = nullptr;
    ScriptPackageSubWidget* m_editor = nullptr;
};
