/*
 * Builds the exit question's text and button labels, translated at call time under the
 * ExitQuestion context, and maps a dialog result back to an answer.
 */
#include "match/ExitQuestion.h"

#include <QCoreApplication>

QString ExitQuestion::text()
{
    return QCoreApplication::translate("ExitQuestion",
                                       "A match is in progress. End it now (its journal becomes the match report), "
                                       "or keep it to resume when the console starts next? Either way the strategy "
                                       "engines and the simulator are stopped.");
}

QString ExitQuestion::label(Answer answer)
{
    switch (answer) {
    case EndMatch: return QCoreApplication::translate("ExitQuestion", "End the match");
    case KeepMatch: return QCoreApplication::translate("ExitQuestion", "Keep to resume");
    case Cancel: return QCoreApplication::translate("ExitQuestion", "Cancel");
    }
    // Only for a value outside the enum.
    return QString();
}

ExitQuestion::Answer ExitQuestion::fromResult(int result)
{
    const QList<Answer> offered = answers();
    // For example, 2 gives offered[1], KeepMatch; 0, 4 or a negative code gives Cancel.
    return result >= 1 && result <= offered.size() ? offered.at(result - 1) : Cancel;
}
