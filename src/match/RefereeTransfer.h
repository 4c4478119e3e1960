#pragma once

#include <QString>
#include <functional>

enum class TransferResult { Done, Declined, Failed };

// Moves a training script that proved itself into the play's test tree and
// lists it among the formal scripts of the "Default" package. askOverwrite
// is asked when the target already holds a script of that name.
TransferResult transferToFormalScript(const QString& play, const QString& bash, const QString& source,
                                      const std::function<bool()>& askOverwrite);
