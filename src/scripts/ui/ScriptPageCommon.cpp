/*
 * Helpers for the script pages that read the script catalogue and the configuration; only
 * defaultPackage keeps state, in a function-local static.
 */
#include "scripts/ui/ScriptPageCommon.h"

#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "scripts/ScriptCatalogue.h"

#include <QDir>

namespace ScriptPages {

const PackageCatalogue& defaultPackage(ScriptCatalogue* catalogue)
{
    // The fallback is refilled from the catalogue on each call without a Default package, so a
    // reference returned earlier shows the newest contents.
    static PackageCatalogue own;
    if (catalogue->hasPackage("Default")) return catalogue->packageCatalogue("Default");
    own.titles = catalogue->playTitles();
    own.names = catalogue->playNames();
    own.plays = catalogue->playScripts();
    return own;
}

QString startupDirectory()
{
    const QString dir = Config::instance()->startupDirectory();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QJsonObject roleFixNum(int colour)
{
    QJsonObject roles;
    if (TeamConfig* team = Config::instance()->teamConfig(colour)) {
        // When two players share a role code, the last one read sets the number.
        for (const auto& entry : team->players()) roles[entry.second.roleCode] = entry.second.number;
    }
    return roles;
}

QString flatDescription(const QString& text)
{
    QString flat = text;
    flat.remove('\r');
    flat.replace('\n', ' '); // keep the words of two lines apart
    return flat;
}

} // namespace ScriptPages
