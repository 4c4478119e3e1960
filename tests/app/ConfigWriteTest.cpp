/*
 * Exercises the store's writes to disk: full saves, referee-channel and language updates, and the
 * camera count copied into the engine XML files under Team. Each test writes a file through the
 * fixture and builds the store. It then changes values in memory or through setters, inspects the
 * file's bytes or parsed JSON, and often rebuilds the store to see the values read back. Later
 * tests force failures with FileSizeLimit, a failed range check, an unwritable character or
 * unparsable input, and expect the previous files to stay untouched with no temporary file left.
 */
#include "ConfigTestSupport.h"
#include "FileSizeLimit.h"

#include "settings/FieldGeometry.h"

#include <QDir>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCodec>
#include <functional>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// On saveSettings, values the store manages become strings. Keys it does not manage, such as note,
// start_detect_cnt and custom, keep their form, so tests can tell the two apart.
const QByteArray kSaved = R"({
  "competition": {"half_time": 600, "extra_half_time": 300, "timeout_time": 300, "timeout_count": 4,
                  "break_time": 300, "note": "kept"},
  "fields": [{"label": "Full", "valid_length": 9000, "valid_width": 6000,
              "default_start_distance": 50, "default_penalty_distance": 60}],
  "monitor": {"camera_numbers": 2, "start_detect_cnt": 50},
  "custom": {"anything": [1, 2]}
})";

// Engine XML with camera_number among other elements, so tests can see that only that element
// changes.
const QByteArray kEngineXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tacticor>
    <VisionConfig>
        <ourTeam>y</ourTeam>
        <camera_number>10</camera_number>
    </VisionConfig>
    <CCommControl>
        <COM_NUM>3</COM_NUM>
    </CCommControl>
</Tacticor>
)";

// Returns the text of section/key under the root, which is empty when either is absent, or "<not
// well-formed>" when the bytes do not parse, so a broken write fails the comparison visibly.
QString xmlText(const QByteArray& bytes, const QString& section, const QString& key)
{
    QDomDocument doc;
    if (!doc.setContent(bytes)) return "<not well-formed>";
    return doc.documentElement().firstChildElement(section).firstChildElement(key).text();
}

} // namespace

using ConfigWrite = ConfigFixture;

// Managed values are saved as strings and read back as numbers through a rebuilt store. Values
// that were not changed are still written, and the field entry gains length and width keys it
// lacked on input.
TEST_F(ConfigWrite, SaveWritesStringsThatReadBack)
{
    Config* c = load(kSaved);
    c->saveSettings();
    QJsonObject file = fileObject();
    EXPECT_EQ(file["competition"].toObject()["half_time"], QJsonValue("600"));
    // Dropping the singleton and asking for it again re-reads the file just written.
    Config::resetInstanceForTests();
    c = Config::instance();
    EXPECT_EQ(c->competitionTimes().halfTime, 600);

    CompetitionTimes& t = c->competitionTimes();
    t.halfTime = 900;
    t.extraHalfTime = 150;
    t.breakTime = 240;
    t.timeoutCount = 3;
    // fieldTypeRef gives a writable reference into the geometry, so these edits reach the next
    // save.
    FieldType& ft = c->fieldGeometry()->fieldTypeRef(0);
    ft.label = "Changed";
    ft.validLength = 8000;
    ft.defaultStartDistance = 45.5f;
    c->setCameraNumbers(3);
    c->saveSettings();

    file = fileObject();
    const QJsonObject comp = file["competition"].toObject();
    EXPECT_EQ(comp["half_time"], QJsonValue("900"));
    EXPECT_EQ(comp["extra_half_time"], QJsonValue("150"));
    EXPECT_EQ(comp["timeout_time"], QJsonValue("300"));
    EXPECT_EQ(comp["timeout_count"], QJsonValue("3"));
    EXPECT_EQ(comp["break_time"], QJsonValue("240"));
    EXPECT_EQ(comp["note"], QJsonValue("kept"));
    const QJsonObject field = file["fields"].toArray().at(0).toObject();
    EXPECT_EQ(field["label"], QJsonValue("Changed"));
    EXPECT_EQ(field["valid_length"], QJsonValue("8000"));
    EXPECT_EQ(field["valid_width"], QJsonValue("6000"));
    EXPECT_EQ(field["length"], QJsonValue("496"));
    EXPECT_EQ(field["width"], QJsonValue("343"));
    EXPECT_EQ(field["default_start_distance"], QJsonValue("45.5"));
    EXPECT_EQ(field["default_penalty_distance"], QJsonValue("60"));
    EXPECT_EQ(file["monitor"].toObject()["camera_numbers"], QJsonValue("3"));
    // start_detect_cnt is not rewritten, so it stays the number 50.
    EXPECT_EQ(file["monitor"].toObject()["start_detect_cnt"], QJsonValue(50));
    EXPECT_EQ(file["custom"], QJsonValue(QJsonObject{{"anything", QJsonArray{1, 2}}}));

    Config::resetInstanceForTests();
    c = Config::instance();
    EXPECT_EQ(c->competitionTimes().halfTime, 900);
    EXPECT_EQ(c->competitionTimes().extraHalfTime, 150);
    EXPECT_EQ(c->competitionTimes().breakTime, 240);
    EXPECT_EQ(c->competitionTimes().timeoutCount, 3);
    EXPECT_EQ(c->cameraNumbers(), 3);
    EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, "Changed");
    EXPECT_FLOAT_EQ(c->fieldGeometry()->fieldType(0).validLength, 8000);
    EXPECT_FLOAT_EQ(c->fieldGeometry()->fieldType(0).defaultStartDistance, 45.5f);
}

// A save writes only the sections the file already has, and this udp_port keeps its numeric form.
TEST_F(ConfigWrite, SaveAddsNoMissingSections)
{
    Config* c = load(R"({"vision_communication": {"udp_port": 54000}})");
    c->saveSettings();
    const QJsonObject file = fileObject();
    EXPECT_EQ(file.keys(), QStringList({"vision_communication"}));
    EXPECT_EQ(file["vision_communication"].toObject()["udp_port"], QJsonValue(54000));
}

// The empty middle entry is skipped on load, so store index 1 maps to file index 2. The save must
// write the change there and leave the empty object in its place.
TEST_F(ConfigWrite, SaveKeepsFieldTypesInTheirElementsWhenOneWasSkipped)
{
    Config* c = load(R"({"fields": [{"label": "A"}, {}, {"label": "B", "valid_length": 4500}]})");
    ASSERT_EQ(c->fieldGeometry()->fieldTypeCount(), 2);
    c->fieldGeometry()->fieldTypeRef(1).validLength = 4000;
    c->saveSettings();

    const QJsonArray list = fileObject()["fields"].toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1), QJsonValue(QJsonObject()));
    Config::resetInstanceForTests();
    c = Config::instance();
    ASSERT_EQ(c->fieldGeometry()->fieldTypeCount(), 2);
    EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, "A");
    EXPECT_EQ(c->fieldGeometry()->fieldType(1).label, "B");
    EXPECT_FLOAT_EQ(c->fieldGeometry()->fieldType(1).validLength, 4000);
}

// Each row gives the arguments and what the store and the file must hold afterwards. A port of 0
// or below keeps the file's 10010. A second host that is empty or equal to the first removes both
// second-channel keys. A second port of 0 takes the first port's value.
TEST_F(ConfigWrite, RefereeChannelRules)
{
    const QByteArray start = R"({"referee_communication": {"udp_host": "127.0.0.1", "udp_port": 10010,
                                  "udp_host2": "224.5.23.4", "udp_port2": 10011}, "custom": 1})";
    struct Case {
        const char* host;
        int port;
        const char* host2;
        int port2;
        int heldPort;
        const char* heldHost2; // empty: no second channel in the file
        int heldPort2;
    };
    const Case cases[] = {
        {"224.5.23.1", 10003, "", 0, 10003, "", 0},
        {"127.0.0.1", 0, "127.0.0.1", 5, 10010, "", 0}, // same host twice: no second channel
        {"127.0.0.1", 10003, "224.5.23.1", 0, 10003, "224.5.23.1", 10003},
        {"127.0.0.1", -1, "224.5.23.1", 7, 10010, "224.5.23.1", 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.host) + " " + std::to_string(k.port) + " " + k.host2 + " " +
                     std::to_string(k.port2));
        Config::resetInstanceForTests();
        Config* c = load(start);
        c->setRefereeChannel(k.host, k.port, k.host2, k.port2);

        EXPECT_EQ(c->refereeCommunication().udpHost, k.host);
        EXPECT_EQ(c->refereeCommunication().udpPort, k.heldPort);
        EXPECT_EQ(c->refereeCommunication().udpHost2, k.heldHost2);
        EXPECT_EQ(c->refereeCommunication().udpPort2, k.heldPort2);

        const QJsonObject file = fileObject();
        const QJsonObject r = file["referee_communication"].toObject();
        EXPECT_EQ(r["udp_host"], QJsonValue(k.host));
        EXPECT_EQ(r["udp_port"], QJsonValue(k.heldPort));
        if (*k.heldHost2) {
            EXPECT_EQ(r["udp_host2"], QJsonValue(k.heldHost2));
            EXPECT_EQ(r["udp_port2"], QJsonValue(k.heldPort2));
        } else {
            EXPECT_FALSE(r.contains("udp_host2"));
            EXPECT_FALSE(r.contains("udp_port2"));
        }
        EXPECT_EQ(file["custom"], QJsonValue(1));
    }
}

// Both files take the new count while ourTeam and the other section stay. No capitalised Yellow
// file is created beside the lower-case one.
TEST_F(ConfigWrite, CameraCountReachesBothEngineFiles)
{
    // The engine's own files use a lower-case colour word; either spelling is found.
    dir.write("Team/Tacticor_Blue.xml", kEngineXml);
    dir.write("Team/Tacticor_yellow.xml", kEngineXml);
    Config* c = load(kSaved);
    c->setCameraNumbers(2);
    c->saveSettings();
    for (const char* name : {"Team/Tacticor_Blue.xml", "Team/Tacticor_yellow.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = dir.read(name);
        EXPECT_EQ(xmlText(bytes, "VisionConfig", "camera_number"), "2");
        EXPECT_EQ(xmlText(bytes, "VisionConfig", "ourTeam"), "y");
        EXPECT_EQ(xmlText(bytes, "CCommControl", "COM_NUM"), "3");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/Tacticor_Yellow.xml")));
}

// The malformed Blue file keeps its bytes and the Yellow file without VisionConfig keeps
// camera_number 10 under Other, yet the JSON save still goes through.
TEST_F(ConfigWrite, EngineFilesThatCannotBeUpdatedStayAsTheyWere)
{
    const QByteArray broken = "<Tacticor><VisionConfig><camera_number>10</camera_number></Tacticor>";
    const QByteArray noVision = "<Tacticor><Other><camera_number>10</camera_number></Other></Tacticor>";
    dir.write("Team/Tacticor_Blue.xml", broken);
    dir.write("Team/Tacticor_Yellow.xml", noVision);
    Config* c = load(kSaved);
    c->setCameraNumbers(4);
    c->saveSettings();
    EXPECT_EQ(dir.read("Team/Tacticor_Blue.xml"), broken);
    EXPECT_EQ(xmlText(dir.read("Team/Tacticor_Yellow.xml"), "Other", "camera_number"), "10");
    // the configuration file itself was still saved
    EXPECT_EQ(fileObject()["monitor"].toObject()["camera_numbers"], QJsonValue("4"));
}

// The Blue file parses, but a character reference in note would make its rewritten document
// ill-formed. The store checks its output, logs this and keeps the old bytes, while the Yellow
// file is still updated.
TEST_F(ConfigWrite, EngineFileIsReplacedOnlyByADocumentThatParses)
{
    const QByteArray odd = "<?xml version=\"1.0\"?>\n<Tacticor><VisionConfig><camera_number>10</camera_number>"
                           "</VisionConfig><note>&#xFFFE;</note></Tacticor>";
    dir.write("Team/Tacticor_Blue.xml", odd);
    dir.write("Team/Tacticor_Yellow.xml", kEngineXml);
    Config* c = load(kSaved);
    c->setCameraNumbers(2);
    c->saveSettings();
    EXPECT_EQ(dir.read("Team/Tacticor_Blue.xml"), odd);
    EXPECT_TRUE(logText().contains("would not be well-formed")) << logText().toStdString();
    EXPECT_EQ(xmlText(dir.read("Team/Tacticor_Yellow.xml"), "VisionConfig", "camera_number"), "2");
}

// Each write runs in a death-test child under a 64-byte size limit, which kills it with SIGXFSZ
// partway through. The parent then finds both files exactly as before, so no write replaces a file
// before its new content is complete.
TEST_F(ConfigWrite, CrashDuringSaveLeavesTheOldFilesIntact)
{
    // The fast style forks, so the child also inherits c with its loaded state.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this folder
    dir.write("Team/Tacticor_Blue.xml", kEngineXml);
    Config* c = load(kSaved);
    c->setCameraNumbers(6);
    // both files are larger than 64 bytes, so each save dies half-way
    EXPECT_EXIT(
        {
            FileSizeLimit crash(64, true);
            c->updateEngineCameraNumber();
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EXIT(
        {
            FileSizeLimit crash(64, true);
            c->setRefereeChannel("224.5.23.1", 10003, "", 0);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(dir.read("Team/Tacticor_Blue.xml"), kEngineXml);
    EXPECT_EQ(dir.read(Config::fileName()), kSaved);
}

// A buffered QSaveFile would commit a truncated temporary file when the disk
// fills while it is closed; the writer must notice the failed flush.
TEST_F(ConfigWrite, FullDiskSaveReportsFailureAndKeepsTheOldFiles)
{
    // With false the process survives the limit and the writes fail instead. saveSettings,
    // writeConfigFile and setRefereeChannel must each leave the JSON and XML bytes unchanged and
    // remove their temporary files.
    dir.write("Team/Tacticor_Blue.xml", kEngineXml);
    Config* c = load(kSaved);
    c->competitionTimes().halfTime = 1200;
    c->setCameraNumbers(6);
    {
        FileSizeLimit diskFull(64, false); // both files are larger than that
        c->saveSettings();
        EXPECT_FALSE(c->writeConfigFile());
        c->setRefereeChannel("224.5.23.1", 10003, "", 0);
    }
    EXPECT_EQ(dir.read(Config::fileName()), kSaved);
    EXPECT_EQ(dir.read("Team/Tacticor_Blue.xml"), kEngineXml);
    // no half-written temporary file is left behind
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // test.log is the fixture's own log, not a leftover of the save.
    files.removeAll("test.log");
    EXPECT_EQ(files, QStringList({Config::fileName()}));
    EXPECT_EQ(QDir(dir.filePath("Team")).entryList(QDir::Files), QStringList({"Tacticor_Blue.xml"}));

    // memory kept the new values; the next save succeeds
    EXPECT_EQ(c->refereeCommunication().udpHost, "224.5.23.1");
    // Memory kept the new values, so once the limit is lifted one save writes the half time, the
    // referee host and the camera count together.
    c->saveSettings();
    EXPECT_EQ(fileObject()["competition"].toObject()["half_time"], QJsonValue("1200"));
    EXPECT_EQ(fileObject()["referee_communication"].toObject()["udp_host"], QJsonValue("224.5.23.1"));
    EXPECT_EQ(xmlText(dir.read("Team/Tacticor_Blue.xml"), "VisionConfig", "camera_number"), "6");
}

// A file that does not parse is copied byte for byte to brokenCopyName before the first write
// replaces it. With no file at all, the write creates one and makes no copy.
TEST_F(ConfigWrite, UnreadableFileIsKeptAsideBeforeTheFirstWrite)
{
    const QByteArray broken = "{\"competition\": {\"half_time\": 900,\n  \"fields\": [";
    Config* c = load(broken);
    ASSERT_FALSE(c->loaded());
    // This write goes ahead even though loading failed.
    c->setRefereeChannel("224.5.23.1", 10003, "", 0);
    EXPECT_EQ(dir.read(Config::brokenCopyName()), broken);
    EXPECT_EQ(fileObject()["referee_communication"].toObject()["udp_host"], QJsonValue("224.5.23.1"));

    // a missing file is simply created
    QFile::remove(dir.filePath(Config::fileName()));
    QFile::remove(dir.filePath(Config::brokenCopyName()));
    Config::resetInstanceForTests();
    c = loadWithoutFile();
    c->setRefereeChannel("127.0.0.1", 10003, "", 0);
    EXPECT_EQ(fileObject()["referee_communication"].toObject()["udp_port"], QJsonValue(10003));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(Config::brokenCopyName())));
}

// A negative half time used to be saved as 18446744073709551611.
TEST_F(ConfigWrite, SaveRefusesTimesOutOfRangeAndKeepsTheFile)
{
    struct Case {
        const char* name;
        std::function<void(CompetitionTimes&)> change;
        const char* reason;
    };
    // Each reason is the text checkCompetitionTimes returns. half_time must be at least 1,
    // break_time and timeout_count at least 0, and extra_half_time at most 86400. A refused save
    // returns false, keeps the file bytes and logs the same reason.
    const Case cases[] = {
        {"negative half", [](CompetitionTimes& t) { t.halfTime = -5; },
         "competition.half_time cannot be -5: the smallest value is 1."},
        {"zero half", [](CompetitionTimes& t) { t.halfTime = 0; },
         "competition.half_time cannot be 0: the smallest value is 1."},
        {"two days", [](CompetitionTimes& t) { t.extraHalfTime = 172800; },
         "competition.extra_half_time cannot be 172800: the largest value is 86400."},
        {"negative break", [](CompetitionTimes& t) { t.breakTime = -1; },
         "competition.break_time cannot be -1: the smallest value is 0."},
        {"negative count", [](CompetitionTimes& t) { t.timeoutCount = -2; },
         "competition.timeout_count cannot be -2: the smallest value is 0."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Config::resetInstanceForTests();
        Config* c = load(kSaved);
        k.change(c->competitionTimes());
        EXPECT_EQ(Config::checkCompetitionTimes(c->competitionTimes()), k.reason);
        EXPECT_FALSE(c->saveSettings());
        EXPECT_EQ(dir.read(Config::fileName()), kSaved);
        EXPECT_TRUE(logText().contains(QString("Save config file(pitchwright_conf.json) refused: ") + k.reason));
    }
    Config::resetInstanceForTests();
    Config* c = load(kSaved);
    // 86400 passes the check for half_time and is saved as a string.
    c->competitionTimes().halfTime = 86400;
    EXPECT_TRUE(Config::checkCompetitionTimes(c->competitionTimes()).isEmpty());
    EXPECT_TRUE(c->saveSettings());
    EXPECT_EQ(fileObject()["competition"].toObject()["half_time"], QJsonValue("86400"));
}

// A save must not re-encode text the operator did not change: stray bytes
// stay as they were, a GBK file stays GBK.
TEST_F(ConfigWrite, SaveKeepsTheEncodingAndTheBytesOfUnchangedText)
{
    // A UTF-8 file with a stray byte and a GBK file each get a new half time and first label. The
    // second label and the custom text must keep their original bytes, and a rebuilt store must
    // read the same labels and report the same encoding.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(gbk, nullptr);
    const QString full = QString::fromUtf8("标准场地");
    const QString small = QString::fromUtf8("小场地");
    const QString json = QString(R"({"competition": {"half_time": 600}, "fields": [{"label": "%1"}, {"label": "%2"}],
                                     "custom": "%3 caf@"})")
                             .arg(full, small, QString::fromUtf8("备注"));

    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray keptLabel; // bytes of the unchanged label in the saved file
        QByteArray keptCustom;
    };
    QByteArray utf8Stray = json.toUtf8();
    // The @ is swapped for a lone 0xE9 byte after encoding, which leaves the file invalid as
    // UTF-8.
    utf8Stray.replace("caf@", "caf\xe9");
    const Case cases[] = {
        {"utf-8 with a stray byte", utf8Stray, small.toUtf8(), QString::fromUtf8("备注 caf").toUtf8() + '\xe9'},
        {"gbk", gbk->fromUnicode(json), gbk->fromUnicode(small), gbk->fromUnicode(QString::fromUtf8("备注 caf@"))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Config::resetInstanceForTests();
        Config* c = load(k.bytes);
        ASSERT_TRUE(c->loaded());
        ASSERT_EQ(c->fieldGeometry()->fieldType(1).label, small);
        c->competitionTimes().halfTime = 900;
        c->fieldGeometry()->fieldTypeRef(0).label = QString::fromUtf8("新场地");
        ASSERT_TRUE(c->saveSettings());
        const QByteArray saved = dir.read(Config::fileName());
        EXPECT_TRUE(saved.contains(k.keptLabel)) << saved.toStdString();
        EXPECT_TRUE(saved.contains(k.keptCustom)) << saved.toStdString();

        Config::resetInstanceForTests();
        c = Config::instance();
        EXPECT_EQ(c->competitionTimes().halfTime, 900);
        EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, QString::fromUtf8("新场地"));
        EXPECT_EQ(c->fieldGeometry()->fieldType(1).label, small);
        // The stray byte does not lead the loader to report the UTF-8 file as GBK.
        EXPECT_EQ(c->fileRead().encoding, k.name == QString("gbk") ? TextEncoding::Gbk : TextEncoding::Utf8);
    }

    // text GBK cannot hold makes the file UTF-8 rather than lose it
    Config* c = Config::instance();
    // c still holds the GBK case. This label has a character GBK cannot hold, so the save switches
    // the file to UTF-8 and logs it.
    c->fieldGeometry()->fieldTypeRef(0).label = QString::fromUtf8("场地 \xF0\x9F\x98\x80");
    ASSERT_TRUE(c->saveSettings());
    EXPECT_TRUE(dir.read(Config::fileName()).contains(QString::fromUtf8("场地 \xF0\x9F\x98\x80").toUtf8()));
    EXPECT_TRUE(logText().contains("written as UTF-8"));
}

// "fr" is rejected without touching the file. "en" is written at once into a new interface section
// and leaves half_time a number, and both languageInFile and a rebuilt store see it.
TEST_F(ConfigWrite, LanguageChoiceIsSavedForTheNextStart)
{
    Config* c = load(kSaved);
    EXPECT_EQ(c->interfaceSettings().language, "zh");
    EXPECT_FALSE(c->setLanguage("fr"));
    EXPECT_EQ(dir.read(Config::fileName()), kSaved);
    ASSERT_TRUE(c->setLanguage("en"));
    const QJsonObject file = fileObject();
    EXPECT_EQ(file["interface"].toObject()["language"], QJsonValue("en"));
    EXPECT_EQ(file["custom"], QJsonValue(QJsonObject{{"anything", QJsonArray{1, 2}}}));
    EXPECT_EQ(file["competition"].toObject()["half_time"], QJsonValue(600)); // nothing else rewritten
    EXPECT_EQ(Config::languageInFile(), "en");
    Config::resetInstanceForTests();
    EXPECT_EQ(Config::instance()->interfaceSettings().language, "en");
}
