/*
 * Gives every Config test a clean start and end: the logger is reset to write all levels into
 * test.log in the scratch folder, the store singleton is dropped, and message boxes are captured
 * into boxes rather than shown.
 */
#include "ConfigTestSupport.h"

#include <QJsonDocument>

void ConfigFixture::SetUp()
{
    Logger* log = Logger::instance();
    log->resetForTests();
    log->setFileName(dir.filePath("test.log"));
    log->setLevel(LOG_ALL);
    log->setAutoNewline(true);
    Config::resetInstanceForTests();
    Config::setMessageHandler([this](const QString& title, const QString& text) { boxes.append({title, text}); });
}

void ConfigFixture::TearDown()
{
    Config::resetInstanceForTests();
    Config::setMessageHandler(nullptr);
    Config::setCatalogueFactory(nullptr);
    Logger::instance()->resetForTests();
}

Config* ConfigFixture::load(const QByteArray& json)
{
    // The file must be on disk before Config::instance() builds the store, because the store reads
    // it when it is built.
    dir.write(Config::fileName(), json);
    return Config::instance();
}

Config* ConfigFixture::loadWithoutFile() { return Config::instance(); }

QString ConfigFixture::logText() const { return QString::fromUtf8(dir.read("test.log")); }

QJsonObject ConfigFixture::fileObject() const { return QJsonDocument::fromJson(dir.read(Config::fileName())).object(); }

QStringList ConfigFixture::boxTitles() const
{
    QStringList titles;
    for (const auto& b : boxes) titles << b.first;
    return titles;
}
