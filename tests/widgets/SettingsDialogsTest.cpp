// The field settings, about and shortcuts dialogs of the settings menu.
#include "update/ui/AboutDlg.h"
#include "settings/ui/FieldSettingsDlg.h"
#include "widgets/ShortCutsWidget.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/FieldGeometry.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Builds a config with the given half time in seconds, the first field type's start distance and a
// camera count. The break time stays fixed at 100 s, which the dialog shows as 1.67 minutes.
QByteArray conf(qint64 halfTime, double start0, int cameras = 2)
{
    const QJsonObject o{
        {"competition", QJsonObject{{"half_time", double(halfTime)},
                                    {"extra_half_time", 300},
                                    {"break_time", 100},
                                    {"timeout_time", 300},
                                    {"timeout_count", 4}}},
        {"fields",
         QJsonArray{
             QJsonObject{{"label", "Small"}, {"default_start_distance", start0}, {"default_penalty_distance", 60}},
             QJsonObject{{"label", "Large"}, {"default_start_distance", 75}, {"default_penalty_distance", 150}}}},
        {"monitor", QJsonObject{{"camera_numbers", cameras}}}};
    return QJsonDocument(o).toJson();
}

class FieldSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Config::resetInstanceForTests();
        // A handler that does nothing keeps Config messages from interrupting the tests. TearDown
        // clears it again.
        Config::setMessageHandler([](const QString&, const QString&) {});
    }
    void TearDown() override
    {
        Config::resetInstanceForTests();
        Config::setMessageHandler(nullptr);
    }

    std::unique_ptr<Config> load(const QByteArray& json)
    {
        // Writes the JSON under the config's own file name in the work folder. The new Config then
        // reads that file.
        dir.write(Config::fileName(), json);
        return std::make_unique<Config>();
    }
    QJsonObject saved() const { return QJsonDocument::fromJson(dir.read(Config::fileName())).object(); }
    QString savedField(int index, const char* key) const
    {
        // QJsonValue::toString gives empty text for a number, so the string results expected below
        // show that the save writes these values as JSON strings.
        return saved().value("fields").toArray().at(index).toObject().value(key).toString();
    }
    QString savedTime(const char* key) const { return saved().value("competition").toObject().value(key).toString(); }

    ScopedWorkDir dir;
};

} // namespace

TEST_F(FieldSettingsTest, MinutesShowWithoutLossAndSaveAsSeconds)
{
    struct Case {
        qint64 stored;
        QString shown;
        double typed; // < 0: saved untouched
        QString saved;
    };
    // Stored seconds are shown as minutes with up to two decimals, so 100 s shows as 1.67. Typed
    // minutes are saved as seconds: 12 gives 720 and 2.25 gives 135. An untouched box keeps the
    // stored seconds exactly, so 100 stays 100 rather than 1.67*60 = 100.2.
    const Case cases[] = {
        {600, "10", -1, "600"},   {600, "10", 12, "720"},   {90, "1.5", -1, "90"},
        {100, "1.67", -1, "100"}, {90, "1.5", 2.25, "135"},
    };
    for (const Case& c : cases) {
        auto config = load(conf(c.stored, 50));
        FieldSettingsDlg dlg(config.get());
        EXPECT_EQ(dlg.halfTimeBox()->text(), c.shown) << c.stored;
        EXPECT_EQ(dlg.breakTimeBox()->text(), "1.67");
        // A negative typed value means the box is left as loaded.
        if (c.typed >= 0) dlg.halfTimeBox()->setValue(c.typed);
        EXPECT_TRUE(dlg.onSavePress());
        EXPECT_EQ(savedTime("half_time"), c.saved) << c.stored;
        EXPECT_EQ(savedTime("break_time"), "100");
        // The saved value also reaches the in-memory config, not only the file.
        EXPECT_EQ(config->competitionTimes().halfTime, c.saved.toLongLong());
    }
}

TEST_F(FieldSettingsTest, FractionalMarksSurvive)
{
    auto config = load(conf(600, 50.5));
    FieldSettingsDlg dlg(config.get());
    // 50.5 is shown without rounding, and the whole value 60 is shown without decimals.
    EXPECT_EQ(dlg.kickOffBox()->text(), "50.5");
    EXPECT_EQ(dlg.penaltyBox()->text(), "60");
    dlg.onSavePress();
    EXPECT_EQ(savedField(0, "default_start_distance"), "50.5");
    EXPECT_FLOAT_EQ(config->fieldGeometry()->fieldType(0).defaultStartDistance, 50.5f);

    // A second dialog on the same config starts from the saved 50.5, and a value with two decimals
    // is saved as typed.
    FieldSettingsDlg again(config.get());
    again.kickOffBox()->setValue(33.25);
    again.onSavePress();
    EXPECT_EQ(savedField(0, "default_start_distance"), "33.25");
}

TEST_F(FieldSettingsTest, ChoosingAnotherFieldTypeShowsAndSavesItsMarks)
{
    auto config = load(conf(600, 50));
    FieldSettingsDlg dlg(config.get());
    ASSERT_EQ(dlg.fieldSizeBox()->count(), 2);
    EXPECT_EQ(dlg.fieldSizeBox()->itemText(1), "Large");
    // Edits are kept per field type while switching: 45 stays with the first type and 80 with the
    // second.
    dlg.kickOffBox()->setValue(45); // an edit of the first type
    dlg.fieldSizeBox()->setCurrentIndex(1);
    EXPECT_EQ(dlg.kickOffBox()->text(), "75");
    // 150 cm is past the box's range: untouched, it is kept as stored.
    EXPECT_EQ(dlg.penaltyBox()->value(), 99);
    dlg.kickOffBox()->setValue(80);
    dlg.fieldSizeBox()->setCurrentIndex(0);
    EXPECT_EQ(dlg.kickOffBox()->text(), "45");
    dlg.fieldSizeBox()->setCurrentIndex(1);
    EXPECT_EQ(dlg.kickOffBox()->text(), "80");
    dlg.onSavePress();

    // Saving makes the type shown at save time the one in use.
    EXPECT_EQ(config->fieldGeometry()->currentFieldType(), 1);
    EXPECT_EQ(savedField(0, "default_start_distance"), "45");
    EXPECT_EQ(savedField(0, "default_penalty_distance"), "60");
    EXPECT_EQ(savedField(1, "default_start_distance"), "80");
    // The untouched penalty of 150 is written back as stored, although the box could only show 99.
    EXPECT_EQ(savedField(1, "default_penalty_distance"), "150");

    // Opened again, the dialog shows the type in use.
    FieldSettingsDlg again(config.get());
    EXPECT_EQ(again.fieldSizeBox()->currentIndex(), 1);
    EXPECT_EQ(again.kickOffBox()->text(), "80");
}

// The type chosen is the one in use after the next start.
TEST_F(FieldSettingsTest, ChosenFieldTypeIsKeptForTheNextStart)
{
    auto config = load(conf(600, 50));
    EXPECT_EQ(config->fieldGeometry()->currentFieldType(), 0);
    // Going 1, 0, 1 checks that the choice persists in both directions.
    for (int chosen : {1, 0, 1}) {
        SCOPED_TRACE(chosen);
        {
            FieldSettingsDlg dlg(config.get());
            dlg.fieldSizeBox()->setCurrentIndex(chosen);
            ASSERT_TRUE(dlg.onSavePress());
        }
        // The choice is saved as a number under monitor.field_type; the -1 default shows when the
        // key is missing.
        EXPECT_EQ(saved().value("monitor").toObject().value("field_type").toInt(-1), chosen);
        config.reset();
        // A new Config reads the file again, as a restart would.
        config = std::make_unique<Config>(); // the next start
        EXPECT_EQ(config->fieldGeometry()->currentFieldType(), chosen);
        FieldSettingsDlg shown(config.get());
        EXPECT_EQ(shown.fieldSizeBox()->currentIndex(), chosen);
    }
}

TEST_F(FieldSettingsTest, CameraCountStaysOneOrTwo)
{
    // A stored 10 is clamped to the box's range of one to two cameras.
    auto config = load(conf(600, 50, 10));
    FieldSettingsDlg dlg(config.get());
    EXPECT_EQ(dlg.cameraBox()->value(), 2);
    dlg.cameraBox()->setValue(0);
    EXPECT_EQ(dlg.cameraBox()->value(), 1);
    dlg.cameraBox()->setValue(3);
    EXPECT_EQ(dlg.cameraBox()->value(), 2);
    dlg.cameraBox()->setValue(1);
    dlg.onSavePress();
    EXPECT_EQ(config->cameraNumbers(), 1);
    // The count is saved as the string "1".
    EXPECT_EQ(saved().value("monitor").toObject().value("camera_numbers").toString(), "1");
}

TEST_F(FieldSettingsTest, CloseWritesNothingAndAFailedSaveIsReported)
{
    auto config = load(conf(600, 50));
    const QByteArray before = dir.read(Config::fileName());
    {
        FieldSettingsDlg dlg(config.get());
        dlg.halfTimeBox()->setValue(20);
        // Closing discards the edit: the file stays byte for byte the same and the half time stays
        // 600.
        dlg.onClosePress();
    }
    EXPECT_EQ(dir.read(Config::fileName()), before);
    EXPECT_EQ(config->competitionTimes().halfTime, 600);

    // The file's place is taken by a folder: the save cannot be written.
    QFile::remove(dir.filePath(Config::fileName()));
    // A folder under the config's file name makes the write fail.
    QDir(dir.path()).mkdir(Config::fileName());
    QStringList messages;
    // Messages go to the callback given as the third argument; here exactly one message is
    // expected, and it names the config file.
    FieldSettingsDlg dlg(config.get(), nullptr, [&](const QString& text, QWidget*) { messages << text; });
    EXPECT_FALSE(dlg.onSavePress());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("pitchwright_conf.json")) << messages[0].toStdString();
}

// A half of 0 minutes would give a 0:0 match clock: nothing is changed and
// the operator is told why.
TEST_F(FieldSettingsTest, TimesTheClockCannotRunAreRefused)
{
    auto config = load(conf(600, 50));
    const QByteArray before = dir.read(Config::fileName());
    QStringList messages;
    FieldSettingsDlg dlg(config.get(), nullptr, [&](const QString& text, QWidget*) { messages << text; });
    // Zero minutes is refused before anything is written. The message names the key and its
    // smallest value, and neither the file nor the config changes.
    dlg.halfTimeBox()->setValue(0);
    EXPECT_FALSE(dlg.onSavePress());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "The field settings were not saved: competition.half_time cannot be 0: the smallest value is 1.");
    EXPECT_EQ(dir.read(Config::fileName()), before);
    EXPECT_EQ(config->competitionTimes().halfTime, 600);
}

namespace {

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logger writes errors to test.log in the work folder, ending each entry with a
        // newline, so tests can read what was logged.
        Logger* log = Logger::instance();
        log->resetForTests();
        log->setFileName(dir.filePath("test.log"));
        log->setLevel(LOG_ERROR);
        log->setAutoNewline(true);
    }
    void TearDown() override { Logger::instance()->resetForTests(); }
    ScopedWorkDir dir;
};

} // namespace

TEST_F(AboutTest, ShowsTheInstalledVersion)
{
    // The label takes general_ver with a "v" in front. The components text lists each software
    // entry as its name, two spaces, then its version.
    dir.write("version.json", R"({"root_url":"","general_ver":"3.4.0",
        "software":[{"name":"Pitchwright","type":"1","curr_ver":"3.4.0"},{"name":"Gloamrun","type":"3","curr_ver":"1.6.0"}]})");
    AboutDlg dlg;
    EXPECT_EQ(dlg.versionLabel()->text(), "v3.4.0");
    EXPECT_TRUE(dlg.componentsLabel()->text().contains("Gloamrun  1.6.0"));
    // A successful read logs no error.
    EXPECT_TRUE(dir.read("test.log").isEmpty());
}

TEST_F(AboutTest, WithoutVersionFileShowsVAndLogsWhy)
{
    // Without version.json the label shows only "v", and the log names the method and the cause.
    AboutDlg dlg;
    EXPECT_EQ(dlg.versionLabel()->text(), "v");
    const QString log = QString::fromUtf8(dir.read("test.log"));
    EXPECT_TRUE(log.contains("ERROR AboutDlg::readConfig():")) << log.toStdString();
    EXPECT_TRUE(log.contains("Read config file(version.json) error: cannot open for read.")) << log.toStdString();

    // Truncated JSON also leaves the label at "v".
    dir.write("version.json", "{\"general_ver\": ");
    AboutDlg broken;
    EXPECT_EQ(broken.versionLabel()->text(), "v");
}

TEST(ShortCutsWidget, ListsTheSingleControlKeys)
{
    ShortCutsWidget w;
    QStringList shown;
    // Action and key labels are paired by the order in which findChildren returns them, so both
    // lists must be the same length.
    const auto actions = w.findChildren<QLabel*>("actionLB");
    const auto keys = w.findChildren<QLabel*>("keyLB");
    ASSERT_EQ(actions.size(), keys.size());
    for (int i = 0; i < actions.size(); ++i) shown << actions[i]->text() + "=" + keys[i]->text();
    // STOP appears twice, once for Shift and once for Space.
    EXPECT_EQ(shown, QStringList({"FLAT SHOOT=W", "CHIP SHOOT=S", "SUCK BALL=Ctrl", "TURN LEFT=A", "TURN RIGHT=D",
                                  "UP=↑", "DOWN=↓", "LEFT=←", "RIGHT=→", "STOP=Shift", "HALT=Esc", "STOP=Space",
                                  "START=Enter", "FORCE START=F"}));
    const auto headings = w.findChildren<QLabel*>("sectionLB");
    // One heading label per section.
    ASSERT_EQ(headings.size(), ShortCutsWidget::sections().size());
    EXPECT_EQ(headings[0]->text(), "SINGLE CONTROL");
    EXPECT_EQ(headings[1]->text(), "REFEREE");
}
