/*
 * Builds the list of field types from the "fields" array of the configuration document, reading
 * each entry's label, playing-area size and start and penalty distances through a SettingsReader
 * that collects unusable values, then logs each of them. The constructor loads once and reports
 * failures through Config. Lookups clamp the index, which works only because the list always holds
 * at least the fallback entry. The current field type and a two-entry team side table are kept
 * alongside.
 */
#include "settings/FieldGeometry.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/SettingsReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const char* FieldGeometry::fallbackLabel() { return "Invalid Zoo Type, Restart the Application please!"; }

FieldGeometry::FieldGeometry(int initialFieldType, QObject* parent, bool reportLoadFailure) : QObject(parent)
{
    // False here means only that the configuration document could not be read; a readable document
    // is then checked against the number of types it produced.
    if (!loadZooTypes()) {
        if (reportLoadFailure)
            reportFailure(tr("Init Fields Error"),
                          tr("Init the fields failed, please fix the config file and restart the application!"));
    } else if (initialFieldType < 0 || initialFieldType >= m_fields.size()) {
        reportFailure(tr("Init Fields Error"),
                      tr("Init the fields failed, unavaliable zoo type has been choosed! Please reset the zoo type"));
    }
    // The requested index is stored even when it was reported as out of range; fieldType and
    // fieldTypeRef clamp it when it is read.
    m_current = initialFieldType;
}

void FieldGeometry::setCurrentFieldType(int index)
{
    // An unchanged index returns early, so listeners get one signal per actual change.
    if (index == m_current) return;
    m_current = index;
    emit currentFieldTypeChanged(index);
}

void FieldGeometry::reportFailure(const QString& title, const QString& text) { Config::reportCritical(title, text); }

const FieldType& FieldGeometry::fieldType(int index) const
{
    // With three types, -1 reads entry 0 and 7 reads entry 2; an empty list would make the bound
    // negative, which loadZooTypes rules out.
    return m_fields.at(qBound(0, index, m_fields.size() - 1));
}

FieldType& FieldGeometry::fieldTypeRef(int index) { return m_fields[qBound(0, index, m_fields.size() - 1)]; }

int FieldGeometry::setTeamSide(int team, int side)
{
    // Only colours 0 and 1 are stored; any other team is dropped but still returned.
    if (team == 0 || team == 1) m_sides[team] = side;
    return team;
}

// -1 is the answer both for an unknown team and for a side never set, since m_sides starts at -1.
int FieldGeometry::teamSide(int team) const { return (team == 0 || team == 1) ? m_sides[team] : -1; }

bool FieldGeometry::loadZooTypes()
{
    m_fields.clear();
    m_ignored.clear();
    QJsonDocument doc;
    const bool ok = Config::readConfigDocument("ERROR FieldGeometry::loadZooTypes():", &doc);
    if (ok && doc.isObject()) {
        SettingsReader r(QString::fromLatin1(Config::fileName()), &m_ignored);
        const QJsonValue fields = doc.object().value(QLatin1String("fields"));
        // A missing or null "fields" passes silently; an object or number is noted, and toArray
        // then yields an empty list.
        if (!fields.isArray() && !fields.isUndefined() && !fields.isNull())
            r.note(QStringLiteral("fields"), fields, IgnoredSetting::NotAList, QString(), QString());
        const QJsonArray list = fields.toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QJsonValue element = list.at(i);
            const QString path = QStringLiteral("fields[%1]").arg(i);
            if (!element.isObject()) {
                r.note(path, element, IgnoredSetting::NotAnEntry, QString(), QString());
                continue;
            }
            const SettingsReader::Section o{path, element.toObject()};
            if (o.values.isEmpty()) continue; // an empty entry is a placeholder
            FieldType ft;
            ft.label = r.text(o, "label", QString());
            // These defaults are 0, so a missing valid_length gives 0 rather than FieldType's 440.
            ft.validLength = r.real(o, "valid_length", 0);
            ft.validWidth = r.real(o, "valid_width", 0);
            ft.defaultStartDistance = r.real(o, "default_start_distance", 0);
            ft.defaultPenaltyDistance = r.real(o, "default_penalty_distance", 0);
            m_fields.append(ft);
        }
        for (const IgnoredSetting& i : m_ignored)
            PW_LOG_HERE(LOG_WARN, "Ignored %s\n", i.describe().toUtf8().constData());
    }
    // The list is never empty: readers index it without checking.
    if (m_fields.isEmpty()) {
        // The fallback keeps FieldType's default sizes; only its label marks it.
        FieldType fallback;
        fallback.label = QString::fromLatin1(fallbackLabel());
        m_fields.append(fallback);
    }
    // A readable file with no usable entries still returns true, holding only the fallback.
    return ok;
}
