#pragma once

#include <QWidget>

// What the main window needs from the script management page.
class ScriptPageInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QWidget* widget() { return this; }
    // Rebuilds the page's lists from the script store.
    virtual void refreshLists() = 0;
    // Called before another page is shown: false keeps the operator on this
    // page (it has unsaved edits the operator wants to keep).
    virtual bool confirmLeave() { return true; }
};
