/*
 * Reads the engine's three configuration sources: an XML settings file into EngineSettings, a
 * colour's JSON role file into Roster, and the console's JSON file into ConsoleSettings. The two
 * JSON readers share readJsonObject for opening and parsing, and number() for values that may be
 * written either as numbers or as strings. Only the XML reader uses elementText. A missing element
 * or key either keeps the value already in the struct or takes a fixed fallback, depending on the
 * field.
 */
#include "EngineSettings.h"

#include "base/TextEncoding.h"

#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace {

QString elementText(const QDomElement& group, const char* name, const QString& def)
{
    const QDomElement e = group.firstChildElement(name);
    // A missing element, or a group that is itself null, gives def; otherwise surrounding
    // whitespace is trimmed, so " b " still reads as "b".
    return e.isNull() ? def : e.text().trimmed();
}

bool readJsonObject(const QString& path, QJsonObject* out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QString("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(decodeText(f.readAll()).toUtf8(), &e);
    // A JSON array fails here just as a parse error does.
    if (!doc.isObject()) {
        *error = QString("%1 is not a JSON object (%2)").arg(path, e.errorString());
        return false;
    }
    *out = doc.object();
    return true;
}

// The console writes numbers as numbers or as strings.
int number(const QJsonValue& v, bool* ok) { return v.toVariant().toString().toInt(ok); }

} // namespace

bool readEngineSettings(const QString& path, EngineSettings* s, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QString("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QDomDocument doc;
    QString msg;
    int line = 0;
    if (!doc.setContent(f.readAll(), &msg, &line)) {
        *error = QString("%1 is not well-formed (line %2: %3)").arg(path).arg(line).arg(msg);
        return false;
    }
    // When the root lacks either group, that element is null and every field read from it takes
    // its fallback.
    const QDomElement vc = doc.documentElement().firstChildElement("VisionConfig");
    const QDomElement cc = doc.documentElement().firstChildElement("CCommControl");
    // Anything but exactly "b" becomes yellow, so "B" or "blue" gives "y"; a missing element keeps
    // the team already in *s.
    s->team = elementText(vc, "ourTeam", s->team) == "b" ? "b" : "y";
    // Same rule as team: only an exact "r" selects the right side, and a missing element keeps the
    // side already in *s.
    s->side = elementText(vc, "ourSide", s->side) == "r" ? "r" : "l";
    // Simulation stays on unless the text is exactly "0", including when the element is missing.
    s->simulation = elementText(vc, "isSimulation", "1") != "0";
    // Test mode needs exactly "1".
    s->test = elementText(vc, "isTest", "0") == "1";
    // toInt gives 0 for missing or non-numeric text.
    s->cameras = elementText(vc, "camera_number", "0").toInt();
    s->comNum = elementText(cc, "COM_NUM", "0").toInt();
    s->comFreq = elementText(cc, "COM_Freq", "0").toInt();
    return true;
}

int Roster::idFor(const QString& role) const
{
    const int n = numberByRole.value(role, 0);
    // Numbers are 1-based, so number 3 gives vision id 2; an unlisted role or a stored 0 gives -1.
    return n > 0 ? n - 1 : -1;
}

bool Roster::contains(int id) const
{
    // A linear scan over the numbers: id 2 is found when some role has number 3.
    for (int n : numberByRole)
        if (n == id + 1) return true;
    return false;
}

bool readRoster(const QString& path, Roster* roster, QString* error)
{
    QJsonObject o;
    if (!readJsonObject(path, &o, error)) return false;
    const QJsonValue v = o.value("gRoleFixNum");
    if (!v.isObject()) {
        *error = QString("%1 has no gRoleFixNum object").arg(path);
        return false;
    }
    // Cleared only after gRoleFixNum is found, so a failed read leaves the previous roster intact.
    roster->numberByRole.clear();
    QStringList skipped;
    const QJsonObject roles = v.toObject();
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        bool ok = false;
        const int n = number(it.value(), &ok);
        // Both 5 and "5" are accepted; 0, 17, 5.5 and "x" are skipped.
        if (ok && n >= 1 && n <= 16) roster->numberByRole.insert(it.key(), n);
        else skipped << QString("%1=%2").arg(it.key(), it.value().toVariant().toString());
    }
    // Still returns true when entries were skipped, so a caller must look at *error for the
    // warning; *error is left untouched when nothing was skipped.
    if (!skipped.isEmpty()) *error = QString("%1: not robot numbers (1-16): %2").arg(path, skipped.join(", "));
    return true;
}

bool readConsoleSettings(const QString& path, ConsoleSettings* s, QString* error)
{
    QJsonObject o;
    if (!readJsonObject(path, &o, error)) return false;
    // A missing group becomes an empty object, so each of its keys keeps its default.
    const QJsonObject wireless = o.value("wireless_communication").toObject();
    const QJsonObject vision = o.value("vision_communication").toObject();
    bool ok = false;
    const QString device = wireless.value("serial_device").toString();
    // The device is taken only when it keeps the "%1" placeholder.
    if (device.contains("%1")) s->serialDevice = device;
    const int version = number(wireless.value("version"), &ok);
    if (ok) s->radioVersion = version;
    const QString host = vision.value("raw_vision_host").toString();
    if (!host.isEmpty()) s->visionHost = host;
    const int port = number(vision.value("raw_vision_port"), &ok);
    // Ports outside 1..65535 keep the default.
    if (ok && port > 0 && port < 65536) s->visionPort = port;
    return true;
}
