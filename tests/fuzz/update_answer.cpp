// The update server's answer to a version query, and "version.json". The
// first byte gives the number of installed components the query covered;
// the first line also stands for a download's Content-Length and encoding.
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

    // The body's first line as a download's Content-Length, announced as the
    // answer's total or else from the body's length: nothing outside the
    // bounds is let through.
    const QByteArray header = body.left(body.indexOf('\n') < 0 ? 32 : body.indexOf('\n'));
    const qint64 maxBytes = 1000000;
    const qint64 announced = a.totalSize > 0 ? a.totalSize : qint64(body.size()) * 1000;
    const UpdateProtocol::PackageLength length = UpdateProtocol::checkPackageLength(header, announced, maxBytes);
    if (length.verdict == UpdateProtocol::PackageLength::Ok) {
        FUZZ_CHECK(length.length > UpdateProtocol::kDigestLength && length.length <= maxBytes);
        FUZZ_CHECK(announced <= 0 || length.length <= announced);
        FUZZ_CHECK(UpdateProtocol::packageDeadlineMs(length.length, UpdateLimits()) >= UpdateLimits().packageStartMs);
    }
    FUZZ_CHECK((length.verdict == UpdateProtocol::PackageLength::Missing) == (length.length < 0));
    if (UpdateProtocol::isPlainEncoding(header)) FUZZ_CHECK(header.trimmed().size() <= 8);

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
