#include "settings/WorkingFolder.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScriptRun {
    int code = -1;
    QString err;
};

// Runs scripts/make-workdir.sh on folder; with readOnly the folder (or, when
// it does not exist, its parent) is mounted read-only for the run.
ScriptRun makeWorkdir(const QString& folder, const QString& readOnly = QString())
{
    const QString script = QString(PW_SOURCE_DIR) + "/scripts/make-workdir.sh";
    QProcess p;
    if (readOnly.isEmpty()) {
        p.start("bash", {script, folder});
    } else {
        p.start("unshare", {"-m", "--", "sh", "-c",
                            "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec bash \"$@\"",
                            readOnly, script, folder});
    }
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList templateFiles() { return filesIn(QString(PW_SOURCE_DIR) + "/scripts/workdir-template"); }

bool mountNamespaces() { return QProcess::execute("unshare", {"-m", "true"}) == 0; }

} // namespace

// The folder is filled once; a file the operator deleted never comes back,
// a file new in the templates since then does.
TEST(MakeWorkdir, FillsOnceAndNeverPutsBackWhatTheOperatorDeleted)
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath("demo");
    ScriptRun r = makeWorkdir(work);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList expected = QStringList(templateFiles()) << ".pitchwright-templates"
                                                              << "Team/lua_scripts/Config_blue.lua"
                                                              << "Team/lua_scripts/Config_yellow.lua";
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    sortedExpected.removeDuplicates();
    EXPECT_EQ(filesIn(work), sortedExpected);

    // The operator deletes a script and an engine configuration, edits the settings.
    const QString deleted = "Team/lua_scripts/Config_yellow.lua";
    const QString deletedTemplate = "Team/Tacticor_Yellow.xml";
    ASSERT_TRUE(QFile::remove(QDir(work).filePath(deleted)));
    ASSERT_TRUE(QFile::remove(QDir(work).filePath(deletedTemplate)));
    QFile settings(QDir(work).filePath("pitchwright_conf.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("{\"competition\": {\"half_time\": 900}}");
    settings.close();

    // A template file that is new since the folder was made: not in its list.
    const QString fresh = "logger.xml";
    QFile manifest(QDir(work).filePath(".pitchwright-templates"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    QStringList entries = QString::fromUtf8(manifest.readAll()).split('\n', Qt::SkipEmptyParts);
    manifest.close();
    ASSERT_TRUE(entries.removeOne(fresh));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write((entries.join('\n') + '\n').toUtf8());
    manifest.close();
    ASSERT_TRUE(QFile::remove(QDir(work).filePath(fresh)));

    r = makeWorkdir(work);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(deleted)));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(deletedTemplate)));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath(fresh)));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "{\"competition\": {\"half_time\": 900}}");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// A folder made before the list existed is completed once, as before, and
// from then on the list rules.
TEST(MakeWorkdir, FolderWithoutTheListIsCompletedOnceThenFollowsIt)
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath("old");
    QDir().mkpath(work + "/Team");
    QFile own(work + "/pitchwright_conf.json");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("{}");
    own.close();

    ASSERT_EQ(makeWorkdir(work).code, 0);
    EXPECT_TRUE(QFile::exists(work + "/.pitchwright-templates"));
    EXPECT_TRUE(QFile::exists(work + "/logger.xml"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "{}");
    own.close();

    ASSERT_TRUE(QFile::remove(work + "/logger.xml"));
    ASSERT_EQ(makeWorkdir(work).code, 0);
    EXPECT_FALSE(QFile::exists(work + "/logger.xml"));
}

TEST(MakeWorkdir, FolderThatCannotBeWrittenIsSaidInOneLine)
{
    if (!mountNamespaces()) GTEST_SKIP() << "no mount namespaces here";
    QTemporaryDir tmp;
    const QString parent = tmp.filePath("ro");
    QDir().mkpath(parent + "/existing");
    struct Case {
        const char* name;
        QString folder;
        QString readOnly;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"existing folder", parent + "/existing", parent + "/existing", 0,
         "is not writable: the console starts with what is there"},
        {"folder to create", parent + "/new", parent, 1, "cannot create the working folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun r = makeWorkdir(c.folder, c.readOnly);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("run.sh: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("cp:")) << r.err.toStdString();
    }
    EXPECT_TRUE(filesIn(parent).isEmpty());
}

TEST(WorkingFolder, WritableMeansAFileCanBeCreated)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(WorkingFolder::isWritable(tmp.path()));
    EXPECT_FALSE(WorkingFolder::isWritable(tmp.filePath("missing")));
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the probe file is removed again";
}

TEST(WorkingFolderLock, OneHolderPerFolderAndTheLockGoesWithIt)
{
    QTemporaryDir tmp;
    auto first = std::make_unique<WorkingFolderLock>(tmp.path());
    ASSERT_EQ(first->tryLock(), WorkingFolderLock::Locked);
    EXPECT_EQ(first->lockPath(), tmp.filePath(".pitchwright.lock"));
    WorkingFolderLock second(tmp.path());
    EXPECT_EQ(second.tryLock(), WorkingFolderLock::HeldByAnother);
    EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
    first.reset();
    EXPECT_FALSE(QFile::exists(tmp.filePath(".pitchwright.lock")));
    EXPECT_EQ(second.tryLock(), WorkingFolderLock::Locked);
}

// After a reboot (or in another process namespace) a new console can get the
// process id its dead predecessor wrote into the lock: that lock is stale,
// not "another console" - the console must start and resume its match.
TEST(WorkingFolderLock, ALockLeftUnderOurOwnIdByADeadConsoleIsTakenOver)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(".pitchwright.lock");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
            QCoreApplication::applicationName().toUtf8() + "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    WorkingFolderLock lock(tmp.path());
    EXPECT_EQ(lock.tryLock(), WorkingFolderLock::Locked);
    // and it is ours now: a second holder is still refused
    WorkingFolderLock second(tmp.path());
    EXPECT_EQ(second.tryLock(), WorkingFolderLock::HeldByAnother);
}
