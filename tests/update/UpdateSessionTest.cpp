// The whole check-and-download run against the demo update server.
#include "update/UpdateSession.h"

#include "TestSupport.h"
#include "UpdateServerProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// 1500 ms limits keep the stall and no-answer cases short.
UpdateLimits quickLimits()
{
    UpdateLimits l;
    l.stallTimeoutMs = 1500;
    l.queryTimeoutMs = 1500;
    return l;
}

// A working folder with a version.json pointing at the server.
struct UpdateRun {
    // The session is built on the folder before version.json is written into it, since members are
    // built before the body runs; the file is read later, by prepare(). original keeps its bytes
    // for the unchanged checks.
    explicit UpdateRun(UpdateServerProcess& server, const UpdateLimits& limits = quickLimits(),
                       const QString& general = "3.4.0")
        : session(work.path(), limits)
    {
        work.write("version.json", versionJson(server.rootUrl(), general));
        original = work.read("version.json");
    }

    // Returns the checked result, -1 when prepare() is not Ready, or -2 if nothing arrives in 30
    // s. disconnect() drops every connection from the session, including the lambda holding the
    // local result by reference, so no later signal writes to it.
    int check()
    {
        int result = -2;
        QObject::connect(&session, &UpdateSession::checked, [&result](int r) { result = r; });
        if (session.prepare() != UpdateSession::Ready) return -1;
        session.check();
        waitUntil([&] { return result != -2; }, 30000);
        session.disconnect();
        return result;
    }

    // Same pattern for downloads: each started package's type and each finished package's failure
    // value are kept in order, and outcome stays -2 if the run does not finish in 60 s.
    int downloadAll()
    {
        int outcome = -2;
        QObject::connect(&session, &UpdateSession::packageStarted,
                         [this](int, int, const QString& type, const QString&) { startedTypes << type; });
        QObject::connect(&session, &UpdateSession::packageFinished, [this](int f) { failures << f; });
        QObject::connect(&session, &UpdateSession::downloadsFinished, [&outcome](int o) { outcome = o; });
        session.downloadAll();
        waitUntil([&] { return outcome != -2; }, 60000);
        session.disconnect();
        return outcome;
    }

    QJsonArray software()
    {
        return QJsonDocument::fromJson(work.read("version.json")).object().value("software").toArray();
    }
    QByteArray download(const QString& name) { return work.read("download/" + name); }
    bool has(const QString& name) { return QFileInfo::exists(work.filePath("download/" + name)); }

    // Every file below the working folder, relative to it.
    QStringList files()
    {
        // Hidden files are included and the list sorted, so two snapshots compare equal only when
        // no file was added or removed.
        QStringList list;
        QDirIterator it(work.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) list << QDir(work.path()).relativeFilePath(it.next());
        list.sort();
        return list;
    }

    // work is built before session and outlives it, so the path handed to the session exists for
    // the session's whole life.
    ScopedWorkDir work;
    UpdateSession session;
    QByteArray original;
    QStringList startedTypes;
    QList<int> failures; // one per package, in order
};

} // namespace

TEST(UpdateSession, NothingNewerIsNoUpdate)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.1.0", 500); // what is installed already
    ASSERT_TRUE(server.start());
    UpdateRun run(server);
    EXPECT_EQ(run.check(), UpdateSession::NoUpdate);
    EXPECT_EQ(run.work.read("version.json"), run.original);
}

// The general version matches the installed 3.4.0, so the newer 2.2.0 is not offered and the
// server sees only the query.
TEST(UpdateSession, SameGeneralVersionIsNoUpdateEvenWithNewerComponents)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.2.0", 500);
    ASSERT_TRUE(server.start({"--general-version", "3.4.0"}));
    UpdateRun run(server);
    EXPECT_EQ(run.check(), UpdateSession::NoUpdate);
    EXPECT_EQ(server.requests().size(), 1);
}

// After a complete download the .part file is gone, the .info file records the version and a
// length 32 more than the package, new_ver becomes 2.2.0 for type 2 and 0 for the others, and
// installer_note survives the write-back.
TEST(UpdateSession, OneComponentIsDownloadedAndRecorded)
{
    UpdateServerProcess server;
    const QByteArray package = server.addPackage("2", "2.2.0", 200000);
    ASSERT_TRUE(server.start({"--general-version", "30500"}));
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    EXPECT_EQ(run.session.answer().generalVersionText, "3.5.0");
    EXPECT_EQ(run.downloadAll(), UpdateSession::Complete);

    EXPECT_EQ(run.download("product_2_2.2.0.zip"), package);
    EXPECT_FALSE(run.has("product_2_2.2.0.zip.part"));
    const QJsonObject info = QJsonDocument::fromJson(run.download("product_2_2.2.0.info")).object();
    EXPECT_EQ(info.value("version").toString(), "2.2.0");
    EXPECT_EQ(info.value("length").toInt(), package.size() + 32);

    const QJsonArray s = run.software();
    EXPECT_EQ(s[0].toObject().value("new_ver").toString(), "0");
    EXPECT_EQ(s[1].toObject().value("new_ver").toString(), "2.2.0");
    EXPECT_EQ(s[2].toObject().value("new_ver").toString(), "0");
    EXPECT_EQ(QJsonDocument::fromJson(run.work.read("version.json")).object().value("installer_note").toString(),
              "kept");
}

// With this fault the answer leaves out type 3, so its record gets no new_ver; the other two are
// fetched in the answer's order, type 1 then type 2, after the one query.
TEST(UpdateSession, TwoComponentsInServerOrderAndUncoveredOnesUntouched)
{
    UpdateServerProcess server;
    const QByteArray engine = server.addPackage("2", "2.2.0", 3000);
    const QByteArray console = server.addPackage("1", "3.5.0", 5000);
    server.addPackage("3", "1.7.0", 100); // left out of the answer
    ASSERT_TRUE(server.start({"--fault", "short-answer"}));
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    EXPECT_EQ(run.downloadAll(), UpdateSession::Complete);

    EXPECT_EQ(run.startedTypes, QStringList({"1", "2"}));
    const QStringList requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[1].contains("download=3.5.0&type=1")) << requests[1].toStdString();
    EXPECT_TRUE(requests[2].contains("download=2.2.0&type=2")) << requests[2].toStdString();
    EXPECT_EQ(run.download("product_1_3.5.0.zip"), console);
    EXPECT_EQ(run.download("product_2_2.2.0.zip"), engine);

    const QJsonArray s = run.software();
    EXPECT_EQ(s[0].toObject().value("new_ver").toString(), "3.5.0");
    EXPECT_EQ(s[1].toObject().value("new_ver").toString(), "2.2.0");
    EXPECT_FALSE(s[2].toObject().contains("new_ver"));
}

// A digest in upper-case hex still matches.
TEST(UpdateSession, UpperCaseDigestIsAccepted)
{
    UpdateServerProcess server;
    const QByteArray package = server.addPackage("3", "1.7.0", 4000);
    ASSERT_TRUE(server.start({"--fault", "upper-digest"}));
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    EXPECT_EQ(run.downloadAll(), UpdateSession::Complete);
    EXPECT_EQ(run.download("product_3_1.7.0.zip"), package);
}

// Each failing download: what the run reports, and that no ".zip" appears
// and "version.json" stays as it was.
TEST(UpdateSession, FailedDownloadsLeaveNoPackageAndNoRecord)
{
    // partKept says whether the .part file stays behind after the failure.
    struct Case {
        const char* name;
        QStringList serverArgs;
        qint64 maxBytes;
        PackageDownload::Failure failure;
        int outcome;
        bool partKept;
    };
    // A 1 GiB limit is never reached by the 300000-byte package; only the size-limit case sets
    // 100000, below it.
    const qint64 big = 1024LL * 1024 * 1024;
    const Case cases[] = {
        {"wrong digest",
         {"--fault", "wrong-digest"},
         big,
         PackageDownload::DigestMismatch,
         UpdateSession::Stopped,
         true},
        {"truncated body",
         {"--fault", "truncate"},
         big,
         PackageDownload::Incomplete,
         UpdateSession::SomeIncomplete,
         true},
        {"over the size limit", {}, 100000, PackageDownload::TooLarge, UpdateSession::Stopped, false},
        {"server stops answering", {"--fault", "stall"}, big, PackageDownload::Stalled, UpdateSession::Stopped, true},
        {"no Content-Length", {"--fault", "no-length"}, big, PackageDownload::NoLength, UpdateSession::Stopped, false},
        {"HTTP error", {"--fault", "http-error"}, big, PackageDownload::NetworkError, UpdateSession::Stopped, false},
    };
    for (const Case& c : cases) {
        UpdateServerProcess server;
        server.addPackage("2", "2.2.0", 300000);
        ASSERT_TRUE(server.start(c.serverArgs)) << c.name;
        UpdateLimits limits = quickLimits();
        limits.maxPackageBytes = c.maxBytes;
        UpdateRun run(server, limits);
        ASSERT_EQ(run.check(), UpdateSession::Offered) << c.name;
        // A truncated body gives SomeIncomplete; every other failure here stops the run.
        EXPECT_EQ(run.downloadAll(), c.outcome) << c.name;
        EXPECT_EQ(run.failures, QList<int>{int(c.failure)}) << c.name;
        EXPECT_FALSE(run.has("product_2_2.2.0.zip")) << c.name;
        EXPECT_EQ(run.has("product_2_2.2.0.zip.part"), c.partKept) << c.name;
        // QFileInfo gives size 0 for a missing file, so this holds in the cases without a part
        // file too.
        EXPECT_LE(QFileInfo(run.work.filePath("download/product_2_2.2.0.zip.part")).size(), c.maxBytes) << c.name;
        EXPECT_EQ(run.work.read("version.json"), run.original) << c.name;
        EXPECT_FALSE(run.session.failureText().isEmpty()) << c.name;
    }
}

// Here the type-2 package arrives short and is kept as .part, yet type 3 still downloads whole;
// with one package incomplete, version.json stays untouched.
TEST(UpdateSession, TruncatedPackageDoesNotStopTheNextButNothingIsRecorded)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.2.0", 50000);
    const QByteArray sim = server.addPackage("3", "1.7.0", 6000);
    ASSERT_TRUE(server.start({"--fault", "truncate:2"}));
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    EXPECT_EQ(run.downloadAll(), UpdateSession::SomeIncomplete);
    EXPECT_TRUE(run.has("product_2_2.2.0.zip.part"));
    EXPECT_FALSE(run.has("product_2_2.2.0.zip"));
    EXPECT_EQ(run.download("product_3_1.7.0.zip"), sim);
    EXPECT_EQ(run.work.read("version.json"), run.original);
}

// The answer offers type ../../bin/evil; the run stops with UnsafeName before asking the server
// for it, the files below the working folder are the same, and no bin folder appears beside it.
TEST(UpdateSession, PathInThePackageTypeIsRefusedAndNothingIsWrittenOutside)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.2.0", 2000);
    ASSERT_TRUE(server.start({"--fault", "unsafe-type"}));
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    EXPECT_EQ(run.session.answer().offers.first().type, "../../bin/evil");
    const QStringList before = run.files();
    EXPECT_EQ(run.downloadAll(), UpdateSession::Stopped);
    EXPECT_EQ(run.session.lastPackageFailure(), PackageDownload::UnsafeName);
    EXPECT_EQ(run.files(), before);
    EXPECT_FALSE(QFileInfo::exists(run.work.filePath("../bin")));
    EXPECT_EQ(server.requests().size(), 1); // the package was never asked for
}

TEST(UpdateSession, UnwritablePartFileIsReported)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.2.0", 2000);
    ASSERT_TRUE(server.start());
    UpdateRun run(server);
    ASSERT_EQ(run.check(), UpdateSession::Offered);
    // A folder where the part file belongs cannot be replaced by a file.
    QDir(run.work.path()).mkpath("download/product_2_2.2.0.zip.part/x");
    EXPECT_EQ(run.downloadAll(), UpdateSession::Stopped);
    EXPECT_EQ(run.session.lastPackageFailure(), PackageDownload::PartNotWritable);
    EXPECT_EQ(run.session.failureText(), "It is failed to save to file.");
}

// When stopServer is set the server is destroyed after version.json is written, so the query goes
// to a port nobody listens on; stall-query gets no answer, which also ends as QueryFailed. Each
// case must leave a failure text.
TEST(UpdateSession, VersionQueryFailuresAreReported)
{
    struct Case {
        const char* name;
        QStringList serverArgs;
        bool stopServer;
        int result;
    };
    const Case cases[] = {
        {"not JSON", {"--fault", "not-json"}, false, UpdateSession::AnswerNotUnderstood},
        {"no answer", {"--fault", "stall-query"}, false, UpdateSession::QueryFailed},
        {"nobody listening", {}, true, UpdateSession::QueryFailed},
    };
    for (const Case& c : cases) {
        auto server = std::make_unique<UpdateServerProcess>();
        ASSERT_TRUE(server->start(c.serverArgs)) << c.name;
        UpdateRun run(*server);
        if (c.stopServer) server.reset();
        EXPECT_EQ(run.check(), c.result) << c.name;
        EXPECT_FALSE(run.session.failureText().isEmpty()) << c.name;
    }
}

// prepare() creates the download folder even when version.json is missing; a file without root_url
// is NoRootUrl, an empty root_url is NoServer, and a plain file named download is
// NoDownloadFolder.
TEST(UpdateSession, PreparationNeedsAVersionFileAServerAndADownloadFolder)
{
    ScopedWorkDir work;
    UpdateSession missing(work.path());
    EXPECT_EQ(missing.prepare(), UpdateSession::VersionFileUnreadable);
    EXPECT_TRUE(QFileInfo(work.filePath("download")).isDir());

    work.write("version.json", R"({"general_ver":"3.4.0"})");
    EXPECT_EQ(UpdateSession(work.path()).prepare(), UpdateSession::NoRootUrl);
    work.write("version.json", R"({"root_url":"","general_ver":"3.4.0"})");
    EXPECT_EQ(UpdateSession(work.path()).prepare(), UpdateSession::NoServer);

    // The empty folder made above is removed so a file can take its name.
    QDir(work.path()).rmdir("download");
    work.write("download", "a file where the folder belongs");
    work.write("version.json", R"({"root_url":"http://127.0.0.1:9/","general_ver":"3.4.0"})");
    EXPECT_EQ(UpdateSession(work.path()).prepare(), UpdateSession::NoDownloadFolder);
}
