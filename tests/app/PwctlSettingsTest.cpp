// pwctl settings, run as an operator or a script would.
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result pwctl(const QStringList& args)
{
    QProcess p;
    p.start(builtProgram("pwctl"), args);
    if (!p.waitForFinished(30000)) p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(PwctlSettings, CheckListsWhatTheConsoleWouldIgnore)
{
    struct Case {
        const char* name;
        QByteArray settings; // null: no file
        int code;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"good", R"({"competition": {"half_time": 900}})", 0, "ok pitchwright_conf.json\n", ""},
        {"wrong types", R"({"competition": {"half_time": [10]}, "vision_communication": {"udp_port": "abc"}})", 1,
         "ignored vision_communication.udp_port: \"abc\" is not a number; 54321 is used.\n"
         "ignored competition.half_time: [10] is not a number; 600 is used.\n",
         ""},
        {"syntax", "{\n\"competition\" 900}", 3, "", "is not valid JSON: missing name separator at line 2, column 15."},
        {"missing", QByteArray(), 3, "", "cannot read configuration file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        if (!c.settings.isNull()) dir.write("pitchwright_conf.json", c.settings);
        const Result r = pwctl({"settings", "check"});
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

TEST(PwctlSettings, LanguageIsShownAndStoredForTheNextStart)
{
    ScopedWorkDir dir;
    dir.write("pitchwright_conf.json", R"({"competition": {"half_time": 900}})");
    EXPECT_EQ(pwctl({"settings", "language"}).out, "zh\n");
    EXPECT_EQ(pwctl({"settings", "language", "fr"}).code, 2);
    const Result set = pwctl({"settings", "language", "en"});
    EXPECT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(pwctl({"settings", "language"}).out, "en\n");
    EXPECT_TRUE(dir.read("pitchwright_conf.json").contains("\"half_time\": 900"));
    EXPECT_EQ(pwctl({"settings", "frobnicate"}).code, 2);
}
