/*
 * Builds the transmitter test step: a picture, port (1 to 9) and frequency (1 to 15) boxes, a
 * state label and a checkable connect button. Checking the button writes the port and frequency
 * into the stored match setup and starts an asynchronous open on the chosen colour's transmitter.
 * The result comes back through openFinished, and it is acted on only while m_opening is set.
 * m_opening and m_connected decide the label texts and, through updateControls, which controls can
 * be used. checkPage closes both colours' transmitters, clears the button without re-entering
 * onConnectPress, and records in connectChecked whether the last test worked.
 */
#include "setup/ui/ConnectConfigWidget.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "radio/TeamTransmitter.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every test open uses this baud rate, whatever port and frequency are chosen.
const int kBaudRate = 115200;

// The transmitter of a colour of the store.
TeamTransmitter* transmitterOf(int colour)
{
    const Config* cfg = Config::instance();
    // forTeam can give null, and every caller checks for that before using the result.
    return TeamTransmitter::forTeam(cfg->teamConfig(colour), cfg->wirelessCommunication(), cfg->velocities());
}
} // namespace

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

    auto* form = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(18);
    // Each fixed label is paired with its untranslated text so that retranslateUi can run tr on it
    // again after a language change.
    m_fixedTexts.append({new QLabel(this), QT_TR_NOOP("Communicate Port:")});
    grid->addWidget(m_fixedTexts.last().first, 0, 0);
    m_portBox = new QComboBox(this);
    m_portBox->setObjectName("portBox");
    // The items are the texts "1" to "9", and the chosen port is read back with toInt on the shown
    // text.
    for (int i = 1; i <= 9; ++i) m_portBox->addItem(QString::number(i));
    grid->addWidget(m_portBox, 0, 1);
    m_fixedTexts.append({new QLabel(this), QT_TR_NOOP("Communicate Frequency:")});
    grid->addWidget(m_fixedTexts.last().first, 1, 0);
    m_freqBox = new QComboBox(this);
    m_freqBox->setObjectName("frequencyBox");
    for (int i = 1; i <= 15; ++i) m_freqBox->addItem(QString::number(i));
    grid->addWidget(m_freqBox, 1, 1);
    m_fixedTexts.append({new QLabel(this), QT_TR_NOOP("Connect State:")});
    grid->addWidget(m_fixedTexts.last().first, 2, 0);
    m_stateLB = new QLabel(this);
    m_stateLB->setObjectName("connectStateLB");
    grid->addWidget(m_stateLB, 2, 1);
    m_connectBtn = new QPushButton(this);
    m_connectBtn->setObjectName("connectBtn");
    m_connectBtn->setCheckable(true);
    m_connectBtn->setMinimumSize(120, 36);
    grid->addWidget(m_connectBtn, 3, 1);
    // The empty stretching third column keeps the labels and boxes packed to the left.
    grid->setColumnStretch(2, 1);
    form->addStretch(1);
    form->addLayout(grid);
    form->addStretch(1);
    outer->addLayout(form, 1);

    m_stateLB->setWordWrap(true);
    m_stateLB->setMinimumWidth(260);
    // Room for a failure and its reason, so the form does not jump when one shows.
    m_stateLB->setMinimumHeight(2 * m_stateLB->fontMetrics().lineSpacing() + 4);
    // toggled also fires when the code calls setChecked, which is why the code below blocks
    // signals before unchecking the button itself.
    connect(m_connectBtn, &QPushButton::toggled, this, &ConnectConfigWidget::onConnectPress);
    retranslateUi();
}

void ConnectConfigWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    SubPageWidget::changeEvent(event);
}

// A failure keeps its reason in the language it came in.
void ConnectConfigWidget::retranslateUi()
{
    for (const auto& t : m_fixedTexts) t.first->setText(tr(t.second));
    if (m_opening) m_stateLB->setText(tr("Connecting..."));
    else if (m_connected) m_stateLB->setText(tr("Connected!"));
    updateControls();
}

int ConnectConfigWidget::chosenColour() const
{
    const int teams = Config::instance()->matchSetup().teams;
    // Two teams gives colour 1. Any other value, including 1 or a bad value, gives colour 0.
    return teams == 2 ? 1 : 0;
}

void ConnectConfigWidget::enterPage()
{
    m_stateLB->clear();
    const int teams = Config::instance()->matchSetup().teams;
    // One team shows the yellow transmitter and two teams the blue one. Any other count clears the
    // picture and logs an error.
    if (teams == 1 || teams == 2) {
        m_pictureLB->setPixmap(QPixmap(teams == 1 ? ":/Pitchwright3/Resources/yellow_transmitter.png"
                                                  : ":/Pitchwright3/Resources/blue_transmitter.png"));
    } else {
        m_pictureLB->clear();
        PW_LOG_HERE(LOG_ERROR, "config info error.\n");
    }
}

void ConnectConfigWidget::onConnectPress(bool checked)
{
    Config* cfg = Config::instance();
    TeamTransmitter* transmitter = transmitterOf(chosenColour());
    if (checked) {
        MatchSetup& s = cfg->matchSetup();
        // The choice is stored before the transmitter check, so the setup keeps it even when no
        // transmitter exists.
        s.comPort = m_portBox->currentText().toInt();
        s.comFreq = m_freqBox->currentText().toInt();
        if (!transmitter) {
            onTransmitterOpenFinished(false, QString());
            return;
        }
        // Opening and tuning take seconds: a worker does it, the page stays live.
        m_opening = true;
        m_stateLB->setText(tr("Connecting..."));
        updateControls();
        // UniqueConnection stops repeated presses from stacking connections, which would deliver
        // each finish several times.
        connect(transmitter, &TeamTransmitter::openFinished, this, &ConnectConfigWidget::onTransmitterOpenFinished,
                Qt::UniqueConnection);
        transmitter->beginOpen(s.comPort, s.comFreq, kBaudRate);
    } else {
        m_opening = false;
        m_connected = false;
        if (transmitter) transmitter->close();
        m_stateLB->setText(tr("Disconnected"));
        updateControls();
    }
}

void ConnectConfigWidget::onTransmitterOpenFinished(bool ok, const QString& error)
{
    if (!m_opening) return; // closed meanwhile, or not asked for here
    m_opening = false;
    m_connected = ok;
    if (ok) {
        m_stateLB->setText(tr("Connected!"));
    } else {
        m_stateLB->setText(error.isEmpty() ? tr("Connect Failed!") : tr("Connect Failed!") + '\n' + error);
        // Without the blocker, unchecking would run onConnectPress(false), closing the transmitter
        // again and replacing the failure text with "Disconnected".
        const QSignalBlocker block(m_connectBtn);
        m_connectBtn->setChecked(false);
    }
    updateControls();
}

void ConnectConfigWidget::updateControls()
{
    // The button is locked while an open runs, so it cannot be toggled in the middle of one.
    m_connectBtn->setEnabled(!m_opening);
    m_connectBtn->setText(m_connectBtn->isChecked() ? tr("Disconnect") : tr("Connect"));
    // The port and frequency of an open transmitter stay as they are.
    m_portBox->setEnabled(!m_opening && !m_connectBtn->isChecked());
    m_freqBox->setEnabled(!m_opening && !m_connectBtn->isChecked());
}

bool ConnectConfigWidget::checkPage()
{
    Config* cfg = Config::instance();
    // The summary says "Connected" only after a test that worked.
    const bool tested = m_connected;
    m_opening = false;
    m_connected = false;
    // Both colours are closed, not only the chosen one, so neither port is left open for the
    // engine.
    for (int colour = 0; colour < 2; ++colour)
        if (TeamTransmitter* transmitter = transmitterOf(colour)) transmitter->close();
    {
        // The port is closed now; the button says so without closing twice.
        const QSignalBlocker block(m_connectBtn);
        m_connectBtn->setChecked(false);
    }
    updateControls();
    // The chosen port goes to the engine even when it was not tried here.
    MatchSetup& s = cfg->matchSetup();
    s.comPort = m_portBox->currentText().toInt();
    s.comFreq = m_freqBox->currentText().toInt();
    // 1 when the last test opened the transmitter, otherwise 0.
    s.connectChecked = tested ? 1 : 0;
    return true;
}
