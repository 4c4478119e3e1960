#pragma once

#include <QWidget>

// One step of the match set-up. The page calls enterPage just before the
// step becomes current, checkPage when the operator goes on, and resetPage
// when the operator goes back past the step or starts over.
class SubPageWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

public slots:
    // Validates the step and stores its result; on failure shows why and returns false.
    virtual bool checkPage() = 0;
    virtual void enterPage() = 0;
    virtual void resetPage() = 0;
};
