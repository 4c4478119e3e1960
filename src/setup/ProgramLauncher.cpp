/*
 * Builds each match's launch settings, then starts the simulator and one strategy engine per
 * selected colour as detached processes in the Team folder. startBackgroundExes drives the
 * sequence: it gets a simulator ready (an external one that must already answer, or one it starts
 * and then probes), checks each colour's team files, rewrites that colour's XML settings file, and
 * launches its start script with output captured. Every process it starts is recorded in m_pids
 * and registered with CompanionProcesses. The static helpers for resolving paths, building
 * commands and preparing processes hold no state, so tests can call them directly.
 */
#include "setup/ProgramLauncher.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "setup/ProgramNames.h"
#include "platform/CompanionProcesses.h"
#include "platform/ProcessControl.h"
#include "vision/SimulatorLink.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>

LaunchSettings LaunchSettings::of(const RunState& run, const ProgramSettings& program,
                                  const SimulatorSettings& simulator, EnvironmentType envir, ModeType mode)
{
    LaunchSettings s;
    s.baseDir = run.startupDirectory;
    s.programPath = program.programPath;
    s.simulatorProgram = simulator.program;
    s.simulatorArguments = simulator.arguments;
    s.simulatorHost = simulator.host;
    s.simulatorControlPort = simulator.controlPort;
    s.envir = envir;
    s.mode = mode;
    s.comPort = run.match.comPort;
    s.comFreq = run.match.comFreq;
    // Only colours 0 and 1 exist. A colour counts as selected only when its team object exists and
    // reports selected(), and with no field object both sides stay -1, which later makes
    // startBackgroundExes skip both colours.
    for (int i = 0; i < 2; ++i) {
        s.selected[i] = run.team(i) && run.team(i)->selected();
        s.side[i] = run.field ? run.field->teamSide(i) : -1;
    }
    return s;
}

ProgramLauncher::ProgramLauncher(LaunchSettings settings, Probe simulatorAnswers, Notify notify, Wait wait)
    : m_s(std::move(settings)), m_simulatorAnswers(std::move(simulatorAnswers)), m_notify(std::move(notify)),
      m_wait(std::move(wait))
{
    // By default the wait between simulator checks sleeps the calling thread, which is the worker
    // thread MatchStart uses; tests can pass a wait that returns at once.
    if (!m_wait) m_wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    if (!m_simulatorAnswers) {
        SimulatorLinkSettings link;
        link.host = m_s.simulatorHost;
        link.controlPort = m_s.simulatorControlPort;
        // The lambda captures a copy of host and port, so later changes to m_s do not affect the
        // probe.
        m_simulatorAnswers = [link](int timeoutMs, QString* why) { return SimulatorLink::probe(link, timeoutMs, why); };
    }
}

namespace {

const char* kLaunchDebugTag = "DEBUG CompetitionSettingsPage::startBackgroundExes():";
const char* kLaunchErrorTag = "ERROR CompetitionSettingsPage::startBackgroundExes():";

void logGoingToLaunch(const QString& program, const QString& workDir)
{
    PW_LOG(LOG_DEBUG, kLaunchDebugTag, "Going to launch (%s) on work dirctory: (%s)\n", qPrintable(program),
           qPrintable(workDir));
}

void logLaunchFailed(const QString& program, const QString& workDir)
{
    PW_LOG(LOG_ERROR, kLaunchErrorTag, "Going to launch (%s) on work dirctory (%s) failed!\n", qPrintable(program),
           qPrintable(workDir));
}

// P + name when that file exists, else the bare name (resolved later against
// the working folder).
QString programOrBareName(const QString& programDir, const QString& name)
{
    // Example: programDir "/srv/pw/bin/" and name "yellowteam.sh" give "/srv/pw/bin/yellowteam.sh"
    // when that file exists, otherwise "yellowteam.sh", which prepareProcess then resolves against
    // the Team folder.
    const QString full = QDir(programDir).filePath(name);
    return QFileInfo::exists(full) ? full : name;
}

QString resolveAgainst(const QString& dir, const QString& path)
{
    // An absolute path is returned unchanged; a relative one is joined to dir.
    return QFileInfo(path).isAbsolute() ? path : QDir(dir).absoluteFilePath(path);
}

// Shell scripts are started by the shell; anything else directly.
void commandFor(const QString& absProgram, const QStringList& args, QString* program, QStringList* arguments)
{
    // Example: "/srv/pw/Team/yellowteam.sh" with no arguments gives the program "/bin/sh" and the
    // argument list ["/srv/pw/Team/yellowteam.sh"].
    if (absProgram.endsWith(QLatin1String(".sh"))) {
        *program = ProgramNames::shell();
        *arguments = QStringList{absProgram} + args;
    } else {
        *program = absProgram;
        *arguments = args;
    }
}

// The demo start scripts and wrappers in the working folder find the
// programs built with the console through PW_BIN_DIR; unless the operator set
// it, it names the console's own folder.
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // applicationDirPath needs a running application object, so without one the variable is left
    // unset.
    if (!env.contains(QStringLiteral("PW_BIN_DIR")) && QCoreApplication::instance())
        env.insert(QStringLiteral("PW_BIN_DIR"), QCoreApplication::applicationDirPath());
    return env;
}

void setElementText(QDomElement el, const QString& value)
{
    QDomNode first = el.firstChild();
    if (first.isNull()) {
        // An empty element still has to carry the value.
        el.appendChild(el.ownerDocument().createTextNode(value));
    } else {
        // Only the first child is changed, so an element holding a single text node has that text
        // replaced.
        first.setNodeValue(value);
    }
}

void setChildValues(const QDomElement& parent, const QList<QPair<QString, QString>>& values)
{
    // Only direct children of parent are visited. A tag that appears twice in values ends up with
    // the later value.
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        for (const auto& kv : values) {
            if (child.tagName() == kv.first) setElementText(child, kv.second);
        }
    }
}

} // namespace

namespace {

// Gives the launcher's user-facing strings the translation context "ProgramLauncher".
QString tr(const char* text) { return QCoreApplication::translate("ProgramLauncher", text); }

// The last line the simulator wrote, to say why it ended.
QString lastLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // Trimming first drops trailing newlines, so the result is the last line that has text, cut to
    // 300 characters; an empty or unreadable file gives an empty string.
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    return QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last().trimmed()).left(300);
}

} // namespace

void ProgramLauncher::simulatorFailed(const QString& text, const QString& why)
{
    PW_LOG(LOG_ERROR, kLaunchErrorTag, "simulator: %s\n", qPrintable(why));
    // The error is always logged; the operator notice is only sent when a notify callback was
    // given.
    if (m_notify) m_notify(Notice::SimulatorNotRunning, QStringLiteral("Pitchwright"), text);
}

// simulator.program empty: a simulator the operator runs. It is only asked
// whether it answers; the console never starts or ends it.
bool ProgramLauncher::useRunningSimulator()
{
    const QString where = QStringLiteral("%1:%2").arg(m_s.simulatorHost).arg(m_s.simulatorControlPort);
    QString why;
    // A false result here makes startBackgroundExes return false before any engine is launched.
    if (!m_simulatorAnswers(SimulatorLink::kProbeTimeoutMs, &why)) {
        simulatorFailed(tr("No simulator answers on %1 (%2).\nStart your simulator first, or set simulator.program "
                           "in pitchwright_conf.json so that the console starts one.")
                            .arg(where, why),
                        why);
        return false;
    }
    PW_LOG(LOG_INFO, "INFO ProgramLauncher::startBackgroundExes():", "using the simulator that answers on %s\n",
           qPrintable(where));
    return true;
}

bool ProgramLauncher::startSimulator(const QString& workDir)
{
    const QString where = QStringLiteral("%1:%2").arg(m_s.simulatorHost).arg(m_s.simulatorControlPort);
    QString why;
    // One already answers (the operator's own, or one left running): starting
    // another would only fail to bind the same ports. It is used as it is and,
    // not being ours, never ended by the console.
    if (m_simulatorAnswers(300, &why)) {
        PW_LOG(LOG_INFO, "INFO ProgramLauncher::startBackgroundExes():",
               "a simulator already answers on %s: it is used, %s is not started\n", qPrintable(where),
               qPrintable(m_s.simulatorProgram));
        return true;
    }
    const QString base = m_s.baseDir.isEmpty() ? QDir::currentPath() : m_s.baseDir;
    const QString configured = QDir(base).absoluteFilePath(m_s.simulatorProgram);
    // Example: base "/srv/pw" and "bin/Gloamrun" give "/srv/pw/bin/Gloamrun" when that file
    // exists; otherwise the bare "Gloamrun" is looked up in the Team folder.
    const QString simu = QFileInfo::exists(configured) ? configured : QFileInfo(m_s.simulatorProgram).fileName();
    logGoingToLaunch(simu, workDir);
    qint64 pid = 0;
    // Output goes to simulator.log, truncated at this start, so lastLine below reads only this
    // run.
    if (!launch(simu, workDir, simulatorCaptureFile(), m_s.simulatorArguments, &pid)) {
        logLaunchFailed(simu, workDir);
        simulatorFailed(tr("Launch Simulator failed.") + QLatin1Char('\n') +
                            tr("%1 cannot be started: check simulator.program in pitchwright_conf.json.").arg(simu),
                        QStringLiteral("cannot start %1").arg(simu));
        return false;
    }
    m_pids << pid;
    // Registered under the simulator's role name, whatever program plays it,
    // so that stopping the match ends it and nothing the operator runs.
    CompanionProcesses::add(pid, ProgramNames::simulatorImage());
    m_startedSimulator = true;
    const QString log = QDir(workDir).filePath(simulatorCaptureFile());
    // Each round checks that the process is still alive, probes for up to 500 ms, then waits 500
    // ms. Ten rounds allow about ten seconds at most, and a simulator that exits early is reported
    // at once along with its last line.
    for (int i = 0; i < kSimulatorChecks; ++i) {
        if (!isProcessRunning(pid)) {
            const QString said = lastLine(log);
            simulatorFailed(
                tr("Launch Simulator failed.") + QLatin1Char('\n') +
                    tr("The simulator ended at once: %1").arg(said.isEmpty() ? tr("(it said nothing)") : said),
                QStringLiteral("%1 ended: %2").arg(simu, said));
            return false;
        }
        if (m_simulatorAnswers(kSimulatorCheckMs, &why)) return true;
        m_wait(kSimulatorCheckMs);
    }
    simulatorFailed(tr("Launch Simulator failed.") + QLatin1Char('\n') +
                        tr("It runs, but nothing answers on %1 (see Team/%2).").arg(where, simulatorCaptureFile()),
                    why);
    return false;
}

bool ProgramLauncher::startBackgroundExes()
{
    const QString base = m_s.baseDir.isEmpty() ? QDir::currentPath() : m_s.baseDir;
    // The trailing slash is part of the path that every launch and capture file is resolved
    // against.
    const QString workDir = QDir(base).absoluteFilePath("Team") + "/";
    // programPath is resolved against the current folder, not baseDir.
    const QString programDir = QDir(QDir::currentPath()).absoluteFilePath(m_s.programPath);
    // Both values are reset on each call, so launchedPids and startedSimulator describe the last
    // call only.
    m_pids.clear();

    m_startedSimulator = false;
    // In REAL no simulator is involved.
    if (m_s.envir == SIMU) {
        const bool ready = m_s.simulatorProgram.isEmpty() ? useRunningSimulator() : startSimulator(workDir);
        if (!ready) return false;
    }

    // Example: both colours selected with sides 1 and 2 give 2, so each colour captures to its own
    // vorpex_<colour>.log; with one colour it is the shared vorpex.log.
    int colours = 0;
    for (int c = 0; c < 2; ++c)
        if (m_s.selected[c] && m_s.side[c] != -1) ++colours;

    for (int c = 0; c < 2; ++c) {
        // If no colour qualifies, nothing is launched for the engines and the call returns true.
        if (!m_s.selected[c] || m_s.side[c] == -1) continue;

        QString missing;
        // Returning here leaves running, and in m_pids, whatever was already started (the
        // simulator, or the first colour's engine).
        if (!checkTeamFiles(c, &missing, base)) {
            if (m_notify)
                m_notify(Notice::TeamFileMissing, QStringLiteral("file lose warn"),
                         QStringLiteral("Lose the system file") + missing + QStringLiteral(", check it please"));
            return false;
        }

        const QString script = programOrBareName(programDir, ProgramNames::startScript(c));
        const QString settingsPath = engineSettingsPath(workDir, c);
        QString message;
        // NotOpened is not an error: the engine starts with whatever file is there. Only Malformed
        // stops the launch, and WriteFailed is only logged.
        const SettingsRewrite rw = rewriteEngineSettings(settingsPath, c, m_s, &message);
        if (rw == SettingsRewrite::Malformed) {
            qDebug().noquote() << message;
            return false;
        }
        if (rw == SettingsRewrite::WriteFailed)
            PW_LOG(LOG_ERROR, kLaunchErrorTag, "cannot rewrite (%s): %s\n", qPrintable(settingsPath),
                   qPrintable(message));

        m_capture[c] = colours > 1 ? ProgramNames::captureFile(c) : ProgramNames::captureFile();
        logGoingToLaunch(script, workDir);
        qint64 pid = 0;
        if (!launch(script, workDir, m_capture[c], QStringList(), &pid)) {
            logLaunchFailed(script, workDir);
            return false;
        }
        m_pids << pid;
        CompanionProcesses::add(pid, ProgramNames::engineImage());
    }
    return true;
}

QString ProgramLauncher::engineSettingsPath(const QString& workDir, int colour)
{
    const QString name = ProgramNames::settingsFile(colour);
    const QDir dir(workDir);
    // The exact name is tried first, then any file matching it case-insensitively. Failing both,
    // the path returned does not exist, and rewriteEngineSettings then returns NotOpened.
    if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    // The settings files also go by a capitalised colour word
    // ("Tacticor_Yellow.xml"); on a case-sensitive file system take the one
    // that exists.
    for (const QString& e : dir.entryList(QDir::Files)) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return dir.filePath(name);
}

bool ProgramLauncher::checkTeamFiles(int colour, QString* missing, const QString& baseDir)
{
    static const char* const kSupport[] = {
        "lua_scripts/utils/score.lua",      "lua_scripts/utils/learn.lua",      "lua_scripts/utils/file.lua",
        "lua_scripts/utils/bufcnt.lua",     "lua_scripts/utils/bit.lua",        "lua_scripts/worldmodel/task.lua",
        "lua_scripts/worldmodel/pre.lua",   "lua_scripts/worldmodel/pos.lua",   "lua_scripts/worldmodel/player.lua",
        "lua_scripts/worldmodel/param.lua", "lua_scripts/worldmodel/kp.lua",    "lua_scripts/worldmodel/kick.lua",
        "lua_scripts/worldmodel/flag.lua",  "lua_scripts/worldmodel/enemy.lua", "lua_scripts/worldmodel/dir.lua",
        "lua_scripts/worldmodel/cp.lua",    "lua_scripts/worldmodel/cond.lua",  "lua_scripts/worldmodel/combo.lua",
        "lua_scripts/worldmodel/ball.lua"};
    QStringList files;
    for (const char* f : kSupport) files << QLatin1String(f);
    files << ProgramNames::luaStartScript(colour) << "lua_scripts/Tacticor.lua"
          << "lua_scripts/Skill.lua"
          << "lua_scripts/SelectPlay.lua"
          << "lua_scripts/Play.lua";

    const QDir base(baseDir.isEmpty() ? QDir::currentPath() : baseDir);
    // Only files the reference copy has can be missing from the team tree.
    for (const QString& f : files) {
        // A file counts as missing only when the common/ reference tree has it and the Team/ tree
        // does not; if common/ lacks it, it is not checked.
        if (QFileInfo::exists(base.filePath("common/" + f)) && !QFileInfo::exists(base.filePath("Team/" + f))) {
            if (missing) *missing = "Team/" + f;
            return false;
        }
    }
    // The role and template files are required in Team/ whatever common/ holds.
    for (const QString& f : {ProgramNames::roleFile(colour), ProgramNames::templateFile(colour)}) {
        if (!QFileInfo::exists(base.filePath("Team/" + f))) {
            if (missing) *missing = "Team/" + f;
            return false;
        }
    }
    return true;
}

SettingsRewrite ProgramLauncher::rewriteEngineSettings(const QString& path, int colour, const LaunchSettings& s,
                                                       QString* message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return SettingsRewrite::NotOpened;
    const QByteArray bytes = file.readAll();
    file.close();

    QDomDocument doc;
    QString err;
    int line = 0;
    if (!doc.setContent(bytes, &err, &line)) {
        // The message is the parser's error text, "****", then the line number, for example
        // "unexpected end of file****12".
        if (message) *message = err + "****" + QString::number(line);
        return SettingsRewrite::Malformed;
    }

    // The side value 1 writes "r" and any other value writes "l"; isSimulation and isTest become
    // "1" or "0".
    const int side = s.side[colour == 0 ? 0 : 1];
    const QList<QPair<QString, QString>> vision = {
        {"ourTeam", ProgramNames::ourTeamValue(colour)},
        {"ourSide", side == 1 ? QStringLiteral("r") : QStringLiteral("l")},
        {"isSimulation", s.envir == SIMU ? QStringLiteral("1") : QStringLiteral("0")},
        {"isTest", s.mode == TRAIN ? QStringLiteral("1") : QStringLiteral("0")}};
    const QList<QPair<QString, QString>> comm = {{"COM_NUM", QString::number(s.comPort)},
                                                 {"COM_Freq", QString::number(s.comFreq)}};

    QDomElement root = doc.documentElement();
    // Only direct children of the root are matched. CCommControl's serial port and frequency are
    // written only in REAL, so in SIMU they keep their earlier values.
    for (QDomElement el = root.firstChildElement(); !el.isNull(); el = el.nextSiblingElement()) {
        if (el.tagName() == QLatin1String("VisionConfig")) setChildValues(el, vision);
        else if (s.envir == REAL && el.tagName() == QLatin1String("CCommControl")) setChildValues(el, comm);
    }

    QString writeErr;
    // By the SettingsRewrite contract, a failed write leaves the file holding its old settings.
    if (!writeXmlAtomically(path, doc, &writeErr)) {
        if (message) *message = writeErr;
        return SettingsRewrite::WriteFailed;
    }
    return SettingsRewrite::Rewritten;
}

// The program (resolved against the work folder), its interpreter for scripts,
// no input, and the environment every launched program gets.
static bool prepareProcess(QProcess* p, const QString& program, const QString& workDir, const QStringList& args)
{
    const QString abs = resolveAgainst(workDir, program);
    // A program file that does not exist fails before any process is set up.
    if (!QFileInfo::exists(abs)) return false;
    QString exe;
    QStringList arguments;
    commandFor(abs, args, &exe, &arguments);
    p->setProgram(exe);
    p->setArguments(arguments);
    p->setWorkingDirectory(workDir);
    // With input from the null device, a child can never wait on console input.
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessEnvironment(childEnvironment());
    return true;
}

bool ProgramLauncher::launchExe(const QString& program, const QString& workDir, const QStringList& args, qint64* pid)
{
    PW_LOG(LOG_DEBUG, "DEBUG launchExe():", "1. Current path:%s\n", qPrintable(QDir::currentPath()));
    // Unlike launchExeThread_q, this path gives no log message when workDir is not a folder.
    if (!QFileInfo(workDir).isDir()) return false;
    QProcess p;
    if (!prepareProcess(&p, program, workDir, args)) return false;
    // A detached start lets the program outlive this QProcess and the console's call; pid receives
    // its process id.
    return p.startDetached(pid);
}

bool ProgramLauncher::launchExeThread_q(const QString& workDir, const QString& program, const QString& captureFile,
                                        const QStringList& args, bool appendCapture, qint64* pid)
{
    const char* tag = "ERROR launchExeThread_q():";
    const QFileInfo wd(workDir);
    if (!wd.exists()) {
        PW_LOG(LOG_ERROR, tag, "%s(): work directory(%s) doesnot exist!", "launchExeThread_q", qPrintable(workDir));
        return false;
    }
    // For a folder, the executable flag means it can be entered as a working directory.
    if (!wd.isDir() || !wd.isExecutable()) {
        PW_LOG(LOG_ERROR, tag, "%s(): change to work directory(%s) failure!", "launchExeThread_q", qPrintable(workDir));
        return false;
    }
    QProcess p;
    if (!prepareProcess(&p, program, workDir, args)) return false;

    if (!captureFile.isEmpty()) {
        const QString capture = resolveAgainst(workDir, captureFile);
        QFile f(capture);
        // Both streams append to one file so their lines interleave instead of
        // overwriting each other; truncation happens once, here.
        const QIODevice::OpenMode mode =
            QIODevice::WriteOnly | (appendCapture ? QIODevice::Append : QIODevice::Truncate);
        // If the capture file cannot be opened, the program still starts, just without its output
        // being captured.
        if (f.open(mode)) {
            f.close();
            p.setStandardOutputFile(capture, QIODevice::Append);
            p.setStandardErrorFile(capture, QIODevice::Append);
        }
    }
    return p.startDetached(pid);
}

bool ProgramLauncher::launch(const QString& program, const QString& workDir, const QString& captureFile,
                             const QStringList& args, qint64* pid)
{
    // Every launch with a capture file truncates it first (appendCapture false), so each start's
    // log holds only that run.
    if (!captureFile.isEmpty()) return launchExeThread_q(workDir, program, captureFile, args, false, pid);
    return launchExe(program, workDir, args, pid);
}
