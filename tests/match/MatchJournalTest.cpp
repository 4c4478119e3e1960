// The match journal: a match killed with its process resumes where it was;
// a damaged journal is refused, kept aside and never deleted.
#include "match/MatchClock.h"
#include "match/MatchJournal.h"
#include "match/MatchState.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CompetitionTimes times()
{
    CompetitionTimes t;
    t.halfTime = 600;
    t.breakTime = 300;
    t.timeoutTime = 60;
    t.timeoutCount = 4;
    return t;
}

// A match whose every change goes to the journal, as the referee page does.
struct JournaledMatch {
    explicit JournaledMatch(const QString& folder, quint32 firstCounter = 0) : journal(folder), counter(firstCounter)
    {
        state.setTimes(times());
        state.setCommandSink([this](int selector, quint32* c) {
            sent.push_back(selector);
            *c = ++counter;
            return true;
        });
        QObject::connect(&state, &MatchState::changed, [this] { journal.append(clock.now(), state.data()); });
    }
    VirtualMatchClock clock;
    MatchState state{&clock};
    MatchJournal journal;
    quint32 counter;
    std::vector<int> sent;
};

const char* kChildFolder = "PW_JOURNAL_CHILD_FOLDER";

} // namespace

// Run by the test below as a separate process, which it then kills.
TEST(MatchJournalChild, PlaysIntoTheSecondHalfAndWaits)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "only as the child of MatchJournal.KilledMatchResumes";
    JournaledMatch m(folder);
    m.state.setMode(GAME, QString(), 3);
    m.state.enterMatch(3);
    ASSERT_TRUE(m.journal.begin(m.clock.now()));
    m.state.enterStage(MatchState::FirstHalf);
    m.state.stop();
    m.state.kickOff(YELLOW);
    m.state.start();
    m.state.addGoal(YELLOW);
    m.state.addCard(BLUE, false);
    m.state.enterStage(MatchState::HalfBreak);
    m.state.enterStage(MatchState::SecondHalf);
    m.state.stop();
    m.state.callTimeout(BLUE);
    m.clock.advance(5000); // 5 s of the blue timeout
    m.state.stop();
    m.state.addGoal(BLUE);
    m.state.addGoal(BLUE);
    m.state.removeGoal(BLUE); // corrected
    m.state.start();
    m.clock.advance(42000); // 42 s of the 2nd half played
    std::printf("READY %u\n", m.counter);
    std::fflush(stdout);
    QThread::sleep(60); // killed long before this ends
}

TEST(MatchJournal, KilledMatchResumesWhereItWas)
{
    ScopedWorkDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFolder, dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MatchJournalChild.PlaysIntoTheSecondHalfAndWaits"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(waitUntil(
        [&] {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
            return out.contains("READY");
        },
        60000))
        << out.constData();
    child.kill(); // SIGKILL: nothing is closed or flushed on the way out
    child.waitForFinished();
    const quint32 lastCounter = out.mid(out.indexOf("READY") + 6).trimmed().toUInt();
    ASSERT_GT(lastCounter, 0u);

    MatchJournal journal(dir.path());
    ASSERT_TRUE(journal.hasUnfinished());
    MatchJournal::Entry saved;
    QString why;
    ASSERT_TRUE(journal.readUnfinished(&saved, &why)) << why.toStdString();
    EXPECT_EQ(saved.data.lastCounter, lastCounter);

    JournaledMatch resumed(dir.path(), saved.data.lastCounter);
    resumed.state.setMode(GAME, QString(), 3);
    resumed.state.enterMatch(3);
    resumed.state.resume(saved.data);
    const MatchState::Data& d = resumed.state.data();
    EXPECT_EQ(d.stage, MatchState::SecondHalf);
    EXPECT_NEAR(d.remaining, 600 - 42, 1);
    EXPECT_EQ(d.score[YELLOW], 1);
    EXPECT_EQ(d.score[BLUE], 1);
    EXPECT_EQ(d.yellowCards[BLUE], 1);
    EXPECT_EQ(d.timeoutsLeft[BLUE], 3);
    EXPECT_EQ(d.timeoutsLeft[YELLOW], 4);
    EXPECT_EQ(d.pauseSeconds[BLUE], 55);
    // The robots are halted first, with the next counter.
    ASSERT_EQ(resumed.sent, std::vector<int>{MatchState::HaltCmd});
    EXPECT_EQ(d.lastCounter, lastCounter + 1);
    // The rest of the half plays on from there.
    EXPECT_TRUE(resumed.state.stageAllowed(MatchState::HalfBreak));
    resumed.state.stop();
    resumed.state.start();
    resumed.clock.advance(10000);
    EXPECT_NEAR(resumed.state.data().remaining, 600 - 52, 1);
}

TEST(MatchJournal, TornLastLineIsIgnored)
{
    MatchState::Data d;
    d.stage = MatchState::SecondHalf;
    d.remaining = 300;
    d.score[YELLOW] = 2;
    d.lastCounter = 17;
    const QByteArray good = MatchJournal::line(1000, 500, d);
    d.score[YELLOW] = 3;
    const QByteArray next = MatchJournal::line(2000, 500, d);
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(MatchJournal::parse(good + next.left(next.size() / 2), &e, &why)) << why.toStdString();
    EXPECT_EQ(e.data.score[YELLOW], 2);
    EXPECT_EQ(e.data.lastCounter, 17u);
    EXPECT_EQ(e.timeMs, 1000);
    ASSERT_TRUE(MatchJournal::parse(good + next, &e, &why));
    EXPECT_EQ(e.data.score[YELLOW], 3);
}

// A resume starts the match's programs again from what the journal says.
TEST(MatchJournal, TheSetUpComesBackAsItWasStarted)
{
    MatchJournal::Setup setup;
    setup.match.teams = 3;
    setup.match.yellowSide = 1;
    setup.match.blueSide = 2;
    setup.match.envir = 2;
    setup.match.comPort = 4;
    setup.match.comFreq = 9;
    setup.match.yellowName = QStringLiteral("Attack \"fast\"");
    setup.match.blueName = QStringLiteral("防守");
    setup.players[YELLOW][1] = MemberConfig{1, 5, QStringLiteral("G")};
    setup.players[YELLOW][12] = MemberConfig{12, 0, QStringLiteral("K")};
    setup.players[BLUE][4] = MemberConfig{4, 2, QStringLiteral("D")};
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(MatchJournal::parse(MatchJournal::line(1000, 500, MatchState::Data(), setup), &e, &why))
        << why.toStdString();
    const MatchSetup& m = e.setup.match;
    EXPECT_EQ(std::make_tuple(m.mode, m.teams, m.yellowSide, m.blueSide, m.envir, m.comPort, m.comFreq),
              std::make_tuple(2, 3, 1, 2, 2, 4, 9));
    EXPECT_EQ(m.yellowName, setup.match.yellowName);
    EXPECT_EQ(m.blueName, setup.match.blueName);
    ASSERT_EQ(e.setup.players[YELLOW].size(), 2u);
    EXPECT_EQ(e.setup.players[YELLOW].at(12).roleCode, QStringLiteral("K"));
    EXPECT_EQ(e.setup.players[YELLOW].at(1).roleIndex, 5);
    ASSERT_EQ(e.setup.players[BLUE].size(), 1u);
    EXPECT_EQ(e.setup.players[BLUE].at(4).roleCode, QStringLiteral("D"));
}

// A resume goes on after the torn line the crash left: the next entry starts
// a line of its own, so a second crash still leaves a journal to resume.
TEST(MatchJournal, AResumedJournalGoesOnAfterATornLine)
{
    ScopedWorkDir dir;
    MatchState::Data d;
    d.stage = MatchState::SecondHalf;
    d.score[YELLOW] = 1;
    const QByteArray good = MatchJournal::line(1000, 500, d);
    dir.write("common/matches/current.jsonl", good + good.left(good.size() / 2));
    MatchJournal journal(dir.path());
    ASSERT_TRUE(journal.reopen(500));
    d.score[YELLOW] = 2;
    ASSERT_TRUE(journal.append(2000, d));
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(journal.readUnfinished(&e, &why)) << why.toStdString();
    EXPECT_EQ(e.data.score[YELLOW], 2);
    EXPECT_EQ(dir.read("common/matches/current.jsonl"), good + MatchJournal::line(2000, 500, d));
}

TEST(MatchJournal, BadJournalsAreRefusedAndKeptAside)
{
    MatchState::Data d;
    d.stage = MatchState::FirstHalf;
    MatchJournal::Setup setup;
    setup.match.envir = 1;
    setup.players[YELLOW][3] = MemberConfig{3, 5, QStringLiteral("G")};
    const QByteArray good = MatchJournal::line(1000, 500, d, setup);
    auto with = [&](const char* from, const char* to) {
        QByteArray b = good;
        b.replace(from, to);
        EXPECT_NE(b, good) << from;
        return b;
    };
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"only a torn line", good.left(20)},
        {"not JSON", "this is not a journal\n"},
        {"older layout", with("\"layout\":2", "\"layout\":1")},
        {"negative seconds", with("\"remaining\":0", "\"remaining\":-5")},
        {"score over 100", with("\"score\":[0,0]", "\"score\":[101,0]")},
        {"unknown stage", with("first_half", "third_half")},
        {"a value missing", with("\"timeouts\"", "\"timeouts_\"")},
        {"a number beyond any integer", with("\"remaining\":0", "\"remaining\":1e300")},
        {"no set-up", with("\"setup\"", "\"setup_\"")},
        {"impossible field", with("\"envir\":1", "\"envir\":7")},
        {"robot number 0", with("[[3,5,\"G\"]]", "[[0,5,\"G\"]]")},
        {"one robot twice", with("[[3,5,\"G\"]]", "[[3,5,\"G\"],[3,1,\"K\"]]")},
    };
    for (const auto& c : cases) {
        MatchJournal::Entry e;
        QString why;
        EXPECT_FALSE(MatchJournal::parse(c.text, &e, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }

    ScopedWorkDir dir;
    MatchJournal journal(dir.path());
    dir.write("common/matches/current.jsonl", "this is not a journal\n");
    MatchJournal::Entry e;
    QString why;
    EXPECT_FALSE(journal.readUnfinished(&e, &why));
    const QString aside = journal.keepAside();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_FALSE(journal.hasUnfinished()) << "the next start is clean";
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "never deleted";
    EXPECT_EQ(kept.readAll(), QByteArray("this is not a journal\n"));
}

// One damaged last line used to refuse the whole match although every line
// before it was sound: the match is taken up from the line before, and the
// skipped line is named. Only the last line, and never another layout.
TEST(MatchJournal, ADamagedLastLineIsSkippedWhenTheLineBeforeIsSound)
{
    MatchState::Data d;
    d.stage = MatchState::SecondHalf;
    d.score[YELLOW] = 2;
    d.lastCounter = 17;
    MatchJournal::Setup setup;
    setup.match.envir = 1;
    const QByteArray first = MatchJournal::line(1000, 500, d, setup);
    d.score[YELLOW] = 3;
    d.lastCounter = 18;
    const QByteArray second = MatchJournal::line(2000, 500, d, setup);
    auto damaged = [&](const char* from, const char* to) {
        QByteArray b = second;
        b.replace(from, to);
        EXPECT_NE(b, second) << from;
        return b;
    };
    const struct {
        const char* name;
        QByteArray text;
        int score; // yellow's, as resumed; -1: refused
        int skippedLine;
        const char* why; // in the skip's reason, or the refusal's
        quint32 counter;
    } cases[] = {
        {"score over 100", first + damaged("\"score\":[3,0]", "\"score\":[101,0]"), 2, 2,
         "missing or impossible value (score)", 18},
        {"unknown stage", first + damaged("second_half", "third_half"), 2, 2, "unknown stage \"third_half\"", 18},
        {"counter gone", first + damaged("\"counter\":18", "\"counter_\":18"), 2, 2, "(counter)", 18},
        {"counter went back", first + damaged("\"counter\":18,", "\"counter\":5,\"remaining\":-1,"), 2, 2,
         "(remaining)", 17},
        {"not JSON", first + QByteArray("\0\0\0garbage\n", 11), 2, 2, "line 2 is not JSON", 18},
        {"after two sound lines", first + second + damaged("\"timeouts\"", "\"timeouts_\""), 3, 3, "(timeouts)", 18},
        {"another layout", first + damaged("\"layout\":2", "\"layout\":3"), -1, 0, "another layout", 0},
        {"two damaged lines", damaged("\"pause\"", "\"pause_\"") + damaged("\"score\":[3,0]", "\"score\":[-1,0]"), -1,
         0, "(score)", 0},
        {"only the damaged line", damaged("\"score\":[3,0]", "\"score\":[101,0]"), -1, 0, "(score)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchJournal::Entry e;
        QString why;
        const bool read = MatchJournal::parse(c.text, &e, &why);
        ASSERT_EQ(read, c.score >= 0) << why.toStdString();
        if (!read) {
            EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
            continue;
        }
        EXPECT_TRUE(why.isEmpty());
        EXPECT_EQ(e.data.score[YELLOW], c.score);
        EXPECT_EQ(e.skippedLine, c.skippedLine);
        EXPECT_TRUE(e.skippedWhy.contains(c.why)) << e.skippedWhy.toStdString();
        // past any counter the skipped line may have sent
        EXPECT_EQ(e.data.lastCounter, c.counter);
    }
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(MatchJournal::parse(first + second, &e, &why));
    EXPECT_EQ(e.skippedLine, 0) << "a sound journal skips nothing";
    EXPECT_TRUE(e.skippedWhy.isEmpty());
}

TEST(MatchJournal, CleanEndKeepsTheReportUnderTheStartTime)
{
    ScopedWorkDir dir;
    for (int run = 0; run < 2; ++run) {
        JournaledMatch m(dir.path());
        m.state.setMode(GAME, QString(), 3);
        ASSERT_TRUE(m.journal.begin(m.clock.now())); // both matches start at the same moment
        m.state.enterStage(MatchState::FirstHalf);
        const QString report = m.journal.finish();
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.endsWith(run == 0 ? ".jsonl" : "_1.jsonl")) << report.toStdString();
        EXPECT_FALSE(m.journal.hasUnfinished());
    }
    EXPECT_EQ(QDir(dir.filePath("common/matches")).entryList({"*.jsonl"}).size(), 2);
}

TEST(MatchJournal, AFullDiskIsReportedNotFatal)
{
    if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ScopedWorkDir dir;
    QDir().mkpath(dir.filePath("common/matches"));
    ASSERT_TRUE(QFile::link("/dev/full", dir.filePath("common/matches/current.jsonl")));
    JournaledMatch m(dir.path());
    ASSERT_TRUE(m.journal.begin(m.clock.now()));
    m.state.setMode(GAME, QString(), 3);
    EXPECT_FALSE(m.journal.error().isEmpty());
    m.state.stop(); // the match goes on
    EXPECT_EQ(m.sent, std::vector<int>{MatchState::StopCmd});
}

// A full disk is reported with the system's own reason, not "Unknown error",
// and once the disk takes lines again the journal catches up at the next
// change, whole lines only.
TEST(MatchJournal, AFullDiskSaysWhyAndTheJournalCatchesUp)
{
    if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ScopedWorkDir dir;
    QDir().mkpath(dir.filePath("common/matches"));
    const QString path = dir.filePath("common/matches/current.jsonl");
    ASSERT_TRUE(QFile::link("/dev/full", path));
    JournaledMatch m(dir.path());
    m.state.setMode(GAME, QString(), 3);
    ASSERT_TRUE(m.journal.begin(m.clock.now()));
    m.state.stop();
    EXPECT_EQ(m.journal.error(), QString::fromLocal8Bit(strerror(ENOSPC)));
    m.state.addGoal(YELLOW);
    EXPECT_EQ(m.journal.error(), QString::fromLocal8Bit(strerror(ENOSPC))) << "each change tries again";

    // Space again: the journal's name now leads to a file that takes lines.
    ASSERT_TRUE(QFile::remove(path));
    m.state.addGoal(BLUE);
    EXPECT_TRUE(m.journal.error().isEmpty()) << m.journal.error().toStdString();
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(m.journal.readUnfinished(&e, &why)) << why.toStdString();
    EXPECT_EQ(e.data.score[YELLOW], 1);
    EXPECT_EQ(e.data.score[BLUE], 1);
    EXPECT_EQ(e.skippedLine, 0);
}

// Every stage, the breaks after the 2nd half included, is written by name
// and read back, so a match resumes in any of them.
TEST(MatchJournal, EveryStageIsWrittenAndReadBack)
{
    for (int s = MatchState::BeforeStart; s < MatchState::StageCount; ++s) {
        MatchState::Data d;
        d.stage = MatchState::Stage(s);
        d.remaining = 42;
        MatchJournal::Entry e;
        QString why;
        ASSERT_TRUE(MatchJournal::parse(MatchJournal::line(1000, 500, d), &e, &why)) << s << why.toStdString();
        EXPECT_EQ(e.data.stage, d.stage);
        EXPECT_EQ(e.data.remaining, 42);
    }
}

// A disk that fills up in the middle of a line: the system takes part of
// it, then refuses the rest. The journal says the system's reason (here the
// file size limit the child runs under: "File too large"), never "Unknown
// error", and keeps no half line.
TEST(MatchJournal, AShortWriteSaysWhyAndLeavesNoHalfLine)
{
    ScopedWorkDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        {
            const rlimit limit{300, 300}; // less than one line
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
            JournaledMatch m(dir.path());
            m.state.setMode(GAME, QString(), 3);
            if (!m.journal.begin(m.clock.now())) code = 10;
            m.state.stop();
            if (m.journal.error() != QString::fromLocal8Bit(strerror(EFBIG))) code = 11;
            if (QFileInfo(m.journal.journalPath()).size() != 0) code = 12;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not begun, 11: not the system's reason, 12: half a line left";
}
