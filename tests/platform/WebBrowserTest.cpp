/*
 * Tests how WebBrowser::open reports a failing opener program. Each case passes either a shell
 * script standing in for the opener or a name that does not exist, collects the reasons handed to
 * the callback, and for scripts checks the address the script received.
 */
#include "platform/WebBrowser.h"

#include "TestSupport.h"

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An opener stand-in: a shell script that records its argument and ends as told.
QString opener(const ScopedWorkDir& dir, const QByteArray& body)
{
    // The script writes its first argument to a file named asked beside itself, then runs the
    // case's body, which decides how it ends.
    dir.write("opener", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/asked\"\n" + body + "\n");
    QFile::setPermissions(dir.filePath("opener"), QFile::permissions(dir.filePath("opener")) | QFile::ExeOwner);
    return dir.filePath("opener");
}

} // namespace

TEST(WebBrowser, ReportsWhyAnAddressCouldNotBeOpened)
{
    struct Case {
        const char* what;
        QByteArray script;  // empty: no opener at all
        const char* reason; // start of the reported reason after the program's path; empty: success
    };
    const Case cases[] = {
        {"opened", "exit 0", ""},
        // What xdg-open does on a desktop without a browser.
        {"no browser", "echo 'xdg-open: no method available for opening' >&2; exit 3",
         " ended with code 3: xdg-open: no method available for opening"},
        {"killed", "kill -KILL $$", " ended with code"},
        {"not installed", "", "is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        const QString program =
            c.script.isEmpty() ? QStringLiteral("pitchwright-no-such-opener") : opener(dir, c.script);
        auto context = std::make_unique<QObject>();
        QStringList reasons;
        WebBrowser::open(
            QUrl("https://robots.example.org/a b"), context.get(),
            [&reasons](const QString& reason) { reasons << reason; }, program);
        if (!c.script.isEmpty()) {
            // The opener runs as a QProcess child of context, so the test waits up to 30 seconds
            // until that child is gone or finished before reading what it was asked.
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QProcess* p = context->findChild<QProcess*>();
                    return !p || p->state() == QProcess::NotRunning;
                },
                30000));
            // The space in the address reaches the opener percent-encoded.
            EXPECT_EQ(dir.read("asked"), "https://robots.example.org/a%20b\n");
        }
        if (*c.reason) {
            ASSERT_EQ(reasons.size(), 1);
            // A missing program's reason has a space after the path, while the script cases'
            // reasons already begin with one.
            const QString expected = c.script.isEmpty() ? program + " " + c.reason : program + c.reason;
            EXPECT_TRUE(reasons[0].startsWith(expected)) << reasons[0].toStdString();
        } else {
            EXPECT_TRUE(reasons.isEmpty()) << reasons.join("; ").toStdString();
        }
    }
}
