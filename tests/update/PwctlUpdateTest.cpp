// pwctl update, run as a lab script would.
#include "TestSupport.h"
#include "UpdateServerProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the built pwctl program with "update" plus given arguments against a local
// UpdateServerProcess and a scratch directory holding version.json, then checks the exit code, the
// printed text and the files left behind. runPwctl merges stdout and stderr, waits up to 60 s,
// kills pwctl and returns -1 on timeout, and otherwise fills output when one is given and returns
// the exit code. The tests cover a check-only run that must change nothing, a download that
// records the new version, the exit code for each class of failure, and servers that break size or
// encoding limits.
int runPwctl(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(builtProgram("pwctl"), QStringList{"update"} + args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return -1;
    }
    if (output) *output = p.readAll();
    return p.exitCode();
}

} // namespace

TEST(PwctlUpdate, ChecksThenDownloadsAndRecords)
{
    UpdateServerProcess server;
    // addPackage returns the package bytes, compared below with the downloaded file.
    const QByteArray package = server.addPackage("2", "2.2.0", 20000);
    ASSERT_TRUE(server.start({"--general-version", "30500"}));
    ScopedWorkDir work;
    work.write("version.json", versionJson(server.rootUrl()));
    // A snapshot to prove that --check leaves version.json byte for byte unchanged.
    const QByteArray before = work.read("version.json");

    QByteArray out;
    ASSERT_EQ(runPwctl({"--check", "--dir", work.path()}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("installed: 3.4.0")) << out.constData();
    EXPECT_TRUE(out.contains("Tacticor-SSL 2.1.0: offered 2.2.0")) << out.constData();
    EXPECT_TRUE(out.contains("offered: 3.5.0")) << out.constData();
    EXPECT_EQ(work.read("version.json"), before);
    EXPECT_TRUE(QDir(work.filePath("download")).entryList(QDir::Files).isEmpty());

    // Without --check the same command downloads: the file must match the served bytes,
    // version.json must record new_ver, and no installer may run.
    ASSERT_EQ(runPwctl({"--dir", work.path()}, &out), 0) << out.constData();
    EXPECT_TRUE(out.contains("downloaded download/product_2_2.2.0.zip")) << out.constData();
    EXPECT_EQ(work.read("download/product_2_2.2.0.zip"), package);
    EXPECT_TRUE(work.read("version.json").contains("\"new_ver\": \"2.2.0\""));
    EXPECT_FALSE(QFileInfo::exists(work.filePath("installer-ran.txt")));
}

TEST(PwctlUpdate, ExitCodes)
{
    UpdateServerProcess good;
    good.addPackage("2", "2.1.0", 100); // nothing newer
    ASSERT_TRUE(good.start());
    UpdateServerProcess bad;
    bad.addPackage("2", "2.2.0", 1000);
    ASSERT_TRUE(bad.start({"--fault", "wrong-digest"}));

    // The expected codes group failures: 0 success, 1 server or network failure, 2 bad command
    // line or folder, 3 missing or unusable version.json.
    struct Case {
        const char* name;
        // A null QByteArray means no file is written at all, unlike an empty one.
        QByteArray versionFile; // null: none
        QStringList args;
        int code;
    };
    const Case cases[] = {
        {"up to date", versionJson(good.rootUrl()), {}, 0},
        {"wrong digest", versionJson(bad.rootUrl()), {}, 1},
        {"nobody listening", versionJson("http://127.0.0.1:9/x"), {}, 1},
        {"unknown option", versionJson(good.rootUrl()), {"--force"}, 2},
        {"--dir without folder", versionJson(good.rootUrl()), {"--dir"}, 2},
        {"no such folder", versionJson(good.rootUrl()), {"--dir", "/nonexistent/pitchwright"}, 2},
        {"no version.json", QByteArray(), {}, 3},
        {"malformed version.json", "{\"root_url\": ", {}, 3},
        {"no root_url", R"({"general_ver":"3.4.0"})", {}, 3},
    };
    for (const Case& c : cases) {
        ScopedWorkDir work;
        if (!c.versionFile.isNull()) work.write("version.json", c.versionFile);
        QStringList args = c.args;
        // --dir is appended only when the case has none, so the "--dir without folder" case keeps
        // its bare --dir.
        if (!args.contains("--dir")) args << "--dir" << work.path();
        QByteArray out;
        EXPECT_EQ(runPwctl(args, &out), c.code) << c.name << "\n" << out.constData();
    }
}

// A lab script learns from pwctl which limit stopped the server, and fails.
TEST(PwctlUpdate, HostileServerFailsNamingTheLimit)
{
    const struct {
        const char* name;
        QStringList serverArgs;
        const char* said;
    } cases[] = {
        {"endless version answer", {"--fault", "endless-query"}, "it is longer than 1 MiB"},
        {"gzip bomb answer", {"--fault", "gzip-query"}, "it came compressed"},
        {"compressed package", {"--fault", "gzip"}, "sent the package compressed"},
        {"Content-Length 32", {"--fault", "short-length"}, "The server announced 32 bytes (Content-Length)"},
    };
    // Each case gets a fresh server holding a 20000-byte package; pwctl must exit with 1, quote
    // the limit it hit, and leave the download folder without files.
    for (const auto& c : cases) {
        UpdateServerProcess server;
        server.addPackage("2", "2.2.0", 20000);
        ASSERT_TRUE(server.start(QStringList{"--general-version", "30500"} + c.serverArgs)) << c.name;
        ScopedWorkDir work;
        work.write("version.json", versionJson(server.rootUrl()));
        QByteArray out;
        EXPECT_EQ(runPwctl({"--dir", work.path()}, &out), 1) << c.name << "\n" << out.constData();
        EXPECT_TRUE(out.contains(c.said)) << c.name << "\n" << out.constData();
        EXPECT_TRUE(QDir(work.filePath("download")).entryList(QDir::Files).isEmpty()) << c.name;
    }
}
