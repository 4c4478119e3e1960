// The update server's answer to a version query, and "version.json". The
// first byte gives the number of installed components the query covered.
#include "FuzzInput.h"
#include "FuzzWorkDir.h"
#include "update/UpdateProtocol.h"
#include "update/VersionFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorkDir::enter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int records = FuzzInput::takeByte(data, size) % 8;
    const QByteArray body = FuzzInput::bytes(data, size);
    const UpdateProtocol::Answer a = UpdateProtocol::parseAnswer(body, QStringLiteral("30000"), records);
    if (a.kind == UpdateProtocol::Answer::Offered || a.kind == UpdateProtocol::Answer::NoUpdate) {
        FUZZ_CHECK(a.newVersions.size() == records);
        FUZZ_CHECK(a.totalSize >= 0);
        for (const UpdateProtocol::Offer& o : a.offers) {
            FUZZ_CHECK(o.record >= 0 && o.record < records && o.size >= 0);
            // A name is built only from safe parts; check that the test says no to
            // anything that could leave the download folder.
            if (UpdateProtocol::isSafeNamePart(o.type) && UpdateProtocol::isSafeNamePart(o.version)) {
                const QString name = UpdateProtocol::packageBaseName(o.type, o.version);
                FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1String("..")));
            }
        }
    }
    (void)UpdateProtocol::versionNumber(QString::fromUtf8(body));

    const QString path = FuzzWorkDir::write(QString::fromLatin1(VersionFile::fileName()), body);
    VersionFile file;
    if (file.read(path, "DEBUG fuzz:") != VersionFile::Ok) return 0;
    QList<SoftwareRecord> software = file.software();
    for (SoftwareRecord& r : software) r.newVersion = QStringLiteral("3.1.0");
    // What an update run writes back reads again, with every component.
    VersionFile again;
    const QString back = FuzzWorkDir::write(QStringLiteral("again.json"), file.withNewVersions(software));
    FUZZ_CHECK(again.read(back, "DEBUG fuzz:") == VersionFile::Ok);
    FUZZ_CHECK(again.software().size() == software.size());
    return 0;
}
