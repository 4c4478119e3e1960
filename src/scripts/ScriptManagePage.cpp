/*
 * Shows the formal-script list and the package editor in one stacked widget, both using the same
 * catalogue. Either sub-widget can ask to switch pages, and the package editor reloads its
 * packages whenever it is brought forward.
 */
#include "scripts/ScriptManagePage.h"

#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptPackageSubWidget.h"
#include "scripts/SimpleScriptSubWidget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

ScriptManagePage::ScriptManagePage(QWidget* parent, ScriptCatalogue* catalogue)
    : QWidget(parent), m_catalogue(catalogue ? catalogue : ScriptCatalogue::current())
{
    setObjectName("ScriptManagePage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_list = new SimpleScriptSubWidget(m_catalogue, m_stack);
    m_editor = new ScriptPackageSubWidget(m_catalogue, m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_editor);
    m_stack->setCurrentIndex(0);
    layout->addWidget(m_stack);
    // Both sub-widgets' page requests go to one slot.
    connect(m_list, &SimpleScriptSubWidget::anotherPage, this, &ScriptManagePage::switchSubPage);
    connect(m_editor, &ScriptPackageSubWidget::anotherPage, this, &ScriptManagePage::switchSubPage);
}

void ScriptManagePage::refreshLists()
{
    m_list->refresh();
    m_editor->refreshPackages();
}

void ScriptManagePage::switchSubPage(int index)
{
    // Reloads packages before the editor is shown, so it reflects the current catalogue.
    if (index == 1) m_editor->refreshPackages();
    m_stack->setCurrentIndex(index);
}
