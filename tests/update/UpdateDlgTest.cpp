// The update dialog over a run against the demo update server.
#include "update/ui/UpdateDlg.h"

#include "TestSupport.h"
#include "UpdateServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Finds a child widget by object name and type; when none matches, a non-fatal failure naming it
// is recorded and null is returned to the caller.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A working folder, the dialog over it and what it reported.
struct DialogRun {
    // version.json is written before the dialog exists because the dialog starts its check as soon
    // as it is built; the tests see the button and status change with no other call. Stall and
    // query limits of 1500 ms keep the failure cases short, texts the dialog hands to its message
    // callback go into messages, and each CloseForInstall is counted.
    explicit DialogRun(const QString& rootUrl, bool withInstaller)
    {
        work.write("version.json", versionJson(rootUrl));
        if (withInstaller) {
            // Stands in for the installer: notes where and with what it ran.
            // Written whole, then named: the test waits for the name.
            work.write("bin/UpdateTool",
                       "#!/bin/sh\necho \"$(pwd) $*\" > installer-ran.tmp && mv installer-ran.tmp installer-ran.txt\n");
            // Owner read, write and execute bits let the script be launched as a program.
            QFile(work.filePath("bin/UpdateTool"))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        UpdateLimits limits;
        limits.stallTimeoutMs = 1500;
        limits.queryTimeoutMs = 1500;
        dialog.reset(
            new UpdateDlg(work.path(), limits, nullptr, [this](const QString& text, QWidget*) { messages << text; }));
        QObject::connect(dialog.get(), &UpdateDlg::CloseForInstall, [this] { ++closeRequests; });
    }

    // Each accessor looks the widget up again and reads its current value, so it can be polled
    // inside waitUntil.
    QString status() { return child<QLabel>(*dialog, "statusLB")->text(); }
    QString detail() { return child<QLabel>(*dialog, "detailLB")->text(); }
    int page() { return child<QStackedWidget>(*dialog, "stackedWidget")->currentIndex(); }
    QPushButton* updateButton() { return child<QPushButton>(*dialog, "updateBtn"); }

    // Members are destroyed in reverse order, so the dialog goes before the working folder it
    // uses.
    ScopedWorkDir work;
    std::unique_ptr<UpdateDlg> dialog;
    QStringList messages;
    int closeRequests = 0;
};

} // namespace

// The server has no packages and its default general version, and versionJson writes general_ver
// 3.4.0, so the label reads V3.4.0 and the first status shown is NO UPDATE; until then the button
// is disabled with the checking text.
TEST(UpdateDlg, NoUpdateHidesTheButton)
{
    UpdateServerProcess server;
    ASSERT_TRUE(server.start());
    DialogRun run(server.rootUrl(), true);
    EXPECT_EQ(run.updateButton()->text(), "Checking Update...");
    EXPECT_FALSE(run.updateButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !run.status().isEmpty(); }, 20000));
    EXPECT_EQ(run.status(), "NO UPDATE");
    EXPECT_EQ(child<QLabel>(*run.dialog, "versionLB")->text(), "V3.4.0");
    EXPECT_TRUE(run.updateButton()->isHidden());
}

TEST(UpdateDlg, OfferedUpdateDownloadsAndHandsOverToTheInstaller)
{
    UpdateServerProcess server;
    server.addPackage("2", "2.2.0", 100000);
    // The general version 30500 is shown as V 3.5.0, and the one package, type 2 at 2.2.0, is
    // offered over the 2.1.0 that versionJson records for that type.
    ASSERT_TRUE(server.start({"--general-version", "30500"}));
    DialogRun run(server.rootUrl(), true);
    ASSERT_TRUE(waitUntil([&] { return run.updateButton()->isEnabled(); }, 20000));
    EXPECT_EQ(run.status(), "New Version Arrived! V 3.5.0");
    EXPECT_EQ(run.updateButton()->text(), "UPDATE");
    EXPECT_TRUE(child<QLabel>(*run.dialog, "offersLB")->text().contains("Tacticor-SSL: 2.1.0 to 2.2.0"));

    // The click moves to page 1 at once; the run ends when the dialog asks to close for the
    // install, with the bar at 100, and the script must then have run in the working folder with
    // upgrade.log as its only argument, compared through the canonical path.
    run.updateButton()->click();
    EXPECT_EQ(run.page(), 1);
    ASSERT_TRUE(waitUntil([&] { return run.closeRequests > 0; }, 30000)) << run.detail().toStdString();
    EXPECT_EQ(child<QProgressBar>(*run.dialog, "progressBar")->value(), 100);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(run.work.filePath("installer-ran.txt")); }, 10000));
    EXPECT_EQ(run.work.read("installer-ran.txt").trimmed(),
              QDir(run.work.path()).canonicalPath().toUtf8() + " upgrade.log");
    EXPECT_TRUE(run.messages.isEmpty());
}

// With no bin/UpdateTool the package stays in download, the detail names that folder in native
// separators, no close is asked for, and version.json records 1.7.0 as new_ver.
TEST(UpdateDlg, WithoutInstallerThePackagesStayAndTheConsoleRuns)
{
    UpdateServerProcess server;
    server.addPackage("3", "1.7.0", 5000);
    ASSERT_TRUE(server.start());
    DialogRun run(server.rootUrl(), false);
    ASSERT_TRUE(waitUntil([&] { return run.updateButton()->isEnabled(); }, 20000));
    run.updateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return run.detail().contains("No installer"); }, 30000)) << run.detail().toStdString();
    EXPECT_TRUE(run.detail().contains(QDir::toNativeSeparators(run.work.filePath("download"))))
        << run.detail().toStdString();
    EXPECT_EQ(run.closeRequests, 0);
    EXPECT_TRUE(QFile::exists(run.work.filePath("download/product_3_1.7.0.zip")));
    EXPECT_TRUE(run.work.read("version.json").contains("\"new_ver\": \"1.7.0\""));
}

TEST(UpdateDlg, DownloadFailuresAreShownTheirWay)
{
    // An empty message means no box is expected; page 2 is the failure page, checked through
    // failLB; detail is a text the detail label must contain.
    struct Case {
        const char* name;
        QStringList serverArgs;
        QString message; // a box, when not empty
        int page;
        QString detail;
    };
    const Case cases[] = {
        {"server stops answering", {"--fault", "stall"}, "", 2, ""},
        {"wrong digest", {"--fault", "wrong-digest"}, "MD5 is error.", 1, "MD5 is error."},
        {"truncated last package", {"--fault", "truncate"}, "", 1, "Download the part of file."},
        {"unsafe name", {"--fault", "unsafe-type"}, "The download was refused", 1, "../../bin/evil"},
    };
    for (const Case& c : cases) {
        UpdateServerProcess server;
        server.addPackage("2", "2.2.0", 200000);
        ASSERT_TRUE(server.start(c.serverArgs)) << c.name;
        DialogRun run(server.rootUrl(), true);
        ASSERT_TRUE(waitUntil([&] { return run.updateButton()->isEnabled(); }, 20000)) << c.name;
        run.updateButton()->click();
        // The wait ends when the expected page is current and, off page 2, a box has arrived or
        // the expected detail shows; an empty detail never satisfies that last test.
        const bool shown = waitUntil(
            [&] {
                return run.page() == c.page && (c.page == 2 || !run.messages.isEmpty() ||
                                                (!c.detail.isEmpty() && run.detail().contains(c.detail)));
            },
            30000);
        ASSERT_TRUE(shown) << c.name << ": page " << run.page() << ", " << run.detail().toStdString();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(run.messages.size(), 1) << c.name;
            EXPECT_TRUE(run.messages[0].startsWith(c.message)) << c.name << ": " << run.messages[0].toStdString();
        }
        if (c.page == 2) {
            EXPECT_EQ(child<QLabel>(*run.dialog, "failLB")->text(),
                      "Download failed.please check network configuration");
        }
        // contains with an empty detail is always true, so the stall case is checked by its page
        // and failure text.
        EXPECT_TRUE(run.detail().contains(c.detail)) << c.name << ": " << run.detail().toStdString();
        // Nothing is handed to the installer.
        QCoreApplication::processEvents();
        EXPECT_EQ(run.closeRequests, 0) << c.name;
        EXPECT_FALSE(QFile::exists(run.work.filePath("installer-ran.txt"))) << c.name;
    }
}

// Three set-ups: version.json without root_url gives the config file parse failed. box and a
// status naming root_url; a plain file where download belongs gives the ERR1001 box; no
// version.json at all gives a status naming the file, a bare V label and no box.
TEST(UpdateDlg, VersionFileAndFolderProblemsAreSaid)
{
    {
        ScopedWorkDir work;
        work.write("version.json", R"({"general_ver":"3.4.0"})");
        QStringList messages;
        UpdateDlg dlg(work.path(), UpdateLimits(), nullptr, [&](const QString& t, QWidget*) { messages << t; });
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{"config file parse failed."});
        EXPECT_TRUE(dlg.findChild<QLabel*>("statusLB")->text().contains("root_url"));
        EXPECT_TRUE(dlg.findChild<QPushButton*>("updateBtn")->isHidden());
    }
    {
        ScopedWorkDir work;
        work.write("version.json", R"({"root_url":"http://127.0.0.1:9/","general_ver":"3.4.0"})");
        work.write("download", "a file, not a folder");
        QStringList messages;
        UpdateDlg dlg(work.path(), UpdateLimits(), nullptr, [&](const QString& t, QWidget*) { messages << t; });
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{"ERR1001"});
    }
    {
        ScopedWorkDir work;
        QStringList messages;
        UpdateDlg dlg(work.path(), UpdateLimits(), nullptr, [&](const QString& t, QWidget*) { messages << t; });
        auto* status = dlg.findChild<QLabel*>("statusLB");
        ASSERT_TRUE(waitUntil([&] { return !status->text().isEmpty(); }));
        EXPECT_TRUE(status->text().contains("version.json")) << status->text().toStdString();
        EXPECT_EQ(dlg.findChild<QLabel*>("versionLB")->text(), "V");
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST(UpdateDlg, UnreachableServerIsSaidOnTheFirstPage)
{
    // The server runs only long enough to get a port; resetting it kills the process, so the root
    // URL in version.json points at a port nobody listens on.
    auto server = std::make_unique<UpdateServerProcess>();
    ASSERT_TRUE(server->start());
    const QString root = server->rootUrl();
    server.reset();
    DialogRun run(root, true);
    ASSERT_TRUE(waitUntil([&] { return !run.status().isEmpty(); }, 20000));
    EXPECT_TRUE(run.status().startsWith("The update server cannot be reached")) << run.status().toStdString();
    EXPECT_TRUE(run.updateButton()->isHidden());
}
