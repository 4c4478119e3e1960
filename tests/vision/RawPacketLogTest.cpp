/*
 * Checks the text formatRawPacketLog makes of one SSL-Vision detection frame: a header, the camera
 * and latency lines, then one line per ball and per robot of each team. Missing values print as
 * N/A, and the whole text is capped just under 64 KiB.
 */
#include "VisionFrames.h"
#include "vision/RawPacketLog.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(RawPacketLog, PrintsEveryObjectAndMarksMissingValues)
{
    // The blue robot has id -1 and a NaN orientation, so it prints ID=N/A and ANGLE=N/A; the
    // yellow robot has id 7 and orientation 1.5.
    SSL_DetectionFrame f = frame(3, {{-1, 1, 2, std::nanf("")}}, {{7, -100.5f, 20.25f, 1.5f}});
    f.set_frame_number(42);
    f.set_t_capture(2.5);
    // The latency line is (t_sent - t_capture) in milliseconds: (2.5125 - 2.5) × 1000 = 12.500ms.
    f.set_t_sent(2.5125);
    addBall(&f, 10, 20, 30, 40);
    f.mutable_balls(0)->set_z(5);
    // The second ball never gets a z, so its line shows Z=N/A.
    addBall(&f, 1, 2, 3, 4);
    f.mutable_robots_yellow(0)->set_height(150);

    const std::string expected =
        "-[Detection Data]-------\n"
        "Camera ID=3 FRAME=42 T_CAPTURE=2.5000\n"
        "SSL-Vision Processing Latency                    12.500ms\n"
        "-Ball ( 1/ 2): CONF=1.00 POS=<    10.00,    20.00> Z=   5.00 RAW=<   30.00,   40.00>\n"
        "-Ball ( 2/ 2): CONF=1.00 POS=<     1.00,     2.00> Z=N/A   RAW=<    3.00,    4.00>\n"
        "-Robot(B) ( 1/ 1): CONF=0.90 ID=N/A  HEIGHT=  0.00 POS=<     1.00,     2.00> ANGLE=N/A    RAW=<    1.00,    "
        "2.00>\n"
        "-Robot(Y) ( 1/ 1): CONF=0.90 ID=  7  HEIGHT=150.00 POS=<  -100.50,    20.25> ANGLE= 1.500 RAW=<    1.00,    "
        "2.00>\n";
    EXPECT_EQ(formatRawPacketLog(f), expected);
}

TEST(RawPacketLog, StopsAt64KiB)
{
    SSL_DetectionFrame f = frame(0);
    for (int i = 0; i < 3000; ++i) addRobot(&f, true, {i, 1, 1, 0});
    const std::string text = formatRawPacketLog(f);
    // 3000 robot lines run far past the cap, so the text stops at 65535 bytes but still begins
    // with the header.
    EXPECT_EQ(text.size(), 64u * 1024u - 1u);
    EXPECT_EQ(text.rfind("-[Detection Data]", 0), 0u);
}
