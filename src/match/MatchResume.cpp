/*
 * Sorts out the working folder's journal once, in the constructor: no unfinished journal leaves
 * Nothing, one that cannot be read or names no field or teams is Unreadable with a reason, and any
 * other is Resumable with its last entry. keepAside and decline both set the kind back to Nothing
 * while moving the journal. restoreSetup writes the saved set-up back into the configuration.
 * adoptPrograms takes over the engine and simulator processes that run in the folder.
 */
#include "match/MatchResume.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "setup/ProgramNames.h"
#include "platform/CompanionProcesses.h"
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>

MatchResume::MatchResume(const QString& folder) : m_journal(folder)
{
    // No journal: the kind stays Nothing and why() stays empty.
    if (!m_journal.hasUnfinished()) return;
    if (!m_journal.readUnfinished(&m_entry, &m_why)) {
        m_kind = Unreadable;
        return;
    }
    const MatchSetup& s = m_entry.setup.match;
    // A journal that parses can still be useless; envir or teams below 1 is taken as a set-up that
    // names no field or no team.
    if (s.envir < 1 || s.teams < 1) {
        m_kind = Unreadable;
        m_why = QCoreApplication::translate("MatchResume", "it does not say on which field and for which teams the "
                                                           "match was played");
        return;
    }
    m_kind = Resumable;
}

QString MatchResume::question() const
{
    const MatchState::Data& d = m_entry.data;
    return QCoreApplication::translate("MatchResume", "An unfinished match was found (%1, %2, %3:%4). Resume it?")
        .arg(MatchState::stageText(d.stage), MatchState::clockText(d.remaining))
        .arg(d.score[YELLOW])
        .arg(d.score[BLUE]);
}

QString MatchResume::keepAside()
{
    m_kind = Nothing;
    return m_journal.keepAside();
}

QString MatchResume::decline()
{
    m_kind = Nothing;
    return m_journal.keepAsReport();
}

void MatchResume::restoreSetup() const
{
    Config* cfg = Config::instance();
    const MatchJournal::Setup& saved = m_entry.setup;
    MatchSetup& s = cfg->matchSetup();
    s = saved.match;
    s.mode = 2; // only games are journaled
    // Only the real field (envir 2) counts as connection-checked and REAL; every other envir
    // becomes SIMU.
    s.connectChecked = s.envir == 2 ? 1 : 0;
    cfg->setEnvironment(s.envir == 2 ? REAL : SIMU);
    for (int colour = 0; colour < 2; ++colour) {
        // teams is a bit mask, bit 0 yellow and bit 1 blue: teams 3 brings both back, 2 only blue,
        // and a colour that does not play has its players cleared.
        const bool plays = s.teams & (1 << colour);
        if (TeamConfig* team = cfg->teamConfig(colour)) {
            team->setSelected(plays);
            team->players() = plays ? saved.players[colour] : std::map<int, MemberConfig>();
        }
        const int side = colour == 0 ? s.yellowSide : s.blueSide;
        // A side of 0 or below leaves the side table as it was.
        if (plays && side > 0 && cfg->fieldGeometry()) cfg->fieldGeometry()->setTeamSide(colour, side);
    }
}

QList<qint64> MatchResume::adoptPrograms(const QString& folder)
{
    // An empty root, as for a folder that cannot be resolved, makes inFolder refuse every process;
    // the '/' after root keeps /work/ab from matching /work/a.
    const QString root = QDir(folder).canonicalPath();
    auto inFolder = [&root](qint64 pid) {
        const QString cwd = QDir(processWorkingDirectory(pid)).canonicalPath();
        return !root.isEmpty() && (cwd == root || cwd.startsWith(root + QLatin1Char('/')));
    };
    QList<qint64> engines;
    for (const QString& image : {ProgramNames::engineImage(), ProgramNames::simulatorImage()}) {
        for (qint64 pid : findProgramProcesses(image)) {
            if (!inFolder(pid)) continue;
            CompanionProcesses::add(pid, image);
            // Simulators are adopted too, but only engine pids are returned.
            if (image == ProgramNames::engineImage()) engines << pid;
            PW_LOG(LOG_INFO,
                   "INFO MatchResume::adoptPrograms():", "%s (process %lld) of the interrupted match taken over\n",
                   qPrintable(image), pid);
        }
    }
    return engines;
}
