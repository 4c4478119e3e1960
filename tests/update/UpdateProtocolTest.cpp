// The update protocol's texts and the version file, without a network.
#include "update/UpdateProtocol.h"
#include "update/VersionFile.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QUrlQuery>
#include <gtest/gtest.h>

using UpdateProtocol::Answer;

namespace {

// The same three components, in the same order, as versionJson writes, each with its last field
// empty.
QList<SoftwareRecord> threeRecords()
{
    return {{"Pitchwright", "1", "3.4.0", ""}, {"Tacticor-SSL", "2", "2.1.0", ""}, {"Gloamrun", "3", "1.6.0", ""}};
}

} // namespace

// Numbers pack major * 10000 + minor * 100 + patch, so 21207 is 2, 12 and 7; versionNumber
// reverses this and returns -1 for text that is not exactly three dotted parts, such as 3.4 or a
// path prefix.
TEST(UpdateProtocol, VersionNumbersReadAsThreeParts)
{
    EXPECT_EQ(UpdateProtocol::versionText(30400), "3.4.0");
    EXPECT_EQ(UpdateProtocol::versionText(30500), "3.5.0");
    EXPECT_EQ(UpdateProtocol::versionText(21207), "2.12.7");
    EXPECT_EQ(UpdateProtocol::versionNumber("3.4.0"), 30400);
    EXPECT_EQ(UpdateProtocol::versionNumber("2.12.7"), 21207);
    EXPECT_EQ(UpdateProtocol::versionNumber("3.4"), -1);
    EXPECT_EQ(UpdateProtocol::versionNumber("../3.4.0"), -1);
}

TEST(UpdateProtocol, AnswersAreReadOrRejected)
{
    struct Case {
        const char* name;
        QByteArray body;
        Answer::Kind kind;
        QStringList newVersions;
        QStringList offered; // "type:version"
    };
    // The cases show the order of checks: text that is not a JSON object is NotJson; a general
    // version equal to the installed 3.4.0 is SameVersion before the software list is looked at; a
    // missing list is EmptySoftware; any non-object element makes FormatError. newVersions has one
    // entry per record: a dotted version when newer, 0 when sub_version is 0, absent or not text,
    // and empty for a record the answer has no element for.
    const Case cases[] = {
        {"not json", "<html>busy</html>", Answer::NotJson, {}, {}},
        {"json array", "[1,2]", Answer::NotJson, {}, {}},
        {"same general version wins over newer components",
         R"({"general_version":"3.4.0","software":[{"sub_version":"30500","type":"1","size":"10"}]})",
         Answer::SameVersion,
         {},
         {}},
        {"no software list", R"({"general_version":"30500"})", Answer::EmptySoftware, {}, {}},
        {"element not an object",
         R"({"general_version":"30500","software":[{"sub_version":"0"},3]})",
         Answer::FormatError,
         {},
         {}},
        {"nothing newer",
         R"({"general_version":"30500","software":[{"sub_version":"0"},{"sub_version":"0"},{"sub_version":"0"}]})",
         Answer::NoUpdate,
         {"0", "0", "0"},
         {}},
        {"one newer, in its place",
         R"({"general_version":30500,"software":[{"sub_version":"0"},{"sub_version":"20200","type":"2","size":"1000"},{"sub_version":"0"}]})",
         Answer::Offered,
         {"0", "2.2.0", "0"},
         {"2:2.2.0"}},
        {"numbers where strings belong read as no update",
         R"({"general_version":"30500","software":[{"sub_version":30500,"type":1,"size":5},{"sub_version":"20200","type":"2","size":"7"}]})",
         Answer::Offered,
         {"0", "2.2.0", ""},
         {"2:2.2.0"}},
        {"members missing",
         R"({"general_version":"30500","software":[{},{"sub_version":"20200"}]})",
         Answer::Offered,
         {"0", "2.2.0", ""},
         {":2.2.0"}},
        {"two newer in server order",
         R"({"general_version":"30500","software":[{"sub_version":"0"},{"sub_version":"20200","type":"2","size":"1"},{"sub_version":"10700","type":"3","size":"2"}]})",
         Answer::Offered,
         {"0", "2.2.0", "1.7.0"},
         {"2:2.2.0", "3:1.7.0"}},
        {"elements past the records are ignored",
         R"({"general_version":"30500","software":[{"sub_version":"0"},{"sub_version":"0"},{"sub_version":"0"},{"sub_version":"10000","type":"9"}]})",
         Answer::NoUpdate,
         {"0", "0", "0"},
         {}},
    };
    for (const Case& c : cases) {
        // 3 is the number of installed records: elements past it are ignored, and newVersions is
        // checked only where a case lists it.
        const Answer a = UpdateProtocol::parseAnswer(c.body, "3.4.0", 3);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        if (!c.newVersions.isEmpty()) {
            EXPECT_EQ(a.newVersions, c.newVersions) << c.name;
        }
        QStringList offered;
        // Offers are compared as type:version in answer order; a missing type gives an empty type
        // part.
        for (const auto& o : a.offers) offered << o.type + ":" + o.version;
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// general_version as a JSON number is kept as its text 30500 and shown as 3.5.0; the 23-digit size
// and -5 both become 0, so totalSize is only the 1200 of the third offer, and record is the
// offer's index into the records.
TEST(UpdateProtocol, GeneralVersionAndSizes)
{
    Answer a = UpdateProtocol::parseAnswer(
        R"({"general_version":30500,"software":[{"sub_version":"30500","type":"1","size":"99999999999999999999999"},{"sub_version":"20200","type":"2","size":"-5"},{"sub_version":"10700","type":"3","size":"1200"}]})",
        "3.4.0", 3);
    EXPECT_EQ(a.generalVersion, "30500");
    EXPECT_EQ(a.generalVersionText, "3.5.0");
    ASSERT_EQ(a.offers.size(), 3);
    EXPECT_EQ(a.offers[0].size, 0); // unusable sizes count as unknown
    EXPECT_EQ(a.offers[1].size, 0);
    EXPECT_EQ(a.totalSize, 1200);
    EXPECT_EQ(a.offers[2].record, 2);

    // A dotted general version is shown as given.
    a = UpdateProtocol::parseAnswer(R"({"general_version":"3.5.1","software":[{"sub_version":"30501","type":"1"}]})",
                                    "3.4.0", 1);
    EXPECT_EQ(a.generalVersionText, "3.5.1");
}

TEST(UpdateProtocol, OnlyPlainNamesMayNameFiles)
{
    // The accepted cases use letters, digits, dots, underscores and hyphens; empty text, either
    // slash, .. even inside a name, a space, percent escapes and non-ASCII letters are refused.
    const struct {
        const char* text;
        bool safe;
    } cases[] = {{"2", true},       {"3.5.0", true}, {"engine_v-2", true}, {"", false},     {"../../bin/x", false},
                 {"a/b", false},    {"a\\b", false}, {"..", false},        {"1..2", false}, {"x y", false},
                 {"%2e%2e", false}, {"типа", false}};
    for (const auto& c : cases) EXPECT_EQ(UpdateProtocol::isSafeNamePart(c.text), c.safe) << c.text;
    // The base name joins product, type and version, each by an underscore.
    EXPECT_EQ(UpdateProtocol::packageBaseName("2", "3.5.0"), "product_2_3.5.0");
}

TEST(UpdateProtocol, RequestsCarryTheRecordsAndTheDownload)
{
    QList<SoftwareRecord> records = threeRecords();
    records[0].name = "Pitch & wright #1";
    // The query goes to server.php under the root path, with a jdata item holding a JSON array of
    // name, type and version per record; the & and # in the first name come back whole once the
    // item is fully decoded.
    const QUrl query = UpdateProtocol::versionQueryUrl("http://127.0.0.1:8/pw/", records);
    EXPECT_EQ(query.path(), "/pw/server.php");
    const QUrlQuery items(query);
    const QJsonArray sent = QJsonDocument::fromJson(items.queryItemValue("jdata", QUrl::FullyDecoded).toUtf8()).array();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].toObject(), (QJsonObject{{"name", "Pitch & wright #1"}, {"type", "1"}, {"version", "3.4.0"}}));
    EXPECT_EQ(sent[2].toObject().value("type").toString(), "3");
    // With 2 as the third argument the URL names a single record.
    EXPECT_EQ(UpdateProtocol::versionQueryUrl("http://h/", records, 2).toString().count("name"), 1);

    // Downloads ask server.php for a version and a type, in that order.
    EXPECT_EQ(UpdateProtocol::downloadUrl("http://127.0.0.1:8/pw/", "3.5.0", "2").toString(),
              "http://127.0.0.1:8/pw/server.php?download=3.5.0&type=2");
}

TEST(VersionFile, ReadsOrSaysWhyNot)
{
    ScopedWorkDir dir;
    struct Case {
        const char* name;
        QByteArray bytes; // null: no file
        VersionFile::Status status;
    };
    // An empty file is ReadFailed, apart from a missing one; an empty object counts as NotObject,
    // and a root_url that is not text as missing.
    const Case cases[] = {
        {"missing", QByteArray(), VersionFile::CannotOpen},
        {"empty", "", VersionFile::ReadFailed},
        {"syntax", "{\"root_url\": ", VersionFile::SyntaxError},
        {"array", "[1]", VersionFile::NotObject},
        {"empty object", "{}", VersionFile::NotObject},
        {"no root_url", R"({"general_ver":"3.4.0"})", VersionFile::NoRootUrl},
        {"root_url a number", R"({"root_url":5})", VersionFile::NoRootUrl},
        {"fine", R"({"root_url":"http://h/pw","general_ver":"3.4.0"})", VersionFile::Ok},
    };
    for (const Case& c : cases) {
        // Removing first keeps an earlier case's file from reaching the missing case.
        QFile::remove(dir.filePath("version.json"));
        if (!c.bytes.isNull()) dir.write("version.json", c.bytes);
        VersionFile v;
        EXPECT_EQ(v.read(dir.filePath("version.json"), "ERROR Test:"), c.status) << c.name;
    }
    // The loop ends on the fine case, so its file is read again here; rootUrl gains a trailing
    // slash.
    VersionFile v;
    ASSERT_EQ(v.read(dir.filePath("version.json"), "ERROR Test:"), VersionFile::Ok);
    EXPECT_EQ(v.rootUrl(), "http://h/pw/");
    EXPECT_EQ(v.generalVersion(), "3.4.0");
}

TEST(VersionFile, RecordsFromSoftwareInGbkOrUtf8)
{
    ScopedWorkDir dir;
    const QString text = QString::fromUtf8(
        R"({"root_url":"http://h/","general_ver":3.4,"software":[{"name":"调度程序","type":2,"curr_ver":"2.1.0"},{},7,{"name":"Gloamrun"}]})");
    // The same text is written as UTF-8 and as GBK, and both must read alike. A numeric
    // general_ver 3.4 reads as 3.4 and a numeric type as text; the empty object and the number 7
    // are dropped, leaving two records, and a missing curr_ver reads as empty.
    for (const QByteArray& bytes : {text.toUtf8(), QTextCodec::codecForName("GBK")->fromUnicode(text)}) {
        dir.write("version.json", bytes);
        VersionFile v;
        ASSERT_EQ(v.read(dir.filePath("version.json"), "ERROR Test:"), VersionFile::Ok);
        EXPECT_EQ(v.generalVersion(), "3.4");
        ASSERT_EQ(v.software().size(), 2);
        EXPECT_EQ(v.software()[0].name, QString::fromUtf8("调度程序"));
        EXPECT_EQ(v.software()[0].type, "2");
        EXPECT_EQ(v.software()[1].currentVersion, "");
    }
}

// writeBack writes new_ver for each record with a value, 0 included, and removes it where the
// value is empty; the non-object 5, the extra object and root_url are kept as they were.
TEST(VersionFile, WriteBackSetsAndRemovesNewVersionsOnly)
{
    ScopedWorkDir dir;
    dir.write("version.json", R"({"root_url":"http://h/","general_ver":"3.4.0","extra":{"keep":true},
        "software":[{"name":"A","type":"1","curr_ver":"1.0.0","new_ver":"old"},
                    {"name":"B","type":"2","curr_ver":"1.0.0"},
                    {"name":"C","type":"3","curr_ver":"1.0.0","new_ver":"stale"}, 5]})");
    VersionFile v;
    ASSERT_EQ(v.read(dir.filePath("version.json"), "ERROR Test:"), VersionFile::Ok);
    QList<SoftwareRecord> records = v.software();
    records[0].newVersion = "1.1.0";
    records[1].newVersion = "0";
    records[2].newVersion.clear(); // not covered by the answer
    QString error;
    ASSERT_TRUE(v.writeBack(dir.filePath("version.json"), records, &error)) << error.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(dir.read("version.json")).object();
    const QJsonArray s = o.value("software").toArray();
    EXPECT_EQ(s[0].toObject().value("new_ver").toString(), "1.1.0");
    EXPECT_EQ(s[1].toObject().value("new_ver").toString(), "0");
    EXPECT_FALSE(s[2].toObject().contains("new_ver"));
    EXPECT_EQ(s[3].toInt(), 5);
    EXPECT_TRUE(o.value("extra").toObject().value("keep").toBool());
    EXPECT_EQ(o.value("root_url").toString(), "http://h/");

    // A failed write leaves the old record whole.
    const QByteArray before = dir.read("version.json");
    // Writing into a folder that does not exist fails, and the existing file stays byte for byte.
    EXPECT_FALSE(v.writeBack(dir.filePath("no/such/folder/version.json"), records, &error));
    EXPECT_EQ(dir.read("version.json"), before);
}
