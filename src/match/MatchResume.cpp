#include "match/MatchResume.h"

#include "base/Logger.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "setup/ProgramNames.h"
#include "platform/CompanionProcesses.h"
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>

#include <limits>

MatchResume::MatchResume(const QString& folder) : m_journal(folder)
{
    if (!m_journal.hasUnfinished()) return;
    if (!m_journal.readUnfinished(&m_entry, &m_why)) {
        m_kind = Unreadable;
        return;
    }
    const MatchSetup& s = m_entry.setup.match;
    if (s.envir < 1 || s.teams < 1) {
        m_kind = Unreadable;
        m_why = QCoreApplication::translate("MatchResume", "it does not say on which field and for which teams the "
                                                           "match was played");
        return;
    }
    // The resume's first decision goes out with the next counter; past the
    // largest one it would be 0, which engines take for an old decision.
    if (m_entry.data.lastCounter == std::numeric_limits<quint32>::max()) {
        m_kind = Unreadable;
        m_why = QCoreApplication::translate("MatchResume", "its command counter is at %1, the largest there is: the "
                                                           "next decision would go out with counter 0, which the "
                                                           "strategy engines take for an old decision")
                    .arg(m_entry.data.lastCounter);
        return;
    }
    m_kind = Resumable;
    if (m_entry.skippedLine > 0) {
        PW_LOG_HERE(LOG_WARN, "%s: line %d skipped (%s); resuming from line %d\n", qPrintable(journalPath()),
                    m_entry.skippedLine, qPrintable(m_entry.skippedWhy), m_entry.skippedLine - 1);
    }
}

QStringList MatchResume::notes() const
{
    QStringList notes;
    if (m_entry.skippedLine > 0) {
        notes << QCoreApplication::translate("MatchResume", "Line %1 of the journal was skipped (%2); the match "
                                                            "is resumed as line %3 left it.")
                     .arg(QString::number(m_entry.skippedLine), m_entry.skippedWhy,
                          QString::number(m_entry.skippedLine - 1));
    }
    return notes;
}

QString MatchResume::question() const
{
    const MatchState::Data& d = m_entry.data;
    return QCoreApplication::translate("MatchResume", "An unfinished match was found (%1, %2, %3:%4). Resume it?")
               .arg(MatchState::stageText(d.stage), MatchState::clockText(d.remaining))
               .arg(d.score[YELLOW])
               .arg(d.score[BLUE]) +
           (notes().isEmpty() ? QString() : QStringLiteral("\n\n") + notes().join(QLatin1Char('\n')));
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

void MatchResume::restoreSetup(RunState& run) const
{
    const MatchJournal::Setup& saved = m_entry.setup;
    MatchSetup& s = run.match;
    s = saved.match;
    s.mode = 2; // only games are journaled
    s.connectChecked = s.envir == 2 ? 1 : 0;
    run.environment = s.envir == 2 ? REAL : SIMU;
    for (int colour = 0; colour < 2; ++colour) {
        const bool plays = s.teams & (1 << colour);
        if (TeamConfig* team = run.team(colour)) {
            team->setSelected(plays);
            team->players() = plays ? saved.players[colour] : std::map<int, MemberConfig>();
        }
        const int side = colour == 0 ? s.yellowSide : s.blueSide;
        if (plays && side > 0 && run.field) run.field->setTeamSide(colour, side);
    }
}

QList<qint64> MatchResume::adoptPrograms(const QString& folder)
{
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
            if (image == ProgramNames::engineImage()) engines << pid;
            PW_LOG(LOG_INFO,
                   "INFO MatchResume::adoptPrograms():", "%s (process %lld) of the interrupted match taken over\n",
                   qPrintable(image), pid);
        }
    }
    return engines;
}
