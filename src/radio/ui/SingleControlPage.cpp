/*
 * Lets an operator drive one robot by hand through the yellow team's transmitter. The link moves
 * from Disconnected through Connecting to Connected: beginOpen starts the open, and openFinished
 * reports the result. After that, a TransmitterThread watches for loss and a send timer fires
 * every m_sendIntervalMs. A search runs a WirelessThread until a one-shot timer ends it, then
 * turns the collected reports into CarStatusWidget rows; picking a row sets m_targetRobot, and
 * CONNECT ROBOT lets the send timer carry the steering state. Pads, sliders and keys only change
 * that state, onSendTimeout sends it as one command per tick, and updateControls derives the link,
 * search and robot buttons from it.
 */
#include "radio/ui/SingleControlPage.h"

#include "settings/Types.h"
#include "platform/SerialPort.h"
#include "radio/ui/CarStatusWidget.h"
#include "radio/TeamTransmitter.h"
#include "radio/TransmitterThread.h"
#include "radio/WirelessThread.h"

#include "resources/PwResources.h"

#include <QEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
const char* const kResources = ":/Pitchwright3/Resources/";
constexpr int kTransmitterBaud = 115200;
// Each turn press moves the rotation by 10, kept within ±400: from 390, one right press gives 400,
// and further presses keep it there.
constexpr int kRotationStep = 10;
constexpr int kRotationLimit = 400;
constexpr double kPi = 3.14159265358979323846;

// static_cast truncates before the clamp: a setting of 300.5 gives 255, and 0.5 gives 0, which is
// raised to 1.
int clampSetting(float value, int low, int high) { return qBound(low, static_cast<int>(value), high); }

// The yellow colour's transmitter of the store.
TeamTransmitter* yellowTransmitter()
{
    const Config* cfg = Config::instance();
    return TeamTransmitter::forTeam(cfg->teamConfig(YELLOW), cfg->wirelessCommunication(), cfg->velocities());
}

QLabel* valueLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(48);
    return label;
}
} // namespace

SingleControlPage::SingleControlPage(QWidget* parent)
    : SingleControlPage(yellowTransmitter(), Config::instance()->velocities(), parent)
{
}

SingleControlPage::SingleControlPage(TeamTransmitter* transmitter, const Velocities& velocities, QWidget* parent)
    : QWidget(parent), m_transmitter(transmitter), m_sendTimer(new QTimer(this)), m_searchTimer(new QTimer(this)),
      m_wireless(new WirelessThread(transmitter, this)), m_monitor(new TransmitterThread(transmitter, this)),
      m_sendIntervalMs(velocities.sendInterval > 0 ? velocities.sendInterval : 40)
{
    setObjectName(QStringLiteral("SingleControlPage"));
    initPitchwrightResources();
    setFocusPolicy(Qt::StrongFocus);
    buildUi(velocities);

    // The search is ended by this one-shot timer, not by the thread, which polls until it is told
    // to stop.
    m_searchTimer->setSingleShot(true);
    connect(m_sendTimer, &QTimer::timeout, this, &SingleControlPage::onSendTimeout);
    connect(m_searchTimer, &QTimer::timeout, this, &SingleControlPage::onSearchTimeOut);
    // Queued so the slot runs on the page's thread: disconnectTransmitter waits on the monitor,
    // and a call from the monitor's own thread would never return from that wait.
    connect(m_monitor, &TransmitterThread::transmitterDisconnect, this, &SingleControlPage::onTransmitterDisconn,
            Qt::QueuedConnection);
    // With a null transmitter the page still works but cannot connect; onConnectTransmitterPress
    // refuses it.
    if (m_transmitter)
        connect(m_transmitter, &TeamTransmitter::openFinished, this, &SingleControlPage::onTransmitterOpenFinished);
    // Sets the button texts and the pad tooltips that buildUi left empty, and, through
    // updateControls, the controls' first state.
    retranslateUi();
}

void SingleControlPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

// The fixed texts, then those of the link, the search and the robot; a
// failure keeps its reason in the language it came in.
void SingleControlPage::retranslateUi()
{
    m_texts.apply();
    // The pad tooltips are stored untranslated and go through tr() on every call, so a language
    // change reaches them.
    for (const auto& tip : m_padTips) tip.first->setToolTip(tr(tip.second));
    m_suckLB->setText(m_dribbler ? tr("YES") : tr("NO"));
    m_searchBtn->setText(searching() ? tr("SEARCHING...") : tr("SEARCH ROBOT"));
    m_connectRobotBtn->setText(m_connectRobotBtn->isChecked() ? tr("DISCONNECT") : tr("CONNECT ROBOT"));
    m_connectTransmitterBtn->setText(m_link == Link::Connected ? tr("DISCONNECT") : tr("CONNECT TRANSMITTER"));
    if (m_link == Link::Connecting) m_transmitterStateLB->setText(tr("Connecting..."));
    else if (m_link == Link::Connected) m_transmitterStateLB->setText(tr("Connected!"));
    updateControls();
}

SingleControlPage::~SingleControlPage()
{
    // A QThread must not be destroyed while it runs; both threads are children deleted after this
    // body, so each is stopped and waited for first.
    m_wireless->requestStop();
    m_wireless->wait();
    m_monitor->requestStop();
    m_monitor->wait();
    // A search left running would keep its listener thread alive.
    if (m_transmitter && m_transmitter->serialPort() && m_transmitter->serialPort()->searchRunning()) {
        std::map<int, TeamTransmitter::RobotInfo> ignored;
        m_transmitter->getRobotInfo(ignored);
    }
}

QPushButton* SingleControlPage::pictureButton(const QString& objectName, const QString& picture, const QString& toolTip)
{
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus); // keys belong to the page's steering table
    button->setFixedSize(64, 64);
    button->setIcon(QIcon(QPixmap(QString::fromLatin1(kResources) + picture)));
    button->setIconSize(QSize(48, 48));
    button->setToolTip(toolTip);
    return button;
}

void SingleControlPage::buildUi(const Velocities& velocities)
{
    // ---- control panel: values and sliders
    auto* panel = m_texts.addTitle(new QGroupBox(this), QT_TR_NOOP("CONTROL PANEL"));
    panel->setObjectName(QStringLiteral("controlPanelGB"));
    auto* panelGrid = new QGridLayout(panel);
    m_vxLB = valueLabel(QStringLiteral("xAxisValueLB"), QStringLiteral("0"), panel);
    m_vyLB = valueLabel(QStringLiteral("yAxisValueLB"), QStringLiteral("0"), panel);
    m_rotationLB = valueLabel(QStringLiteral("rotationalValueLB"), QStringLiteral("0"), panel);
    m_suckLB = valueLabel(QStringLiteral("suckValueLB"), QString(), panel);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("X-AXIS:")), 0, 0);
    panelGrid->addWidget(m_vxLB, 0, 1);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("Y-AXIS:")), 0, 2);
    panelGrid->addWidget(m_vyLB, 0, 3);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("ROTATIONAL:")), 1, 0);
    panelGrid->addWidget(m_rotationLB, 1, 1);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("SUCK:")), 1, 2);
    panelGrid->addWidget(m_suckLB, 1, 3);

    auto makeSlider = [panel](const QString& name, int maximum) {
        auto* slider = new QSlider(Qt::Horizontal, panel);
        slider->setObjectName(name);
        slider->setRange(0, maximum);
        slider->setFocusPolicy(Qt::NoFocus);
        return slider;
    };
    // The slider maxima come from the velocity settings, clamped to 1..255 for speed and to 1..127
    // for the two kick powers; each slider starts at 0.
    m_speedSlider = makeSlider(QStringLiteral("speedSlider"), clampSetting(velocities.moveVel, 1, 255));
    m_shootSlider = makeSlider(QStringLiteral("shootPowerSlider"), clampSetting(velocities.flatShotVel, 1, 127));
    m_chipSlider = makeSlider(QStringLiteral("chipPowerSlider"), clampSetting(velocities.jumpShotVel, 1, 127));
    m_speedLB = valueLabel(QStringLiteral("speedValueLB"), QStringLiteral("0"), panel);
    m_shootPowerLB = valueLabel(QStringLiteral("shootPowerValueLB"), QStringLiteral("0"), panel);
    m_chipPowerLB = valueLabel(QStringLiteral("chipPowerValueLB"), QStringLiteral("0"), panel);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("SPEED ")), 2, 0);
    panelGrid->addWidget(m_speedSlider, 2, 1, 1, 2);
    auto* speedValue = new QHBoxLayout;
    speedValue->addWidget(m_speedLB);
    speedValue->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("cm/s")));
    panelGrid->addLayout(speedValue, 2, 3);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("SHOOT POWER")), 3, 0);
    panelGrid->addWidget(m_shootSlider, 3, 1, 1, 2);
    panelGrid->addWidget(m_shootPowerLB, 3, 3);
    panelGrid->addWidget(m_texts.add(new QLabel(panel), QT_TR_NOOP("CHIP POWER")), 4, 0);
    panelGrid->addWidget(m_chipSlider, 4, 1, 1, 2);
    panelGrid->addWidget(m_chipPowerLB, 4, 3);
    connect(m_speedSlider, &QSlider::valueChanged, this, &SingleControlPage::onSpeedChanged);
    connect(m_shootSlider, &QSlider::valueChanged, this, &SingleControlPage::onShootPowerChanged);
    connect(m_chipSlider, &QSlider::valueChanged, this, &SingleControlPage::onChipPowerChanged);

    // ---- steering wheel
    auto* steering = m_texts.addTitle(new QGroupBox(this), QT_TR_NOOP("STEERING WHEEL"));
    steering->setObjectName(QStringLiteral("steeringGB"));
    auto* wheel = new QGridLayout(steering);
    struct Pad {
        const char* name;
        const char* picture;
        const char* toolTip;
        int row, column;
        void (SingleControlPage::*slot)();
    };
    // Each entry gives a button's grid cell and its slot: a 3 by 3 wheel, with the suck button
    // alone on row 3 in the middle column.
    const Pad pads[] = {
        {"turnLeftBtn", "control_turn_left.png", QT_TR_NOOP("Turn left"), 0, 0, &SingleControlPage::onTurnLeftPress},
        {"upBtn", "control_up.png", QT_TR_NOOP("Up"), 0, 1, &SingleControlPage::onUpPress},
        {"turnRightBtn", "control_turn_right.png", QT_TR_NOOP("Turn right"), 0, 2,
         &SingleControlPage::onTurnRightPress},
        {"leftBtn", "control_left.png", QT_TR_NOOP("Left"), 1, 0, &SingleControlPage::onLeftPress},
        {"stopBtn", "control_stop.png", QT_TR_NOOP("Stop"), 1, 1, &SingleControlPage::onStopPress},
        {"rightBtn", "control_right.png", QT_TR_NOOP("Right"), 1, 2, &SingleControlPage::onRightPress},
        {"shootBtn", "control_shoot.png", QT_TR_NOOP("Shoot"), 2, 0, &SingleControlPage::onShootPress},
        {"downBtn", "control_down.png", QT_TR_NOOP("Down"), 2, 1, &SingleControlPage::onDownPress},
        {"chipBtn", "control_chip.png", QT_TR_NOOP("Chip"), 2, 2, &SingleControlPage::onChipPress},
        {"suckBtn", "control_suck.png", QT_TR_NOOP("Suck"), 3, 1, &SingleControlPage::onSuckPress},
    };
    for (const Pad& pad : pads) {
        // Built with an empty tooltip; retranslateUi sets the translated one from m_padTips.
        QPushButton* button = pictureButton(QLatin1String(pad.name), QLatin1String(pad.picture), QString());
        m_padTips.append({button, pad.toolTip});
        wheel->addWidget(button, pad.row, pad.column, Qt::AlignCenter);
        connect(button, &QPushButton::clicked, this, pad.slot);
    }

    // ---- robot list and search
    auto* robots = m_texts.addTitle(new QGroupBox(this), QT_TR_NOOP("CONTROL ROBOT"));
    robots->setObjectName(QStringLiteral("controlRobotGB"));
    auto* robotsLayout = new QVBoxLayout(robots);
    robotsLayout->addWidget(m_texts.add(new QLabel(robots), QT_TR_NOOP("ROBOTS LIST:")));
    auto* scroll = new QScrollArea(robots);
    scroll->setObjectName(QStringLiteral("robotListSA"));
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(280, 200);
    auto* listHolder = new QWidget(scroll);
    listHolder->setObjectName(QStringLiteral("robotListWidget"));
    m_robotListLayout = new QVBoxLayout(listHolder);
    m_robotListLayout->setContentsMargins(2, 2, 2, 2);
    // Hidden until a search ends with no report; searchRobot hides it again.
    m_noRobotLB = m_texts.add(new QLabel(listHolder), QT_TR_NOOP("Find no robot"));
    m_noRobotLB->setObjectName(QStringLiteral("findNoRobotLB"));
    m_noRobotLB->hide();
    m_robotListLayout->addWidget(m_noRobotLB);
    // The stretch keeps the rows at the top; onSearchTimeOut inserts them right after this label,
    // above the stretch.
    m_robotListLayout->addStretch(1);
    scroll->setWidget(listHolder);
    // The list shows the page's own background, not the default window colour.
    listHolder->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    robotsLayout->addWidget(scroll, 1);
    m_robotGroup = new QButtonGroup(this);
    // Exclusive, so choosing one row's radio button unchecks the row chosen before.
    m_robotGroup->setExclusive(true);
    m_searchBtn = new QPushButton(robots);
    m_searchBtn->setObjectName(QStringLiteral("searchRobotBtn"));
    m_connectRobotBtn = new QPushButton(robots);
    m_connectRobotBtn->setObjectName(QStringLiteral("connectRobotBtn"));
    // Checkable: its toggled signal drives onConnectRobotPress, and updateControls sets its check
    // state with signals blocked.
    m_connectRobotBtn->setCheckable(true);
    auto* robotButtons = new QHBoxLayout;
    robotButtons->addWidget(m_searchBtn);
    robotButtons->addWidget(m_connectRobotBtn);
    robotsLayout->addLayout(robotButtons);
    connect(m_searchBtn, &QPushButton::clicked, this, &SingleControlPage::searchRobot);
    connect(m_connectRobotBtn, &QPushButton::toggled, this, &SingleControlPage::onConnectRobotPress);

    // ---- transmitter
    auto* transmitter = m_texts.addTitle(new QGroupBox(this), QT_TR_NOOP("TRANSMITTER CONFIG"));
    transmitter->setObjectName(QStringLiteral("transmitterConfigGB"));
    auto* txGrid = new QGridLayout(transmitter);
    m_portCB = new QComboBox(transmitter);
    m_portCB->setObjectName(QStringLiteral("portCB"));
    // Port and frequency are passed on as the numbers shown, 1 to 9 and 1 to 15.
    for (int i = 1; i <= 9; ++i) m_portCB->addItem(QString::number(i));
    m_frequencyCB = new QComboBox(transmitter);
    m_frequencyCB->setObjectName(QStringLiteral("frequencyCB"));
    for (int i = 1; i <= 15; ++i) m_frequencyCB->addItem(QString::number(i));
    m_connectTransmitterBtn = new QPushButton(transmitter);
    m_connectTransmitterBtn->setObjectName(QStringLiteral("connectTransmitterBtn"));
    m_connectTransmitterBtn->setCheckable(true);
    m_transmitterStateLB = new QLabel(transmitter);
    m_transmitterStateLB->setObjectName(QStringLiteral("transmitterStateLB"));
    m_transmitterStateLB->setWordWrap(true); // a failure's reason can be long
    txGrid->addWidget(m_texts.add(new QLabel(transmitter), QT_TR_NOOP("PORT")), 0, 0);
    txGrid->addWidget(m_portCB, 0, 1);
    txGrid->addWidget(m_texts.add(new QLabel(transmitter), QT_TR_NOOP("FREQUENCY")), 1, 0);
    txGrid->addWidget(m_frequencyCB, 1, 1);
    txGrid->addWidget(m_connectTransmitterBtn, 2, 0, 1, 2);
    txGrid->addWidget(m_transmitterStateLB, 3, 0, 1, 2);
    connect(m_connectTransmitterBtn, &QPushButton::toggled, this, &SingleControlPage::onConnectTransmitterPress);

    auto* left = new QVBoxLayout;
    left->addWidget(panel);
    left->addWidget(steering, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(robots, 1);
    right->addWidget(transmitter);
    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 3);
    page->addLayout(right, 2);

    // The keyboard steers the robot: a clicked button, box or list must not
    // keep the focus, or the arrow keys would move the focus or change the
    // port and frequency instead.
    for (QWidget* control : std::initializer_list<QWidget*>{m_searchBtn, m_connectRobotBtn, m_connectTransmitterBtn,
                                                            m_portCB, m_frequencyCB, scroll})
        control->setFocusPolicy(Qt::NoFocus);
}

// Either counts: the timer stays active even when the worker has already ended because its
// listener failed to start.
bool SingleControlPage::searching() const { return m_searchTimer->isActive() || m_wireless->isRunning(); }

// ---------------------------------------------------------------- transmitter

void SingleControlPage::onConnectTransmitterPress(bool on)
{
    // An off toggle disconnects in any link state; an open still under way is then ignored when it
    // reports, since m_link is no longer Connecting.
    if (!on) {
        disconnectTransmitter();
        m_transmitterStateLB->clear();
        return;
    }
    // A check during an open, after a successful one, or with no transmitter only resets the
    // button from m_link.
    if (m_link != Link::Disconnected || !m_transmitter) {
        updateControls();
        return;
    }
    // Opening and tuning take seconds: the worker reports back, the window
    // stays usable meanwhile.
    m_link = Link::Connecting;
    m_transmitterStateLB->setText(tr("Connecting..."));
    updateControls();
    // The combo texts are plain numbers, so toInt() gives the chosen port and frequency.
    m_transmitter->beginOpen(m_portCB->currentText().toInt(), m_frequencyCB->currentText().toInt(), kTransmitterBaud);
}

void SingleControlPage::onTransmitterOpenFinished(bool ok, const QString& error)
{
    if (m_link != Link::Connecting) return; // not an open this page asked for
    if (ok) {
        m_link = Link::Connected;
        m_transmitterStateLB->setText(tr("Connected!"));
        m_connectTransmitterBtn->setText(tr("DISCONNECT"));
        // Loss watching and the send timer start only once the open has succeeded.
        m_monitor->begin();
        // The timer runs from here on; onSendTimeout sends nothing until a robot is chosen.
        m_sendTimer->start(m_sendIntervalMs);
    } else {
        m_link = Link::Disconnected;
        m_transmitterStateLB->setText(tr("Connect Failed!") + QLatin1Char('\n') + error);
    }
    updateControls();
}

void SingleControlPage::disconnectTransmitter()
{
    // First, so the end of an open still under way is not taken as a success.
    m_link = Link::Disconnected;
    // Waits for the monitor to leave run(); it sleeps in 20 ms slices, so this blocks only
    // briefly.
    m_monitor->requestStop();
    m_monitor->wait();
    // Ends a running search now, so its reports are collected and its worker is joined before the
    // transmitter closes.
    if (searching()) onSearchTimeOut();
    // Stops the send timer and unchecks the robot button, even when it was not checked.
    setRobotControl(false);
    if (m_transmitter) m_transmitter->close();
    m_connectTransmitterBtn->setText(tr("CONNECT"));
    updateControls();
}

void SingleControlPage::onTransmitterDisconn()
{
    disconnectTransmitter();
    // Set after disconnectTransmitter, which leaves the state label alone, so this message stays.
    m_transmitterStateLB->setText(tr("Transmitter lost! Check its cable, then connect again."));
}

void SingleControlPage::updateControls()
{
    const bool connected = m_link == Link::Connected;
    const bool busy = searching();

    {
        // Blocked so that setting the check state does not call onConnectTransmitterPress back.
        const QSignalBlocker block(m_connectTransmitterBtn);
        m_connectTransmitterBtn->setChecked(m_link != Link::Disconnected);
    }
    // Disabled only while connecting, so an open cannot be cut short from this button.
    m_connectTransmitterBtn->setEnabled(m_link != Link::Connecting);
    m_connectTransmitterBtn->setToolTip(m_link == Link::Connecting ? tr("Opening and tuning the transmitter...")
                                                                   : QString());
    // Port and frequency are locked while connecting or connected; the tooltip gives the reason.
    const QString fixed = m_link == Link::Disconnected ? QString() : tr("Disconnect the transmitter to change it.");
    for (QComboBox* box : {m_portCB, m_frequencyCB}) {
        box->setEnabled(fixed.isEmpty());
        box->setToolTip(fixed);
    }

    const QString noTransmitter = tr("Connect the transmitter first.");
    m_searchBtn->setEnabled(connected && !busy);
    m_searchBtn->setToolTip(connected ? QString() : noTransmitter);

    // The first reason that applies, in this order; an empty reason means the robot may be
    // connected.
    QString robotWhy;
    if (!connected) robotWhy = noTransmitter;
    else if (busy) robotWhy = tr("Wait until the search has ended.");
    else if (m_targetRobot == 0) robotWhy = tr("Search for robots and choose one from the list first.");
    {
        const QSignalBlocker block(m_connectRobotBtn);
        m_connectRobotBtn->setChecked(m_robotConnected);
    }
    // Always enabled while driving, so DISCONNECT stays reachable.
    m_connectRobotBtn->setEnabled(m_robotConnected || robotWhy.isEmpty());
    m_connectRobotBtn->setToolTip(m_connectRobotBtn->isEnabled() ? QString() : robotWhy);
    // The list is locked while driving, so the target cannot change while commands are being sent.
    setEntriesEnabled(!m_robotConnected);
}

// ---------------------------------------------------------------- search

void SingleControlPage::searchRobot()
{
    if (searching() || m_link != Link::Connected) return;
    m_noRobotLB->hide();
    m_searchBtn->setText(tr("SEARCHING..."));
    // Driving stops before the rows are removed, since the chosen row goes with them.
    setRobotControl(false);

    for (CarStatusWidget* entry : m_entries) {
        m_robotGroup->removeButton(entry->radioButton());
        delete entry;
    }
    m_entries.clear();
    // The chosen entry is gone: drive nothing until the operator picks again.
    m_targetRobot = 0;

    m_wireless->begin();
    m_searchTimer->start(m_searchDurationMs);
    updateControls();
}

void SingleControlPage::onSearchTimeOut()
{
    m_searchTimer->stop();
    // The poll is stopped and joined before the reports are read, so it has ended by then.
    m_wireless->requestStop();
    m_wireless->wait();
    std::map<int, TeamTransmitter::RobotInfo> reports;
    if (m_transmitter) m_transmitter->getRobotInfo(reports);
    if (reports.empty()) {
        m_noRobotLB->show();
    } else {
        // Rows go right after the no-robot label and before the stretch, in the map's ascending
        // key order.
        int row = m_robotListLayout->indexOf(m_noRobotLB) + 1;
        for (const auto& entry : reports) {
            // Field a of each report is the raw battery reading that CarStatusWidget converts to
            // volts.
            auto* widget = new CarStatusWidget(entry.second.id, entry.second.a, m_noRobotLB->parentWidget());
            m_robotGroup->addButton(widget->radioButton());
            connect(widget, &CarStatusWidget::selected, this, &SingleControlPage::onSelectRobot);
            m_robotListLayout->insertWidget(row++, widget);
            m_entries.append(widget);
        }
    }
    m_searchBtn->setText(tr("SEARCH ROBOT"));
    updateControls();
}

void SingleControlPage::onSelectRobot(int id)
{
    // The choice is only recorded; driving begins when CONNECT ROBOT is checked.
    m_targetRobot = id;
    updateControls();
}

// ---------------------------------------------------------------- robot control

void SingleControlPage::onConnectRobotPress(bool on)
{
    // Driving needs a transmitter and a robot; the button is disabled without
    // them, and a call from elsewhere is refused the same way.
    if (on && (m_link != Link::Connected || m_targetRobot == 0)) on = false;
    // A refused on falls through to the off branch; updateControls then resets the button from
    // m_robotConnected.
    if (on) {
        m_connectRobotBtn->setText(tr("DISCONNECT"));
        m_robotConnected = true;
        m_sendTimer->start(m_sendIntervalMs);
    } else {
        m_robotConnected = false;
        m_connectRobotBtn->setText(tr("CONNECT"));
        m_sendTimer->stop();
    }
    updateControls();
}

void SingleControlPage::setRobotControl(bool on)
{
    {
        const QSignalBlocker block(m_connectRobotBtn);
        // Checked with signals blocked and the slot called directly, so it runs exactly once even
        // when the check state does not change.
        m_connectRobotBtn->setChecked(on);
    }
    onConnectRobotPress(on);
}

void SingleControlPage::setEntriesEnabled(bool on)
{
    for (CarStatusWidget* entry : m_entries) entry->setEnabled(on);
}

void SingleControlPage::onSendTimeout()
{
    // Nothing is sent before a robot is chosen or while the transmitter reports that it is not
    // connected.
    if (m_targetRobot == 0 || !m_transmitter || !m_transmitter->connected()) return;
    // Chip wins over shoot: with both requested, one chip at the chip power is sent and the shoot
    // request is dropped.
    const int power = m_chipRequest ? m_chipPower : (m_shootRequest ? m_shootPower : 0);
    m_transmitter->sendRobotCommand(m_targetRobot, m_vx, m_vy, m_rotation, m_chipRequest, power, m_dribbler);
    // Kick requests are one-shot and are cleared after this tick: a shoot at power 80 sends 80
    // once, and the next tick sends power 0.
    m_shootRequest = false;
    m_chipRequest = false;
}

// ---------------------------------------------------------------- steering

void SingleControlPage::updateVelocity()
{
    // Truncation towards zero: cos(pi/2) is not exactly 0.
    m_vx = static_cast<int>(m_speed * std::cos(m_direction));
    // With speed 100, Right (π/2) gives vx = 0 and vy = 100, Up gives vx = 100 and vy = 0, and
    // Left gives vy = −100.
    m_vy = static_cast<int>(m_speed * std::sin(m_direction));
    showSteering();
}

void SingleControlPage::showSteering()
{
    m_vxLB->setText(QString::number(m_vx));
    m_vyLB->setText(QString::number(m_vy));
    m_rotationLB->setText(QString::number(m_rotation));
    m_suckLB->setText(m_dribbler ? tr("YES") : tr("NO"));
}

void SingleControlPage::setDirection(double radians)
{
    // Keys and pads set only the angle; the magnitude comes from the speed slider, so at speed 0
    // the robot stays put.
    m_direction = radians;
    updateVelocity();
}

void SingleControlPage::onSpeedChanged(int v)
{
    m_speed = v;
    m_speedLB->setText(QString::number(v));
    updateVelocity();
}

void SingleControlPage::onShootPowerChanged(int v)
{
    m_shootPower = v;
    m_shootPowerLB->setText(QString::number(v));
}

void SingleControlPage::onChipPowerChanged(int v)
{
    m_chipPower = v;
    m_chipPowerLB->setText(QString::number(v));
}

void SingleControlPage::onUpPress() { setDirection(0.0); }
void SingleControlPage::onDownPress() { setDirection(kPi); }
void SingleControlPage::onLeftPress() { setDirection(-kPi / 2); }
void SingleControlPage::onRightPress() { setDirection(kPi / 2); }

void SingleControlPage::onTurnLeftPress()
{
    m_rotation = qMax(-kRotationLimit, m_rotation - kRotationStep);
    showSteering();
}

void SingleControlPage::onTurnRightPress()
{
    m_rotation = qMin(kRotationLimit, m_rotation + kRotationStep);
    showSteering();
}

void SingleControlPage::onShootPress() { m_shootRequest = true; }
void SingleControlPage::onChipPress() { m_chipRequest = true; }

void SingleControlPage::onSuckPress()
{
    // Each press flips the dribbler, and its state goes out with every command.
    m_dribbler = !m_dribbler;
    showSteering();
}

void SingleControlPage::onStopPress()
{
    // Resetting the slider also runs onSpeedChanged when the value changes, which refreshes the
    // speed label; the direction is kept, so the next speed change moves the robot the same way.
    m_speedSlider->setValue(0);
    m_speed = 0;
    m_rotation = 0;
    m_dribbler = false;
    m_shootRequest = false;
    m_chipRequest = false;
    updateVelocity();
}

void SingleControlPage::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys set only the direction, and the speed stays with the slider; keys reach this
    // handler because the page takes focus and its controls do not.
    switch (event->key()) {
    case Qt::Key_A:
        qDebug() << "Turn Left";
        onTurnLeftPress();
        break;
    case Qt::Key_D:
        qDebug() << "Turn Right";
        onTurnRightPress();
        break;
    case Qt::Key_S:
        qDebug() << "Chip Shot";
        onChipPress();
        break;
    case Qt::Key_W:
        qDebug() << "Flat Shot";
        onShootPress();
        break;
    case Qt::Key_Up:
        qDebug() << "Move Forward";
        onUpPress();
        break;
    case Qt::Key_Down:
        qDebug() << "Move Backward";
        onDownPress();
        break;
    case Qt::Key_Left: onLeftPress(); break;
    case Qt::Key_Right: onRightPress(); break;
    case Qt::Key_Shift:
        qDebug() << "Move Stop";
        onStopPress();
        break;
    case Qt::Key_Control:
        qDebug() << "Suck Ball";
        onSuckPress();
        break;
    // Unhandled keys go to QWidget and are not accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
