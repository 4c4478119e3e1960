#pragma once

#include <QList>
#include <QString>

// What the operator is asked when leaving the console while a game is in
// progress, and what each answer does. Such a game has a journal that the
// next start would offer for resuming, so the console asks what leaving
// means: end the match here (as the referee page's end does: the journal
// becomes the match report), keep it to resume on the next start, or stay.
class ExitQuestion
{
public:
    enum Answer {
        EndMatch,  // the match ends, its journal becomes the report; then leave
        KeepMatch, // leave; the match waits in its journal for the next start
        Cancel     // stay, the match goes on
    };

    static QString text();
    // The answers offered, in the order of their buttons.
    static QList<Answer> answers() { return {EndMatch, KeepMatch, Cancel}; }
    static QString label(Answer answer);
    // A dialog's result code for an answer: its place in answers(), from 1,
    // so that 0 - a dialog closed without a button (Esc) - is Cancel.
    static int resultOf(Answer answer) { return answers().indexOf(answer) + 1; }
    // The answer a result code stands for; anything unknown is Cancel.
    static Answer fromResult(int result);

    // What an answer asks of the console. Leaving stops the strategy engines
    // and the simulator either way.
    static bool quits(Answer answer) { return answer != Cancel; }
    static bool endsMatch(Answer answer) { return answer == EndMatch; }
};
