// An unfinished match found at start-up: what the operator is asked, what
// cannot be resumed, the set-up put back, and pwctl journal.
#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "match/MatchResume.h"
#include "base/Logger.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

MatchJournal::Entry secondHalf()
{
    MatchJournal::Entry e;
    e.startMs = 1700000000000;
    e.data.stage = MatchState::SecondHalf;
    e.data.remaining = 125;
    e.data.score[YELLOW] = 3;
    e.data.score[BLUE] = 2;
    e.data.chosenTeam = 2;
    e.data.lastSelector = 3;
    e.data.lastCounter = 88;
    e.setup.match.teams = 2;
    e.setup.match.blueSide = 1;
    e.setup.match.envir = 2;
    e.setup.match.comPort = 3;
    e.setup.match.comFreq = 7;
    e.setup.match.blueName = QStringLiteral("Defend");
    e.setup.players[BLUE][9] = MemberConfig{9, 5, QStringLiteral("G")};
    return e;
}

// Writes the entry as the only line of the journal file that MatchResume looks for under the work
// folder. The line is stamped 5000 ms after the match start.
void leave(const ScopedWorkDir& dir, const MatchJournal::Entry& e)
{
    dir.write("common/matches/current.jsonl", MatchJournal::line(e.startMs + 5000, e.startMs, e.data, e.setup));
}

} // namespace

// Each stage has its own label in the question. The time is shown as minutes and seconds: 125
// seconds gives 2:05, 300 gives 5:00, 240 gives 4:00 and 0 gives 0:00. The score is always yellow
// before blue, here 3:2.
TEST(MatchResume, AsksWithStageTimeAndScore)
{
    const struct {
        MatchState::Stage stage;
        int remaining;
        const char* question;
    } cases[] = {
        {MatchState::SecondHalf, 125, "An unfinished match was found (2nd half, 2:05, 3:2). Resume it?"},
        {MatchState::HalfBreak, 300, "An unfinished match was found (half break, 5:00, 3:2). Resume it?"},
        {MatchState::PenaltyShoot, 0, "An unfinished match was found (penalty, 0:00, 3:2). Resume it?"},
        {MatchState::ExtraTimeBreak, 240, "An unfinished match was found (extra time break, 4:00, 3:2). Resume it?"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh work folder, so no journal left by an earlier case can be found.
        ScopedWorkDir dir;
        MatchJournal::Entry e = secondHalf();
        e.data.stage = c.stage;
        e.data.remaining = c.remaining;
        leave(dir, e);
        MatchResume resume(dir.path());
        // On a wrong kind the reason from why() is printed, so a refusal shows what MatchResume
        // objected to.
        ASSERT_EQ(resume.kind(), MatchResume::Resumable) << resume.why().toStdString();
        EXPECT_EQ(resume.question(), QString::fromUtf8(c.question));
    }
}

TEST(MatchResume, TheSetUpComesBackIntoTheStore)
{
    ScopedWorkDir dir;
    // The message handler is silenced and the Config singleton is rebuilt, so the store starts
    // without state from earlier tests.
    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::resetInstanceForTests();
    Config* cfg = Config::instance();
    // Yellow starts selected and with players()[1] touched. The later checks then show that the
    // restore clears a team the journal holds no players for.
    cfg->teamConfig(YELLOW)->setSelected(true);
    cfg->teamConfig(YELLOW)->players()[1];
    leave(dir, secondHalf());
    // The restore writes into the store through its run state. The checks read back through cfg to
    // show the store itself changed.
    MatchResume(dir.path()).restoreSetup(cfg->runState());
    const MatchSetup& s = cfg->matchSetup();
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.envir, 2);
    // The journal's envir 2 comes back as the REAL environment.
    EXPECT_EQ(cfg->environment(), REAL);
    EXPECT_EQ(s.teams, 2);
    EXPECT_EQ(s.comPort, 3);
    EXPECT_EQ(s.comFreq, 7);
    EXPECT_EQ(s.blueName, QStringLiteral("Defend"));
    EXPECT_FALSE(cfg->teamConfig(YELLOW)->selected()) << "yellow did not play";
    EXPECT_TRUE(cfg->teamConfig(YELLOW)->players().empty());
    EXPECT_TRUE(cfg->teamConfig(BLUE)->selected());
    ASSERT_EQ(cfg->teamConfig(BLUE)->players().size(), 1u);
    EXPECT_EQ(cfg->teamConfig(BLUE)->players().at(9).roleCode, QStringLiteral("G"));
    // The journal's blueSide 1 reaches the field geometry as blue's side.
    EXPECT_EQ(cfg->fieldGeometry()->teamSide(BLUE), 1);
    // Reset again so the restored set-up does not reach later tests that use the same singleton.
    Config::resetInstanceForTests();
}

// Nothing there, a device in the journal's place, or a journal that does not
// say where the match was played: never a question.
TEST(MatchResume, OnlyAJournalThatSaysWhereItWasPlayedIsOffered)
{
    {
        ScopedWorkDir dir;
        // An empty work folder has no journal, so the kind is Nothing and there is no reason to
        // show.
        EXPECT_EQ(MatchResume(dir.path()).kind(), MatchResume::Nothing);
        QDir().mkpath(dir.filePath("common/matches"));
        // /dev/zero never reaches an end of file, so such a file must be turned away by what it is
        // rather than by what it holds.
        ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("common/matches/current.jsonl")));
        EXPECT_EQ(MatchResume(dir.path()).kind(), MatchResume::Nothing) << "a device is never read";
    }
    ScopedWorkDir dir;
    MatchJournal::Entry e = secondHalf();
    // envir 0 leaves the field unnamed. That gives Unreadable rather than Nothing, so the operator
    // is told the reason instead of being asked.
    e.setup.match.envir = 0;
    leave(dir, e);
    MatchResume resume(dir.path());
    EXPECT_EQ(resume.kind(), MatchResume::Unreadable);
    EXPECT_TRUE(resume.why().contains("which field")) << resume.why().toStdString();
}

// A counter at its largest would make the resume's first decision counter 0,
// which engines read as an old decision: such a journal is not resumed.
TEST(MatchResume, ACounterThatWouldWrapIsRefused)
{
    // Only the largest value is refused. 4294967295 + 1 wraps to 0 in 32 bits, while 4294967294
    // resumes with 4294967295 and 0 resumes with 1.
    const struct {
        quint32 counter;
        MatchResume::Kind kind;
    } cases[] = {
        {4294967295u, MatchResume::Unreadable},
        {4294967294u, MatchResume::Resumable},
        {0u, MatchResume::Resumable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        ScopedWorkDir dir;
        MatchJournal::Entry e = secondHalf();
        e.data.lastCounter = c.counter;
        leave(dir, e);
        MatchResume resume(dir.path());
        EXPECT_EQ(resume.kind(), c.kind);
        // The reason names both the stored counter and the wrapped counter it would lead to.
        if (c.kind == MatchResume::Unreadable) {
            EXPECT_TRUE(resume.why().contains("command counter is at 4294967295")) << resume.why().toStdString();
            EXPECT_TRUE(resume.why().contains("counter 0")) << resume.why().toStdString();
        }
    }
}

// A damaged last line is skipped; the question and the log say which.
TEST(MatchResume, ASkippedLastLineIsNamedInTheQuestionAndTheLog)
{
    ScopedWorkDir dir;
    Logger* log = Logger::instance();
    // The logger is a singleton. It is reset, pointed at a file in the work folder and set to
    // warnings, so the skip warning lands where the test can read it.
    log->resetForTests();
    log->setFileName(dir.filePath("t.log"));
    log->setLevel(LOG_WARN);
    const MatchJournal::Entry e = secondHalf();
    QByteArray last = MatchJournal::line(e.startMs + 6000, e.startMs, e.data, e.setup);
    last.replace("\"remaining\":125", "\"remaining\":-7");
    dir.write("common/matches/current.jsonl", MatchJournal::line(e.startMs + 5000, e.startMs, e.data, e.setup) + last);
    MatchResume resume(dir.path());
    ASSERT_EQ(resume.kind(), MatchResume::Resumable) << resume.why().toStdString();
    const QString note = "Line 2 of the journal was skipped (the last entry holds a missing or impossible value "
                         "(remaining)); the match is resumed as line 1 left it.";
    EXPECT_EQ(resume.notes(), QStringList{note});
    EXPECT_EQ(resume.question(), "An unfinished match was found (2nd half, 2:05, 3:2). Resume it?\n\n" + note);
    EXPECT_EQ(resume.entry().data.score[YELLOW], 3);
    const QByteArray logged = dir.read("t.log");
    // The warning names the journal path, the skipped line with its reason, and the line resumed
    // from.
    EXPECT_TRUE(logged.contains("WARN MatchResume::MatchResume(): " + resume.journalPath().toUtf8() +
                                ": line 2 skipped (the last entry holds a missing or impossible value (remaining)); "
                                "resuming from line 1"))
        << logged.constData();
    // The logger is reset so it stops writing into this work folder.
    log->resetForTests();

    // The same folder then gets a sound one-line journal from leave, which must yield no notes.
    leave(dir, e);
    EXPECT_TRUE(MatchResume(dir.path()).notes().isEmpty()) << "a sound journal has nothing to say";
}

TEST(PwctlJournal, ShowsTheMatchAndKeepsItAsAReportOnRequest)
{
    ScopedWorkDir dir;
    const QString config = dir.filePath("pitchwright_conf.json");
    // With no journal in the folder, pwctl journal still exits with 0 and says there is no
    // unfinished match.
    ProgramRun run = runProgram(builtProgram("pwctl"), {"journal", "--config", config}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("no unfinished match")) << run.out.toStdString();

    leave(dir, secondHalf());
    run = runProgram(builtProgram("pwctl"), {"journal", "--config", config}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // The report shows the stage and time as the question does and the score with yellow first. It
    // also shows the next counter a resume would use (88 + 1 = 89) and the field and teams from
    // the set-up.
    for (const char* line :
         {"stage 2nd half, 2:05 left, score 3:2 (yellow:blue)",
          "last decision selector 3, command_counter 88 (a resume goes on with 89)", "field real, teams blue"})
        EXPECT_TRUE(run.out.contains(line)) << line << "\n" << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("common/matches/current.jsonl"))) << "only shown";

    // --keep-as-report moves the journal aside. current.jsonl is gone, and exactly one .jsonl file
    // is left in the matches folder.
    run = runProgram(builtProgram("pwctl"), {"journal", "--config", config, "--keep-as-report"}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("common/matches/current.jsonl")));
    EXPECT_EQ(QDir(dir.filePath("common/matches")).entryList({"*.jsonl"}).size(), 1);

    // A first line that is not JSON makes the journal unresumable. pwctl exits with 1, puts the
    // reason on stderr and leaves the file in place.
    dir.write("common/matches/current.jsonl", "garbage\n");
    run = runProgram(builtProgram("pwctl"), {"journal", "--config", config}, dir.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("cannot be resumed: line 1 is not JSON")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("common/matches/current.jsonl"))) << "left where it is";

    // An unknown option exits with 2, which is kept apart from 1 for a journal that cannot be
    // resumed.
    EXPECT_EQ(runProgram(builtProgram("pwctl"), {"journal", "--nonsense"}, dir.path()).code, 2);

    // a skipped last line is shown; a counter at its largest refuses the resume
    MatchJournal::Entry e = secondHalf();
    dir.write("common/matches/current.jsonl",
              MatchJournal::line(e.startMs + 5000, e.startMs, e.data, e.setup) + "{}\n");
    run = runProgram(builtProgram("pwctl"), {"journal", "--config", config}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("score 3:2")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        "Line 2 of the journal was skipped (the last entry holds a missing or impossible value (layout))"))
        << run.out.toStdString();
    // The largest counter makes pwctl refuse with 1, and the journal is kept.
    e.data.lastCounter = 4294967295u;
    leave(dir, e);
    run = runProgram(builtProgram("pwctl"), {"journal", "--config", config}, dir.path());
    EXPECT_EQ(run.code, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("cannot be resumed: its command counter is at 4294967295")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("common/matches/current.jsonl"))) << "left where it is";
}
