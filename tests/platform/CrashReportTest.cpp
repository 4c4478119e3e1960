#include "platform/CrashReport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Death tests fork; the child keeps the current (temporary) folder, which is
// where the report must appear.
struct FastDeathTests {
    FastDeathTests() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

void crashBySegfault()
{
    installCrashHandler();
    volatile int* p = nullptr;
    *p = 42;
}

void crashByAbort()
{
    installCrashHandler();
    std::abort();
}

[[noreturn]] void throwSomething() { throw std::runtime_error("nobody catches this"); }

// The test framework catches exceptions around the statement, so let the
// exception leave a function that may not throw: that ends in std::terminate
// exactly like an exception escaping main.
void crashByUncaughtException() noexcept
{
    installCrashHandler();
    throwSomething();
}

} // namespace

TEST(CrashReport, WritesFormatDmpAndEndsBySameSignal)
{
    FastDeathTests fast;
    struct Case {
        const char* what;
        void (*crash)();
        int sig;
        const char* sigName;
    };
    const Case cases[] = {
        {"segfault", crashBySegfault, SIGSEGV, "(SIGSEGV)"},
        {"abort", crashByAbort, SIGABRT, "(SIGABRT)"},
        {"uncaught exception", crashByUncaughtException, SIGABRT, "(SIGABRT)"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        EXPECT_EXIT(c.crash(), ::testing::KilledBySignal(c.sig), "") << c.what;
        const QByteArray report = dir.read("Format.dmp");
        EXPECT_TRUE(report.contains("signal: " + QByteArray::number(c.sig) + " " + c.sigName))
            << c.what << ": " << report.constData();
        EXPECT_TRUE(report.contains("time: ")) << c.what;
        // At least one frame line follows the heading.
        const int bt = report.indexOf("backtrace:\n");
        ASSERT_GE(bt, 0) << c.what;
        EXPECT_GT(report.size(), bt + 12) << c.what;
    }
}

TEST(CrashReport, OverwritesAnOldReport)
{
    FastDeathTests fast;
    ScopedWorkDir dir;
    dir.write("Format.dmp", QByteArray(100000, 'x'));
    EXPECT_EXIT(crashByAbort(), ::testing::KilledBySignal(SIGABRT), "");
    const QByteArray report = dir.read("Format.dmp");
    EXPECT_FALSE(report.contains("xxxx"));
    EXPECT_TRUE(report.startsWith("Pitchwright crash report"));
}

TEST(CrashReport, ProcessStillEndsWhenReportCannotBeCreated)
{
    FastDeathTests fast;
    ScopedWorkDir dir;
    // A folder in the way makes the file impossible to create, even for root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Format.dmp"));
    EXPECT_EXIT(crashBySegfault(), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(QFileInfo(dir.filePath("Format.dmp")).isDir());
}
