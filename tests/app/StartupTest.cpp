#include "Resources/PwResources.h"
#include "app/Config.h"
#include "app/ConsoleStartup.h"
#include "app/Pitchwright3.h"
#include "app/TerminationSignals.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <QPair>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Recorded {
    QList<QPair<QString, QString>> warnings;
    QStringList closed;
};

ConsoleStartup::Options recordingOptions(Recorded& r)
{
    ConsoleStartup::Options o;
    o.warningBox = [&r](const QString& title, const QString& text) { r.warnings.append({title, text}); };
    o.closeProgram = [&r](const QString& name) { r.closed << name; };
    return o;
}

} // namespace

TEST(Startup, MissingStyleSheetShowsWarningAndCreatesNothing)
{
    ScopedWorkDir dir;
    Recorded r;
    ConsoleStartup::Options o = recordingOptions(r);
    o.styleSheet = ":/Pitchwright3/Resources/no-such-style.qss";
    ConsoleStartup startup(o);

    EXPECT_FALSE(startup.start(*qApp));
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings[0].first, QString("Pitchwright"));
    EXPECT_EQ(r.warnings[0].second, QString("read style file failed"));
    EXPECT_EQ(startup.window(), nullptr);
}

TEST(Startup, StyleSheetIsReadUpToTheFirstZeroByte)
{
    ScopedWorkDir dir;
    dir.write("style.qss", QByteArray("QLabel { color: #5eb0e9; }\0QLabel { color: red; }", 50));
    const QString before = qApp->styleSheet();
    ASSERT_TRUE(ConsoleStartup::applyStyleSheet(*qApp, dir.filePath("style.qss")));
    EXPECT_EQ(qApp->styleSheet(), QString("QLabel { color: #5eb0e9; }"));
    qApp->setStyleSheet(before);
}

TEST(Startup, BuiltInStyleSheetExistsAndIsPlainText)
{
    initPitchwrightResources();
    ASSERT_TRUE(ConsoleStartup::applyStyleSheet(*qApp, ":/Pitchwright3/Resources/style.qss"));
    const QString css = qApp->styleSheet();
    EXPECT_TRUE(css.contains("#1778c3"));
    EXPECT_TRUE(css.contains("#5eb0e9"));
    for (QChar c : css) ASSERT_LT(c.unicode(), 128) << "the style sheet is read as Latin-1";
    qApp->setStyleSheet(QString());
}

// A missing or broken configuration is reported through the store's boxes;
// the window opens anyway once they are dismissed.
TEST(Startup, WindowOpensWithMissingOrCorruptConfiguration)
{
    const QByteArray corrupt[] = {QByteArray(), QByteArray("{\"vision_communication\": {\"udp_port\": "),
                                  QByteArray("[1, 2, 3]"), QByteArray("\xff\xfe\x00garbage", 10)};
    for (int i = 0; i < 5; ++i) {
        ScopedWorkDir dir;
        if (i > 0) dir.write("pitchwright_conf.json", corrupt[i - 1]);
        QStringList boxes;
        Config::setMessageHandler([&boxes](const QString& title, const QString& text) { boxes << title + ": " + text; });
        Config::resetInstanceForTests();

        Recorded r;
        ConsoleStartup startup(recordingOptions(r));
        ASSERT_TRUE(startup.start(*qApp)) << i;
        ASSERT_NE(startup.window(), nullptr);
        EXPECT_TRUE(startup.window()->isVisible()) << i;
        EXPECT_TRUE(r.warnings.isEmpty());
        EXPECT_FALSE(boxes.isEmpty()) << i;
        EXPECT_EQ(startup.finish(0), 0);

        Config::setMessageHandler(nullptr);
        Config::resetInstanceForTests();
        qApp->setStyleSheet(QString());
    }
}

TEST(Startup, FinishEndsEngineThenSimulatorAndReturnsTheLoopCode)
{
    ScopedWorkDir dir;
    Recorded r;
    ConsoleStartup startup(recordingOptions(r));
    ASSERT_TRUE(startup.start(*qApp));
    EXPECT_EQ(startup.finish(42), 42);
    EXPECT_EQ(r.closed, QStringList({"Tacticor-SSL.exe", "Gloamrun.exe"}));
    EXPECT_EQ(startup.window(), nullptr);
    qApp->setStyleSheet(QString());
}

TEST(Startup, TranslationIsInstalledOnlyWhenFound)
{
    for (bool present : {false, true}) {
        ScopedWorkDir dir;
        if (present) {
            QFile qm(QString(PW_BINARY_DIR) + "/bin/pitchwright3_zh.qm");
            ASSERT_TRUE(qm.copy(dir.filePath("pitchwright3_zh.qm"))) << "translation not built";
        }
        Recorded r;
        ConsoleStartup startup(recordingOptions(r));
        ASSERT_TRUE(startup.start(*qApp));
        EXPECT_EQ(startup.translationInstalled(), present);
        // The navigation texts are Chinese only with the translation.
        const QString text = startup.window()->navigationButtons().at(0)->text();
        EXPECT_EQ(text == "   COMPETITIVE \n     READINESS", !present) << text.toStdString();
        startup.finish(0);
        qApp->setStyleSheet(QString());
    }
}

// A picture named in the sources but missing from the resources shows as an
// empty label or button, which no other test notices.
TEST(Startup, EveryPictureNamedInTheSourcesIsInTheResources)
{
    initPitchwrightResources();
    const QRegularExpression names[] = {
        QRegularExpression(R"re((:/Pitchwright3/Resources/[A-Za-z0-9_]+\.(?:png|ico|qss))(?![A-Za-z0-9_%]))re"),
        QRegularExpression(R"re((:/Pitchwright/images/SysButtons/[A-Za-z0-9_]+)")re"),
    };
    // Bare picture names are joined to the resource folder by their users.
    const QRegularExpression shortNames(R"re("([A-Za-z0-9_]+\.(?:png|ico))")re");
    QStringList missing;
    int found = 0;
    QDirIterator it(QString(PW_SOURCE_DIR) + "/src", {"*.cpp", "*.h", "*.qss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        QStringList used;
        for (const QRegularExpression& re : names)
            for (auto m = re.globalMatch(text); m.hasNext();) used << m.next().captured(1);
        for (auto m = shortNames.globalMatch(text); m.hasNext();)
            used << ":/Pitchwright3/Resources/" + m.next().captured(1);
        for (const QString& name : used) {
            ++found;
            if (!QFile::exists(name)) missing << QFileInfo(path).fileName() + ": " + name;
        }
    }
    EXPECT_GT(found, 0) << "no picture names found below " << PW_SOURCE_DIR;
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// Ctrl-C or kill must end the event loop, not the process: only then are the
// companion programs ended after the loop. A second signal ends the process.
TEST(Startup, TerminationSignalsEndTheEventLoopOnce)
{
    quitEventLoopOnTerminationSignals();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QTimer::singleShot(0, [sig] { ::raise(sig); });
        EXPECT_EQ(qApp->exec(), 0) << sig;
    }
    EXPECT_EXIT(::raise(SIGTERM), testing::KilledBySignal(SIGTERM), "");
}
