#pragma once

#include "settings/FieldType.h"
#include "base/IgnoredSetting.h"

#include <QObject>
#include <QVector>

// The field types and the two-entry team side table.
class FieldGeometry : public QObject
{
    Q_OBJECT
public:
    // Loads the field types from the configuration file in the current folder.
    // reportLoadFailure false: a file that cannot be read is not reported
    // again (the store has said so already).
    explicit FieldGeometry(int initialFieldType = 0, QObject* parent = nullptr, bool reportLoadFailure = true);

    // Values of the "fields" list that could not be used.
    const IgnoredSettings& ignoredSettings() const { return m_ignored; }

    const FieldType& fieldType(int index) const;
    FieldType& fieldTypeRef(int index);
    int fieldTypeCount() const { return m_fields.size(); }
    int setTeamSide(int team, int side);
    int teamSide(int team) const;

    // The field type in use: the monitor draws it, the simulator link sizes
    // the simulator's field by it.
    int currentFieldType() const { return m_current; }
    void setCurrentFieldType(int index);

    static const char* fallbackLabel();

signals:
    void currentFieldTypeChanged(int index);

private:
    bool loadZooTypes();
    void reportFailure(const QString& title, const QString& text);

    QVector<FieldType> m_fields;
    IgnoredSettings m_ignored;
    int m_sides[2] = {-1, -1};
    int m_current = 0;
};
