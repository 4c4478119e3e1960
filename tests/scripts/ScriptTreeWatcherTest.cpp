/*
 * Tests ScriptTreeWatcher, which emits changed for edits under a team directory once activity has
 * settled for its quiet period. Each step resets a counter, makes one change, and waits up to
 * 15000 for a signal. A burst of 30 writes must produce exactly one signal. A watcher started on
 * an empty directory must report each folder level as it is created, and then a file written
 * inside the newest folder.
 */
#include "scripts/ScriptTreeWatcher.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

// Every change an operator makes to the tree outside the console is noticed,
// including inside folders created after the watcher started.
TEST(ScriptTreeWatcher, ReportsChangesOfScriptsAndPackages)
{
    ScopedWorkDir dir;
    dir.write("Team/lua_scripts/play/Package/BackDef/BackDef1.lua", "x = 1\n");
    dir.write("Team/lua_scripts/opponent/Default.lua", "gOppoConfig = {}\n");
    ScriptTreeWatcher watcher(dir.path());
    // A short quiet period keeps each step quick.
    watcher.setQuietPeriod(50);
    int changes = 0;
    QObject::connect(&watcher, &ScriptTreeWatcher::changed, [&] { ++changes; });

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a script added", [&] { dir.write("Team/lua_scripts/play/Package/BackDef/BackDef2.lua", "x = 2\n"); }},
        {"a script edited in place",
         [&] {
             QFile f(dir.filePath("Team/lua_scripts/play/Package/BackDef/BackDef1.lua"));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("y = 1\n");
         }},
        {"a script removed",
         [&] { QFile::remove(dir.filePath("Team/lua_scripts/play/Package/BackDef/BackDef2.lua")); }},
        {"a new play folder", [&] { dir.write("Team/lua_scripts/play/Package/KickOff/KickOff1.lua", "x = 1\n"); }},
        {"a script in the new folder", [&] { dir.write("Team/lua_scripts/play/Package/KickOff/KickOff2.lua", "x\n"); }},
        {"a package added", [&] { dir.write("Team/lua_scripts/opponent/Mine.lua", "gOppoConfig = {}\n"); }},
        {"a package edited", [&] { dir.write("Team/lua_scripts/opponent/Default.lua", "gOppoConfig = { }\n"); }},
    };
    for (const Step& s : steps) {
        // The counter is reset per step, so each wait sees only that step's own signal.
        changes = 0;
        s.change();
        EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 15000)) << s.what;
    }

    // A burst (a folder copied in) is one change once it has settled.
    watcher.setQuietPeriod(300);
    changes = 0;
    for (int i = 0; i < 30; ++i)
        dir.write(QString("Team/lua_scripts/play/Package/BackDef/Many%1.lua").arg(i), "x = 1\n");
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }, 15000));
    // The condition is never true, so this simply waits 600 for any late extra signal before the
    // count is checked.
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(changes, 1);
}

TEST(ScriptTreeWatcher, WaitsForATreeThatIsNotThereYet)
{
    ScopedWorkDir dir;
    ScriptTreeWatcher watcher(dir.path());
    watcher.setQuietPeriod(50);
    int changes = 0;
    QObject::connect(&watcher, &ScriptTreeWatcher::changed, [&] { ++changes; });
    // mkdir creates one level and needs its parent to exist, so the levels must be created in this
    // order.
    for (const char* path : {"Team", "Team/lua_scripts", "Team/lua_scripts/play", "Team/lua_scripts/play/Package",
                             "Team/lua_scripts/play/Package/BackDef"}) {
        changes = 0;
        ASSERT_TRUE(QDir(dir.path()).mkdir(path));
        EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 15000)) << path;
    }
    changes = 0;
    dir.write("Team/lua_scripts/play/Package/BackDef/BackDef1.lua", "x = 1\n");
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 15000));
}
