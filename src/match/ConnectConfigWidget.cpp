/*
 * Page for opening one team's transmitter. The operator picks a port from 1 to 9 and a frequency
 * from 1 to 15, then toggles a checkable button that opens or closes the transmitter of the team
 * config chosen from the team count in the shared Config. Leaving through checkPage closes both
 * teams' transmitters and stores the chosen port and frequency in the match setup, whatever was
 * tried.
 */
#include "match/ConnectConfigWidget.h"

#include "app/Config.h"
#include "app/Logger.h"
#include "app/TeamConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The baud rate that every openTransmitter call on this page uses.
const int kBaudRate = 115200;
}

ConnectConfigWidget::ConnectConfigWidget(QWidget* parent) : SubPageWidget(parent)
{
    setObjectName("connectConfigWidget");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(120, 40, 120, 40);
    outer->setSpacing(60);

    m_pictureLB = new QLabel(this);
    m_pictureLB->setObjectName("transmitterPictureLB");
    m_pictureLB->setFixedSize(220, 150);
    m_pictureLB->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_pictureLB);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(24);
    grid->addWidget(new QLabel(tr("Communicate Port:"), this), 0, 0);
    m_portBox = new QComboBox(this);
    m_portBox->setObjectName("portBox");
    // The items are the numbers as text, read back with toInt().
    for (int i = 1; i <= 9; ++i) m_portBox->addItem(QString::number(i));
    grid->addWidget(m_portBox, 0, 1);
    grid->addWidget(new QLabel(tr("Communicate Frequency:"), this), 1, 0);
    m_freqBox = new QComboBox(this);
    m_freqBox->setObjectName("frequencyBox");
    for (int i = 1; i <= 15; ++i) m_freqBox->addItem(QString::number(i));
    grid->addWidget(m_freqBox, 1, 1);
    grid->addWidget(new QLabel(tr("Connect State:"), this), 2, 0);
    m_stateLB = new QLabel(this);
    m_stateLB->setObjectName("connectStateLB");
    grid->addWidget(m_stateLB, 2, 1);
    m_connectBtn = new QPushButton(tr("Connect"), this);
    m_connectBtn->setObjectName("connectBtn");
    m_connectBtn->setCheckable(true);
    m_connectBtn->setMinimumSize(120, 36);
    grid->addWidget(m_connectBtn, 3, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid, 1);

    connect(m_connectBtn, &QPushButton::toggled, this, &ConnectConfigWidget::onConnectPress);
}

// A team count of 2 picks team config 1, and the page then shows the blue transmitter picture; any
// other count picks 0.
int ConnectConfigWidget::chosenColour() const
{
    const int teams = Config::instance()->matchSetup().teams;
    return teams == 2 ? 1 : 0;
}

void ConnectConfigWidget::enterPage()
{
    m_stateLB->clear();
    const int teams = Config::instance()->matchSetup().teams;
    // Any other team count leaves no picture and is logged as a config error.
    if (teams == 1 || teams == 2) {
        m_pictureLB->setPixmap(QPixmap(teams == 1 ? ":/Pitchwright3/Resources/yellow_transmitter.png"
                                                  : ":/Pitchwright3/Resources/blue_transmitter.png"));
    } else {
        m_pictureLB->clear();
        PW_LOG(LOG_ERROR, "ERROR ConnectConfigWidget::enterPage():", "config info error.\n");
    }
}

void ConnectConfigWidget::onConnectPress(bool checked)
{
    Config* cfg = Config::instance();
    TeamConfig* team = cfg->teamConfig(chosenColour());
    if (checked) {
        MatchSetup& s = cfg->matchSetup();
        // Stored before the attempt, so a failed try still records them.
        s.comPort = m_portBox->currentText().toInt();
        s.comFreq = m_freqBox->currentText().toInt();
        const bool ok = team && team->openTransmitter(s.comPort, s.comFreq, kBaudRate);
        // The button turns to Disconnect even on failure, so the next press runs the close branch;
        // a null team config counts as a failed connect.
        m_stateLB->setText(ok ? tr("Connected!") : tr("Connect Failed!"));
        m_connectBtn->setText(tr("Disconnect"));
    } else {
        if (team) team->closeTransmitter();
        m_stateLB->setText(tr("Disconnected"));
        m_connectBtn->setText(tr("Connect"));
    }
}

bool ConnectConfigWidget::checkPage()
{
    Config* cfg = Config::instance();
    // Both teams' transmitters are closed, not only the chosen one.
    for (int colour = 0; colour < 2; ++colour)
        if (TeamConfig* team = cfg->teamConfig(colour)) team->closeTransmitter();
    {
        // The port is closed now; the button says so without closing twice.
        const QSignalBlocker block(m_connectBtn);
        m_connectBtn->setChecked(false);
        m_connectBtn->setText(tr("Connect"));
    }
    // The chosen port goes to the engine even when it was not tried here.
    MatchSetup& s = cfg->matchSetup();
    s.comPort = m_portBox->currentText().toInt();
    s.comFreq = m_freqBox->currentText().toInt();
    s.connectChecked = 1;
    // The page never blocks leaving it.
    return true;
}
