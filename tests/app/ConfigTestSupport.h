#pragma once

#include "settings/Config.h"
#include "base/Logger.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A fresh store in its own folder: message boxes are captured, the logger
// writes every level to "test.log" in the folder.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the configuration file (when given) and builds the store.
    Config* load(const QByteArray& json);
    Config* loadWithoutFile();
    QString logText() const;
    QJsonObject fileObject() const;
    QStringList boxTitles() const;

    ScopedWorkDir dir;
    QList<QPair<QString, QString>> boxes;
};
