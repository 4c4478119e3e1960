/*
 * Loads the field types from the config document's "fields" array and keeps the current field type
 * and each team's side. The constructor loads first. It reports a critical failure when loading
 * fails or the initial type is out of range, and it still stores the requested type. Lookups clamp
 * their index, which works only because loading always leaves at least one entry.
 */
#include "app/SoccerZooConfig.h"

#include "app/Config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int SoccerZooConfig::s_currentFieldType = 0;

const char* SoccerZooConfig::fallbackLabel()
{
    return "Invalid Zoo Type, Restart the Application please!";
}

SoccerZooConfig::SoccerZooConfig(int initialFieldType, QObject* parent) : QObject(parent)
{
    if (!loadZooTypes()) {
        reportFailure(tr("Init Fields Error"),
                      tr("Init the fields failed, please fix the config file and restart the application!"));
    } else if (initialFieldType < 0 || initialFieldType >= m_fields.size()) {
        reportFailure(tr("Init Fields Error"),
                      tr("Init the fields failed, unavaliable zoo type has been choosed! Please reset the zoo type"));
    }
    // The type is stored even when invalid. For example, 5 with three loaded fields stays 5 here,
    // and fieldType(5) would then read index 2.
    s_currentFieldType = initialFieldType;
}

void SoccerZooConfig::reportFailure(const QString& title, const QString& text)
{
    Config::reportCritical(title, text);
}

const FieldType& SoccerZooConfig::fieldType(int index) const
{
    // With three fields, -1 reads index 0 and 7 reads index 2. The upper bound is at least 0
    // because the list is never empty.
    return m_fields.at(qBound(0, index, m_fields.size() - 1));
}

FieldType& SoccerZooConfig::fieldTypeRef(int index)
{
    return m_fields[qBound(0, index, m_fields.size() - 1)];
}

int SoccerZooConfig::setTeamSide(int team, int side)
{
    // Only teams 0 and 1 are stored. Any other team is ignored but still returned.
    if (team == 0 || team == 1) m_sides[team] = side;
    return team;
}

int SoccerZooConfig::teamSide(int team) const
{
    // -1 marks a team other than 0 or 1.
    return (team == 0 || team == 1) ? m_sides[team] : -1;
}

bool SoccerZooConfig::loadZooTypes()
{
    m_fields.clear();
    QJsonDocument doc;
    const bool ok = Config::readConfigDocument("ERROR SoccerZooConfig::loadZooTypes():", &doc);
    if (ok && doc.isObject()) {
        const QJsonArray list = doc.object().value(QLatin1String("fields")).toArray();
        for (const QJsonValue& element : list) {
            const QJsonObject o = element.toObject();
            // Entries that are not objects, or are empty objects, are skipped. Each field read
            // passes an empty label or 0 as its default.
            if (!element.isObject() || o.isEmpty()) continue;
            FieldType ft;
            ft.label = ConfigValue::toText(o.value(QLatin1String("label")), QString());
            ft.validLength = ConfigValue::toFloat(o.value(QLatin1String("valid_length")), 0);
            ft.validWidth = ConfigValue::toFloat(o.value(QLatin1String("valid_width")), 0);
            ft.defaultStartDistance = ConfigValue::toFloat(o.value(QLatin1String("default_start_distance")), 0);
            ft.defaultPenaltyDistance = ConfigValue::toFloat(o.value(QLatin1String("default_penalty_distance")), 0);
            m_fields.append(ft);
        }
    }
    // The list is never empty: readers index it without checking.
    if (m_fields.isEmpty()) {
        FieldType fallback;
        fallback.label = QString::fromLatin1(fallbackLabel());
        m_fields.append(fallback);
    }
    // This returns whether the document was read, not whether fields were found. A readable
    // document with no usable entries returns true and holds only the fallback entry.
    return ok;
}
