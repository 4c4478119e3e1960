// The set-up page asks before START when the field health has a failure: a
// second referee sending on the group. Without one, START goes straight to
// the summary.
#include "HealthFrames.h"
#include "health/HealthWatch.h"
#include "health/ui/HealthStrip.h"
#include "setup/ui/CompetitionSettingsPage.h"

#include "SetupFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

class HealthSetup : public SetupFixture
{
};

} // namespace

TEST_F(HealthSetup, StartAsksWhenSomethingIsFailed)
{
    struct Case {
        const char* name;
        bool otherReferee;
    };
    // The watch is the console's one: the case without a referee comes first.
    for (const Case& c : {Case{"field ready", false}, Case{"second referee", true}}) {
        SCOPED_TRACE(c.name);
        CompetitionSettingsPage page;
        page.show();
        WizardDriver::Plan plan;
        plan.mode = TRAIN;
        plan.blue = false;
        WizardDriver drive(&page);
        ASSERT_TRUE(drive.reach(plan, CompetitionSettingsPage::ScriptStep)) << qPrintable(drive.error());
        drive.act(plan, CompetitionSettingsPage::ScriptStep);
        ASSERT_TRUE(page.healthStrip()->isVisible());

        QUdpSocket other;
        // A loopback socket on a free port acts as the second referee; its port is what the
        // question must name.
        ASSERT_TRUE(other.bind(QHostAddress(QHostAddress::LocalHost), 0));
        const std::string stop = refereeDatagram(SSL_Referee::STOP);
        QTimer sending;
        // Sends STOP to the referee group on port 10003 each time the timer fires.
        QObject::connect(&sending, &QTimer::timeout, [&] {
            other.writeDatagram(stop.data(), qint64(stop.size()), QHostAddress("224.5.23.1"), 10003);
        });
        if (c.otherReferee) {
            // One STOP every 100 ms; the test waits up to 5 s for the strip to turn failed.
            sending.start(100);
            ASSERT_TRUE(waitUntil([&] { return page.healthStrip()->state() == HealthState::Failed; }, 5000));
        } else {
            // Without a second referee, it waits for the strip's first marks so its state has been
            // computed before it is checked.
            EXPECT_TRUE(waitUntil([&] { return page.healthStrip()->markCount() > 0; }, 5000));
            EXPECT_NE(page.healthStrip()->state(), HealthState::Failed);
        }
        // On the script step this click is START. It asks first only when something has failed,
        // and then goes on to the summary.
        QTest::mouseClick(page.nextButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return page.summaryDialog() != nullptr; }, 5000));
        // The driver's answerer collected every question asked, and answered each one.
        const QStringList said = drive.answerer().seen();
        if (c.otherReferee) {
            // Exactly one question, naming the other referee's address and port and ending in
            // "Start anyway?".
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("Another referee is sending on 224.5.23.1:10003 from "
                                                          "127.0.0.1:%1")
                                               .arg(other.localPort())))
                << qPrintable(said[0]);
            EXPECT_TRUE(said[0].endsWith("Start anyway?")) << qPrintable(said[0]);
        } else {
            EXPECT_TRUE(said.isEmpty()) << qPrintable(said.join(" | "));
        }
        // The summary is closed unaccepted, so no match starts, and the sender stops before the
        // next case.
        if (page.summaryDialog()) page.summaryDialog()->reject();
        sending.stop();
    }
}
