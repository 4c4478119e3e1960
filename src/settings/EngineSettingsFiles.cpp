/*
 * Finds the engine's two team settings files under folder/Team and writes a camera count into each
 * one. paths always returns two entries, blue first, then yellow. An entry points to a file that
 * already exists when one matches in any letter case; otherwise it is the expected name, even if
 * no such file exists. setCameraCount skips any file that cannot be opened or parsed. It changes
 * only VisionConfig/camera_number and rewrites each parsed file.
 */
#include "settings/EngineSettingsFiles.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace EngineSettingsFiles {

QStringList paths(const QString& folder)
{
    // The engine writes its settings files with a lower-case colour word; the
    // file system may be case-sensitive, so an existing file of either
    // spelling is used.
    const QDir team(folder + QStringLiteral("/Team"));
    QStringList result;
    // The exact name is tried first; only when it is missing is the folder listed, and the first
    // case-insensitive match wins.
    for (const char* name : {"Tacticor_Blue.xml", "Tacticor_Yellow.xml"}) {
        QString path = team.filePath(QLatin1String(name));
        if (!QFileInfo::exists(path)) {
            const QStringList entries = team.entryList(QDir::Files);
            for (const QString& e : entries) {
                if (e.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    path = team.filePath(e);
                    break;
                }
            }
        }
        result << path;
    }
    return result;
}

void setCameraCount(const QStringList& files, int count)
{
    for (const QString& path : files) {
        QFile file(path);
        // An unreadable or missing file is skipped without a message.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        file.close();

        QDomDocument doc;
        QString message;
        int line = 0;
        int column = 0;
        // A parse failure is reported only through qDebug, and the file is left untouched.
        if (!doc.setContent(bytes, &message, &line, &column)) {
            qDebug() << message << "****" << line;
            continue;
        }
        const QDomElement vision = doc.documentElement().firstChildElement(QStringLiteral("VisionConfig"));
        const QDomElement camera = vision.firstChildElement(QStringLiteral("camera_number"));
        // The first child of camera_number, its text, is replaced. If camera_number has no child,
        // the node is null and the call does nothing, but the file is still rewritten below.
        if (!camera.isNull()) camera.firstChild().setNodeValue(QString::number(count));

        QString error;
        if (!writeXmlAtomically(path, doc, &error)) {
            PW_LOG(LOG_ERROR, "ERROR Config::updateEngineCameraNumber():", "Write engine settings(%s) error: %s.",
                   path.toUtf8().constData(), error.toUtf8().constData());
        }
    }
}

} // namespace EngineSettingsFiles
