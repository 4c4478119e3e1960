#pragma once

// A working folder made from the console's template, a fresh configuration
// store and script catalogue, and an answerer for modal messages.

#include "app/Config.h"
#include "scripts/ScriptCatalogue.h"

#include "TestSupport.h"
#include "WizardDriver.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The console's working-folder template copied into dir, with each colour's
// team configuration script made from its template (as make-workdir.sh does,
// in one go).
inline bool copyWorkingFolderTemplate(const QString& dir)
{
    QProcess cp;
    cp.start("cp", {"-R", PW_SOURCE_DIR "/scripts/workdir-template/.", dir});
    if (!cp.waitForFinished(60000) || cp.exitCode() != 0) return false;
    for (const char* colour : {"yellow", "blue"}) {
        const QString name = QStringLiteral("/Config_%1.lua").arg(colour);
        if (!QFile::copy(dir + "/Template" + name, dir + "/Team/lua_scripts" + name)) return false;
    }
    return true;
}

class SetupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
        Config::setMessageHandler([](const QString&, const QString&) {});
        installScriptCatalogue();
        Config::resetInstanceForTests();
    }
    void TearDown() override { Config::resetInstanceForTests(); }

    // Sets monitor.start_detect_cnt in the configuration file and reloads the store.
    void setStartDetectCount(int n)
    {
        QString text = QString::fromUtf8(dir.read("pitchwright_conf.json"));
        text.replace(QRegularExpression("\"start_detect_cnt\"\\s*:\\s*\\d+"), QStringLiteral("\"start_detect_cnt\": %1").arg(n));
        dir.write("pitchwright_conf.json", text.toUtf8());
        Config::resetInstanceForTests();
    }

    ScopedWorkDir dir;
    ModalAnswerer answers;
};
