/*
 * Copies a proven training script into the play's script directory and registers it again in the
 * Default package catalogue. ScriptTransfer wraps that copy so that one training run's script goes
 * at most once: it remembers success and drops the source path.
 */
#include "match/RefereeTransfer.h"

#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptStore.h"

#include <QDir>
#include <QFileInfo>

TransferResult transferToFormalScript(const QString& play, const QString& bash, const QString& source,
                                      const std::function<bool()>& askOverwrite)
{
    if (source.isEmpty()) return TransferResult::Failed;
    const QString target = scriptDir(QString(), play);
    // Any failure of the plain copy leads to the overwrite question. Only a yes tries the
    // replacing copy.
    if (!copyFileToDir(source, target)) {
        if (!askOverwrite()) return TransferResult::Declined;
        if (!copyFileToDirReplacing(source, target)) return TransferResult::Failed;
    }
    const ScriptHeader header = readScriptHeader(QDir(target).filePath(QFileInfo(source).fileName()));
    // With no current catalogue the file is still copied and the result is Done.
    if (ScriptCatalogue* catalogue = ScriptCatalogue::current()) {
        PackageCatalogue& pc = catalogue->packageCatalogue(QStringLiteral("Default"));
        // Removing before adding keeps a single entry for the bash and refreshes its header after
        // an overwrite.
        pc.removeBash(play, bash);
        pc.addBash(play, bash, header);
    }
    return TransferResult::Done;
}

void ScriptTransfer::reset(const QString& play, const QString& bash, const QString& source)
{
    m_play = play;
    m_bash = bash;
    m_source = source;
    m_done = false;
}

ScriptTransfer::Outcome ScriptTransfer::run(const std::function<bool()>& askOverwrite)
{
    if (m_done) return AlreadyDone;
    switch (transferToFormalScript(m_play, m_bash, m_source, askOverwrite)) {
    case TransferResult::Declined: return Declined;
    case TransferResult::Failed: return Failed;
    case TransferResult::Done: break;
    }
    m_done = true;
    // After success a reset with a new source is needed before anything else can be transferred.
    m_source.clear();
    return Done;
}
