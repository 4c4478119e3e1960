// The health strip through the console's own window: a match in the demo
// simulator, then a second referee on the referee group. The strip turns
// failed, naming that sender, and back once it stops; the console's own
// datagrams on the same group never count against it.
#include "app/MainWindow.h"
#include "health/HealthWatch.h"
#include "health/ui/HealthStrip.h"
#include "match/ui/RefereePage.h"
#include "setup/ui/CompetitionSettingsPage.h"

#include "OwnProgramsWindow.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// The strip's marks' tooltips, one a line.
QString tips(HealthStrip* strip)
{
    QStringList out;
    for (int k = 0; k < strip->markCount(); ++k) out << strip->mark(k)->toolTip();
    return out.join('\n');
}

bool refereeItemsOk(const HealthReport& r)
{
    for (const HealthItem& i : r.items)
        if (i.kind == QLatin1String("referee") && i.state != HealthState::Ok) return false;
    return true;
}

// PW_HEALTH_SCREENSHOTS=folder keeps the window at each stage.
void keepPicture(QWidget* window, const char* name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("PW_HEALTH_SCREENSHOTS"));
    if (!folder.isEmpty()) QTest::qWait(300); // new marks are laid out on the next pass
    if (!folder.isEmpty()) window->grab().save(QDir(folder).filePath(QLatin1String(name)));
}

class HealthFullRun : public OwnProgramsWindow
{
protected:
    void beforeWindow() override
    {
        // This machine is shared with other builds: a camera gap there is
        // the test's load, not the field's. The referee is what is tested.
        QFile f(dir.filePath("pitchwright_conf.json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject conf = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        conf["health"] = QJsonObject{{"vision_gap_warning_ms", 2000}, {"vision_rate_warning_percent", 20}};
        dir.write("pitchwright_conf.json", QJsonDocument(conf).toJson());
        Config::resetInstanceForTests();
    }
};

} // namespace

TEST_F(HealthFullRun, SecondRefereeTurnsTheStripFailedUntilItStops)
{
    WizardDriver::Plan plan;
    plan.mode = TRAIN;
    plan.blue = false;
    WizardDriver drive(pages->setup);
    ASSERT_TRUE(drive.reach(plan, CompetitionSettingsPage::ScriptStep)) << qPrintable(drive.error());
    drive.act(plan, CompetitionSettingsPage::ScriptStep);
    // The set-up's last step shows the strip.
    HealthStrip* setupStrip = pages->setup->healthStrip();
    ASSERT_TRUE(setupStrip);
    EXPECT_TRUE(setupStrip->isVisible());
    EXPECT_TRUE(waitUntil([&] { return setupStrip->markCount() > 0; }, 5000));
    keepPicture(window.get(), "setup-last-step.png");
    ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
    ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
        << "status: " << qPrintable(pages->setup->startStatusLabel()->text());

    RefereePage* page = pages->referee;
    HealthStrip* strip = page->healthStrip();
    ASSERT_TRUE(strip);
    ASSERT_TRUE(strip->isVisible());
    HealthWatch* watch = HealthWatch::instance();
    // The console sends its own decisions to the group (the simulator's
    // referee host): HALT, repeated every resend period.
    auto* halt = page->findChild<QPushButton*>("haltControlBtn");
    ASSERT_TRUE(halt && halt->isEnabled());
    QTest::mouseClick(halt, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return watch->health().referee().ownDatagrams() >= 10; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return strip->state() == HealthState::Ok; }, 15000)) << qPrintable(tips(strip));
    EXPECT_TRUE(tips(strip).contains("strategy engine: running")) << qPrintable(tips(strip));
    keepPicture(window.get(), "referee-ok.png");

    // A second console (pwctl referee, M-S mode on the real field) sends STOP
    // to the same group and port for a few seconds.
    QProcess other;
    other.setWorkingDirectory(dir.path());
    other.start(builtProgram("pwctl"), {"referee", "1", "--envir", "real", "--ms", "--seconds", "5", "--config",
                                        dir.filePath("pitchwright_conf.json")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return strip->state() == HealthState::Failed; }, 8000)) << qPrintable(tips(strip));
    const QString failed = tips(strip);
    EXPECT_TRUE(failed.contains("Another referee is sending on 224.5.23.1:10003 from 127.0.0.1:"))
        << qPrintable(failed);
    EXPECT_TRUE(failed.contains("the robots will obey both")) << qPrintable(failed);
    EXPECT_EQ(strip->mark(0)->objectName(), QStringLiteral("healthMark_failed"));
    EXPECT_TRUE(strip->summary()->text().startsWith("Another referee is sending on 224.5.23.1:10003 from"))
        << qPrintable(strip->summary()->text());
    strip->showDetails();
    EXPECT_TRUE(strip->details()->isVisible());
    keepPicture(window.get(), "referee-failed.png");
    if (!qgetenv("PW_HEALTH_SCREENSHOTS").isEmpty())
        strip->details()->grab().save(
            QDir(QString::fromLocal8Bit(qgetenv("PW_HEALTH_SCREENSHOTS"))).filePath("referee-failed-details.png"));
    strip->details()->hide();

    // It stops: two seconds of silence later the strip is ok again.
    // Waited for in the event loop: a blocked window would read nothing.
    ASSERT_TRUE(waitUntil([&] { return other.state() == QProcess::NotRunning; }, 15000));
    EXPECT_TRUE(waitUntil([&] { return refereeItemsOk(watch->report()); }, 6000)) << qPrintable(tips(strip));
    EXPECT_TRUE(waitUntil([&] { return strip->state() == HealthState::Ok; }, 6000)) << qPrintable(tips(strip));
    keepPicture(window.get(), "referee-ok-again.png");

    QTest::mouseClick(page->findChild<QPushButton*>("exitPB"), Qt::LeftButton);
}
