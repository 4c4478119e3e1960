/*
 * Tests how the settings file is loaded through Config and how FieldGeometry and the ConfigValue
 * conversions read it. Most tests write bytes (or nothing) into the fixture's folder `dir`, reset
 * the Config instance and load it. They then check the values held, the list from
 * ignoredSettings(), the message boxes recorded in `boxes` and the text returned by logText().
 * Config is reached through a static instance(), so a test that loads more than once resets it
 * first, and usually clears `boxes` and removes the log file. Without that, one case's boxes,
 * ignored keys or log lines would count against the next case. The cases cover missing, empty,
 * malformed and mixed-encoding files, per-key type and range checks that fall back to defaults,
 * field-type lists, the working-folder templates and the health and time-to-live keys.
 */
#include "ConfigTestSupport.h"
#include "settings/ConfigValue.h"

#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"

#include <QDir>
#include <QJsonArray>
#include <QTextCodec>
#include <functional>

namespace {

// Box titles the fixture records: the first appears when the settings file cannot be used at all,
// the second when a FieldGeometry is built with a field type its list does not have.
const QString kConfigBox = "Init Configuration Error";
const QString kFieldsBox = "Init Fields Error";

// Samples defaults from several sections, used wherever no usable file was read. A field list
// holding exactly one type, labelled with the fallback label, shows that no field entry came from
// a file.
void expectDefaults(Config* c)
{
    EXPECT_EQ(c->visionCommunication().udpHost, "127.0.0.1");
    EXPECT_EQ(c->visionCommunication().udpPort, 54321);
    EXPECT_EQ(c->refereeCommunication().udpHost, "127.0.0.1");
    EXPECT_EQ(c->refereeCommunication().udpPort, 10003);
    EXPECT_EQ(c->competitionTimes().halfTime, 600);
    EXPECT_EQ(c->velocities().moveVel, 255.0f);
    EXPECT_TRUE(c->roleNames().isEmpty());
    EXPECT_EQ(c->environment(), SIMU);
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on; it
    // keeps fieldType(0) from being read when the count is wrong.
    ASSERT_EQ(c->fieldGeometry()->fieldTypeCount(), 1);
    EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, FieldGeometry::fallbackLabel());
}

} // namespace

using ConfigLoad = ConfigFixture;

// One box says which file, what is wrong with it, that the defaults are in
// use and where the log is; the field types do not repeat it.
TEST_F(ConfigLoad, NoFileGivesDefaultsOneBoxAndLogLines)
{
    // The absolute path is built from `dir` because the box tells the operator where to put the
    // file.
    Config* c = loadWithoutFile();
    EXPECT_FALSE(c->loaded());
    expectDefaults(c);
    // Exactly one box, even though both Config and FieldGeometry fail to read the file.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].first, kConfigBox);
    const QString file = QDir(dir.path()).absoluteFilePath(Config::fileName());
    EXPECT_EQ(boxes[0].second,
              "The settings file " + file +
                  " was not found.\n\n"
                  "The console uses the default settings for now. Copy a settings file there (./run.sh FOLDER makes a "
                  "working folder with one) and restart the console to use your own settings.\n\nDetails are in the "
                  "log: " +
                  dir.filePath("test.log"));
    // Each reader logs its own failure, so both the Config line and the FieldGeometry line must be
    // in the log although only one box is shown.
    const QString log = logText();
    EXPECT_TRUE(log.contains(
        "ERROR Config::loadConfig(): Read config file(pitchwright_conf.json) error: cannot open for read."))
        << log.toStdString();
    EXPECT_TRUE(log.contains(
        "ERROR FieldGeometry::loadZooTypes(): Read config file(pitchwright_conf.json) error: cannot open for read."))
        << log.toStdString();
}

TEST_F(ConfigLoad, BadFilesKeepEveryDefault)
{
    // Per case: a trace name, the file's bytes, whether a folder of that name is made instead, the
    // text expected right after the path in the box, and a fragment expected in the log.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool asDirectory;
        const char* what; // the file's problem as the box names it
        const char* logPart;
    };
    // "{}" and an array both parse but are reported as holding no settings. The binary bytes use
    // the length-taking constructor so the leading zero byte is kept. Columns count characters: in
    // the Chinese case the second comma is column 31 with each of the four characters as one
    // column, where UTF-8 bytes would give 39. In the truncated case column 34 is the last digit
    // of 900. In the syntax case column 16 is the 9 where a colon was expected.
    const Case cases[] = {
        {"empty", "", false, " is empty.", "error: read failed."},
        {"empty object", "{}", false, " holds no settings: it must be a JSON object", "error: parse json failed."},
        {"array", "[{\"competition\": {}}]", false, " holds no settings", "error: parse json failed."},
        {"truncated", "{\n  \"competition\": {\"half_time\": 900", false,
         " is not valid JSON: invalid termination by number at line 2, column 34.",
         "error: invalid termination by number at line 2, column 34."},
        {"syntax", "{\"competition\" 900}", false, " is not valid JSON: missing name separator at line 1, column 16.",
         "error: missing name separator at line 1, column 16."},
        {"chinese before the fault", "{\"fields\": [{\"label\": \"标准场地\"},,]}", false,
         " is not valid JSON: illegal value at line 1, column 31.", "pitchwright_conf.json) error: "},
        {"binary", QByteArray("\x00\xff\xfe{", 4), false, " is not valid JSON: ", "pitchwright_conf.json) error: "},
        {"folder", "", true, " cannot be read: ", "error: cannot open for read."},
    };
    // Each case starts from no instance, no file or folder of the settings name and no log, so the
    // box and log checks see only this case.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        boxes.clear();
        Config::resetInstanceForTests();
        QFile::remove(dir.filePath(Config::fileName()));
        // A previous folder case may have left a directory under the file's name; it must go
        // before a file of that name can be written.
        QDir(dir.path()).rmdir(Config::fileName());
        QFile::remove(dir.filePath("test.log"));
        if (k.asDirectory) QDir(dir.path()).mkdir(Config::fileName());
        else dir.write(Config::fileName(), k.bytes);

        // The first instance() after the reset reads the file, which is what raises the box
        // checked below.
        Config* c = Config::instance();
        EXPECT_FALSE(c->loaded());
        expectDefaults(c);
        // Only the configuration box; the field types add none.
        ASSERT_EQ(boxTitles(), QStringList{kConfigBox});
        const QString text = boxes[0].second;
        EXPECT_TRUE(
            text.startsWith("The settings file " + QDir(dir.path()).absoluteFilePath(Config::fileName()) + k.what))
            << text.toStdString();
        EXPECT_TRUE(text.contains("The console uses the default settings for now.")) << text.toStdString();
        EXPECT_TRUE(text.contains("Details are in the log: " + dir.filePath("test.log"))) << text.toStdString();
        // a file with content is kept aside before the first save replaces it
        EXPECT_EQ(text.contains(Config::brokenCopyName()), !k.bytes.isEmpty() && !k.asDirectory) << text.toStdString();
        EXPECT_TRUE(logText().contains(k.logPart)) << logText().toStdString();
    }
}

TEST_F(ConfigLoad, ReadsEveryKeyAcceptingStringsForNumbersAndNumbersForTexts)
{
    // Strings stand in for numbers ("54000", "2016", "5400") and numbers for texts (back_exe 12,
    // role name 3, code 42); each must still be read.
    Config* c = load(R"({
      "vision_communication": {"udp_host": "127.0.0.1", "udp_port": "54000", "raw_vision_host": "224.5.23.3",
                               "raw_vision_port": 10006, "multicast_interface": "127.0.0.1"},
      "referee_communication": {"udp_host": "224.5.23.1", "udp_port": 10013, "udp_host2": "224.5.23.4", "udp_port2": "10014"},
      "info_communication": {"udp_host": "127.0.0.1", "udp_port": 20100, "data_udp_port": "20105"},
      "report_communication": {"udp_port": 20108, "base_port": "20116", "output_interval": 12},
      "wireless_communication": {"version": "2016", "serial_device": "/dev/ttyACM%1"},
      "competition": {"half_time": "5400", "extra_half_time": 150, "timeout_time": "120",
                      "timeout_count": "2", "break_time": 240},
      "roles": [{"name": "Goalie", "code": "G"}, 7, {"name": 3, "code": 42}, {"name": "Kicker"}],
      "velocities": {"move_vel": 200.5, "flat_shot_vel": "90", "jump_shot_vel": 100, "suck_ball_vel": 5,
                     "rotate_vel": 120, "send_interval": "25"},
      "valtages": {"min_battery_val": "12", "max_battery_val": 17, "warn_battery_val": 13,
                   "min_capacity_val": 30, "max_capacity_val": "900", "warn_capacity_val": 100},
      "strategies": {"detect_script": false},
      "monitor": {"start_detect_cnt": "30", "only_for_referee": true, "camera_numbers": "4"},
      "program": {"program_path": "engines/", "simu_exe": "Gloamrun", "back_exe": 12},
      "simulator": {"host": "127.0.0.1", "vision_host": "224.5.23.5", "vision_port": "10021", "control_port": 10301}
    })");
    ASSERT_TRUE(c->loaded());
    // the role list's non-object element is the one thing not used
    ASSERT_EQ(c->ignoredSettings().size(), 1);
    EXPECT_EQ(c->ignoredSettings()[0].key, "roles[1]");
    // Any ignored setting raises the "Settings check" box, even when the file loaded.
    EXPECT_EQ(boxTitles(), QStringList{"Settings check"});

    EXPECT_EQ(c->visionCommunication().udpPort, 54000);
    EXPECT_EQ(c->visionCommunication().rawVisionHost, "224.5.23.3");
    EXPECT_EQ(c->visionCommunication().rawVisionPort, 10006);
    EXPECT_EQ(c->visionCommunication().multicastInterface, "127.0.0.1");
    EXPECT_EQ(c->refereeCommunication().udpHost, "224.5.23.1");
    EXPECT_EQ(c->refereeCommunication().udpPort, 10013);
    EXPECT_EQ(c->refereeCommunication().udpHost2, "224.5.23.4");
    EXPECT_EQ(c->refereeCommunication().udpPort2, 10014);
    EXPECT_EQ(c->infoCommunication().udpPort, 20100);
    EXPECT_EQ(c->infoCommunication().dataUdpPort, 20105);
    EXPECT_EQ(c->reportCommunication().udpPort, 20108);
    EXPECT_EQ(c->reportCommunication().basePort, 20116);
    EXPECT_EQ(c->reportCommunication().outputInterval, 12);
    EXPECT_EQ(c->wirelessVersion(), 2016);
    EXPECT_EQ(c->wirelessCommunication().serialDevice, "/dev/ttyACM%1");

    EXPECT_EQ(c->competitionTimes().halfTime, 5400);
    EXPECT_EQ(c->competitionTimes().extraHalfTime, 150);
    EXPECT_EQ(c->competitionTimes().timeoutTime, 120);
    EXPECT_EQ(c->competitionTimes().timeoutCount, 2);
    EXPECT_EQ(c->competitionTimes().breakTime, 240);

    // the non-object element is skipped; names and codes stay pairwise
    EXPECT_EQ(c->roleNames(), QStringList({"Goalie", "3", "Kicker"}));
    // The third role has no code, and its code is "" rather than missing, so index 2 pairs
    // "Kicker" with an empty code.
    EXPECT_EQ(c->roleCodes(), QStringList({"G", "42", ""}));

    EXPECT_FLOAT_EQ(c->velocities().moveVel, 200.5f);
    EXPECT_FLOAT_EQ(c->velocities().flatShotVel, 90);
    EXPECT_FLOAT_EQ(c->velocities().jumpShotVel, 100);
    EXPECT_FLOAT_EQ(c->velocities().suckBallVel, 5);
    EXPECT_FLOAT_EQ(c->velocities().rotateVel, 120);
    EXPECT_EQ(c->velocities().sendInterval, 25);

    EXPECT_FLOAT_EQ(c->voltages().minBattery, 12);
    EXPECT_FLOAT_EQ(c->voltages().maxBattery, 17);
    EXPECT_FLOAT_EQ(c->voltages().warnBattery, 13);
    EXPECT_FLOAT_EQ(c->voltages().minCapacity, 30);
    EXPECT_FLOAT_EQ(c->voltages().maxCapacity, 900);
    EXPECT_FLOAT_EQ(c->voltages().warnCapacity, 100);

    EXPECT_FALSE(c->detectScript());
    EXPECT_EQ(c->monitor().startDetectCnt, 30);
    EXPECT_TRUE(c->monitor().onlyForReferee);
    EXPECT_EQ(c->environment(), REAL); // follows only_for_referee
    EXPECT_EQ(c->cameraNumbers(), 4);
    EXPECT_EQ(c->program().programPath, "engines/");
    EXPECT_EQ(c->program().simuExe, "Gloamrun");
    // The number 12 is kept as the text "12".
    EXPECT_EQ(c->program().backExe, "12");
    EXPECT_EQ(c->simulator().visionHost, "224.5.23.5");
    EXPECT_EQ(c->simulator().visionPort, 10021);
    EXPECT_EQ(c->simulator().controlPort, 10301);

    // both teams get the base port; everything in memory starts empty
    EXPECT_EQ(c->teamConfig(0)->name(), "yellow");
    EXPECT_EQ(c->teamConfig(1)->name(), "blue");
    EXPECT_EQ(c->teamConfig(0)->basePort(), 20116);
    EXPECT_EQ(c->teamConfig(1)->basePort(), 20116);
    EXPECT_EQ(c->teamConfig(2), nullptr);
    EXPECT_EQ(c->matchSetup().teams, 0);
    EXPECT_TRUE(c->testScriptSlot().play.isEmpty());
    EXPECT_FALSE(c->engineRunning());
    // canonicalPath resolves links, so the comparison holds where the folder's path runs through a
    // symbolic link.
    EXPECT_EQ(c->startupDirectory(), QDir(dir.path()).canonicalPath());
}

TEST_F(ConfigLoad, SectionsAndKeysMissingOrNullTakeDefaults)
{
    // A null key, a section that is a number and sections left out all take defaults. No key here
    // is compared against a default of 0.
    Config* c = load(R"({"vision_communication": {"udp_port": null}, "competition": 5,
                         "monitor": {"only_for_referee": null}})");
    ASSERT_TRUE(c->loaded());
    EXPECT_EQ(c->visionCommunication().udpPort, 54321);
    EXPECT_EQ(c->competitionTimes().halfTime, 600);
    EXPECT_EQ(c->competitionTimes().breakTime, 300);
    EXPECT_EQ(c->monitor().startDetectCnt, 50);
    EXPECT_EQ(c->environment(), SIMU);
    EXPECT_EQ(c->program().programPath, "bin/");
    EXPECT_EQ(c->simulator().host, "127.0.0.1");
    EXPECT_EQ(c->simulator().visionPort, 10020);
    EXPECT_EQ(c->wirelessCommunication().serialDevice, "/dev/ttyUSB%1");
    EXPECT_TRUE(c->visionCommunication().multicastInterface.isEmpty());
    // warnBattery is derived when the file gives no levels; 13.92 is what the built-in levels
    // give.
    EXPECT_FLOAT_EQ(c->voltages().warnBattery, 13.92f);
}

TEST_F(ConfigLoad, SimulatorProgramDefaultsToTheDemoAndEmptyMeansOneAlreadyRunning)
{
    struct Case {
        const char* json;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {R"({})", "bin/Gloamrun", {}},
        {R"({"program": {"program_path": "engines", "simu_exe": "Sim.exe"}})", "engines/Sim", {}},
        {R"({"simulator": {"program": ""}})", "", {}},
        {R"({"simulator": {"program": null}})", "bin/Gloamrun", {}},
        {R"({"simulator": {"program": "/opt/sim/simulator-cli", "arguments": ["-g", "2020B", 7, "--x y"]}})",
         "/opt/sim/simulator-cli",
         {"-g", "2020B", "--x y"}},
    };
    for (const Case& k : cases) {
        // A fresh instance per case, because the earlier case's values would otherwise still be
        // held.
        Config::resetInstanceForTests();
        Config* c = load(k.json);
        EXPECT_EQ(c->simulator().program, k.program) << k.json;
        EXPECT_EQ(c->simulator().arguments, k.arguments) << k.json;
    }
}

TEST_F(ConfigLoad, VelocitiesAreClampedAndWarningLevelsDerived)
{
    // Velocities out of range are clamped, not reset to the default: move_vel 400 becomes 255 and
    // jump_shot_vel -3 becomes 1. rotate_vel 5 becomes 10, so the lower bound differs by key. A
    // value that is not a number takes the key's default.
    Config* c = load(R"({
      "velocities": {"move_vel": 400, "flat_shot_vel": "90", "jump_shot_vel": -3, "suck_ball_vel": "fast",
                     "rotate_vel": 5},
      "valtages": {"min_battery_val": 14, "max_battery_val": 16, "min_capacity_val": 50}
    })");
    ASSERT_TRUE(c->loaded());
    EXPECT_FLOAT_EQ(c->velocities().moveVel, 255);
    EXPECT_FLOAT_EQ(c->velocities().flatShotVel, 90);
    EXPECT_FLOAT_EQ(c->velocities().jumpShotVel, 1);
    EXPECT_FLOAT_EQ(c->velocities().suckBallVel, 10); // not a number: the default
    EXPECT_FLOAT_EQ(c->velocities().rotateVel, 10);
    // From min 14 and max 16 the warning level comes out as 14.4. max_capacity_val is absent and
    // keeps 1000, and the capacity warning equals the given minimum 50.
    EXPECT_FLOAT_EQ(c->voltages().warnBattery, 14.4f);
    EXPECT_FLOAT_EQ(c->voltages().maxCapacity, 1000);
    EXPECT_FLOAT_EQ(c->voltages().warnCapacity, 50);
}

// A value of the wrong type or out of range used to become 0 (a 0:0 match
// clock) or a huge number; now the key keeps its default and the operator is
// told once, in one box, which keys were ignored.
TEST_F(ConfigLoad, UnusableValuesKeepTheKeyDefaultAndAreListedOnce)
{
    // Per case: the JSON, the dotted key reported, the value as it is shown (strings quoted,
    // objects compact, 1e300 as "1e+300"), the reason, the value used as text, an accessor for the
    // value held and the number it should return.
    struct Case {
        const char* json;
        const char* key;
        const char* value;
        IgnoredSetting::Reason reason;
        const char* used;
        std::function<qint64(Config*)> held;
        qint64 expected;
    };
    // Accessors widen to qint64 so one Case type covers int, float and bool keys. Text keys are
    // compared through an equality that yields 0 or 1.
    auto half = [](Config* c) { return c->competitionTimes().halfTime; };
    auto visionPort = [](Config* c) { return qint64(c->visionCommunication().udpPort); };
    // The string "0" is parsed before the range check, so it is reported as below the minimum.
    // "5000000000" is too large even for the int range. A whole section of the wrong type is
    // reported with "defaults" as the value used.
    const Case cases[] = {
        {R"({"competition": {"half_time": [10]}})", "competition.half_time", "[10]", IgnoredSetting::NotANumber, "600",
         half, 600},
        {R"({"competition": {"half_time": -5}})", "competition.half_time", "-5", IgnoredSetting::BelowMinimum, "600",
         half, 600},
        {R"({"competition": {"half_time": "0"}})", "competition.half_time", "\"0\"", IgnoredSetting::BelowMinimum,
         "600", half, 600},
        {R"({"competition": {"half_time": "5000000000"}})", "competition.half_time", "\"5000000000\"",
         IgnoredSetting::AboveMaximum, "600", half, 600},
        {R"({"competition": {"break_time": -1}})", "competition.break_time", "-1", IgnoredSetting::BelowMinimum, "300",
         [](Config* c) { return c->competitionTimes().breakTime; }, 300},
        {R"({"competition": {"timeout_time": 1e300}})", "competition.timeout_time", "1e+300",
         IgnoredSetting::AboveMaximum, "300", [](Config* c) { return c->competitionTimes().timeoutTime; }, 300},
        {R"({"competition": {"timeout_count": true}})", "competition.timeout_count", "true", IgnoredSetting::NotANumber,
         "4", [](Config* c) { return qint64(c->competitionTimes().timeoutCount); }, 4},
        {R"({"vision_communication": {"udp_port": "abc"}})", "vision_communication.udp_port", "\"abc\"",
         IgnoredSetting::NotANumber, "54321", visionPort, 54321},
        {R"({"vision_communication": {"udp_port": 70000}})", "vision_communication.udp_port", "70000",
         IgnoredSetting::AboveMaximum, "54321", visionPort, 54321},
        {R"({"referee_communication": {"udp_port": 0}})", "referee_communication.udp_port", "0",
         IgnoredSetting::BelowMinimum, "10003", [](Config* c) { return qint64(c->refereeCommunication().udpPort); },
         10003},
        {R"({"velocities": {"send_interval": 0}})", "velocities.send_interval", "0", IgnoredSetting::BelowMinimum, "40",
         [](Config* c) { return qint64(c->velocities().sendInterval); }, 40},
        {R"({"velocities": {"move_vel": {"max": 3}}})", "velocities.move_vel", "{\"max\":3}",
         IgnoredSetting::NotANumber, "255", [](Config* c) { return qint64(c->velocities().moveVel); }, 255},
        {R"({"monitor": {"only_for_referee": "yes"}})", "monitor.only_for_referee", "\"yes\"",
         IgnoredSetting::NotTrueOrFalse, "false", [](Config* c) { return qint64(c->monitor().onlyForReferee); }, 0},
        {R"({"program": {"program_path": ["bin/"]}})", "program.program_path", "[\"bin/\"]", IgnoredSetting::NotAText,
         "\"bin/\"", [](Config* c) { return qint64(c->program().programPath == "bin/"); }, 1},
        {R"({"competition": 5})", "competition", "5", IgnoredSetting::NotASection, "defaults", half, 600},
        {R"({"interface": {"language": "fr"}})", "interface.language", "\"fr\"", IgnoredSetting::UnknownWord, "\"zh\"",
         [](Config* c) { return qint64(c->interfaceSettings().language == "zh"); }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        boxes.clear();
        Config::resetInstanceForTests();
        // The log is removed so the WARN line checked below comes from this case only.
        QFile::remove(dir.filePath("test.log"));
        Config* c = load(k.json);
        ASSERT_TRUE(c->loaded());
        EXPECT_EQ(k.held(c), k.expected);
        const IgnoredSettings ignored = c->ignoredSettings();
        // Exactly one entry per case: the bad key is the only thing wrong in each file.
        ASSERT_EQ(ignored.size(), 1);
        EXPECT_EQ(ignored[0].file, Config::fileName());
        EXPECT_EQ(ignored[0].key, k.key);
        EXPECT_EQ(ignored[0].value, k.value);
        EXPECT_EQ(ignored[0].reason, k.reason);
        EXPECT_EQ(ignored[0].used, k.used);
        ASSERT_EQ(boxTitles(), QStringList{"Settings check"});
        // The box uses Config::describeIgnored and the log uses IgnoredSetting::describe, so both
        // renderings are checked.
        EXPECT_TRUE(boxes[0].second.contains(Config::describeIgnored(ignored[0]))) << boxes[0].second.toStdString();
        EXPECT_TRUE(logText().contains("WARN Config::loadConfig(): Ignored " + ignored[0].describe()))
            << logText().toStdString();
    }
}

TEST_F(ConfigLoad, TheIgnoredSettingsBoxListsEveryKeyOfBothFilesInOneBox)
{
    // filecount is far above its maximum. Configuring the logger before the load puts the logger's
    // ignored setting into the same box and list as the settings file's.
    dir.write("logger.xml",
              "<logger><name>test.log</name><level>all</level><filecount>2000000000</filecount></logger>");
    Logger::configureLogger(dir.filePath("logger.xml"));
    Config* c = load(R"({"competition": {"half_time": [10], "break_time": -3},
                         "vision_communication": {"udp_port": "abc"},
                         "fields": [{"label": "Full", "valid_length": "long"}]})");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].first, "Settings check");
    // logger.xml comes first and carries the file name before its key; settings-file keys do not.
    // vision_communication is listed before competition although the text gives competition first.
    // An unusable field value falls back to 0, and the closing sentence names both files.
    EXPECT_EQ(boxes[0].second, "Some settings cannot be used; the console uses the value shown instead:\n"
                               "\u2022 logger.xml: filecount: 2000000000 is above the maximum 1000; 1000 is used.\n"
                               "\u2022 vision_communication.udp_port: \"abc\" is not a number; 54321 is used.\n"
                               "\u2022 competition.half_time: [10] is not a number; 600 is used.\n"
                               "\u2022 competition.break_time: -3 is below the minimum 0; 300 is used.\n"
                               "\u2022 fields[0].valid_length: \"long\" is not a number; 0 is used.\n\n"
                               "Fix " +
                                   dir.filePath("logger.xml") + ", " + dir.filePath("pitchwright_conf.json") +
                                   " and restart the console to use your own values.");
    // Five entries: the one from logger.xml is counted in Config's list as well.
    EXPECT_EQ(c->ignoredSettings().size(), 5);
    EXPECT_FLOAT_EQ(c->fieldGeometry()->fieldType(0).validLength, 0);
    EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, "Full");
}

// One stray Latin-1 byte used to make the whole file GBK: every Chinese
// label became mojibake, and a save wrote that for good.
TEST_F(ConfigLoad, Utf8WithAStrayByteIsReadAsUtf8AndTheByteIsReported)
{
    // A lone 0xE9 byte is not valid UTF-8 after "caf", while the rest of the file is.
    const QByteArray bytes = QByteArray(R"({"fields": [{"label": "标准场地"}, {"label": "小场地 caf)") + '\xe9' +
                             R"("}], "program": {"simu_exe": "模拟器"}})";
    Config* c = load(bytes);
    ASSERT_TRUE(c->loaded());
    EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, QString::fromUtf8("标准场地"));
    // The bad byte turns into U+FFFD (EF BF BD in UTF-8), and the Chinese text around it stays
    // intact.
    EXPECT_EQ(c->fieldGeometry()->fieldType(1).label, QString::fromUtf8("小场地 caf\xEF\xBF\xBD"));
    EXPECT_EQ(c->program().simuExe, QString::fromUtf8("模拟器"));
    EXPECT_EQ(c->fileRead().encoding, TextEncoding::Utf8);
    // The offset recorded is the position of that byte in the file's bytes.
    EXPECT_EQ(c->fileRead().strayBytes, QList<int>{bytes.indexOf('\xe9')});
    ASSERT_EQ(boxTitles(), QStringList{"Settings check"});
    EXPECT_TRUE(boxes[0].second.contains(
        QString("is UTF-8 except for 1 byte(s) (the first at byte %1)").arg(bytes.indexOf('\xe9'))))
        << boxes[0].second.toStdString();
    // Only the settings file is named in the closing sentence, because nothing else was ignored.
    EXPECT_TRUE(boxes[0].second.endsWith("Fix " + dir.filePath("pitchwright_conf.json") +
                                         " and restart the console to use your own values."))
        << boxes[0].second.toStdString();
    EXPECT_TRUE(logText().contains("stray byte(s)"));
}

TEST_F(ConfigLoad, LanguageIsChineseUnlessTheOperatorChoseEnglish)
{
    struct Case {
        const char* json;
        const char* language;
    };
    // " EN " is trimmed and matched without regard to case. An unknown word, a missing section and
    // invalid JSON all give "zh"; an empty entry means no file at all.
    const Case cases[] = {{"", "zh"},
                          {R"({"competition": {}})", "zh"},
                          {R"({"interface": {"language": "en"}})", "en"},
                          {R"({"interface": {"language": " EN "}})", "en"},
                          {R"({"interface": {"language": "zh"}})", "zh"},
                          {R"({"interface": {"language": "fr"}})", "zh"},
                          {R"({"interface": {"language": "en"})", "zh"}}; // not valid JSON
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        Config::resetInstanceForTests();
        QFile::remove(dir.filePath(Config::fileName()));
        // The file was just removed, so an empty case leaves the folder without one.
        if (*k.json) dir.write(Config::fileName(), k.json);
        const QString before = logText();
        EXPECT_EQ(Config::languageInFile(), k.language);
        EXPECT_EQ(logText(), before); // start-up asks before the log is set up: quietly
        // The loaded instance must agree with the quiet pre-start-up read.
        EXPECT_EQ(Config::instance()->interfaceSettings().language, k.language);
    }
}

TEST(ConfigValue, ConvertsEveryJsonKind)
{
    struct Case {
        QJsonValue value;
        int asInt;
        qint64 asInt64;
        float asFloat;
        bool asBool;
        QString asText;
    };
    // the default handed in is 77 / true / "dflt"
    const Case cases[] = {
        {QJsonValue(), 77, 77, 77, true, "dflt"},
        {QJsonValue(QJsonValue::Null), 77, 77, 77, true, "dflt"},
        {QJsonValue(12), 12, 12, 12, true, "12"},
        {QJsonValue(2.75), 2, 2, 2.75f, true, "2.75"},
        {QJsonValue(0), 0, 0, 0, false, "0"},
        {QJsonValue("34"), 34, 34, 34, true, "34"},
        {QJsonValue(" 8.5 "), 8, 8, 8.5f, true, " 8.5 "},
        {QJsonValue("9000000000"), 2147483647, Q_INT64_C(9000000000), 9e9f, true, "9000000000"},
        {QJsonValue("abc"), 0, 0, 0, false, "abc"},
        {QJsonValue("TRUE"), 0, 0, 0, true, "TRUE"},
        {QJsonValue(true), 1, 1, 1, true, "true"},
        {QJsonValue(false), 0, 0, 0, false, "false"},
        {QJsonValue(QJsonArray{1}), 0, 0, 0, false, ""},
        {QJsonValue(QJsonObject{{"a", 1}}), 0, 0, 0, false, ""},
    };
    for (const Case& k : cases) {
        // The value is wrapped in an array because QJsonDocument holds only an array or an object.
        // The compact text names the failing case.
        SCOPED_TRACE(QJsonDocument(QJsonArray{k.value}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(ConfigValue::toInt(k.value, 77), k.asInt);
        EXPECT_EQ(ConfigValue::toInt64(k.value, 77), k.asInt64);
        EXPECT_FLOAT_EQ(ConfigValue::toFloat(k.value, 77), k.asFloat);
        EXPECT_EQ(ConfigValue::toBool(k.value, true), k.asBool);
        EXPECT_EQ(ConfigValue::toText(k.value, "dflt"), k.asText);
    }
}

TEST_F(ConfigLoad, FieldTypesSkipEmptyAndNonObjectElements)
{
    // Of five elements, {} is skipped without a report, 3 and "x" are reported, and two types
    // remain. The numeric strings "6000" and "60" are accepted.
    Config* c = load(R"({"fields": [
        {"label": "Full", "valid_length": 9000, "valid_width": "6000", "default_start_distance": 50,
         "default_penalty_distance": "60"},
        {}, 3, "x",
        {"label": "Half"}
    ]})");
    FieldGeometry* zoo = c->fieldGeometry();
    ASSERT_EQ(zoo->fieldTypeCount(), 2);
    // the empty placeholder is skipped quietly, the two non-objects are reported
    QStringList keys;
    for (const IgnoredSetting& i : c->ignoredSettings()) keys << i.key;
    // Reported keys keep the element's position in the file's array, not its position among the
    // kept types.
    EXPECT_EQ(keys, QStringList({"fields[2]", "fields[3]"}));
    EXPECT_EQ(boxTitles(), QStringList{"Settings check"});
    const FieldType& full = zoo->fieldType(0);
    EXPECT_EQ(full.label, "Full");
    EXPECT_FLOAT_EQ(full.validLength, 9000);
    EXPECT_FLOAT_EQ(full.validWidth, 6000);
    EXPECT_FLOAT_EQ(full.defaultStartDistance, 50);
    EXPECT_FLOAT_EQ(full.defaultPenaltyDistance, 60);
    // length and width come from the record's own values; the file gives none.
    EXPECT_FLOAT_EQ(full.length, 496); // not read from the file
    EXPECT_FLOAT_EQ(full.width, 343);
    const FieldType& half = zoo->fieldType(1);
    EXPECT_EQ(half.label, "Half");
    EXPECT_FLOAT_EQ(half.validLength, 0); // missing keys read as 0, not the record defaults
    EXPECT_FLOAT_EQ(half.validWidth, 0);
    // No side is set for either team after a load: both read -1.
    EXPECT_EQ(zoo->teamSide(0), -1);
    EXPECT_EQ(zoo->teamSide(1), -1);
}

TEST_F(ConfigLoad, WithoutUsableFieldsTheFallbackTypeIsUsed)
{
    struct Case {
        const char* json;
        QStringList boxes; // a list element or list that is not one is reported
    };
    // No "fields" key and an empty array give the fallback without a box. An array with nothing
    // usable but a non-object element, and an object in place of the array, each raise one box.
    const Case cases[] = {{R"({"competition": {}})", {}},
                          {R"({"fields": []})", {}},
                          {R"({"fields": [{}, 1]})", {"Settings check"}},
                          {R"({"fields": {"label": "x"}})", {"Settings check"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        boxes.clear();
        Config::resetInstanceForTests();
        Config* c = load(k.json);
        EXPECT_EQ(boxTitles(), k.boxes);
        ASSERT_EQ(c->fieldGeometry()->fieldTypeCount(), 1);
        EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, FieldGeometry::fallbackLabel());
    }
}

TEST_F(ConfigLoad, ChineseFieldLabelsReadInGbkAndUtf8)
{
    const QString full = QString::fromUtf8("标准场地");
    const QString small = QString::fromUtf8("小场地");
    const QString text = QString(R"({"fields": [{"label": "%1", "valid_length": 9000}, {"label": "%2"}],
                                    "program": {"simu_exe": "模拟器.exe"}})")
                             .arg(full, small);
    // GBK may be missing from the Qt build, so the test stops rather than feed empty bytes.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(gbk, nullptr);
    const QByteArray gbkBytes = gbk->fromUnicode(text);
    // Makes sure the two byte arrays differ, so each loop pass really exercises its own decoding.
    ASSERT_NE(gbkBytes, text.toUtf8()); // really a different encoding
    for (const QByteArray& bytes : {gbkBytes, text.toUtf8()}) {
        Config::resetInstanceForTests();
        Config* c = load(bytes);
        ASSERT_TRUE(c->loaded());
        ASSERT_EQ(c->fieldGeometry()->fieldTypeCount(), 2);
        EXPECT_EQ(c->fieldGeometry()->fieldType(0).label, full);
        EXPECT_EQ(c->fieldGeometry()->fieldType(1).label, small);
        EXPECT_EQ(c->program().simuExe, QString::fromUtf8("模拟器.exe"));
    }
}

TEST_F(ConfigLoad, SetFieldTypeAcceptsOnlyIndexesInTheList)
{
    Config* c = load(R"({"fields": [{"label": "A"}, {"label": "B"}]})");
    struct Case {
        unsigned index;
        bool accepted;
        int current;
    };
    // With two types, 2 and 0xFFFFFFFF are past the end and are rejected, leaving type 1 current.
    // 0 is accepted afterwards.
    const Case cases[] = {{1, true, 1}, {2, false, 1}, {0xFFFFFFFFu, false, 1}, {0, true, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(c->setFieldType(k.index), k.accepted) << k.index;
        EXPECT_EQ(c->fieldGeometry()->currentFieldType(), k.current) << k.index;
    }
}

TEST_F(ConfigLoad, SavedFieldTypeIsInUseFromTheStart)
{
    struct Case {
        const char* monitor;
        int current;
        const char* ignored; // empty: nothing to report
    };
    // The maximum tracks the list: two types allow 0..1. A numeric string is accepted, and an
    // out-of-range index is reported with 0 used.
    const Case cases[] = {
        {"{}", 0, ""},
        {R"({"field_type": 1})", 1, ""},
        {R"({"field_type": "1"})", 1, ""},
        {R"({"field_type": 2})", 0, "monitor.field_type: 2 is above the maximum 1; 0 is used."},
        {R"({"field_type": -1})", 0, "monitor.field_type: -1 is below the minimum 0; 0 is used."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.monitor);
        Config::resetInstanceForTests();
        // The monitor object is spliced into a document that always has two field types.
        Config* c = load(QByteArray(R"({"fields": [{"label": "A"}, {"label": "B"}], "monitor": )") + k.monitor + "}");
        EXPECT_EQ(c->fieldGeometry()->currentFieldType(), k.current);
        QStringList ignored;
        for (const IgnoredSetting& i : c->ignoredSettings()) ignored << Config::describeIgnored(i);
        EXPECT_EQ(ignored.join('|'), k.ignored);
    }
}

TEST_F(ConfigLoad, UnavailableInitialFieldTypeIsReported)
{
    // FieldGeometry reads the settings file itself, so the file must exist before it is
    // constructed.
    dir.write(Config::fileName(), R"({"fields": [{"label": "A"}, {"label": "B"}]})");
    FieldGeometry zoo(2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].first, kFieldsBox);
    EXPECT_EQ(boxes[0].second,
              "Init the fields failed, unavaliable zoo type has been choosed! Please reset the zoo type");
    // The unavailable index is reported but still kept as the current type.
    EXPECT_EQ(zoo.currentFieldType(), 2);
    // Setting team 1's side returns 1 here. Only that team changes; team 0 stays -1.
    EXPECT_EQ(zoo.setTeamSide(1, 2), 1);
    EXPECT_EQ(zoo.teamSide(1), 2);
    EXPECT_EQ(zoo.teamSide(0), -1);
}

namespace {

// Every setting as "section.key=value", for comparing two stores.
QStringList settingsOf(Config* c)
{
    // Floats are written with six significant digits, so equal settings compare as equal text.
    // Role lists, field types, health settings and simulator program and arguments are not part of
    // this list.
    auto f = [](float v) { return QString::number(static_cast<double>(v), 'g', 6); };
    const auto& v = c->visionCommunication();
    const auto& r = c->refereeCommunication();
    const auto& i = c->infoCommunication();
    const auto& rep = c->reportCommunication();
    const auto& w = c->wirelessCommunication();
    const auto& t = c->competitionTimes();
    const auto& vel = c->velocities();
    const auto& vol = c->voltages();
    const auto& m = c->monitor();
    const auto& p = c->program();
    const auto& s = c->simulator();
    return {
        "vision=" + QStringList{v.udpHost, QString::number(v.udpPort), v.rawVisionHost,
                                QString::number(v.rawVisionPort), v.multicastInterface}
                        .join(','),
        "referee=" +
            QStringList{r.udpHost, QString::number(r.udpPort), r.udpHost2, QString::number(r.udpPort2)}.join(','),
        "info=" + QStringList{i.udpHost, QString::number(i.udpPort), QString::number(i.dataUdpPort)}.join(','),
        "report=" + QStringList{QString::number(rep.udpPort), QString::number(rep.basePort),
                                QString::number(rep.outputInterval)}
                        .join(','),
        "wireless=" + QStringList{QString::number(w.version), w.serialDevice}.join(','),
        "competition=" + QStringList{QString::number(t.halfTime), QString::number(t.extraHalfTime),
                                     QString::number(t.timeoutTime), QString::number(t.timeoutCount),
                                     QString::number(t.breakTime)}
                             .join(','),
        "velocities=" + QStringList{f(vel.moveVel), f(vel.flatShotVel), f(vel.jumpShotVel), f(vel.suckBallVel),
                                    f(vel.rotateVel), QString::number(vel.sendInterval)}
                            .join(','),
        "valtages=" + QStringList{f(vol.minBattery), f(vol.maxBattery), f(vol.warnBattery), f(vol.minCapacity),
                                  f(vol.maxCapacity), f(vol.warnCapacity)}
                          .join(','),
        "strategies=" + QString::number(c->detectScript()),
        "monitor=" + QStringList{QString::number(m.startDetectCnt), QString::number(m.onlyForReferee),
                                 QString::number(m.cameraNumbers)}
                         .join(','),
        "program=" + QStringList{p.programPath, p.simuExe, p.backExe}.join(','),
        "simulator=" +
            QStringList{s.host, s.visionHost, QString::number(s.visionPort), QString::number(s.controlPort)}.join(','),
    };
}

QByteArray templateFile(const char* name)
{
    // PW_SOURCE_DIR points at the source tree, where the working-folder templates live. A file
    // that cannot be opened gives empty bytes, which the callers' ASSERT_FALSE catches.
    QFile f(QString(PW_SOURCE_DIR) + "/scripts/workdir-template/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ConfigLoad, WorkingFolderTemplateSpellsOutTheBuiltInDefaults)
{
    const QByteArray json = templateFile("pitchwright_conf.json");
    ASSERT_FALSE(json.isEmpty());
    // Defaults are taken from a load with no file, which raises a box. The reset and the clear
    // below keep that load from touching the next one.
    const QStringList defaults = settingsOf(loadWithoutFile());
    Config::resetInstanceForTests();
    boxes.clear();

    Config* c = load(json);
    ASSERT_TRUE(c->loaded());
    // The template must produce no box: it has no ignored or unreadable key.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(settingsOf(c), defaults);
    EXPECT_EQ(c->roleNames(), QStringList({"Kicker", "Middle", "Receiver", "Defender", "Tier", "Goalie"}));
    // In the template each role's code is the same word as its name.
    EXPECT_EQ(c->roleCodes(), c->roleNames());
    FieldGeometry* zoo = c->fieldGeometry();
    ASSERT_EQ(zoo->fieldTypeCount(), 2);
    EXPECT_FLOAT_EQ(zoo->fieldType(0).validLength, 9000);
    EXPECT_FLOAT_EQ(zoo->fieldType(0).validWidth, 6000);
    EXPECT_FLOAT_EQ(zoo->fieldType(1).validLength, 4500);
    EXPECT_FLOAT_EQ(zoo->fieldType(1).validWidth, 3000);
    for (int k = 0; k < 2; ++k) {
        // the field settings dialog edits the marks in whole centimetres, 0..99
        for (float mark : {zoo->fieldType(k).defaultStartDistance, zoo->fieldType(k).defaultPenaltyDistance}) {
            // Each mark must be above 0, at most 99 and a whole number.
            EXPECT_GT(mark, 0);
            EXPECT_LE(mark, 99);
            EXPECT_EQ(mark, static_cast<int>(mark));
        }
    }
}

TEST_F(ConfigLoad, WorkingFolderLoggerTemplate)
{
    const QByteArray xml = templateFile("logger.xml");
    ASSERT_FALSE(xml.isEmpty());
    dir.write("logger.xml", xml);
    Logger::configureLogger(dir.filePath("logger.xml"));
    Logger* log = Logger::instance();
    EXPECT_EQ(log->fileName(), "sc.log");
    EXPECT_EQ(log->level(), LOG_INFO);
    EXPECT_TRUE(log->autoNewline());
    EXPECT_FALSE(log->closeImmediately());
    EXPECT_TRUE(log->timePrefix());
    EXPECT_TRUE(log->levelPrefix());
    // 1048576 is 1024 × 1024.
    EXPECT_EQ(log->maxSize(), 1048576);
    EXPECT_EQ(log->fileCount(), 5);
}

// The field health's thresholds and the referee's multicast time-to-live:
// read when usable, the default kept (and listed) when not.
TEST_F(ConfigLoad, HealthThresholdsAndMulticastTimeToLive)
{
    struct Case {
        const char* json;
        std::function<double(Config*)> held;
        double expected;
        const char* ignoredKey; // empty: nothing ignored
    };
    // Defaults when nothing is given: time-to-live 2, gap 80 ms, rate 80 %, camera stopped 1000
    // ms, expected fps 0 and drift 100 ms per minute.
    auto ttl = [](Config* c) { return double(c->refereeCommunication().multicastTtl); };
    auto gap = [](Config* c) { return double(c->healthSettings().visionGapMs); };
    auto rate = [](Config* c) { return double(c->healthSettings().visionRatePercent); };
    // A time-to-live of 1 and "5" are accepted, while 0 and 300 keep 2. A negative gap and a rate
    // of 150 keep their defaults. A "health" that is a string is reported under the section name
    // alone.
    const Case cases[] = {
        {R"({"monitor": {}})", ttl, 2, ""},
        {R"({"monitor": {}})", gap, 80, ""},
        {R"({"monitor": {}})", rate, 80, ""},
        {R"({"monitor": {}})", [](Config* c) { return double(c->healthSettings().cameraStoppedMs); }, 1000, ""},
        {R"({"monitor": {}})", [](Config* c) { return c->healthSettings().visionExpectedFps; }, 0, ""},
        {R"({"monitor": {}})", [](Config* c) { return double(c->healthSettings().visionDriftMsPerMin); }, 100, ""},
        {R"({"referee_communication": {"multicast_ttl": 1}})", ttl, 1, ""},
        {R"({"referee_communication": {"multicast_ttl": "5"}})", ttl, 5, ""},
        {R"({"referee_communication": {"multicast_ttl": 0}})", ttl, 2, "referee_communication.multicast_ttl"},
        {R"({"referee_communication": {"multicast_ttl": 300}})", ttl, 2, "referee_communication.multicast_ttl"},
        {R"({"health": {"vision_gap_warning_ms": 120}})", gap, 120, ""},
        {R"({"health": {"vision_gap_warning_ms": -3}})", gap, 80, "health.vision_gap_warning_ms"},
        {R"({"health": {"vision_rate_warning_percent": 90}})", rate, 90, ""},
        {R"({"health": {"vision_rate_warning_percent": 150}})", rate, 80, "health.vision_rate_warning_percent"},
        {R"({"health": {"vision_expected_fps": 75}})", [](Config* c) { return c->healthSettings().visionExpectedFps; },
         75, ""},
        {R"({"health": {"camera_stopped_ms": 2500}})",
         [](Config* c) { return double(c->healthSettings().cameraStoppedMs); }, 2500, ""},
        {R"({"health": "loud"})", gap, 80, "health"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        boxes.clear();
        Config::resetInstanceForTests();
        Config* c = load(k.json);
        ASSERT_TRUE(c->loaded());
        EXPECT_DOUBLE_EQ(k.held(c), k.expected);
        const IgnoredSettings ignored = c->ignoredSettings();
        // An empty key means the case must leave the ignored list empty. Otherwise it must hold
        // exactly that one key.
        if (*k.ignoredKey) {
            ASSERT_EQ(ignored.size(), 1);
            EXPECT_EQ(ignored[0].key, k.ignoredKey);
        } else {
            EXPECT_TRUE(ignored.isEmpty());
        }
    }
}
