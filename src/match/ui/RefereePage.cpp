/*
 * Drives the referee page. It builds the layout, wires every command button and its keys from the
 * shared button table, and applies each press to state(), whose changed and placementChanged
 * signals redraw the page through render() and showPlacement(). A MonitorLink brings in vision
 * frames, drawings and status reports: frames go through recordMessage() into the recording, while
 * a datagram tap and a sent hook copy raw vision and referee datagrams into the official log. A
 * match runs from enterMatch() or resumeMatch() through startWatching() until stopCompetition(),
 * which cuts vision, ends the companion programs and resets the controls. Hooks for dialogs, file
 * choice and ending programs fall back to real widgets when the caller leaves them empty.
 */
#include "match/ui/RefereePage.h"

#include "base/Logger.h"
#include "base/ObjectTeardown.h"
#include "match/MatchClock.h"
#include "match/TrainingRun.h"
#include "match/ui/RefereeCommandButtons.h"
#include "match/ui/RefereePageHealth.h"
#include "monitor/MonitorLink.h"
#include "monitor/ui/MonitorView.h"
#include "monitor/ui/VisionMonitor.h"
#include "platform/CompanionProcesses.h"
#include "protocol/VisionMessage.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplaySenderThread.h"
#include "replay/ReplaySource.h"
#include "replay/ui/PlayerBar.h"
#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "setup/MatchSetupRules.h"
#include "setup/ProgramNames.h"
#include "vision/Client.h"
#include "vision/SimulatorWatch.h"
#include "widgets/ShadowDialog.h"
#include "widgets/TFileDialog.h"

#include <QEvent>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The log table keeps at most this many rows; showLogLine drops the oldest rows to stay within it.
constexpr int kLogRows = 31;

// Text colours for log lines that name a team: blue-team lines use kBlueRow and all other team
// lines use kYellowRow.
const QColor kBlueRow(132, 192, 235);
const QColor kYellowRow(255, 199, 108);

// A simulator just started reports its robots a moment after the match is
// entered; the robots it shows by then are taken away a second time.
constexpr int kSimulatorSettleMs = 2000;

} // namespace

// A null client falls back to Client::instance(). A null clock falls back to a SystemMatchClock
// parented to the page, so the page owns only a clock it creates itself.
RefereePage::RefereePage(QWidget* parent, RefereePageHooks hooks, Client* client, MatchClock* clock)
    : RefereePageInterface(parent), m_hooks(std::move(hooks)), m_client(client ? client : Client::instance()),
      m_clock(clock ? clock : new SystemMatchClock(this))
{
    setObjectName(QStringLiteral("RefereePage"));
    // The default confirm counts as yes only when the dialog's exec() returns 1.
    if (!m_hooks.confirm) m_hooks.confirm = [this](const QString& q) { return ShadowDialog(q, this, 1).exec() == 1; };
    if (!m_hooks.critical)
        m_hooks.critical = [this](const QString& t, const QString& x) { QMessageBox::critical(this, t, x); };
    if (!m_hooks.warning)
        m_hooks.warning = [this](const QString& t, const QString& x) { QMessageBox::warning(this, t, x); };
    if (!m_hooks.message) m_hooks.message = [this](const QString& x) { ShadowDialog(x, this, 0).exec(); };
    if (!m_hooks.chooseRecording)
        m_hooks.chooseRecording = [this] {
            return TFileDialog::getOpenFileName(this, tr("Browser Data File"), QStringLiteral("common/data"),
                                                tr("Data Files(*.vdata;*.log;*.log.gz)"));
        };
    // Only the programs this console started: another console's simulator stays.
    if (!m_hooks.closeProgram) m_hooks.closeProgram = [](const QString& image) { CompanionProcesses::end(image); };

    // The layout is built first because the monitor view, the link and every connection below
    // reach into m_ui.
    m_ui.build(this);
    m_monitor = new VisionMonitor(this);
    MonitorView::setup(m_ui.visionMonitorView, m_monitor);

    m_link = new MonitorLink(this);
    // connectControls() installs the page's event filter only on the child widgets that exist when
    // it runs, so it has to come after the layout and the monitor are built.
    connectLink();
    m_playback = new ReplayPlayback(m_client, this);
    connectPlayback();
    connectCommands();
    connectControls();

    m_session =
        new MatchSession(m_clock, QDir::currentPath(), MatchSession::Settings::fromConfig(*Config::instance()), this);
    // render() redraws the buttons, clock, scores and cards after each state change;
    // showPlacement() copies the placements into the spin boxes.
    connect(state(), &MatchState::changed, this, &RefereePage::render);
    connect(state(), &MatchState::placementChanged, this, &RefereePage::showPlacement);
    // The match goes on without its journal: a line on the page, never a
    // box that would take the referee's keys.
    connect(m_session, &MatchSession::journalProblemChanged, this, &RefereePage::showJournalProblem);
    // Polls the simulator once a second during a simulated match; startWatching starts the timer
    // and stopCompetition stops it.
    m_simulatorTimer = new QTimer(this);
    m_simulatorTimer->setInterval(1000);
    connect(m_simulatorTimer, &QTimer::timeout, this, &RefereePage::watchSimulator);
    m_simulatorWatch.reset(new SimulatorWatch(SimulatorWatch::sourceOf(m_client)));

    // Every SSL-Vision packet and every decision sent also goes into the
    // official log while one is being recorded.
    m_healthStrip = RefereePageHealth::attach(this, qobject_cast<QGridLayout*>(m_ui.stateGB->layout()), m_link);
    // Both hooks capture this, so the destructor removes them before the recording closes.
    m_client->setDatagramTap([this](const char* bytes, int size) { m_recording.officialLog().addVision(bytes, size); });
    sender().setSentHook([this](const QByteArray& datagram) { m_recording.officialLog().addReferee(datagram); });

    // The mode is set before retranslateUi(), because that method reads the stack index to choose
    // the exit text.
    setModeType(GAME);
    retranslateUi();
}

void RefereePage::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange after a translator changes; the base class still receives the event.
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    RefereePageInterface::changeEvent(event);
}

// Every text in the current language: the fixed ones, then those that show
// the mode, the training team and the match.
void RefereePage::retranslateUi()
{
    m_ui.retranslate();
    // Only entries with a tip get a tooltip; tr() translates the stored source text in the page's
    // context.
    for (const RefereeCommandButton& c : refereeCommandButtons())
        if (c.tip) (m_ui.*c.button)->setToolTip(tr(c.tip));
    // Stack page 1 is the training page, which setModeType selects for TRAIN.
    const bool training = m_ui.stack->currentIndex() == 1;
    m_ui.exitPB->setText(training ? tr("Back to Script \n Config") : tr("Exit"));
    const TrainingRun run = TrainingRun::fromConfig(*Config::instance());
    // Team 1 means yellow. With no known team, the team label keeps its text.
    if (training && run.knownTeam()) m_ui.teamLB->setText(teamText(run.team == 1));
    for (int row = 0; row < m_ui.logTable->rowCount(); ++row) {
        QTableWidgetItem* item = m_ui.logTable->item(row, 0);
        const QString shown = item ? item->data(Qt::UserRole).toString() : QString();
        // Column 0 keeps the untranslated command text under Qt::UserRole (set in showLogLine), so
        // each language change translates from the source text and never from an earlier
        // translation.
        if (!shown.isEmpty()) item->setText(tr(qPrintable(shown)));
    }
    render();
}

QString RefereePage::teamText(bool yellow) { return yellow ? tr("TEAM YELLOW") : tr("TEAM BLUE"); }

RefereePage::~RefereePage()
{
    // The sockets, timers and threads below go after this body; their last
    // signals must not reach this page any more.
    disconnectChildrenFrom(this);
    // The steps run in this order so that each source writing into the recording is gone before
    // m_recording.close(): first the vision tap, then playback, then the link, then the sent hook.
    m_client->setDatagramTap(nullptr);
    stopPlayback();
    delete m_link; // its status receivers end here, before the recording closes
    m_link = nullptr;
    sender().setSentHook(nullptr);
    m_recording.close();
}

// ---------------------------------------------------------------- wiring

// One connection per command button; a key presses its button, so it acts
// exactly when a click would: an unavailable control ignores its key.
void RefereePage::connectCommands()
{
    for (const RefereeCommandButton& c : refereeCommandButtons()) {
        // m_ui.*c.button reads the layout member that the table entry points to.
        QPushButton* button = m_ui.*c.button;
        const RefereeAction action = c.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Stage buttons ask first while play runs; a declined question leaves the state as it
            // was.
            if (action.kind == RefereeAction::Stage && !confirmStageChange(MatchState::Stage(action.what))) return;
            action.apply(*state());
        });
        // Entries without keys hold Key(0), which is skipped, so only the four match controls get
        // shortcuts.
        for (Qt::Key key : c.keys) {
            if (!key) continue;
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            // With this context the keys act only while the focus is on the page or on one of its
            // children.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // The key calls click() instead of applying the action itself, so the stage question
            // in the click handler also runs for a key press.
            connect(shortcut, &QShortcut::activated, button, [button] {
                if (button->isEnabled()) button->click();
            });
        }
    }
}

// The page's other controls: data, recording, playback, exit, transfer, M-S
// mode, the placement boxes and the obstacle robots.
void RefereePage::connectControls()
{
    connect(m_ui.transferToFormalBtn, &QPushButton::clicked, this, &RefereePage::onTransferPress);
    connect(m_ui.exitPB, &QPushButton::clicked, this, &RefereePage::onExitPress);
    connect(m_ui.dataTB, &QToolButton::clicked, this, &RefereePage::onDataPress);
    connect(m_ui.recTB, &QToolButton::toggled, this, &RefereePage::onRecPress);
    connect(m_ui.playbackBtn, &QPushButton::toggled, this, &RefereePage::onPlayBackPress);
    connect(m_ui.bothControl_cb, &QCheckBox::toggled, this, [this](bool checked) {
        // The mode passed on is 2 for slave, 1 for master, and 0 when neither radio button is
        // checked.
        state()->setMsMode(checked, m_ui.slaveRB->isChecked() ? 2 : m_ui.masterRB->isChecked() ? 1 : 0);
    });
    connect(m_ui.msGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires both for the button that turns off and for the one that turns on; only
        // the new choice is passed on.
        if (checked) state()->setMsChoice(id);
    });
    // Every push button inside the two pile boxes becomes an obstacle toggle; pressObstacle reads
    // the robot number from its text.
    for (QGroupBox* box : {m_ui.yellowPileBox, m_ui.bluePileBox})
        for (QPushButton* b : box->findChildren<QPushButton*>())
            connect(b, &QPushButton::clicked, this, [this, b] { pressObstacle(b); });

    connect(m_monitor, &VisionMonitor::changePlacePos, this, &RefereePage::onPlacePosChanged);
    for (QDoubleSpinBox* b : {m_ui.trainXPosDoubleSpinBox, m_ui.trainYPosDoubleSpinBox})
        connect(b, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] {
            const QPointF cm(m_ui.trainXPosDoubleSpinBox->value(), m_ui.trainYPosDoubleSpinBox->value());
            state()->setTrainPlacement(cm);
            m_monitor->setPlacePoint(float(cm.x() * 10), float(cm.y() * 10), false);
        });
    for (QDoubleSpinBox* b : {m_ui.yellowBallXDoubleSpinBox, m_ui.yellowBallYDoubleSpinBox, m_ui.blueBallXDoubleSpinBox,
                              m_ui.blueBallYDoubleSpinBox})
        connect(b, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] {
            state()->setPlacement(
                YELLOW, QPointF(m_ui.yellowBallXDoubleSpinBox->value(), m_ui.yellowBallYDoubleSpinBox->value()));
            state()->setPlacement(BLUE,
                                  QPointF(m_ui.blueBallXDoubleSpinBox->value(), m_ui.blueBallYDoubleSpinBox->value()));
        });

    // Editable boxes and tables would take Space, Enter and F for
    // themselves; on this page those keys belong to the referee wherever the
    // focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Vision records, the engine's drawings and status reports.
void RefereePage::connectLink()
{
    const Config* cfg = Config::instance();
    // Both sockets below open on the vision host taken from the config.
    const QHostAddress host(cfg->visionCommunication().udpHost);
    connect(m_link, &MonitorLink::frameReceived, this, &RefereePage::recordMessage);
    connect(m_link, &MonitorLink::showFrame, m_monitor, &VisionMonitor::showVisionMessage);
    connect(m_link, &MonitorLink::showDrawing, this,
            [this](const QByteArray& d) { m_monitor->applyGuiDebug(d, true); });
    connect(m_link, &MonitorLink::robotInfo, this, &RefereePage::showRobotInfo);
    connect(m_link, &MonitorLink::logLine, this, &RefereePage::showLogLine);
    // This bind failure arrives as a signal from the link, unlike the two opens below, which
    // report failure through their return value.
    connect(m_link, &MonitorLink::statusBindError, this, [this] {
        m_hooks.critical(tr("Init Info UDP Failed"),
                         tr("Init the vision udp failed, please shut down other udp process and restart it, Or please "
                            "change the port of vision in the conf file!"));
    });
    // Where the vision client forwards its records.
    if (!m_link->openMonitor(host, quint16(m_client->settings().monitorPort)))
        m_hooks.critical(tr("Init Vision UDP Failed"),
                         tr("Init the vision udp failed, please shut down other udp process and restart it, Or please "
                            "change the port of vision in the conf file!"));
    // The drawings port is one below the configured data UDP port: a data port of 20001 gives
    // 20000. A failure here is only a warning, while a monitor failure is critical.
    if (!m_link->openDrawings(host, quint16(cfg->infoCommunication().dataUdpPort - 1)))
        m_hooks.warning(tr("Init Gui Debug UDP Failed"),
                        tr("Init the Gui Debug udp failed, please shut down other udp process and restart it, Or "
                           "please change the port of data_udp in the conf file!"));
}

void RefereePage::connectPlayback()
{
    // While a replay holds vision, the link is told it is replaying and the monitor switches to
    // real mode. Release undoes this and also clears the pairing, the robots shown and the record
    // frame.
    connect(m_playback, &ReplayPlayback::visionTaken, this, [this] {
        m_link->setReplaying(true);
        m_monitor->setRealMode(true);
    });
    connect(m_playback, &ReplayPlayback::visionReleased, this, [this] {
        m_link->setReplaying(false);
        m_link->clearPairing();
        m_monitor->clearZoo();
        m_monitor->setRecordFrame(VisionMonitor::RecordFrame::AsSetUp);
    });
    // A damaged file plays up to the damage; the operator learns where it is.
    connect(m_playback, &ReplayPlayback::loaded, this, [this](ReplayPlayer* player, const FileFault& fault) {
        // The player may be null; then only the fault note below can appear.
        if (player) {
            m_ui.playerBar->attach(player);
            m_ui.playerBar->show();
        }
        if (!fault.isSet()) return;
        m_ui.recordStateLB->setText(tr("Playback stops at %1").arg(fault.describe()));
        m_ui.recordStateLB->show();
    });
    connect(m_playback, &ReplayPlayback::finished, this, &RefereePage::showPlaybackFinished);
}

bool RefereePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified keys are claimed, or keypad keys, since keypad Enter carries
        // KeypadModifier; Ctrl+F and other combinations still reach the focused widget.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F: return true; // not overridden: the page's shortcut takes the key
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- vision and recording

bool RefereePage::handleMessage(const VisionMessage& message)
{
    // A message handed in directly is serialised here and then takes the same path as frames from
    // the link.
    recordMessage(message, message.toBytes());
    return true;
}

void RefereePage::recordMessage(const VisionMessage& message, const QByteArray& bytes)
{
    // debugLine() is built only when debug logging is on.
    if (Logger::instance()->level() >= LOG_DEBUG)
        Logger::instance()->logMessage("DEBUG RefereePage::handleMessage():", "%s", message.debugLine().c_str());
    // An empty problem means the record was stored; the error label is cleared only when this ends
    // a failure streak.
    const QString problem = m_recording.handle(bytes);
    if (problem.isEmpty()) {
        if (m_recordingFailed) {
            m_recordingFailed = false;
            m_ui.recordStateLB->clear();
            m_ui.recordStateLB->hide();
        }
    } else {
        showRecordingError(problem);
    }
}

void RefereePage::showRecordingError(const QString& reason)
{
    // Logged once per failure streak; the label stays until a record is stored.
    if (!m_recordingFailed)
        PW_LOG(LOG_ERROR, "ERROR RefereePage::handleMessage():", "recording failed: %s\n", qPrintable(reason));
    m_recordingFailed = true;
    m_ui.recordStateLB->setText(tr("Recording failed: %1").arg(reason));
    m_ui.recordStateLB->show();
}

// ---------------------------------------------------------------- modes

void RefereePage::setModeType(const QString& mode)
{
    // Any text other than "train", in any letter case, selects GAME.
    setModeType(mode.compare(QLatin1String("train"), Qt::CaseInsensitive) == 0 ? TRAIN : GAME);
}

void RefereePage::setModeType(ModeType mode)
{
    // Obstacle buttons are unchecked on every mode change, so none stays checked from an earlier
    // training run.
    uncheckObstacles();
    if (mode == GAME) {
        m_ui.yellowPileBox->hide();
        m_ui.bluePileBox->hide();
        m_ui.pileColumn->hide();
        m_ui.stack->setCurrentIndex(0);
        m_ui.exitPB->setText(tr("Exit"));
        // The game page uses an 18-point exit text, and showTrainingRun uses 10 points for its
        // two-line text.
        QFont exitFont(QStringLiteral("Microsoft YaHei"));
        exitFont.setPointSize(18);
        m_ui.exitPB->setFont(exitFont);
        m_session->setMode(GAME);
        return;
    }
    m_ui.stack->setCurrentIndex(1);
    showTrainingRun();
    m_session->setMode(TRAIN);
}

// The training page for the store's test script and set-up.
void RefereePage::showTrainingRun()
{
    const TrainingRun run = TrainingRun::fromConfig(*Config::instance());
    m_ui.strategyTypeLB->setText(run.script.play);
    m_ui.scriptNameLB->setText(run.script.bashName);
    m_ui.modTimeLB->setText(run.script.modifyTime);
    m_ui.descEdit->setPlainText(run.script.description);
    if (run.knownTeam()) {
        // Team 1 is yellow; any other known team is shown as blue.
        const bool yellow = run.team == 1;
        m_ui.yellowPileBox->setVisible(run.yellowObstacles());
        m_ui.bluePileBox->setVisible(run.blueObstacles());
        m_ui.teamPicLB->setPixmap(QPixmap(yellow ? QStringLiteral(":/Pitchwright3/Resources/teamYellowSmall.png")
                                                 : QStringLiteral(":/Pitchwright3/Resources/teamBlueSmall.png")));
        m_ui.teamLB->setText(teamText(yellow));
        m_ui.teamLB->setStyleSheet(yellow ? QStringLiteral("color:#FFC76C;") : QStringLiteral("color:#84C0EB;"));
    } else {
        // An unknown team leaves the obstacle boxes, team picture and label as they were, and only
        // logs the error.
        PW_LOG(LOG_ERROR, "ERROR RefereePage::setModeType():", "chosen team error in train mode.");
    }
    // The obstacle column shows when at least one of the two boxes is visible.
    m_ui.pileColumn->setVisible(!m_ui.yellowPileBox->isHidden() || !m_ui.bluePileBox->isHidden());
    m_ui.transferToFormalBtn->setEnabled(run.transferable());
    // The transfer is reset with this script's names each time the training page is shown, so a
    // later press works on the current script.
    m_transfer.reset(run.script.play, run.script.bashName, run.script.formalPath);
    m_ui.transferResultLB->clear();
    m_ui.transferResultPic->hide();
    m_ui.exitPB->setText(tr("Back to Script \n Config"));
    QFont exitFont(QStringLiteral("Microsoft YaHei"));
    exitFont.setPointSize(10);
    m_ui.exitPB->setFont(exitFont);
}

void RefereePage::resetMatchDisplays()
{
    uncheckObstacles();
    state()->reset();
}

void RefereePage::uncheckObstacles()
{
    for (QGroupBox* box : {m_ui.yellowPileBox, m_ui.bluePileBox})
        for (QPushButton* b : box->findChildren<QPushButton*>()) b->setChecked(false);
}

// An obstacle button puts the other team's robot of its number on the
// simulated field, or takes it off again.
void RefereePage::pressObstacle(QPushButton* button)
{
    const int number = button->text().toInt();
    const bool wasChecked = !button->isChecked(); // clicked arrives after the toggle
    const int team = TrainingRun::obstacleTeam(state()->data().chosenTeam);
    // In real mode the simulator is not touched, and the click only toggles the button.
    if (m_monitor->realMode()) return;
    // A button checked before the click takes the robot off the field; an unchecked one puts it
    // on.
    if (wasChecked) m_client->simRemoveOne(team, number);
    else m_client->simAddOne(team, number);
}

void RefereePage::enterMatch()
{
    // A refused entry leaves vision unconnected and the page as it was.
    if (!m_session->enter()) return;
    startWatching();
}

void RefereePage::resumeMatch(const MatchJournal::Entry& saved)
{
    m_session->resume(saved);
    startWatching();
}

// The referee's keys work wherever the focus is on the page, so the page
// takes the focus when it is shown or a match begins on it - after the
// set-up's START or the resume question, the focus was elsewhere.
void RefereePage::takeKeyboard()
{
    // Nothing is done when the page or one of its children already has the focus, so a focused box
    // keeps it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) return;
    setFocus(Qt::OtherFocusReason);
}

void RefereePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeKeyboard();
}

void RefereePage::startWatching()
{
    // A dialog closed just before (START's summary, the resume question)
    // may leave the keyboard with no window at all.
    if (isVisible()) window()->activateWindow();
    takeKeyboard();
    Config* cfg = Config::instance();
    // A replay still running would feed its old decisions to the match's engines.
    m_ui.playbackBtn->setChecked(false);
    // The configured environment chooses simulated or real vision. The simulator watch is reset
    // and polled only for a simulated match.
    const bool simu = cfg->environment() == SIMU;
    // If connecting fails, the link stays not live and the monitor keeps its mode, yet the health
    // strip, buttons and status reports below are still set up.
    if (m_client->doVisionConnect(simu)) {
        m_link->setLive(true);
        m_monitor->setRealMode(!simu);
        qDebug() << (simu ? "start simulation...." : "start real....");
        if (simu) {
            m_simulatorWatch->reset();
            m_simulatorTimer->start();
        }
    }
    RefereePageHealth::matchStarted(m_client, simu, cfg->engineRunning());
    // The data button can be used only while the engine runs.
    m_ui.dataTB->setEnabled(cfg->engineRunning());
    m_ui.recTB->show();
    m_ui.playbackBtn->hide();
    m_link->startStatus();
}

void RefereePage::removeUnusedRobots()
{
    // For each of the two teams, MatchSetupRules picks which reported simulator robots should
    // leave, using the team's configured players (none without a config) and the chosen team.
    auto takeAway = [this] {
        const Config* cfg = Config::instance();
        for (int team = 0; team < 2; ++team) {
            const TeamConfig* tc = cfg->teamConfig(team);
            const QList<int> leaving = MatchSetupRules::robotsLeaving(
                team, state()->data().chosenTeam, tc ? tc->players() : std::map<int, MemberConfig>(),
                m_client->simReportedIds(team));
            for (int number : leaving) m_client->simRemoveOne(team, number);
        }
    };
    takeAway();
    // On a timer, not by waiting: the window stays live meanwhile. Once the
    // match is over the client sends nothing.
    if (m_simulatorTimer->isActive()) QTimer::singleShot(kSimulatorSettleMs, this, takeAway);
}

// The simulator's state in words under the clock: silent (the field keeps
// its last picture, nothing of the match changes), or what it refused.
void RefereePage::watchSimulator()
{
    // An empty text hides the label.
    const QString text = m_simulatorWatch->check();
    m_ui.simulatorStateLB->setText(text);
    m_ui.simulatorStateLB->setVisible(!text.isEmpty());
}

void RefereePage::stopCompetition()
{
    Config* cfg = Config::instance();
    RefereePageHealth::matchStopped();
    // Vision is cut first, then the engine and simulator are ended through closeProgram, and only
    // after that does the session stop.
    m_client->doVisionDisconnect();
    m_simulatorTimer->stop();
    m_ui.simulatorStateLB->hide();
    cfg->setEngineRunning(false);
    m_hooks.closeProgram(ProgramNames::engineImage());
    m_hooks.closeProgram(ProgramNames::simulatorImage());
    m_session->stop();
    // Frames and drawings still on their way are dropped from here on.
    m_link->setLive(false);
    m_link->clearPairing();
    m_monitor->clearZoo();
    // Unchecking recTB emits toggled, so onRecPress turns recording off before the button is
    // hidden. Unchecking a checked playback button in the same way stops any replay through
    // onPlayBackPress.
    m_ui.recTB->setChecked(false);
    m_ui.recTB->hide();
    m_ui.playbackBtn->setChecked(false);
    m_ui.playbackBtn->show();
    m_link->setStrategyData(false);
    m_ui.dataTB->setChecked(false);
    m_ui.dataTB->setEnabled(false);

    m_link->stopStatus();
    // The log table is emptied, so the next match starts with an empty list.
    m_ui.logTable->setRowCount(0);
    m_ui.msecLB->setText(QStringLiteral("00"));
    m_ui.msecLB->hide();
}

void RefereePage::onExitPress()
{
    // With no active monitor, the press does nothing.
    if (!monitorActive()) return;
    if (!m_hooks.confirm(tr("Stop running competition?"))) return;
    stopCompetition();
    // repaint() draws the cleared page at once, before the switch to the script page.
    repaint();
    emit backToScriptPage();
}

// ---------------------------------------------------------------- the match

bool RefereePage::sendCommand(int selector) { return m_session->sendCommand(selector); }

void RefereePage::render()
{
    const MatchState& s = *state();
    const MatchState::Data& d = s.data();
    for (const RefereeCommandButton& c : refereeCommandButtons())
        if (!c.action.offeredByGroup()) (m_ui.*c.button)->setEnabled(c.action.offered(s));
    m_ui.scoreGB->setEnabled(s.scoreAllowed());

    m_ui.statusLB->setText(MatchState::stageText(d.stage));
    // In "over" its button takes the end back (offered until a new match).
    const bool over = d.stage == MatchState::Over;
    // The over button toggles its label and tooltip, so in the Over stage the same button offers
    // the undo.
    m_ui.overBtn->setText(over ? tr("undo\nover") : tr("over"));
    m_ui.overBtn->setToolTip(over ? tr("Take the end of the match back: the stage and clock as they were, robots "
                                       "halted")
                                  : QString());
    m_ui.matchRemainTimeLB->setText(MatchState::clockText(d.remaining));
    m_ui.yellowTimeoutBtn->setText(tr("Timeout (%1)").arg(d.timeoutsLeft[YELLOW]));
    m_ui.blueTimeoutBtn->setText(tr("Timeout (%1)").arg(d.timeoutsLeft[BLUE]));
    m_ui.yellowScoreLB->setText(QString::number(d.score[YELLOW]));
    m_ui.blueScoreLB->setText(QString::number(d.score[BLUE]));
    m_ui.yRedcardNumLB->setText(QString::number(d.redCards[YELLOW]));
    m_ui.yYellowcardNumLB->setText(QString::number(d.yellowCards[YELLOW]));
    m_ui.bRedcardNumLB->setText(QString::number(d.redCards[BLUE]));
    m_ui.bYellowcardNumLB->setText(QString::number(d.yellowCards[BLUE]));
    m_ui.masterRB->setEnabled(d.msMode);
    m_ui.slaveRB->setEnabled(d.msMode);
}

// A stage change while play runs ends the half or the match at once: one
// question first, as a click during play is easily a mistake.
bool RefereePage::confirmStageChange(MatchState::Stage button)
{
    // No question is asked outside running play, or when the target stage is BeforeStart.
    if (!state()->playRunning()) return true;
    // stageFor maps the pressed button to the stage it would lead to, and the question names that
    // stage.
    const MatchState::Stage to = state()->stageFor(button);
    if (to == MatchState::BeforeStart) return true;
    return m_hooks.confirm(tr("Play is running. Go to \"%1\" now?").arg(MatchState::stageText(to)));
}

void RefereePage::showJournalProblem(const QString& reason)
{
    // An empty reason clears the line and hides it.
    m_ui.journalStateLB->setText(reason.isEmpty() ? QString()
                                                  : tr("The match journal cannot be written: %1. The match goes on, "
                                                       "but could not be resumed after a crash; free space on the "
                                                       "disk and the journal catches up at the next change.")
                                                        .arg(reason));
    m_ui.journalStateLB->setVisible(!reason.isEmpty());
}

// ---------------------------------------------------------------- placement

void RefereePage::onPlacePosChanged(float x, float y) { m_session->placeFromMonitor(QPointF(x, y)); }

void RefereePage::showPlacement()
{
    const MatchState::Data& d = state()->data();
    // These are the six boxes and the values each should show. Signals are blocked while setting
    // them, so the valueChanged handlers do not write the same values back into the state.
    const std::pair<QDoubleSpinBox*, double> boxes[] = {{m_ui.yellowBallXDoubleSpinBox, d.placement[YELLOW].x()},
                                                        {m_ui.yellowBallYDoubleSpinBox, d.placement[YELLOW].y()},
                                                        {m_ui.blueBallXDoubleSpinBox, d.placement[BLUE].x()},
                                                        {m_ui.blueBallYDoubleSpinBox, d.placement[BLUE].y()},
                                                        {m_ui.trainXPosDoubleSpinBox, d.trainPlacement.x()},
                                                        {m_ui.trainYPosDoubleSpinBox, d.trainPlacement.y()}};
    for (const auto& b : boxes) {
        const QSignalBlocker block(b.first);
        b.first->setValue(b.second);
    }
}

// ---------------------------------------------------------------- status tables

void RefereePage::showRobotInfo(const QVector<StatusReports::RobotInfoRow>& rows)
{
    QTableWidget* table = m_ui.infoTable;
    // The table is resized to the number of reports, and each row's four cells get new items.
    table->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(rows[i].cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(i, c, item);
        }
    }
}

void RefereePage::showLogLine(const StatusReports::LogRow& r)
{
    QTableWidget* table = m_ui.logTable;
    while (table->rowCount() >= kLogRows) table->removeRow(0);
    const int row = table->rowCount();
    table->insertRow(row);
    auto put = [&](int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        // Only lines that name a team are coloured; the others keep the default colour.
        if (r.hasTeam) item->setForeground(r.blue ? kBlueRow : kYellowRow);
        table->setItem(row, col, item);
    };
    // Each column is filled only when the report carries that field; otherwise the cell stays
    // empty.
    if (r.hasCommand) {
        const QString shown = StatusReports::commandDisplayText(r.commandKey);
        put(0, shown.isEmpty() ? QString() : tr(qPrintable(shown)));
        // put() has just created this item, so item(row, 0) exists; the source text is stored even
        // when it is empty.
        table->item(row, 0)->setData(Qt::UserRole, shown); // translated again on a language change
    }
    if (r.hasPlay) put(1, r.play);
    if (r.hasStatus) put(2, r.status);
    table->scrollToBottom();
}

// ---------------------------------------------------------------- data, recording, playback

// Only a running engine can be asked for its drawings; otherwise the
// button keeps showing how things stand.
void RefereePage::onDataPress(bool)
{
    const Config* cfg = Config::instance();
    const bool running = cfg->engineRunning();
    // The switch flips only while the engine runs. Then, with signals blocked, the button is set
    // to match the link's flag, whatever the click did to it.
    if (running) m_link->setStrategyData(!m_link->strategyData());
    {
        const QSignalBlocker block(m_ui.dataTB);
        m_ui.dataTB->setChecked(m_link->strategyData());
    }
    // The new switch state goes to the engine's info host on the data port.
    if (running)
        m_link->sendStrategySwitch(QHostAddress(cfg->infoCommunication().udpHost),
                                   quint16(cfg->infoCommunication().dataUdpPort));
}

void RefereePage::onRecPress(bool checked)
{
    const bool wasOn = m_recording.recording();
    m_recording.setRecording(checked);
    // When recording goes from on to off, an empty message goes through handleMessage, so the
    // recording's handle() is called once more after the switch.
    if (wasOn && !checked) handleMessage(VisionMessage());
}

void RefereePage::onPlayBackPress(bool checked)
{
    // Unchecking stops the replay, clears its notes and hands vision back.
    if (!checked) {
        PW_LOG_HERE(LOG_DEBUG, "playback breaked.");
        stopPlayback();
        clearPlaybackNotes();
        m_playback->releaseVision();
        return;
    }
    clearPlaybackNotes();
    const QString path = m_hooks.chooseRecording();
    // A path shorter than two characters, as when nothing is chosen, unchecks the button with
    // signals blocked, so this handler is not run again.
    if (path.size() < 2) {
        const QSignalBlocker block(m_ui.playbackBtn);
        m_ui.playbackBtn->setChecked(false);
        return;
    }
    PW_LOG_HERE(LOG_DEBUG, "playback started.");
    // The bar lets go of any earlier player; the loaded signal attaches it to the new one.
    m_ui.playerBar->detach();
    m_ui.playerBar->hide();
    // An official log's SSL-Vision packets never went through the client's
    // turn of the simulator's state: the monitor shows them as they are.
    m_monitor->setRecordFrame(ReplaySource::isOfficialLogFile(path) ? VisionMonitor::RecordFrame::Vision
                                                                    : VisionMonitor::RecordFrame::AsSetUp);
    // The replay targets are read from the config at each start.
    m_playback->start(path, ReplayTargets::fromConfig(*Config::instance()));
}

void RefereePage::stopPlayback()
{
    // The bar lets go of the player before the playback stops.
    m_ui.playerBar->detach();
    m_ui.playerBar->hide();
    m_playback->stop();
}

// The end of the file ends the playback as the operator's own press would,
// and says so; a note on damage stays up beside it.
void RefereePage::showPlaybackFinished(const QString& path)
{
    m_ui.playerBar->detach();
    m_ui.playerBar->hide();
    {
        // Signals are blocked so that unchecking does not run onPlayBackPress, which would stop
        // the playback a second time and clear the finished note.
        const QSignalBlocker block(m_ui.playbackBtn);
        m_ui.playbackBtn->setChecked(false);
    }
    // Vision is released here because onPlayBackPress, which releases it on a press, does not run.
    m_playback->releaseVision();
    m_ui.playbackStateLB->setText(tr("Playback finished: %1").arg(QFileInfo(path).fileName()));
    m_ui.playbackStateLB->show();
}

void RefereePage::clearPlaybackNotes()
{
    m_ui.playbackStateLB->clear();
    m_ui.playbackStateLB->hide();
    // A recording failure note stays until a record is stored again.
    if (m_recordingFailed) return;
    m_ui.recordStateLB->clear();
    m_ui.recordStateLB->hide();
}

// ---------------------------------------------------------------- transfer

void RefereePage::onTransferPress()
{
    // run() calls this question when it needs one, and its outcome selects the note below.
    const ScriptTransfer::Outcome r = m_transfer.run([this] {
        return m_hooks.confirm(
            tr("Common: Script already exists in the destination directory, do you really want to overwrite it?"));
    });
    switch (r) {
    // AlreadyDone is reported only in a dialog; Declined leaves the page as it was.
    case ScriptTransfer::AlreadyDone: m_hooks.message(tr("The script has been transferred")); return;
    case ScriptTransfer::Declined: return;
    case ScriptTransfer::Failed:
        m_ui.transferResultLB->setText(tr("Transfer to formal script failed."));
        m_ui.transferResultPic->hide();
        return;
    case ScriptTransfer::Done:
        m_ui.transferResultLB->setText(tr("Transfer to formal script succeeded."));
        m_ui.transferResultPic->show();
        return;
    }
}
