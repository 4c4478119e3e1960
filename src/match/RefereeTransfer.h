#pragma once

#include <QString>
#include <functional>

enum class TransferResult { Done, Declined, Failed };

// Moves a training script that proved itself into the play's test tree and
// lists it among the formal scripts of the "Default" package. askOverwrite
// is asked when the target already holds a script of that name.
TransferResult transferToFormalScript(const QString& play, const QString& bash, const QString& source,
                                      const std::function<bool()>& askOverwrite);

// The transfer of one training run's script, which goes at most once.
class ScriptTransfer
{
public:
    enum Outcome { Done, Declined, Failed, AlreadyDone };

    // A new training run: its script (play kind, bash name and the file
    // that proved itself), not transferred yet.
    void reset(const QString& play, const QString& bash, const QString& source);
    // Transfers the script unless that has been done; askOverwrite as for
    // transferToFormalScript. Declined and Failed leave it to be tried again.
    Outcome run(const std::function<bool()>& askOverwrite);
    bool done() const { return m_done; }

private:
    QString m_play, m_bash, m_source;
    bool m_done = false;
};
