// pwctl settings, run as an operator or a script would.
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the built pwctl in the test's current folder and waits up to 30 seconds; a run that hangs
// is killed, so it shows up as failed expectations instead of a test that never ends.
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
    // A null settings array means no file is written, while an empty array would write an empty
    // file. err is a fragment that stderr must contain, and an empty fragment matches any stderr.
    struct Case {
        const char* name;
        QByteArray settings; // null: no file
        int code;
        const char* out;
        const char* err;
    };
    // The exit codes seen here are 0 when every value is used, 1 when the file is read but values
    // are ignored or duplicated, and 3 when the file cannot be used at all. The two ignored lines
    // are expected in a fixed order that is not their order in the file.
    const Case cases[] = {
        {"good", R"({"competition": {"half_time": 900}})", 0, "ok pitchwright_conf.json\n", ""},
        {"wrong types", R"({"competition": {"half_time": [10]}, "vision_communication": {"udp_port": "abc"}})", 1,
         "ignored vision_communication.udp_port: \"abc\" is not a number; 54321 is used.\n"
         "ignored competition.half_time: [10] is not a number; 600 is used.\n",
         ""},
        {"syntax", "{\n\"competition\" 900}", 3, "", "is not valid JSON: missing name separator at line 2, column 15."},
        {"missing", QByteArray(), 3, "", "cannot read configuration file"},
        {"key twice", "{\"competition\": {\"half_time\": 900,\n\"half_time\": 600}}", 1,
         "duplicate competition.half_time (lines 1 and 2): the last value is used; the console saves nothing into "
         "this file until the key appears once\n",
         ""},
    };
    // pwctl gets no --config here, so it reads pitchwright_conf.json from the current folder,
    // which is the fresh ScopedWorkDir of each case.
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

// One line with the operator's file, the reason and where, whether --config
// names the file relative to the current folder or absolutely.
TEST(PwctlSettings, UnusableFileIsOneLineNamingFileLineAndColumn)
{
    // reason is the part of the single error line that follows the absolute file path.
    struct Case {
        const char* name;
        QByteArray settings;
        const char* reason;
    };
    const Case cases[] = {
        {"syntax", "{\n\"competition\" 900}", "is not valid JSON: missing name separator at line 2, column 15."},
        {"not an object", "[1, 2]",
         "holds no settings: it must be a JSON object with sections such as \"competition\"."},
        {"empty", "", "is empty."},
    };
    for (const Case& c : cases) {
        // Neither file sits where the default lookup would find it: one has another name, and the
        // other has the default name but lies in a subfolder.
        for (const char* name : {"conf/my.json", "conf/pitchwright_conf.json"}) {
            ScopedWorkDir dir;
            dir.write(name, c.settings);
            const QString relative = QString::fromLatin1(name);
            const QString absolute = QDir(QDir::currentPath()).absoluteFilePath(relative);
            // The relative and the absolute spelling must give the same line, which always names
            // the file by its absolute path.
            for (const QString& given : {relative, absolute}) {
                SCOPED_TRACE(std::string(c.name) + " " + given.toStdString());
                const Result r = pwctl({"settings", "check", "--config", given});
                EXPECT_EQ(r.code, 3);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, "pwctl: The settings file " + absolute + " " + c.reason + "\n");
            }
        }
    }
}

// With no interface.language key the shown language is zh. An unknown language or an unknown
// subcommand exits with code 2 and changes nothing.
TEST(PwctlSettings, LanguageIsShownAndStoredForTheNextStart)
{
    ScopedWorkDir dir;
    dir.write("pitchwright_conf.json", R"({"competition": {"half_time": 900}})");
    EXPECT_EQ(pwctl({"settings", "language"}).out, "zh\n");
    EXPECT_EQ(pwctl({"settings", "language", "fr"}).code, 2);
    const Result set = pwctl({"settings", "language", "en"});
    EXPECT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(pwctl({"settings", "language"}).out, "en\n");
    // Storing the language must keep the settings the file already held.
    EXPECT_TRUE(dir.read("pitchwright_conf.json").contains("\"half_time\": 900"));
    EXPECT_EQ(pwctl({"settings", "frobnicate"}).code, 2);
}
