/*
 * Checks a trimmed Bluetooth name and password against the limits declared with the class and
 * returns the first broken rule as a translated message, or an empty string when none is broken;
 * ruleText states the same limits for display.
 */
#include "radio/BluetoothCredentials.h"

namespace {

// Compares against plain ASCII ranges, so a letter such as 'é' is not a letter here.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isNameCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
           c == QLatin1Char('-');
}

} // namespace

QString BluetoothCredentials::nameProblem(const QString& name)
{
    if (name.isEmpty()) return tr("Enter a Bluetooth name.");
    // Characters are checked before the first letter and the length, so "1a!" reports the '!'
    // rather than the leading digit.
    for (QChar c : name)
        if (!isNameCharacter(c)) return tr("The name may hold only letters, digits, _ and - (not \"%1\").").arg(c);
    if (!isAsciiLetter(name.at(0))) return tr("The name must start with a letter.");
    // Example: "ab" passes every earlier test and is reported as 2 characters, at least 4 needed.
    if (name.size() < kMinNameLength)
        return tr("The name is too short: %1 characters, at least %2 are needed.").arg(name.size()).arg(kMinNameLength);
    if (name.size() > kMaxNameLength)
        return tr("The name is too long: %1 characters, at most %2 are allowed.").arg(name.size()).arg(kMaxNameLength);
    return QString();
}

QString BluetoothCredentials::passwordProblem(const QString& password)
{
    if (password.isEmpty()) return tr("Enter a Bluetooth password.");
    // The password has no character rule, only its length: 5 or 13 characters both give this
    // message.
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        return tr("The password has %1 characters; it needs %2 to %3.")
            .arg(password.size())
            .arg(kMinPasswordLength)
            .arg(kMaxPasswordLength);
    return QString();
}

QString BluetoothCredentials::ruleText()
{
    return tr("Name: %1 to %2 characters, a letter first, then letters, digits, _ or -. Password: %3 to %4 "
              "characters.")
        .arg(kMinNameLength)
        .arg(kMaxNameLength)
        .arg(kMinPasswordLength)
        .arg(kMaxPasswordLength);
}
