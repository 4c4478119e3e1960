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
    if (!copyFileToDir(source, target)) {
        if (!askOverwrite()) return TransferResult::Declined;
        if (!copyFileToDirReplacing(source, target)) return TransferResult::Failed;
    }
    const ScriptHeader header = readScriptHeader(QDir(target).filePath(QFileInfo(source).fileName()));
    if (ScriptCatalogue* catalogue = ScriptCatalogue::current()) {
        PackageCatalogue& pc = catalogue->packageCatalogue(QStringLiteral("Default"));
        pc.removeBash(play, bash);
        pc.addBash(play, bash, header);
    }
    return TransferResult::Done;
}
