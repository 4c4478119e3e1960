/*
 * Turns one ignored setting into a single log line. The reason picks a phrase, and `limit` fills
 * in the minimum, the maximum or the list of accepted words. The line then says which value was
 * used instead.
 */
#include "base/IgnoredSetting.h"

QString IgnoredSetting::describe() const
{
    QString why;
    switch (reason) {
    case NotANumber: why = QStringLiteral("not a number"); break;
    case NotAText: why = QStringLiteral("not a text"); break;
    case NotTrueOrFalse: why = QStringLiteral("not true or false"); break;
    case NotASection: why = QStringLiteral("not a section of settings"); break;
    case NotAList: why = QStringLiteral("not a list"); break;
    case NotAnEntry: why = QStringLiteral("not an entry with settings"); break;
    case BelowMinimum: why = QStringLiteral("below the minimum %1").arg(limit); break;
    case AboveMaximum: why = QStringLiteral("above the maximum %1").arg(limit); break;
    case UnknownWord: why = QStringLiteral("not one of %1").arg(limit); break;
    }
    // An empty `used` means the entry was dropped rather than replaced, so the line ends in
    // "skipped".
    const QString instead = used.isEmpty() ? QStringLiteral("skipped") : QStringLiteral("using %1").arg(used);
    return QStringLiteral("%1 = %2: %3; %4").arg(key, value, why, instead);
}
