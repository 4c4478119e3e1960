/*
 * Ties a MatchState to the referee sender, the repeater and a journal. The state's changed signal
 * drives writeJournal, which appends only while a journal exists. The state sends its decisions
 * through sendDecision, which rebuilds the channel from the settings at each send and tells the
 * repeater. Only a game, entered or resumed, opens a journal, and stop turns it into the report. A
 * write failure is logged and signalled once for each change of its reason.
 */
#include "match/MatchSession.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "match/MatchClock.h"
#include "match/RefereeRepeater.h"

MatchSession::Settings MatchSession::Settings::fromConfig(Config& config)
{
    Settings s;
    s.run = &config.runState();
    s.times = &config.competitionTimes();
    s.referee = &config.refereeCommunication();
    s.vision = &config.visionCommunication();
    s.monitor = &config.monitor();
    return s;
}

MatchSession::MatchSession(MatchClock* clock, const QString& folder, const Settings& settings, QObject* parent)
    : QObject(parent), m_clock(clock), m_folder(folder), m_settings(settings)
{
    m_state = new MatchState(m_clock, this);
    // Read at each call, so edits to the competition times take effect in a running session.
    m_state->setTimesSource([this] { return *m_settings.times; });
    m_state->setCommandSink([this](int selector, quint32* counter) { return sendDecision(selector, counter); });
    // Every change of a game goes to its journal as it happens.
    connect(m_state, &MatchState::changed, this, &MatchSession::writeJournal);
    m_repeater = new RefereeRepeater(&m_sender, m_clock, this);
    // The repeater builds each repeat from the match as it is at that moment.
    m_repeater->setSnapshotSource([this] { return snapshot(); });
}

MatchSession::~MatchSession() = default;

void MatchSession::setMode(ModeType mode)
{
    const RunState& run = *m_settings.run;
    m_state->setMode(mode, mode == TRAIN ? run.testScript.play : QString(), run.match.teams);
}

bool MatchSession::enter()
{
    const RunState& run = *m_settings.run;
    // A monitor that serves only the referee may referee without an engine.
    if (!m_settings.monitor->onlyForReferee && !run.engineRunning) return false;
    m_state->enterMatch(run.match.teams);
    startRepeats();
    // Changes that enterMatch signals arrive while no journal exists yet and are not written;
    // openJournal writes the first line itself.
    if (m_state->data().mode == GAME) openJournal(nullptr);
    return true;
}

void MatchSession::resume(const MatchJournal::Entry& saved)
{
    // A counter that went back would look like an old decision to the engines.
    RefereeCommandSender::continueCountersAfter(saved.data.lastCounter);
    // Dropped before the state changes below, so they do not reach an old journal; the journal is
    // then reopened before m_state->resume, so the restored match is what gets appended.
    m_journal.reset();
    m_state->setMode(GAME, QString(), saved.setup.match.teams);
    // The saved chosen team, not the set-up's teams, enters the match.
    m_state->enterMatch(saved.data.chosenTeam);
    startRepeats();
    openJournal(&saved);
    m_state->resume(saved.data);
}

void MatchSession::stop()
{
    m_state->endMatch();
    m_repeater->setActive(false);
    // Training, or a stop with no journal, ends here.
    if (!m_journal) return;
    // A clean end: the journal stays as the match report.
    const QString report = m_journal->finish();
    if (!report.isEmpty()) PW_LOG_HERE(LOG_INFO, "match report kept as %s\n", qPrintable(report));
    m_journal.reset();
    // Cleared after the reset, so an earlier problem is signalled as gone without the "written
    // again" log line.
    setJournalProblem(QString());
}

void MatchSession::startRepeats()
{
    m_repeater->setInterval(m_settings.referee->resendMs);
    m_repeater->setActive(true);
}

void MatchSession::openJournal(const MatchJournal::Entry* resumed)
{
    m_journal.reset(new MatchJournal(m_folder));
    // A failure to open shows with the first entry.
    if (resumed) {
        // No line is written here: the first one comes from the changes m_state->resume signals.
        m_journal->reopen(resumed->startMs, resumed->setup);
        return;
    }
    // An unfinished match nobody resumed is kept as its report, never overwritten.
    if (m_journal->hasUnfinished()) {
        // The old journal is renamed before begin creates current.jsonl again.
        const QString kept = m_journal->keepAsReport();
        PW_LOG(LOG_INFO, "INFO MatchSession::enter():", "an unfinished match journal is kept as %s\n",
               qPrintable(kept));
    }
    m_journal->begin(m_clock->now(), currentSetup());
    writeJournal();
}

void MatchSession::writeJournal()
{
    if (!m_journal) return;
    const bool written = m_journal->append(m_clock->now(), m_state->data());
    setJournalProblem(written ? QString() : m_journal->error());
}

void MatchSession::setJournalProblem(const QString& reason)
{
    // An unchanged reason returns early, so a full disk is logged once, not at every change.
    if (reason == m_journalProblem) return;
    if (!reason.isEmpty())
        PW_LOG_HERE(LOG_ERROR, "match journal %s cannot be written: %s\n",
                    m_journal ? qPrintable(m_journal->journalPath()) : "", qPrintable(reason));
    else if (m_journal) PW_LOG_HERE(LOG_INFO, "match journal %s written again\n", qPrintable(m_journal->journalPath()));
    m_journalProblem = reason;
    emit journalProblemChanged(reason);
}

MatchJournal::Setup MatchSession::currentSetup() const
{
    const RunState& run = *m_settings.run;
    MatchJournal::Setup s;
    s.match = run.match;
    for (int i = 0; i < 2; ++i) {
        const TeamConfig* team = run.team(i);
        // A team that is not selected keeps an empty player map.
        if (team && team->selected()) s.players[i] = team->players();
    }
    return s;
}

bool MatchSession::sendCommand(int selector)
{
    // The counter is discarded; only success counts here.
    quint32 counter = 0;
    return sendDecision(selector, &counter);
}

bool MatchSession::sendDecision(int selector, quint32* counter)
{
    RefereeChannel ch;
    ch.refereeHost = m_settings.referee->udpHost;
    ch.refereePort = m_settings.referee->udpPort;
    ch.multicastInterface = m_settings.vision->multicastInterface;
    ch.multicastTtl = m_settings.referee->multicastTtl;
    m_sender.setChannel(ch);
    m_sender.setEnvironment(m_settings.run->match.envir);
    m_sender.setMsMode(m_state->data().msMode);

    // Taken after the channel and modes are set, so the datagram describes the match as it stands
    // now.
    const RefereeSnapshot now = snapshot();
    const bool ok = m_sender.sendCommand(selector, now.yellow, now.blue, m_state->placementFor(selector), now.match);
    if (ok) m_repeater->decisionSent();
    *counter = m_sender.lastMessage().command_counter();
    return ok;
}

RefereeSnapshot MatchSession::snapshot() const
{
    const RunState& run = *m_settings.run;
    auto name = [&run](int i) {
        const TeamConfig* tc = run.team(i);
        // Without a team configuration the colour's name stands in for the team's.
        return tc ? tc->name() : (i == 0 ? QStringLiteral("yellow") : QStringLiteral("blue"));
    };
    return refereeSnapshot(m_state->data(), name(0), name(1));
}

void MatchSession::placeFromMonitor(const QPointF& cm)
{
    const FieldGeometry* zoo = m_settings.run->field;
    // Without field geometry both sides are given as -1.
    m_state->placeFromMonitor(cm, zoo ? zoo->teamSide(0) : -1, zoo ? zoo->teamSide(1) : -1);
}
