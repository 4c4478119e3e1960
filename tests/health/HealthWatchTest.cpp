// The console's watch: it listens where the settings say, says when it
// cannot, and tries again at its next tick once the settings are right.
#include "TestSupport.h"
#include "health/HealthWatch.h"
#include "settings/Config.h"

#include <gtest/gtest.h>

namespace {

// The reason of the first "network" item, or an empty string when the watch listens without
// trouble.
QString listenProblem(const HealthReport& r)
{
    for (const HealthItem& i : r.items)
        if (i.kind == QLatin1String("network")) return i.reason;
    return QString();
}

} // namespace

TEST(HealthWatch, SaysWhenItCannotListenAndTriesAgain)
{
    ScopedWorkDir dir;
    Config::setMessageHandler([](const QString&, const QString&) {});
    // A unicast vision host cannot be joined as a group, and a TTL of 1 draws its own warning.
    dir.write("pitchwright_conf.json", R"({"simulator": {"vision_host": "127.0.0.1", "vision_port": 41620},
                                          "referee_communication": {"udp_port": 41621, "multicast_ttl": 1}})");
    Config::resetInstanceForTests();
    HealthWatch watch;
    watch.start();
    EXPECT_FALSE(watch.listening());
    const QString problem = listenProblem(watch.report());
    EXPECT_TRUE(problem.startsWith("cannot listen: 127.0.0.1:41620 is no multicast group")) << qPrintable(problem);
    // Failing to listen is only a warning, not a failure.
    EXPECT_EQ(watch.report().worst(), HealthState::Warning);
    EXPECT_TRUE(watch.report().reasons(HealthState::Warning).join('\n').contains("time-to-live: 1:"));

    dir.write("pitchwright_conf.json", R"({"simulator": {"vision_host": "224.5.23.2", "vision_port": 41620},
                                          "referee_communication": {"udp_port": 41621}})");
    Config::resetInstanceForTests();
    // Reads the new configuration now, instead of waiting for the watch's next tick.
    watch.refresh();
    EXPECT_TRUE(watch.listening());
    EXPECT_TRUE(listenProblem(watch.report()).isEmpty());
    EXPECT_EQ(watch.report().worst(), HealthState::Ok) << qPrintable(watch.report().toText());
    watch.stop();
    // Clears this test's configuration so later tests start from their own.
    Config::resetInstanceForTests();
    Config::setMessageHandler(nullptr);
}
