#pragma once

#include <QCoreApplication>
#include <QString>

// The rule for the Bluetooth name and password a transmitter board accepts,
// kept in one place: the board dialog checks with it before anything is sent
// and shows its text next to the fields.
class BluetoothCredentials
{
    Q_DECLARE_TR_FUNCTIONS(BluetoothCredentials)
public:
    static constexpr int kMinNameLength = 4;
    static constexpr int kMaxNameLength = 12;
    static constexpr int kMinPasswordLength = 6;
    static constexpr int kMaxPasswordLength = 12;

    // What is wrong with a (trimmed) name or password; empty when it is fine.
    static QString nameProblem(const QString& name);
    static QString passwordProblem(const QString& password);
    // The whole rule in one sentence per field.
    static QString ruleText();
};
