/*
 * Stacks the formal-script list (index 0) and the package editor (index 1) inside one styled panel
 * and switches between them on their anotherPage signals. A ScriptTreeWatcher on the startup
 * directory reports changes made outside the console. The page then reloads the catalogue and both
 * subpages at once if visible, or marks itself stale and reloads on its next show.
 */
#include "scripts/ui/ScriptManagePage.h"

#include "scripts/ScriptCatalogue.h"
#include "scripts/ui/ScriptPackageSubWidget.h"
#include "scripts/ui/ScriptPageCommon.h"
#include "scripts/ScriptTreeWatcher.h"
#include "scripts/ui/SimpleScriptSubWidget.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

// A null catalogue falls back to ScriptCatalogue::current().
ScriptManagePage::ScriptManagePage(QWidget* parent, ScriptCatalogue* catalogue)
    : ScriptPageInterface(parent), m_catalogue(catalogue ? catalogue : ScriptCatalogue::current())
{
    setObjectName("ScriptManagePage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One translucent panel over the main window's background, as the other pages.
    auto* panel = new QFrame(this);
    panel->setObjectName("scriptPagePanel");
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet("#scriptPagePanel { background-color: rgba(27, 37, 47, 200); border: 1px solid #2a3a4a;"
                         " border-radius: 10px; }");
    auto* panelLayout = new QVBoxLayout(panel);
    m_stack = new QStackedWidget(panel);
    m_list = new SimpleScriptSubWidget(m_catalogue, m_stack);
    m_editor = new ScriptPackageSubWidget(m_catalogue, m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_editor);
    m_stack->setCurrentIndex(0);
    panelLayout->addWidget(m_stack);
    layout->addWidget(panel);
    connect(m_list, &SimpleScriptSubWidget::anotherPage, this, &ScriptManagePage::switchSubPage);
    connect(m_editor, &ScriptPackageSubWidget::anotherPage, this, &ScriptManagePage::switchSubPage);
    // Scripts and packages added, removed or edited outside the console show
    // up without a restart.
    m_watcher = new ScriptTreeWatcher(ScriptPages::startupDirectory(), this);
    connect(m_watcher, &ScriptTreeWatcher::changed, this, &ScriptManagePage::onTreeChanged);
}

void ScriptManagePage::refreshLists()
{
    // Cleared first, so a reload done while visible also satisfies a pending stale mark.
    m_stale = false;
    m_catalogue->loadPlayCatalogue();
    m_list->refresh();
    m_editor->refreshPackages();
}

// Leaving is allowed only when the package editor agrees to discard its changes.
bool ScriptManagePage::confirmLeave() { return m_editor->confirmDiscard(); }

void ScriptManagePage::onTreeChanged()
{
    if (isVisible()) refreshLists();
    else m_stale = true;
}

void ScriptManagePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up on tree changes that arrived while the page was hidden.
    if (m_stale) refreshLists();
}

void ScriptManagePage::switchSubPage(int index)
{
    // The editor's package list is reloaded every time it is shown.
    if (index == 1) m_editor->refreshPackages();
    m_stack->setCurrentIndex(index);
}
