// A package file under "opponent/" (any layout a Lua table allows, UTF-8 or
// GBK). A file the reader understood may be rewritten: the rewrite must be
// understood again and keep exactly the names it was told to keep.
#include "FuzzInput.h"
#include "scripts/PackageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PackageFile file = PackageFile::parse(FuzzInput::bytes(data, size));
    const QMap<QString, QStringList> selection = file.selection();
    (void)file.emptyPlays();
    if (!file.understood()) return 0;

    // Keep every other name: drops from the front, middle and end of lists.
    int n = 0;
    auto keep = [&n](const QString&, const QString&) { return (n++ % 2) == 0; };
    const QByteArray rewritten = file.without(keep);
    const PackageFile again = PackageFile::parse(rewritten);
    // Encodings are told apart by the bytes alone: a rewrite that took out
    // the bytes that made a file GBK may read as UTF-8. The caller reads every
    // rewrite back and leaves such a file alone.
    if (again.isGbk() != file.isGbk()) return 0;
    FUZZ_CHECK(again.understood());
    QMap<QString, QStringList> expected;
    n = 0;
    for (const PackageFile::Entry& e : file.entries()) {
        QStringList kept;
        for (const PackageFile::Name& name : e.names)
            if (keep(e.play, name.value)) kept << name.value;
        expected[e.play] = kept;
    }
    for (auto it = expected.begin(); it != expected.end();) {
        if (it->isEmpty()) it = expected.erase(it);
        else ++it;
    }
    FUZZ_CHECK(again.selection() == expected);
    // Keeping everything changes nothing.
    FUZZ_CHECK(file.without([](const QString&, const QString&) { return true; }) == FuzzInput::bytes(data, size));
    return 0;
}
