#pragma once

// A working folder made from the console's template, a fresh configuration
// store and script catalogue, and an answerer for modal messages.

#include "settings/Config.h"
#include "scripts/ScriptCatalogue.h"

#include "TestSupport.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class SetupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        ScriptCatalogue::setCurrent(nullptr); // read again from this folder
    }
    void TearDown() override
    {
        Config::resetInstanceForTests();
        ScriptCatalogue::setCurrent(nullptr);
    }

    // Sets monitor.start_detect_cnt in the configuration file and reloads the store.
    void setStartDetectCount(int n)
    {
        ::setStartDetectCount(dir.path(), n);
        Config::resetInstanceForTests();
    }

    ScopedWorkDir dir;
    ModalAnswerer answers;
};
