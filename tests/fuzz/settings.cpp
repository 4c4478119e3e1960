// pitchwright_conf.json as the console reads it at start-up (UTF-8 or GBK,
// any JSON). A file that was read, once saved, must read again with the
// same match times: a save never writes what the next start refuses.
#include "FuzzInput.h"
#include "FuzzWorkDir.h"
#include "settings/Config.h"

#include <QCoreApplication>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorkDir::enter();
    // Reports go nowhere: they are what the harness provokes.
    Config::setMessageHandler([](const QString&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile::remove(QString::fromLatin1(Config::brokenCopyName()));
    FuzzWorkDir::write(QString::fromLatin1(Config::fileName()), FuzzInput::bytes(data, size));
    Config first;
    if (!first.loaded()) return 0;
    // Every file the parser takes can be saved into, in place.
    FUZZ_CHECK(first.fileRead().mapped);
    if (!first.fileRead().duplicates.isEmpty()) {
        const QByteArray before = first.fileRead().bytes;
        FUZZ_CHECK(!first.saveSettings());
        QFile file(QString::fromLatin1(Config::fileName()));
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == before);
        return 0;
    }
    const CompetitionTimes times = first.competitionTimes();
    if (!first.saveSettings()) return 0;
    Config second;
    FUZZ_CHECK(second.loaded());
    const CompetitionTimes& again = second.competitionTimes();
    FUZZ_CHECK(again.halfTime == times.halfTime && again.extraHalfTime == times.extraHalfTime &&
               again.timeoutTime == times.timeoutTime && again.timeoutCount == times.timeoutCount &&
               again.breakTime == times.breakTime);
    return 0;
}
