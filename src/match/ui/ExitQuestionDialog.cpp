/*
 * Builds a frameless dialog that shows the exit question's text above a row of answer buttons, one
 * per entry of ExitQuestion::answers(), in that order. Each button closes the dialog with the code
 * that ExitQuestion::resultOf gives for its answer. ask() runs the dialog modally and turns the
 * exec() code back into an answer with ExitQuestion::fromResult.
 */
#include "match/ui/ExitQuestionDialog.h"

#include "widgets/DialogPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExitQuestionDialog::ExitQuestionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExitQuestionDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    QVBoxLayout* box = addDialogPanel(this, QMargins(22, 16, 22, 16));
    box->setSpacing(14);
    auto* text = new QLabel(ExitQuestion::text(), this);
    text->setObjectName(QStringLiteral("msgLB"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMinimumSize(420, 70);
    box->addWidget(text);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const QList<ExitQuestion::Answer> answers = ExitQuestion::answers();
    // kNames is indexed by the answer's own value, so the answers must convert to 0, 1 and 2 in
    // this order, and a new answer needs a name here.
    static const char* const kNames[] = {"endMatchBtn", "keepMatchBtn", "cancelBtn"};
    for (ExitQuestion::Answer answer : answers) {
        auto* b = new QPushButton(ExitQuestion::label(answer), this);
        b->setObjectName(QLatin1String(kNames[answer]));
        b->setMinimumSize(120, 30);
        connect(b, &QPushButton::clicked, this, [this, answer] { done(ExitQuestion::resultOf(answer)); });
        row->addWidget(b);
        m_buttons << b;
    }
    row->addStretch(1);
    box->addLayout(row);
    // Enter must not end a match by accident: no button is the default. Esc
    // rejects with 0, which is Cancel.
    for (QPushButton* b : m_buttons) b->setAutoDefault(false);
}

QPushButton* ExitQuestionDialog::button(ExitQuestion::Answer answer) const
{
    // Finds the answer's position in answers(), which is the order the buttons were added in. An
    // answer not in the list gives indexOf -1, and value() then returns a null pointer.
    return m_buttons.value(ExitQuestion::answers().indexOf(answer));
}

ExitQuestion::Answer ExitQuestionDialog::ask(QWidget* parent)
{
    ExitQuestionDialog dialog(parent);
    return ExitQuestion::fromResult(dialog.exec());
}
