#pragma once

#include "scripts/ui/ScriptPageInterface.h"

#include <QWidget>

class QStackedWidget;
class ScriptCatalogue;
class ScriptPackageSubWidget;
class ScriptTreeWatcher;
class SimpleScriptSubWidget;

// The script management page of the main window: the formal-script list
// (index 0) and the package editor (index 1) in one stack.
class ScriptManagePage : public ScriptPageInterface
{
    Q_OBJECT
public:
    // catalogue: the store's catalogue (ScriptCatalogue::current() when null).
    explicit ScriptManagePage(QWidget* parent = nullptr, ScriptCatalogue* catalogue = nullptr);

    // Re-reads the script tree from disk and rebuilds both sub pages (ticks,
    // the highlighted row and unsaved package edits stay).
    void refreshLists() override;
    // Asks before unsaved package edits are dropped; false: stay on the page.
    bool confirmLeave() override;

    ScriptTreeWatcher* watcher() const { return m_watcher; }

    QStackedWidget* stack() const { return m_stack; }
    SimpleScriptSubWidget* scriptList() const { return m_list; }
    ScriptPackageSubWidget* packageEditor() const { return m_editor; }

public slots:
    void switchSubPage(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTreeChanged();

    ScriptCatalogue* m_catalogue;
    ScriptTreeWatcher* m_watcher = nullptr;
    bool m_stale = false; // the tree changed while the page was hidden
    QStackedWidget* m_stack = nullptr;
    SimpleScriptSubWidget* m_list = nullptr;
    ScriptPackageSubWidget* m_editor = nullptr;
};
