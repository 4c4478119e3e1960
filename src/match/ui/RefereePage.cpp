#include "match/ui/RefereePage.h"
#include "monitor/MonitorFramePairing.h"

#include "protocol/VisionMessage.h"
#include "resources/PwResources.h"
#include "settings/Config.h"
#include "base/Logger.h"
#include "widgets/ShadowDialog.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/ui/MonitorView.h"
#include "monitor/ui/VisionMonitor.h"
#include "match/MatchClock.h"
#include "replay/ui/PlayerBar.h"
#include "setup/ProgramNames.h"
#include "match/RefereeTransfer.h"
#include "monitor/StatusReceiveThread.h"
#include "monitor/StatusReports.h"
#include "setup/MatchSetupRules.h"
#include "replay/ReplaySenderThread.h"
#include "base/ObjectTeardown.h"
#include "platform/CompanionProcesses.h"
#include "vision/Client.h"
#include "vision/SimulatorWatch.h"
#include "widgets/TFileDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QShortcut>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

constexpr quint16 kMonitorPort = 30000;
constexpr int kLogRows = 31;

const QColor kBlueRow(132, 192, 235);
const QColor kYellowRow(255, 199, 108);

QPushButton* makeButton(const char* name, const QString& text, QWidget* parent = nullptr)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QDoubleSpinBox* makeCmBox(const char* name, double limit)
{
    auto* b = new QDoubleSpinBox;
    b->setObjectName(QLatin1String(name));
    b->setRange(-limit, limit);
    b->setDecimals(1);
    b->setSuffix(QStringLiteral(" cm"));
    return b;
}

void defaultWait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace

RefereePage::RefereePage(QWidget* parent, RefereePageHooks hooks, Client* client, MatchClock* clock)
    : RefereePageInterface(parent), m_hooks(std::move(hooks)), m_client(client ? client : Client::instance()),
      m_clock(clock ? clock : new SystemMatchClock(this))
{
    setObjectName(QStringLiteral("RefereePage"));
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
    if (!m_hooks.wait) m_hooks.wait = defaultWait;

    // The page's own pictures (pile icons, team badges, transfer result).
    initPitchwrightResources();
    buildUi();
    // Compact controls: the page shares 1095 x 600 pixels with nothing else.
    setStyleSheet(QStringLiteral("QPushButton, QToolButton { padding: 2px 6px; }"
                                 "QGroupBox { margin-top: 12px; padding-top: 0px; }"
                                 "QDoubleSpinBox { padding: 1px 18px 1px 3px; }"
                                 "QTabBar::tab { padding: 3px 12px; }"
                                 "QHeaderView::section { padding: 2px 4px; }"));
    for (QLayout* l : findChildren<QLayout*>()) {
        if (l == layout()) continue;
        l->setSpacing(4);
        if (qobject_cast<QGroupBox*>(l->parentWidget())) l->setContentsMargins(6, 4, 6, 4);
    }

    m_monitor = new VisionMonitor(this);
    m_pairing = new MonitorFramePairing([this](const VisionMessage& m) { m_monitor->showVisionMessage(m); },
                                        [this](const QByteArray& d) { m_monitor->applyGuiDebug(d, true); }, this);
    MonitorView::setup(visionMonitorView, m_monitor);

    initMonitorUDP();
    initGuiDebugUDP();
    connectButtons();
    bindKeys();

    m_session = new MatchSession(m_clock, QDir::currentPath(), this);
    connect(state(), &MatchState::changed, this, &RefereePage::render);
    connect(state(), &MatchState::placementChanged, this, &RefereePage::showPlacement);
    // The match goes on without its journal; the operator is told once.
    connect(m_session, &MatchSession::journalFailed, this, [this](const QString& reason) {
        m_hooks.warning(tr("Match journal"), tr("Match journal failed: %1").arg(reason));
    });
    m_monitorTimer = new QTimer(this);
    m_monitorTimer->setSingleShot(true);
    connect(m_monitorTimer, &QTimer::timeout, this, &RefereePage::onMonitorSecondTimeout);
    m_simulatorTimer = new QTimer(this);
    m_simulatorTimer->setInterval(1000);
    connect(m_simulatorTimer, &QTimer::timeout, this, &RefereePage::watchSimulator);
    m_simulatorWatch.reset(new SimulatorWatch(SimulatorWatch::sourceOf(m_client)));

    m_infoThread = new RobotInfoReceiveThread(this);
    m_logThread = new LogReceiveThread(this);
    connect(m_infoThread, &StatusReceiveThread::bindError, this, &RefereePage::onBindError);
    connect(m_logThread, &StatusReceiveThread::bindError, this, &RefereePage::onBindError);
    connect(m_infoThread, &RobotInfoReceiveThread::getJson, this, &RefereePage::updateInfoTable);
    connect(m_logThread, &LogReceiveThread::receiveData, this, &RefereePage::updateLogText);

    connect(m_monitor, &VisionMonitor::changePlacePos, this, &RefereePage::onPlacePosChanged);
    connect(trainXPosDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &RefereePage::onTrainXBoxChanged);
    connect(trainYPosDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &RefereePage::onTrainYBoxChanged);
    for (QDoubleSpinBox* b :
         {yellowBallXDoubleSpinBox, yellowBallYDoubleSpinBox, blueBallXDoubleSpinBox, blueBallYDoubleSpinBox})
        connect(b, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] {
            state()->setPlacement(YELLOW,
                                  QPointF(yellowBallXDoubleSpinBox->value(), yellowBallYDoubleSpinBox->value()));
            state()->setPlacement(BLUE, QPointF(blueBallXDoubleSpinBox->value(), blueBallYDoubleSpinBox->value()));
        });

    // Every SSL-Vision packet and every decision sent also goes into the
    // official log while one is being recorded.
    m_client->setDatagramTap([this](const char* data, int size) { m_recording.officialLog().addVision(data, size); });
    sender().setSentHook([this](const QByteArray& datagram) { m_recording.officialLog().addReferee(datagram); });

    setModeType(GAME);
}

RefereePage::~RefereePage()
{
    // The sockets, timers and threads below go after this body; their last
    // signals (the monitor socket's stateChanged as it closes) must not reach
    // this page any more.
    disconnectChildrenFrom(this);
    m_client->setDatagramTap(nullptr);
    stopPlayback();
    for (StatusReceiveThread* t :
         {static_cast<StatusReceiveThread*>(m_infoThread), static_cast<StatusReceiveThread*>(m_logThread)}) {
        t->stop();
        t->wait();
    }
    sender().setSentHook(nullptr);
    m_recording.close();
}

// ---------------------------------------------------------------- layout

void RefereePage::buildUi()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    visionMonitorView = new MonitorView(this);
    visionMonitorView->setObjectName(QStringLiteral("visionMonitorView"));
    visionMonitorView->setMinimumSize(320, 500);
    root->addWidget(visionMonitorView, 4);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    root->addLayout(right, 8);

    // Stage and clock.
    stateGB = new QGroupBox(tr("STAGE"), this);
    stateGB->setObjectName(QStringLiteral("stateGB"));
    auto* stateLay = new QGridLayout(stateGB);
    statusLB = makeLabel("statusLB", MatchState::stageText(MatchState::BeforeStart));
    statusLB->setMinimumWidth(96);
    matchRemainTimeLB = makeLabel("matchRemainTimeLB", QStringLiteral("00:00"));
    QFont clockFont = matchRemainTimeLB->font();
    clockFont.setPointSize(20);
    clockFont.setBold(true);
    matchRemainTimeLB->setFont(clockFont);
    matchRemainTimeLB->setStyleSheet(QStringLiteral("color:#5eb0e9;"));
    msecLB = makeLabel("msecLB", QStringLiteral("00"));
    msecLB->hide();
    stateLay->addWidget(statusLB, 0, 0, 1, 1);
    stateLay->addWidget(matchRemainTimeLB, 0, 1, 1, 2);
    stateLay->addWidget(msecLB, 0, 3);
    firstHalfBtn = makeButton("firstHalfBtn", tr("1st half"));
    halfBreakBtn = makeButton("halfBreakBtn", tr("half break"));
    secondHalfBtn = makeButton("secondHalfBtn", tr("2nd half"));
    overtime1Btn = makeButton("overtime1Btn", tr("over\n  time1"));
    overtime2Btn = makeButton("overtime2Btn", tr("over\n  time2"));
    penaltyShootBtn = makeButton("penaltyShootBtn", tr("penalty\nshoot"));
    overBtn = makeButton("overBtn", tr("over"));
    m_stageButtons = {firstHalfBtn, secondHalfBtn, halfBreakBtn, overBtn, overtime1Btn, overtime2Btn, penaltyShootBtn};
    int col = 0;
    for (QPushButton* b :
         {firstHalfBtn, halfBreakBtn, secondHalfBtn, overtime1Btn, overtime2Btn, penaltyShootBtn, overBtn}) {
        b->setMinimumHeight(32);
        stateLay->addWidget(b, 1, col++);
    }
    right->addWidget(stateGB);

    // Match control and M-S mode.
    auto* controlRow = new QHBoxLayout;
    matchControlGB = new QGroupBox(tr("CONTROL"), this);
    matchControlGB->setObjectName(QStringLiteral("matchControlGB"));
    auto* ctlLay = new QHBoxLayout(matchControlGB);
    stopControlBtn = makeButton("stopControlBtn", tr("Stop"));
    startControlBtn = makeButton("startControlBtn", tr("Start"));
    forceStartControlBtn = makeButton("forceStartControlBtn", tr("Force\nStart"));
    haltControlBtn = makeButton("haltControlBtn", tr("Halt"));
    m_controlButtons = {stopControlBtn, startControlBtn, forceStartControlBtn, haltControlBtn};
    for (QPushButton* b : m_controlButtons) {
        b->setMinimumHeight(36);
        ctlLay->addWidget(b);
    }
    controlRow->addWidget(matchControlGB, 3);
    auto* msBox = new QGroupBox(this);
    auto* msLay = new QVBoxLayout(msBox);
    bothControl_cb = new QCheckBox(tr("M-S MODE"), msBox);
    bothControl_cb->setObjectName(QStringLiteral("bothControl_cb"));
    masterRB = new QRadioButton(tr("MASTER"), msBox);
    masterRB->setObjectName(QStringLiteral("masterRB"));
    slaveRB = new QRadioButton(tr("SLAVE"), msBox);
    slaveRB->setObjectName(QStringLiteral("slaveRB"));
    m_msGroup = new QButtonGroup(this);
    m_msGroup->setExclusive(true);
    m_msGroup->addButton(masterRB, 1);
    m_msGroup->addButton(slaveRB, 2);
    masterRB->setChecked(true);
    masterRB->setEnabled(false);
    slaveRB->setEnabled(false);
    msLay->addWidget(bothControl_cb);
    auto* rbRow = new QHBoxLayout;
    rbRow->addWidget(masterRB);
    rbRow->addWidget(slaveRB);
    msLay->addLayout(rbRow);
    controlRow->addWidget(msBox, 1);
    right->addLayout(controlRow);

    // Game page / training page.
    m_stack = new QStackedWidget(this);
    auto* gamePage = new QWidget;
    auto* gameLay = new QHBoxLayout(gamePage);
    gameLay->setContentsMargins(0, 0, 0, 0);
    auto buildTeamGroup = [&](bool yellow) {
        auto* gb = new QGroupBox(yellow ? tr("YELLOW") : tr("BLUE"));
        gb->setObjectName(yellow ? QStringLiteral("yellowControlGB") : QStringLiteral("blueControlGB"));
        gb->setStyleSheet(yellow ? QStringLiteral("QGroupBox{color:#FFC76C;}")
                                 : QStringLiteral("QGroupBox{color:#84C0EB;}"));
        auto* g = new QGridLayout(gb);
        const char* p = yellow ? "yellow" : "blue";
        auto name = [p](const char* rest) { return QByteArray(p) + rest; };
        QPushButton* kick = makeButton(name("KickOffBtn").constData(), tr("KickOff"));
        QPushButton* pen = makeButton(name("PenaltyBtn").constData(), tr("Penalty"));
        QPushButton* dir = makeButton(name("DirectBtn").constData(), tr("Direct"));
        QPushButton* ind = makeButton(name("IndirectBtn").constData(), tr("Indirect"));
        QPushButton* red = makeButton(name("RedcardBtn").constData(), tr("Red"));
        QPushButton* yel = makeButton(name("YellowcardBtn").constData(), tr("Yellow"));
        red->setStyleSheet(QStringLiteral("color:#F05050;"));
        yel->setStyleSheet(QStringLiteral("color:#EED702;"));
        QLabel* redN = makeLabel(yellow ? "yRedcardNumLB" : "bRedcardNumLB", QStringLiteral("0"));
        QLabel* yelN = makeLabel(yellow ? "yYellowcardNumLB" : "bYellowcardNumLB", QStringLiteral("0"));
        QPushButton* place = makeButton(name("PlaceBtn").constData(), tr("Place"));
        QPushButton* timeout = makeButton(name("TimeoutBtn").constData(), tr("Timeout"));
        timeout->setToolTip(tr("Call a timeout for this team (the number of timeouts left in brackets)"));
        QDoubleSpinBox* bx = makeCmBox(name("BallXDoubleSpinBox").constData(), 1000);
        QDoubleSpinBox* by = makeCmBox(name("BallYDoubleSpinBox").constData(), 1000);
        g->addWidget(kick, 0, 0);
        g->addWidget(pen, 0, 1);
        g->addWidget(dir, 1, 0);
        g->addWidget(ind, 1, 1);
        auto* cards = new QHBoxLayout;
        cards->addWidget(red);
        cards->addWidget(redN);
        cards->addWidget(yel);
        cards->addWidget(yelN);
        g->addLayout(cards, 2, 0, 1, 2);
        auto* placeRow = new QHBoxLayout;
        placeRow->addWidget(place);
        placeRow->addWidget(bx);
        placeRow->addWidget(by);
        g->addLayout(placeRow, 3, 0, 1, 2);
        g->addWidget(timeout, 4, 0, 1, 2);
        if (yellow) {
            yellowControlGB = gb;
            yellowKickOffBtn = kick, yellowPenaltyBtn = pen, yellowDirectBtn = dir, yellowIndirectBtn = ind;
            yellowRedcardBtn = red, yellowYellowcardBtn = yel, yellowPlaceBtn = place, yellowTimeoutBtn = timeout;
            yRedcardNumLB = redN, yYellowcardNumLB = yelN;
            yellowBallXDoubleSpinBox = bx, yellowBallYDoubleSpinBox = by;
        } else {
            blueControlGB = gb;
            blueKickOffBtn = kick, bluePenaltyBtn = pen, blueDirectBtn = dir, blueIndirectBtn = ind;
            blueRedcardBtn = red, blueYellowcardBtn = yel, bluePlaceBtn = place, blueTimeoutBtn = timeout;
            bRedcardNumLB = redN, bYellowcardNumLB = yelN;
            blueBallXDoubleSpinBox = bx, blueBallYDoubleSpinBox = by;
        }
        return gb;
    };
    gameLay->addWidget(buildTeamGroup(true), 3);
    scoreGB = new QGroupBox(tr("SCORE"));
    scoreGB->setObjectName(QStringLiteral("scoreGB"));
    auto* sg = new QGridLayout(scoreGB);
    yellowScoreLB = makeLabel("yellowScoreLB", QStringLiteral("0"));
    blueScoreLB = makeLabel("blueScoreLB", QStringLiteral("0"));
    QFont scoreFont = yellowScoreLB->font();
    scoreFont.setPointSize(22);
    scoreFont.setBold(true);
    yellowScoreLB->setFont(scoreFont);
    blueScoreLB->setFont(scoreFont);
    yellowScoreLB->setStyleSheet(QStringLiteral("color:#FFC76C;"));
    blueScoreLB->setStyleSheet(QStringLiteral("color:#84C0EB;"));
    yellowScoreLB->setAlignment(Qt::AlignCenter);
    blueScoreLB->setAlignment(Qt::AlignCenter);
    yellowScoreAddBtn = makeButton("yellowScoreAddBtn", QStringLiteral("+"));
    yellowScoreMinusBtn = makeButton("yellowScoreMinusBtn", QStringLiteral("-"));
    blueScoreAddBtn = makeButton("blueScoreAddBtn", QStringLiteral("+"));
    blueScoreMinusBtn = makeButton("blueScoreMinusBtn", QStringLiteral("-"));
    sg->addWidget(yellowScoreLB, 0, 0, 1, 2);
    sg->addWidget(makeLabel("scoreColonLB", QStringLiteral(":")), 0, 2);
    sg->addWidget(blueScoreLB, 0, 3, 1, 2);
    sg->addWidget(yellowScoreAddBtn, 1, 0);
    sg->addWidget(yellowScoreMinusBtn, 1, 1);
    sg->addWidget(blueScoreAddBtn, 1, 3);
    sg->addWidget(blueScoreMinusBtn, 1, 4);
    gameLay->addWidget(scoreGB, 2);
    gameLay->addWidget(buildTeamGroup(false), 3);
    m_stack->addWidget(gamePage);

    auto* trainPage = new QWidget;
    auto* tl = new QGridLayout(trainPage);
    tl->setContentsMargins(0, 0, 0, 0);
    teamPicLB = makeLabel("teamPicLB", QString());
    teamLB = makeLabel("teamLB", QString());
    strategyTypeLB = makeLabel("strategyTypeLB", QString());
    scriptNameLB = makeLabel("scriptNameLB", QString());
    modTimeLB = makeLabel("modTimeLB", QString());
    descEdit = new QTextEdit;
    descEdit->setObjectName(QStringLiteral("descEdit"));
    descEdit->setReadOnly(true);
    descEdit->setMaximumHeight(60);
    trainStartBtn = makeButton("trainStartBtn", tr("Execute"));
    trainStopBtn = makeButton("trainStopBtn", tr("Stop"));
    trainXPosDoubleSpinBox = makeCmBox("trainXPosDoubleSpinBox", 1000);
    trainYPosDoubleSpinBox = makeCmBox("trainYPosDoubleSpinBox", 1000);
    transferToFormalBtn = makeButton("transferToFormalBtn", tr("Transfer to formal script"));
    transferResultLB = makeLabel("transferResultLB", QString());
    transferResultPic = makeLabel("transferResultPic", QString());
    transferResultPic->setPixmap(QPixmap(QStringLiteral(":/Pitchwright3/Resources/success.png")));
    transferResultPic->hide();
    auto* teamRow = new QHBoxLayout;
    teamRow->addWidget(teamPicLB);
    teamRow->addWidget(teamLB);
    teamRow->addStretch();
    tl->addLayout(teamRow, 0, 0, 1, 4);
    tl->addWidget(strategyTypeLB, 1, 0);
    tl->addWidget(scriptNameLB, 1, 1);
    tl->addWidget(modTimeLB, 1, 2, 1, 2);
    tl->addWidget(descEdit, 2, 0, 1, 4);
    tl->addWidget(trainStartBtn, 3, 0);
    tl->addWidget(trainStopBtn, 3, 1);
    tl->addWidget(trainXPosDoubleSpinBox, 3, 2);
    tl->addWidget(trainYPosDoubleSpinBox, 3, 3);
    tl->addWidget(transferToFormalBtn, 4, 0, 1, 2);
    tl->addWidget(transferResultLB, 4, 2);
    tl->addWidget(transferResultPic, 4, 3);
    m_stack->addWidget(trainPage);
    right->addWidget(m_stack);

    // Robot information and log, obstacle robots beside them.
    auto* infoRow = new QHBoxLayout;
    infoGB = new QGroupBox(this);
    infoGB->setObjectName(QStringLiteral("infoGB"));
    auto* infoLay = new QVBoxLayout(infoGB);
    infoLay->setContentsMargins(2, 2, 2, 2);
    m_infoTabs = new QTabWidget(infoGB);
    infoTable = new QTableWidget(0, 4);
    infoTable->setObjectName(QStringLiteral("infoTable"));
    infoTable->setHorizontalHeaderLabels({tr("ID"), tr("Number"), tr("Battery"), tr("Capacity")});
    infoTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    infoTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    infoTable->setColumnWidth(0, 60);
    infoTable->setColumnWidth(1, 80);
    infoTable->horizontalHeader()->setStretchLastSection(true);
    infoTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    infoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    infoTable->verticalHeader()->setDefaultSectionSize(20);
    logTable = new QTableWidget(0, 3);
    logTable->setObjectName(QStringLiteral("logTable"));
    logTable->setHorizontalHeaderLabels({tr("CMD"), tr("SCRIPT"), tr("STATUS")});
    logTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    logTable->horizontalHeader()->setStretchLastSection(true);
    logTable->setColumnWidth(0, 130);
    logTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    logTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    logTable->verticalHeader()->setDefaultSectionSize(20);
    logTable->verticalHeader()->hide();
    m_infoTabs->addTab(infoTable, tr("ROBOT INFO"));
    m_infoTabs->addTab(logTable, tr("LOG"));
    infoLay->addWidget(m_infoTabs);
    infoRow->addWidget(infoGB, 4);
    m_pileColumn = new QWidget(this);
    auto* piles = new QVBoxLayout(m_pileColumn);
    piles->setContentsMargins(0, 0, 0, 0);
    yellowPileBox = new QGroupBox(tr("YELLOW OBSTACLES"), m_pileColumn);
    yellowPileBox->setObjectName(QStringLiteral("yellowPileBox"));
    bluePileBox = new QGroupBox(tr("BLUE OBSTACLES"), m_pileColumn);
    bluePileBox->setObjectName(QStringLiteral("bluePileBox"));
    buildPileBox(yellowPileBox, false);
    buildPileBox(bluePileBox, true);
    piles->addWidget(yellowPileBox);
    piles->addWidget(bluePileBox);
    piles->addStretch();
    infoRow->addWidget(m_pileColumn, 1);
    right->addLayout(infoRow, 1);

    // Recording, playback, data switch and exit, under the stage clock.
    auto* bottom = new QHBoxLayout;
    dataTB = new QToolButton(this);
    dataTB->setObjectName(QStringLiteral("dataTB"));
    dataTB->setText(tr("DATA"));
    dataTB->setCheckable(true);
    dataTB->setEnabled(false);
    recTB = new QToolButton(this);
    recTB->setObjectName(QStringLiteral("recTB"));
    recTB->setText(tr("REC"));
    recTB->setCheckable(true);
    recTB->hide();
    playbackBtn = makeButton("playbackBtn", tr("PLAYBACK"));
    playbackBtn->setCheckable(true);
    recordStateLB = makeLabel("recordStateLB", QString());
    recordStateLB->setStyleSheet(QStringLiteral("color:#F05050;"));
    recordStateLB->setWordWrap(true);
    exitPB = makeButton("exitPB", tr("EXIT"));
    exitPB->setMinimumSize(110, 36);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(dataTB), static_cast<QAbstractButton*>(recTB),
                               static_cast<QAbstractButton*>(playbackBtn)})
        b->setMinimumHeight(36);
    bottom->addWidget(dataTB);
    bottom->addWidget(recTB);
    bottom->addWidget(playbackBtn);
    bottom->addStretch(1);
    bottom->addWidget(exitPB);
    stateLay->addLayout(bottom, 0, 4, 1, 3);
    stateLay->addWidget(recordStateLB, 2, 0, 1, 7);
    recordStateLB->hide();
    playbackStateLB = makeLabel("playbackStateLB", QString());
    playbackStateLB->setStyleSheet(QStringLiteral("color:#5eb0e9;"));
    stateLay->addWidget(playbackStateLB, 3, 0, 1, 7);
    playbackStateLB->hide();
    m_playerBar = new PlayerBar(this);
    m_playerBar->setObjectName(QStringLiteral("playerBar"));
    stateLay->addWidget(m_playerBar, 4, 0, 1, 7);
    m_playerBar->hide();
    simulatorStateLB = makeLabel("simulatorStateLB", QString());
    simulatorStateLB->setStyleSheet(QStringLiteral("color:#F0B040;"));
    simulatorStateLB->setWordWrap(true);
    stateLay->addWidget(simulatorStateLB, 5, 0, 1, 7);
    simulatorStateLB->hide();
}

void RefereePage::buildPileBox(QGroupBox* box, bool blue)
{
    auto* lay = new QGridLayout(box);
    lay->setSpacing(3);
    const QIcon icon(blue ? QStringLiteral(":/Pitchwright3/Resources/carBlue.png")
                          : QStringLiteral(":/Pitchwright3/Resources/carYellow.png"));
    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(QString::number(n), box);
        b->setObjectName(QStringLiteral("%1Pile%2Btn").arg(blue ? "blue" : "yellow").arg(n));
        b->setCheckable(true);
        b->setFixedSize(33, 28);
        QFont f = b->font();
        f.setPixelSize(16);
        b->setFont(f);
        b->setIcon(icon);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, &RefereePage::onPileBtnPressed);
        lay->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    }
}

void RefereePage::connectButtons()
{
    connect(stopControlBtn, &QPushButton::clicked, this, &RefereePage::onStopPress);
    connect(startControlBtn, &QPushButton::clicked, this, &RefereePage::onStartPress);
    connect(forceStartControlBtn, &QPushButton::clicked, this, &RefereePage::onForceStartPress);
    connect(haltControlBtn, &QPushButton::clicked, this, &RefereePage::onHaltPress);
    connect(firstHalfBtn, &QPushButton::clicked, this, &RefereePage::onFirstHalfPress);
    connect(halfBreakBtn, &QPushButton::clicked, this, &RefereePage::onHalfBreakPress);
    connect(secondHalfBtn, &QPushButton::clicked, this, &RefereePage::onSecondHalfPress);
    connect(overtime1Btn, &QPushButton::clicked, this, &RefereePage::onOverTime1);
    connect(overtime2Btn, &QPushButton::clicked, this, &RefereePage::onOverTime2);
    connect(penaltyShootBtn, &QPushButton::clicked, this, &RefereePage::onPenaltyShoot);
    connect(overBtn, &QPushButton::clicked, this, &RefereePage::onOverPress);
    connect(yellowKickOffBtn, &QPushButton::clicked, this, &RefereePage::onYKickOffPress);
    connect(yellowPenaltyBtn, &QPushButton::clicked, this, &RefereePage::onYPenaltyPress);
    connect(yellowDirectBtn, &QPushButton::clicked, this, &RefereePage::onYDirectPress);
    connect(yellowIndirectBtn, &QPushButton::clicked, this, &RefereePage::onYIndirectPress);
    connect(yellowRedcardBtn, &QPushButton::clicked, this, &RefereePage::onYRedcardPress);
    connect(yellowYellowcardBtn, &QPushButton::clicked, this, &RefereePage::onYYellowcardPress);
    connect(yellowPlaceBtn, &QPushButton::clicked, this, &RefereePage::onYPlacePress);
    connect(yellowTimeoutBtn, &QPushButton::clicked, this, &RefereePage::onYPausePress);
    connect(blueKickOffBtn, &QPushButton::clicked, this, &RefereePage::onBKickOffPress);
    connect(bluePenaltyBtn, &QPushButton::clicked, this, &RefereePage::onBPenaltyPress);
    connect(blueDirectBtn, &QPushButton::clicked, this, &RefereePage::onBDirectPress);
    connect(blueIndirectBtn, &QPushButton::clicked, this, &RefereePage::onBIndirectPress);
    connect(blueRedcardBtn, &QPushButton::clicked, this, &RefereePage::onBRedcardPress);
    connect(blueYellowcardBtn, &QPushButton::clicked, this, &RefereePage::onBYellowcardPress);
    connect(bluePlaceBtn, &QPushButton::clicked, this, &RefereePage::onBPlacePress);
    connect(blueTimeoutBtn, &QPushButton::clicked, this, &RefereePage::onBPausePress);
    connect(yellowScoreAddBtn, &QPushButton::clicked, this, &RefereePage::onYScoreAddPress);
    connect(yellowScoreMinusBtn, &QPushButton::clicked, this, &RefereePage::onYScoreMinusPress);
    connect(blueScoreAddBtn, &QPushButton::clicked, this, &RefereePage::onBScoreAddPress);
    connect(blueScoreMinusBtn, &QPushButton::clicked, this, &RefereePage::onBScoreMinusPress);
    connect(trainStartBtn, &QPushButton::clicked, this, &RefereePage::onTrainStartPress);
    connect(trainStopBtn, &QPushButton::clicked, this, &RefereePage::onTrainStopPress);
    connect(transferToFormalBtn, &QPushButton::clicked, this, &RefereePage::onTransferPress);
    connect(exitPB, &QPushButton::clicked, this, &RefereePage::onExitPress);
    connect(dataTB, &QToolButton::clicked, this, &RefereePage::onDataPress);
    connect(recTB, &QToolButton::toggled, this, &RefereePage::onRecPress);
    connect(playbackBtn, &QPushButton::toggled, this, &RefereePage::onPlayBackPress);
    connect(bothControl_cb, &QCheckBox::toggled, this, &RefereePage::onBothControlcheck);
    connect(m_msGroup, &QButtonGroup::idToggled, this, &RefereePage::onModeChanged);
}

// ---------------------------------------------------------------- sockets

void RefereePage::initMonitorUDP()
{
    const QString host = Config::instance()->visionCommunication().udpHost;
    m_monitorSocket = new QUdpSocket(this);
    connect(m_monitorSocket, &QUdpSocket::readyRead, this, &RefereePage::onUpdateMonitor);
    connect(m_monitorSocket, &QUdpSocket::connected, this, &RefereePage::onMonitorConnected);
    connect(m_monitorSocket, &QUdpSocket::disconnected, this, &RefereePage::onMonitorDisconnected);
    connect(m_monitorSocket, &QUdpSocket::errorOccurred, this, &RefereePage::onMonitorSocketError);
    connect(m_monitorSocket, &QUdpSocket::stateChanged, this, &RefereePage::onMonitorSocketStateChanged);
    if (!m_monitorSocket->bind(QHostAddress(host), kMonitorPort)) {
        PW_LOG_HERE(LOG_FATAL, "init vision udp socket on server(%s)/port(%d) failed!\n", qPrintable(host),
                    int(kMonitorPort));
        m_hooks.critical(tr("Init Vision UDP Failed"),
                         tr("Init the vision udp failed, please shut down other udp process and restart it, Or please "
                            "change the port of vision in the conf file!"));
    }
}

void RefereePage::initGuiDebugUDP()
{
    const QString host = Config::instance()->visionCommunication().udpHost;
    const int port = Config::instance()->infoCommunication().dataUdpPort - 1;
    m_debugSocket = new QUdpSocket(this);
    m_debugSocket->setReadBufferSize(64000);
    m_debugTimer = new QTimer(this);
    m_debugTimer->setSingleShot(true);
    connect(m_debugTimer, &QTimer::timeout, this, &RefereePage::onDebugTimeout);
    if (!m_debugSocket->bind(QHostAddress(host), quint16(port))) {
        PW_LOG_HERE(LOG_WARN, "init gui_debug udp socket on server(%s)/port(%d) failed!\n", qPrintable(host), port);
        m_hooks.warning(tr("Init Gui Debug UDP Failed"),
                        tr("Init the Gui Debug udp failed, please shut down other udp process and restart it, Or "
                           "please change the port of data_udp in the conf file!"));
        return;
    }
    connect(m_debugSocket, &QUdpSocket::readyRead, this, &RefereePage::onUpdateGuiDebug);
}

void RefereePage::onMonitorConnected() { PW_LOG_HERE(LOG_WARN, "onMonitor Connected\n"); }

void RefereePage::onMonitorDisconnected() { PW_LOG_HERE(LOG_WARN, "onMonitor Disconnected\n"); }

void RefereePage::onMonitorSocketError(QAbstractSocket::SocketError error)
{
    PW_LOG_HERE(LOG_ERROR, "onMonitorSocketError:%d\n", int(error));
}

void RefereePage::onMonitorSocketStateChanged(QAbstractSocket::SocketState state)
{
    PW_LOG_HERE(LOG_WARN, "SocketState %d\n", int(state));
}

void RefereePage::onUpdateMonitor()
{
    m_monitorCalls = (m_monitorCalls + 1) % 301;
    // One buffer for every datagram: nothing keeps a reference to it, so
    // reading into it never allocates.
    m_monitorDatagram.resize(VisionMessage::kSize);
    while (m_monitorSocket->hasPendingDatagrams()) {
        // A zeroed record per datagram; longer datagrams are cut at the
        // record size, shorter ones leave the rest zero.
        m_monitorDatagram.fill('\0');
        char* buf = m_monitorDatagram.data();
        const qint64 n = m_monitorSocket->readDatagram(buf, VisionMessage::kSize);
        if (n < 0) break;
        VisionMessage msg;
        VisionMessage::readFrom(buf, VisionMessage::kSize, &msg);
        // The recording keeps the bytes exactly as they arrived.
        recordMessage(msg, m_monitorDatagram);
        if (m_monitorActive || m_playbackConnected) m_pairing->frame(msg);
    }
}

void RefereePage::onMonitorSecondTimeout()
{
    while (m_monitorSocket->hasPendingDatagrams()) m_monitorSocket->receiveDatagram();
    m_monitorTimer->start(1000);
}

void RefereePage::onUpdateGuiDebug()
{
    const bool report = m_debugCalls == 0;
    if (report) qDebug() << "update gui debug info";
    m_debugCalls = (m_debugCalls + 1) % 301;
    while (m_debugSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_debugSocket->receiveDatagram(GuiDebug::kMaxDatagramSize);
        if (report)
            qDebug() << "Received gui debug from " << d.senderAddress().toString() << " : " << d.senderPort()
                     << " with size: " << d.data().size();
        if (m_monitorActive) m_pairing->drawing(d.data());
    }
    m_debugTimer->start(1000);
}

void RefereePage::onDebugTimeout()
{
    if (!m_strategyData) return;
    while (m_debugSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_debugSocket->receiveDatagram(GuiDebug::kMaxDatagramSize);
        PW_LOG_HERE(LOG_WARN,
                    "onDebugDrawingSecondTimeout(): Received vision msg from server(%s)/port(%d) with size(%lld)\n",
                    qPrintable(d.senderAddress().toString()), d.senderPort(), qint64(d.data().size()));
    }
    m_debugTimer->start(1000);
}

void RefereePage::onUpdateInfo() {}

void RefereePage::onConnectVisionOK() { m_monitorActive = true; }

bool RefereePage::handleMessage(const VisionMessage& message)
{
    recordMessage(message, message.toBytes());
    return true;
}

void RefereePage::recordMessage(const VisionMessage& message, const QByteArray& bytes)
{
    if (Logger::instance()->level() >= LOG_DEBUG)
        Logger::instance()->logMessage("DEBUG RefereePage::handleMessage():", "%s", message.debugLine().c_str());
    const QString problem = m_recording.handle(bytes);
    if (problem.isEmpty()) {
        if (m_recordingFailed) {
            m_recordingFailed = false;
            recordStateLB->clear();
            recordStateLB->hide();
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
    recordStateLB->setText(tr("Recording failed: %1").arg(reason));
    recordStateLB->show();
}

// ---------------------------------------------------------------- modes

void RefereePage::setModeType(const QString& mode)
{
    setModeType(mode.compare(QLatin1String("train"), Qt::CaseInsensitive) == 0 ? TRAIN : GAME);
}

void RefereePage::setModeType(ModeType mode)
{
    Config* cfg = Config::instance();
    QFont exitFont(QStringLiteral("Microsoft YaHei"));
    uncheckObstacles();
    if (mode == GAME) {
        yellowPileBox->hide();
        bluePileBox->hide();
        m_pileColumn->hide();
        m_stack->setCurrentIndex(0);
        exitPB->setText(tr("Exit"));
        exitFont.setPointSize(18);
        exitPB->setFont(exitFont);
        m_session->setMode(GAME);
        return;
    }

    m_stack->setCurrentIndex(1);
    const TestScriptSlot& slot = cfg->testScriptSlot();
    strategyTypeLB->setText(slot.play);
    scriptNameLB->setText(slot.bashName);
    modTimeLB->setText(slot.modifyTime);
    descEdit->setPlainText(slot.description);
    const int team = cfg->matchSetup().teams;
    const bool simu = cfg->environment() == SIMU;
    if (team == 1) {
        yellowPileBox->hide();
        bluePileBox->setVisible(simu);
        teamPicLB->setPixmap(QPixmap(QStringLiteral(":/Pitchwright3/Resources/teamYellowSmall.png")));
        teamLB->setText(tr("TEAM YELLOW"));
        teamLB->setStyleSheet(QStringLiteral("color:#FFC76C;"));
    } else if (team == 2) {
        bluePileBox->hide();
        yellowPileBox->setVisible(simu);
        teamPicLB->setPixmap(QPixmap(QStringLiteral(":/Pitchwright3/Resources/teamBlueSmall.png")));
        teamLB->setText(tr("TEAM BLUE"));
        teamLB->setStyleSheet(QStringLiteral("color:#84C0EB;"));
    } else {
        PW_LOG_HERE(LOG_ERROR, "chosen team error in train mode.");
    }
    m_pileColumn->setVisible(!yellowPileBox->isHidden() || !bluePileBox->isHidden());
    transferToFormalBtn->setEnabled(slot.play != QLatin1String("Others"));
    m_transferPlay = slot.play;
    m_transferBash = slot.bashName;
    m_transferSource = slot.formalPath;
    m_transferred = false;
    transferResultLB->clear();
    transferResultPic->hide();
    exitPB->setText(tr("Back to Script \n Config"));
    exitFont.setPointSize(10);
    exitPB->setFont(exitFont);
    m_session->setMode(TRAIN);
}

void RefereePage::resetMatchDisplays()
{
    uncheckObstacles();
    state()->reset();
}

void RefereePage::uncheckObstacles()
{
    for (QGroupBox* box : {yellowPileBox, bluePileBox})
        for (QPushButton* b : box->findChildren<QPushButton*>()) b->setChecked(false);
}

void RefereePage::enterMatch()
{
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
    playbackBtn->setChecked(false);
    const bool simu = cfg->environment() == SIMU;
    if (m_client->doVisionConnect(simu)) {
        m_monitorActive = true;
        m_monitor->setRealMode(!simu);
        qDebug() << (simu ? "start simulation...." : "start real....");
        if (simu) {
            m_simulatorWatch->reset();
            m_simulatorTimer->start();
        }
    }
    dataTB->setEnabled(cfg->engineRunning());
    recTB->show();
    playbackBtn->hide();
    m_infoThread->startReceiving();
    m_logThread->startReceiving();
}

void RefereePage::removeUnusedRobots()
{
    const Config* cfg = Config::instance();
    for (int team = 0; team < 2; ++team) {
        const TeamConfig* tc = cfg->teamConfig(team);
        const QList<int> leaving = MatchSetupRules::robotsLeaving(team, state()->data().chosenTeam,
                                                                  tc ? tc->players() : std::map<int, MemberConfig>(),
                                                                  m_client->simReportedIds(team));
        for (int number : leaving) m_client->simRemoveOne(team, number);
    }
}

// The simulator's state in words under the clock: silent (the field keeps
// its last picture, nothing of the match changes), or what it refused.
void RefereePage::watchSimulator()
{
    const QString text = m_simulatorWatch->check();
    simulatorStateLB->setText(text);
    simulatorStateLB->setVisible(!text.isEmpty());
}

void RefereePage::stopCompetition()
{
    Config* cfg = Config::instance();
    m_client->doVisionDisconnect();
    m_simulatorTimer->stop();
    simulatorStateLB->hide();
    cfg->setEngineRunning(false);
    m_hooks.closeProgram(ProgramNames::engineImage());
    m_hooks.closeProgram(ProgramNames::simulatorImage());
    m_session->stop();
    m_hooks.wait(200);
    m_pairing->clear();
    m_monitor->clearZoo();
    m_monitorActive = false;
    recTB->setChecked(false);
    recTB->hide();
    playbackBtn->setChecked(false);
    playbackBtn->show();
    m_strategyData = false;
    dataTB->setChecked(false);
    dataTB->setEnabled(false);

    m_infoThread->stop();
    m_infoThread->quit();
    m_logThread->stop();
    m_logThread->quit();
    while (!m_logThread->wait(100)) qDebug() << "wait for finish";
    logTable->setRowCount(0);
    m_infoThread->wait();
    msecLB->setText(QStringLiteral("00"));
    msecLB->hide();
}

void RefereePage::onExitPress()
{
    if (!m_monitorActive) return;
    if (!m_hooks.confirm(tr("Stop running competition?"))) return;
    stopCompetition();
    repaint();
    emit backToScriptPage();
}

// ---------------------------------------------------------------- the match

bool RefereePage::sendCommand(int selector) { return m_session->sendCommand(selector); }

void RefereePage::render()
{
    const MatchState& s = *state();
    const MatchState::Data& d = s.data();
    stopControlBtn->setEnabled(s.allowed(MatchState::StopControl));
    startControlBtn->setEnabled(s.allowed(MatchState::StartControl));
    forceStartControlBtn->setEnabled(s.allowed(MatchState::ForceStartControl));
    haltControlBtn->setEnabled(s.allowed(MatchState::HaltControl));

    const std::pair<QPushButton*, MatchState::TeamCommand> yellow[] = {
        {yellowKickOffBtn, MatchState::KickOff}, {yellowPenaltyBtn, MatchState::Penalty},
        {yellowDirectBtn, MatchState::Direct},   {yellowIndirectBtn, MatchState::Indirect},
        {yellowRedcardBtn, MatchState::Redcard}, {yellowYellowcardBtn, MatchState::Yellowcard},
        {yellowPlaceBtn, MatchState::Place},     {yellowTimeoutBtn, MatchState::Timeout}};
    const std::pair<QPushButton*, MatchState::TeamCommand> blue[] = {
        {blueKickOffBtn, MatchState::KickOff}, {bluePenaltyBtn, MatchState::Penalty},
        {blueDirectBtn, MatchState::Direct},   {blueIndirectBtn, MatchState::Indirect},
        {blueRedcardBtn, MatchState::Redcard}, {blueYellowcardBtn, MatchState::Yellowcard},
        {bluePlaceBtn, MatchState::Place},     {blueTimeoutBtn, MatchState::Timeout}};
    for (const auto& b : yellow) b.first->setEnabled(s.allowed(YELLOW, b.second));
    for (const auto& b : blue) b.first->setEnabled(s.allowed(BLUE, b.second));
    scoreGB->setEnabled(s.scoreAllowed());

    const std::pair<QPushButton*, MatchState::Stage> stages[] = {{firstHalfBtn, MatchState::FirstHalf},
                                                                 {halfBreakBtn, MatchState::HalfBreak},
                                                                 {secondHalfBtn, MatchState::SecondHalf},
                                                                 {overtime1Btn, MatchState::OverTime1},
                                                                 {overtime2Btn, MatchState::OverTime2},
                                                                 {penaltyShootBtn, MatchState::PenaltyShoot},
                                                                 {overBtn, MatchState::Over}};
    for (const auto& b : stages) b.first->setEnabled(s.stageAllowed(b.second));
    trainStartBtn->setEnabled(s.trainStartAllowed());
    trainStopBtn->setEnabled(s.trainStopAllowed());

    statusLB->setText(MatchState::stageText(d.stage));
    matchRemainTimeLB->setText(MatchState::clockText(d.remaining));
    yellowTimeoutBtn->setText(tr("Timeout (%1)").arg(d.timeoutsLeft[YELLOW]));
    blueTimeoutBtn->setText(tr("Timeout (%1)").arg(d.timeoutsLeft[BLUE]));
    yellowScoreLB->setText(QString::number(d.score[YELLOW]));
    blueScoreLB->setText(QString::number(d.score[BLUE]));
    yRedcardNumLB->setText(QString::number(d.redCards[YELLOW]));
    yYellowcardNumLB->setText(QString::number(d.yellowCards[YELLOW]));
    bRedcardNumLB->setText(QString::number(d.redCards[BLUE]));
    bYellowcardNumLB->setText(QString::number(d.yellowCards[BLUE]));
    masterRB->setEnabled(d.msMode);
    slaveRB->setEnabled(d.msMode);
}

void RefereePage::bindKeys()
{
    // The keys press the control buttons, so they act exactly when a click
    // would: an unavailable control ignores its key.
    const struct {
        QPushButton* button;
        QList<QKeySequence> keys;
        const char* tip;
    } bindings[] = {
        {haltControlBtn, {QKeySequence(Qt::Key_Escape)}, QT_TR_NOOP("Halt: every robot stands still (Esc)")},
        {stopControlBtn, {QKeySequence(Qt::Key_Space)}, QT_TR_NOOP("Stop: robots keep away from the ball (Space)")},
        {startControlBtn,
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
         QT_TR_NOOP("Start: the prepared kick-off or penalty may be taken (Enter)")},
        {forceStartControlBtn, {QKeySequence(Qt::Key_F)}, QT_TR_NOOP("Force Start: play resumes at once (F)")},
    };
    for (const auto& b : bindings) {
        b.button->setToolTip(tr(b.tip));
        for (const QKeySequence& key : b.keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QPushButton* button = b.button;
            connect(shortcut, &QShortcut::activated, button, [button] {
                if (button->isEnabled()) button->click();
            });
        }
    }
    // Editable boxes and tables would take Space, Enter and F for
    // themselves; on this page those keys belong to the referee wherever the
    // focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool RefereePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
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

void RefereePage::onStartPress() { state()->start(); }
void RefereePage::onForceStartPress() { state()->forceStart(); }
void RefereePage::onHaltPress() { state()->halt(); }
void RefereePage::onStopPress() { state()->stop(); }
void RefereePage::onYKickOffPress() { state()->kickOff(YELLOW); }
void RefereePage::onBKickOffPress() { state()->kickOff(BLUE); }
void RefereePage::onYPenaltyPress() { state()->penalty(YELLOW); }
void RefereePage::onBPenaltyPress() { state()->penalty(BLUE); }
void RefereePage::onYDirectPress() { state()->directFree(YELLOW); }
void RefereePage::onBDirectPress() { state()->directFree(BLUE); }
void RefereePage::onYIndirectPress() { state()->indirectFree(YELLOW); }
void RefereePage::onBIndirectPress() { state()->indirectFree(BLUE); }
void RefereePage::onYPlacePress() { state()->placeBall(YELLOW); }
void RefereePage::onBPlacePress() { state()->placeBall(BLUE); }
void RefereePage::onYRedcardPress() { state()->addCard(YELLOW, true); }
void RefereePage::onYYellowcardPress() { state()->addCard(YELLOW, false); }
void RefereePage::onBRedcardPress() { state()->addCard(BLUE, true); }
void RefereePage::onBYellowcardPress() { state()->addCard(BLUE, false); }
void RefereePage::onYScoreAddPress() { state()->addGoal(YELLOW); }
void RefereePage::onYScoreMinusPress() { state()->removeGoal(YELLOW); }
void RefereePage::onBScoreAddPress() { state()->addGoal(BLUE); }
void RefereePage::onBScoreMinusPress() { state()->removeGoal(BLUE); }
void RefereePage::onYPausePress() { state()->callTimeout(YELLOW); }
void RefereePage::onBPausePress() { state()->callTimeout(BLUE); }
void RefereePage::onyPauseTimeOut() { state()->pauseTick(YELLOW); }
void RefereePage::onbPauseTimeOut() { state()->pauseTick(BLUE); }
void RefereePage::onFirstHalfPress() { state()->enterStage(MatchState::FirstHalf); }
void RefereePage::onHalfBreakPress() { state()->enterStage(MatchState::HalfBreak); }
void RefereePage::onSecondHalfPress() { state()->enterStage(MatchState::SecondHalf); }
void RefereePage::onOverTime1() { state()->enterStage(MatchState::OverTime1); }
void RefereePage::onOverTime2() { state()->enterStage(MatchState::OverTime2); }
void RefereePage::onPenaltyShoot() { state()->enterStage(MatchState::PenaltyShoot); }
void RefereePage::onOverPress() { state()->enterStage(MatchState::Over); }
void RefereePage::onMatchTimeOut() { state()->matchTick(); }

// ---------------------------------------------------------------- placement and training

void RefereePage::onPlacePosChanged(float x, float y) { m_session->placeFromMonitor(QPointF(x, y)); }

void RefereePage::showPlacement()
{
    const MatchState::Data& d = state()->data();
    const std::pair<QDoubleSpinBox*, double> boxes[] = {
        {yellowBallXDoubleSpinBox, d.placement[YELLOW].x()}, {yellowBallYDoubleSpinBox, d.placement[YELLOW].y()},
        {blueBallXDoubleSpinBox, d.placement[BLUE].x()},     {blueBallYDoubleSpinBox, d.placement[BLUE].y()},
        {trainXPosDoubleSpinBox, d.trainPlacement.x()},      {trainYPosDoubleSpinBox, d.trainPlacement.y()}};
    for (const auto& b : boxes) {
        const QSignalBlocker block(b.first);
        b.first->setValue(b.second);
    }
}

void RefereePage::onTrainXBoxChanged(double)
{
    state()->setTrainPlacement(QPointF(trainXPosDoubleSpinBox->value(), trainYPosDoubleSpinBox->value()));
    m_monitor->setPlacePoint(float(trainXPosDoubleSpinBox->value() * 10), float(trainYPosDoubleSpinBox->value() * 10),
                             false);
}

void RefereePage::onTrainYBoxChanged(double value) { onTrainXBoxChanged(value); }

void RefereePage::onTrainStartPress() { state()->trainStart(); }
void RefereePage::onTrainStopPress() { state()->trainStop(); }
void RefereePage::readyToKick() { state()->readyToKick(); }
void RefereePage::onStartBallTimeOut() { state()->startBallTimeOut(); }

void RefereePage::onPileBtnPressed()
{
    auto* b = qobject_cast<QPushButton*>(QObject::sender());
    if (!b) return;
    const int number = b->text().toInt();
    const bool wasChecked = !b->isChecked(); // clicked arrives after the toggle
    const int team = state()->data().chosenTeam == 1 ? 1 : 0;
    if (m_monitor->realMode()) return;
    if (wasChecked) m_client->simRemoveOne(team, number);
    else m_client->simAddOne(team, number);
}

void RefereePage::onBothControlcheck(bool checked)
{
    state()->setMsMode(checked, slaveRB->isChecked() ? 2 : masterRB->isChecked() ? 1 : 0);
}

void RefereePage::onModeChanged(int id, bool checked)
{
    if (checked) state()->setMsChoice(id);
}

void RefereePage::onBindError()
{
    m_hooks.critical(tr("Init Info UDP Failed"),
                     tr("Init the vision udp failed, please shut down other udp process and restart it, Or please "
                        "change the port of vision in the conf file!"));
}

// ---------------------------------------------------------------- status tables

void RefereePage::updateInfoTable(QByteArray bytes, int length)
{
    const auto rows = StatusReports::parseRobotInfo(bytes.left(length));
    infoTable->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(rows[i].cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            infoTable->setItem(i, c, item);
        }
    }
}

void RefereePage::updateLogText(QByteArray bytes, int length)
{
    while (logTable->rowCount() >= kLogRows) logTable->removeRow(0);
    StatusReports::LogRow r;
    if (!StatusReports::parseLogLine(bytes.left(length), &r)) return;
    const int row = logTable->rowCount();
    logTable->insertRow(row);
    auto put = [&](int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (r.hasTeam) item->setForeground(r.blue ? kBlueRow : kYellowRow);
        logTable->setItem(row, col, item);
    };
    if (r.hasCommand) {
        const QString shown = StatusReports::commandDisplayText(r.commandKey);
        put(0, shown.isEmpty() ? QString() : tr(qPrintable(shown)));
    }
    if (r.hasPlay) put(1, r.play);
    if (r.hasStatus) put(2, r.status);
    logTable->scrollToBottom();
}

// ---------------------------------------------------------------- data, recording, playback

void RefereePage::onDataPress(bool)
{
    Config* cfg = Config::instance();
    if (!cfg->engineRunning()) {
        const QSignalBlocker block(dataTB);
        dataTB->setChecked(m_strategyData);
        return;
    }
    m_strategyData = !m_strategyData;
    {
        const QSignalBlocker block(dataTB);
        dataTB->setChecked(m_strategyData);
    }
    const QString host = cfg->infoCommunication().udpHost;
    const int port = cfg->infoCommunication().dataUdpPort;
    const qint64 n = m_debugSocket->writeDatagram(RefereeCommandSender::strategySwitchDatagram(m_strategyData),
                                                  QHostAddress(host), quint16(port));
    qDebug().noquote() << (m_strategyData ? "send strategy_on to " : "send strategy_off to ") + host + ", port " +
                              QString::number(port) + ", result: " + QString::number(n);
}

void RefereePage::onRecPress(bool checked)
{
    const bool wasOn = m_recording.recording();
    m_recording.setRecording(checked);
    if (wasOn && !checked) handleMessage(VisionMessage());
}

void RefereePage::onPlayBackPress(bool checked)
{
    if (!checked) {
        PW_LOG_HERE(LOG_DEBUG, "playback breaked.");
        stopPlayback();
        clearPlaybackNotes();
        releasePlaybackVision();
        return;
    }
    clearPlaybackNotes();
    const QString path = m_hooks.chooseRecording();
    if (path.size() < 2) {
        const QSignalBlocker block(playbackBtn);
        playbackBtn->setChecked(false);
        return;
    }
    PW_LOG_HERE(LOG_DEBUG, "playback started.");
    // Connect first so the first records are not sent before anyone listens.
    if (!m_playbackConnected && m_client->doVisionConnect(false)) {
        m_playbackConnected = true;
        m_monitor->setRealMode(true);
        qDebug() << "start playback....";
    }
    stopPlayback();
    m_playThread = new ReplaySenderThread(path, ReplayTargets::fromConfig(*Config::instance()));
    connect(m_playThread, &QThread::finished, this, [this, path] { onPlaybackFinished(path); });
    // A damaged file plays up to the damage; the operator learns where it is.
    ReplaySenderThread* thread = m_playThread;
    connect(m_playThread, &ReplaySenderThread::loaded, this, [this, thread] {
        if (thread != m_playThread) return;
        if (thread->player().hasSource()) {
            m_playerBar->attach(&thread->player());
            m_playerBar->show();
        }
        const FileFault fault = thread->fault();
        if (!fault.isSet()) return;
        recordStateLB->setText(tr("Playback stops at %1").arg(fault.describe()));
        recordStateLB->show();
    });
    m_playThread->start(QThread::InheritPriority);
}

void RefereePage::stopPlayback()
{
    m_playerBar->detach();
    m_playerBar->hide();
    if (!m_playThread) return;
    m_playThread->setRunning(false);
    m_playThread->quit();
    m_playThread->wait();
    delete m_playThread;
    m_playThread = nullptr;
}

// The end of the file ends the playback as the operator's own press would,
// and says so; a note on damage stays up beside it.
void RefereePage::onPlaybackFinished(const QString& path)
{
    // A queued end of a playback already stopped or replaced is old news.
    if (!m_playThread || !m_playThread->isFinished()) return;
    m_playerBar->detach();
    m_playerBar->hide();
    {
        const QSignalBlocker block(playbackBtn);
        playbackBtn->setChecked(false);
    }
    releasePlaybackVision();
    playbackStateLB->setText(tr("Playback finished: %1").arg(QFileInfo(path).fileName()));
    playbackStateLB->show();
}

void RefereePage::releasePlaybackVision()
{
    if (!m_playbackConnected) return;
    m_client->doVisionDisconnect();
    m_playbackConnected = false;
    m_pairing->clear();
    m_monitor->clearZoo();
}

void RefereePage::clearPlaybackNotes()
{
    playbackStateLB->clear();
    playbackStateLB->hide();
    if (m_recordingFailed) return;
    recordStateLB->clear();
    recordStateLB->hide();
}

// ---------------------------------------------------------------- transfer

void RefereePage::onTransferPress()
{
    if (m_transferred) {
        m_hooks.message(tr("The script has been transferred"));
        return;
    }
    const TransferResult r = transferToFormalScript(m_transferPlay, m_transferBash, m_transferSource, [this] {
        return m_hooks.confirm(
            tr("Common: Script already exists in the destination directory, do you really want to overwrite it?"));
    });
    if (r == TransferResult::Declined) return;
    if (r != TransferResult::Done) {
        transferResultLB->setText(tr("Transfer to formal script failed."));
        transferResultPic->hide();
        return;
    }
    transferResultLB->setText(tr("Transfer to formal script succeeded."));
    transferResultPic->show();
    m_transferred = true;
    m_transferSource.clear();
}
