#pragma once

#include "match/ExitQuestion.h"

#include <QDialog>
#include <QList>

class QPushButton;

// Shows ExitQuestion: its text and one button per answer. exec() returns
// the index of the answer pressed (ExitQuestion::fromResult).
class ExitQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExitQuestionDialog(QWidget* parent = nullptr);

    // The button of an answer.
    QPushButton* button(ExitQuestion::Answer answer) const;

    // Asks and waits for the answer.
    static ExitQuestion::Answer ask(QWidget* parent);

private:
    QList<QPushButton*> m_buttons;
};
