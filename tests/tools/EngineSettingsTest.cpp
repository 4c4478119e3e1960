// What the demo engine reads from the working folder: its settings, the
// roster of its colour, the console's transmitter and vision settings.
#include "EngineSettings.h"
#include "RadioDriveLink.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Each case rewrites the same file and reads it back. A failed read must leave an error; a
// successful one must fill exactly the expected roles, and it may leave an error only when entries
// were dropped, as in "not robot numbers", where 0, 17 and "x" go and only Middle 4 stays.
TEST(EngineSettings, RosterMapsRolesToVisionIds)
{
    struct Case {
        const char* name;
        QByteArray json;
        bool ok;
        QMap<QString, int> roles;
        bool complaint;
    } cases[] = {
        {"wizard's file",
         R"({"gRoleFixNum": {"Goalie": 1, "Kicker": 2, "Defender": 6}, "gSkill": []})",
         true,
         {{"Goalie", 1}, {"Kicker", 2}, {"Defender", 6}},
         false},
        {"numbers as text", R"({"gRoleFixNum": {"Goalie": "3"}})", true, {{"Goalie", 3}}, false},
        {"not robot numbers",
         R"({"gRoleFixNum": {"Goalie": 0, "Kicker": 17, "Tier": "x", "Middle": 4}})",
         true,
         {{"Middle", 4}},
         true},
        {"no roster", R"({"gSkill": []})", false, {}, false},
        {"not JSON", "gRoleFixNum = 1", false, {}, false},
    };
    // One working folder serves every case; config_yellow.json is overwritten each time.
    ScopedWorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("config_yellow.json", c.json);
        Roster roster;
        QString error;
        EXPECT_EQ(readRoster(dir.filePath("config_yellow.json"), &roster, &error), c.ok);
        // After a failed read only the error is checked, not what the roster holds.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(roster.numberByRole, c.roles);
        EXPECT_EQ(!error.isEmpty(), c.complaint) << error.toStdString();
    }
    // Robot numbers count from 1 and vision ids from 0: Goalie 1 gives id 0, and an unknown role
    // gives -1. contains() takes a vision id, so 4 (Kicker 5) is in and 5 is not.
    Roster r;
    r.numberByRole = {{"Goalie", 1}, {"Kicker", 5}};
    EXPECT_EQ(r.idFor("Goalie"), 0);
    EXPECT_EQ(r.idFor("Tier"), -1);
    EXPECT_TRUE(r.contains(4));
    EXPECT_FALSE(r.contains(5));
    Roster missing;
    QString error;
    // A missing file must fail with an error naming the cause.
    EXPECT_FALSE(readRoster(dir.filePath("absent.json"), &missing, &error));
    EXPECT_TRUE(error.contains("cannot open")) << error.toStdString();
}

TEST(EngineSettings, ConsoleSettingsKeepDefaultsForWhatIsMissingOrUnusable)
{
    ScopedWorkDir dir;
    // Every field here is usable; the version given as the text "2016" must come out as the
    // integer 2016.
    dir.write("full.json", R"({"wireless_communication": {"version": "2016", "serial_device": "/dev/ttyACM%1"},
                              "vision_communication": {"raw_vision_host": "224.5.23.9", "raw_vision_port": 10006}})");
    // Each value is unusable in its own way: a device path without the %1 placeholder, a version
    // that is not a number, a port above 65535. Each field must keep the value of a
    // default-constructed ConsoleSettings.
    dir.write("odd.json", R"({"wireless_communication": {"serial_device": "/dev/ttyS0", "version": "new"},
                             "vision_communication": {"raw_vision_port": 70000}})");
    ConsoleSettings full, odd;
    QString error;
    ASSERT_TRUE(readConsoleSettings(dir.filePath("full.json"), &full, &error));
    EXPECT_EQ(full.radioVersion, 2016);
    EXPECT_EQ(full.serialDevice, "/dev/ttyACM%1");
    EXPECT_EQ(full.visionHost, "224.5.23.9");
    EXPECT_EQ(full.visionPort, 10006);
    ASSERT_TRUE(readConsoleSettings(dir.filePath("odd.json"), &odd, &error));
    const ConsoleSettings defaults;
    EXPECT_EQ(odd.serialDevice, defaults.serialDevice) << "a device without the port number is no pattern";
    EXPECT_EQ(odd.radioVersion, defaults.radioVersion);
    EXPECT_EQ(odd.visionPort, defaults.visionPort);
    // A missing file is a failure.
    EXPECT_FALSE(readConsoleSettings(dir.filePath("absent.json"), &odd, &error));
}

// The third case's forward 9.0 m/s would be 900 cm/s and its angular 20 would be -800, so both are
// held at 511 and -511. A kick of 4.0 m/s scales to 4.0 / 6.5 × 127, about 78.15, giving 78. A NaN
// speed becomes 0, and a kick of 100 is held at 127.
TEST(EngineSettings, RadioUnitsFollowTheSingleControlPage)
{
    // vx, vy in cm/s with vy to the right, r in 1/40 rad/s clockwise, kick power of 127 at 6.5 m/s.
    struct Case {
        RobotDrive drive;
        RobotCommand packet;
    } cases[] = {
        {{2, 1.0, 0.5, 1.0, true, 0, 0}, {3, 100, -50, -40, false, 0, true}},
        {{0, -1.5, -2.0, -2.5, false, 4.0, 0}, {1, -150, 200, 100, false, 78, false}},
        {{5, 9.0, 0, 20, false, 6.5, 45}, {6, 511, 0, -511, true, 127, false}},
        {{15, NAN, 0, 0, false, 100, 0}, {16, 0, 0, 0, false, 127, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive.id);
        const RobotCommand p = RadioDriveLink::fields(c.drive);
        // The packet id is the drive id plus one: 2 gives 3 and 15 gives 16.
        EXPECT_EQ(p.id, c.packet.id);
        EXPECT_EQ(p.vx, c.packet.vx);
        EXPECT_EQ(p.vy, c.packet.vy);
        EXPECT_EQ(p.r, c.packet.r);
        EXPECT_EQ(p.chip, c.packet.chip);
        EXPECT_EQ(p.kickPower, c.packet.kickPower);
        EXPECT_EQ(p.suck, c.packet.suck);
    }
}

} // namespace
