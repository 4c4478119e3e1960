/*
 * Names the health states, picks the worse of two, and renders a HealthReport as JSON or text.
 * worseOf and worst rank states by their underlying integer values. toJson writes the per-sender
 * vision and referee rows with numbers rounded to one decimal, and lists warnings and failures as
 * "label: reason" strings; toText writes one line per item.
 */
#include "health/HealthReport.h"

#include <QJsonArray>
#include <cmath>

namespace {

// One decimal is all a reader needs, and it keeps the JSON short.
double rounded(double v) { return std::isfinite(v) ? std::round(v * 10) / 10 : 0; }

} // namespace

const char* healthStateName(HealthState state)
{
    switch (state) {
    case HealthState::Ok: return "ok";
    case HealthState::Warning: return "warning";
    case HealthState::Failed: return "failed";
    }
    // Reached only for a value outside the three named states, which is then reported as "ok".
    return "ok";
}

// On a tie the first argument is returned.
HealthState worseOf(HealthState a, HealthState b) { return int(a) >= int(b) ? a : b; }

HealthState HealthReport::worst() const
{
    HealthState w = HealthState::Ok;
    // An empty report comes out Ok.
    for (const HealthItem& i : items) w = worseOf(w, i.state);
    return w;
}

QStringList HealthReport::reasons(HealthState state) const
{
    QStringList out;
    for (const HealthItem& i : items)
        if (i.state == state) out << i.label + QStringLiteral(": ") + i.reason;
    return out;
}

QJsonObject HealthReport::toJson() const
{
    QJsonArray v;
    for (const VisionRow& r : vision) {
        QJsonObject o;
        o[QStringLiteral("sender")] = r.sender;
        // Missing values are written as JSON null rather than a -1 or 0 that could be read as a
        // real value.
        o[QStringLiteral("camera")] = r.camera >= 0 ? QJsonValue(r.camera) : QJsonValue();
        o[QStringLiteral("fps")] = rounded(r.fps);
        o[QStringLiteral("max_gap_ms")] = rounded(r.maxGapMs);
        o[QStringLiteral("delay_ms")] = r.hasDelay ? QJsonValue(rounded(r.delayMs)) : QJsonValue();
        o[QStringLiteral("drift_ms_per_min")] = r.hasDelay ? QJsonValue(rounded(r.driftMsPerMin)) : QJsonValue();
        o[QStringLiteral("undecodable")] = double(r.undecodable);
        o[QStringLiteral("state")] = QLatin1String(healthStateName(r.state));
        o[QStringLiteral("reason")] = r.reason;
        v.append(o);
    }
    QJsonArray referees;
    for (const RefereeRow& r : referee) {
        QJsonObject o;
        o[QStringLiteral("sender")] = r.sender;
        o[QStringLiteral("per_second")] = rounded(r.perSecond);
        o[QStringLiteral("last_command")] = r.lastCommand.isEmpty() ? QJsonValue() : QJsonValue(r.lastCommand);
        o[QStringLiteral("undecodable")] = double(r.undecodable);
        o[QStringLiteral("state")] = QLatin1String(healthStateName(r.state));
        o[QStringLiteral("reason")] = r.reason;
        referees.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("vision")] = v;
    root[QStringLiteral("referee")] = referees;
    // Only warnings and failures are listed by reason; Ok items appear in the JSON only through
    // their rows.
    root[QStringLiteral("warnings")] = QJsonArray::fromStringList(reasons(HealthState::Warning));
    root[QStringLiteral("failed")] = QJsonArray::fromStringList(reasons(HealthState::Failed));
    return root;
}

QString HealthReport::toText() const
{
    QString out;
    for (const HealthItem& i : items)
        out += QStringLiteral("%1  %2: %3\n")
                   .arg(QString::fromLatin1(healthStateName(i.state)).toUpper(), -7)
                   .arg(i.label, i.reason);
    return out;
}
