/*
 * Talks to a control board over a serial cable. The constructor lists the openable ports once,
 * blocking, and a one-second timer then starts a scan on a worker whose callback refreshes that
 * list. CHECK and OK both go through talk(), which hands a list of commands to BoardExchange. When
 * the exchange ends, talk() restores the buttons, restarts the timer and passes the result to
 * showCheck or showBluetooth. m_scanning and m_exchanging keep scans and exchanges apart: no scan
 * starts while an exchange runs, and a press made during a scan waits in m_pending until the scan
 * is over. Static helpers turn raw hundredths of a volt and status bits into text, colour and a
 * picture path.
 */
#include "radio/ui/BoardDialog.h"

#include "settings/Config.h"
#include "radio/BluetoothCredentials.h"

#include "resources/PwResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSerialPort>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {
const char* const kResources = ":/Pitchwright3/Resources/";
// Port numbers tried by devices(), 0 to 19 inclusive, so twenty names.
constexpr int kScanFirst = 0;
constexpr int kScanLast = 19;

const char GET_CONTROL_STATUS = 0x04;
const char GET_CAP_VOLATAGE = 0x07;
// Each command starts with one of these bytes; onOkBtn appends the UTF-8 name or password directly
// after its byte.
const char SET_BLUETOOTH_NAME = 0x01;
const char SET_BLUETOOTH_CODE = 0x02;

QString resource(const char* name) { return QString::fromLatin1(kResources) + QLatin1String(name); }

void showColoured(QLineEdit* field, const QString& text, const QString& colour)
{
    field->setText(text);
    // An empty colour clears the style sheet, so the field returns to the theme's text colour;
    // "red" becomes color: red;.
    field->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour));
}

// Reading colours. A normal reading keeps the theme's text colour (black
// would vanish on the dark fields); the blue is one that reads on them.
const QString kAbnormal = QStringLiteral("red");
const QString kWarn = QStringLiteral("dodgerblue");
const QString kNormal;

// A limit in the readings' unit. Rounded: 16.8f is 16.7999992 V, and a
// reading of exactly 16.80 V is not above it.
qint64 hundredths(float volts) { return qRound64(static_cast<double>(volts) * 100.0); }

QString deviceFor(const QString& pattern, int number)
{
    // Without %1 every number gives the same device, so devices() then lists the pattern twenty
    // times; with it, "COM%1" and 3 give "COM3".
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(number) : pattern;
}
} // namespace

// Reads the device pattern and the voltage limits from Config once; m_voltages holds its own copy,
// so a later change to the configuration does not reach a dialog that is already open.
BoardDialog::BoardDialog(QWidget* parent)
    : BoardDialog(Config::instance()->wirelessCommunication().serialDevice, Config::instance()->voltages(), parent)
{
}

BoardDialog::BoardDialog(const QString& devicePattern, const Voltages& voltages, QWidget* parent)
    : QDialog(parent), m_devicePattern(devicePattern), m_voltages(voltages), m_comTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("BoardDialog"));
    initPitchwrightResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // buildUi must run first: the port scan below fills m_portCC and enables m_checkBtn.
    buildUi();

    const QStringList ports = scanPorts();
    fillPorts(ports);
    // Seeds the count that takePorts compares against, so a timed scan that finds the same number
    // of ports leaves the list and the choice alone.
    m_portCount = ports.size();
    const bool any = !ports.isEmpty();
    // OK stays disabled here; a full CHECK reply or a later change of the port list enables it.
    m_checkBtn->setEnabled(any);

    connect(m_comTimer, &QTimer::timeout, this, &BoardDialog::onComTimeout);
    // The first timed scan starts one second after construction; talk() stops the timer during an
    // exchange and restarts it with this interval.
    m_comTimer->start(1000);
}

void BoardDialog::buildUi()
{
    // Frameless and translucent: the visible body is this frame, drawn like
    // the message dialog's panel.
    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("shadowPanel"));
    body->setAutoFillBackground(true);
    body->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body);
    auto* layout = new QVBoxLayout(body);

    m_exitBtn = new QPushButton(tr("CLOSE"), body);
    m_exitBtn->setObjectName(QStringLiteral("exitBtn"));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_exitBtn);
    layout->addLayout(top);

    auto* usb = new QGroupBox(tr("USB CONNECT"), body);
    auto* usbLayout = new QHBoxLayout(usb);
    m_portCC = new QComboBox(usb);
    m_portCC->setObjectName(QStringLiteral("portCC"));
    m_portCC->setMinimumWidth(180);
    m_rateCC = new QComboBox(usb);
    m_rateCC->setObjectName(QStringLiteral("rateCC"));
    m_rateCC->addItems(
        {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("115200")});
    m_checkBtn = new QPushButton(tr("CHECK"), usb);
    m_checkBtn->setObjectName(QStringLiteral("checkBtn"));
    usbLayout->addWidget(new QLabel(tr("USB Serial Port:"), usb));
    usbLayout->addWidget(m_portCC, 1);
    usbLayout->addWidget(new QLabel(tr("Baud Rate:"), usb));
    usbLayout->addWidget(m_rateCC);
    usbLayout->addWidget(m_checkBtn);
    layout->addWidget(usb);

    auto* firmware = new QGroupBox(tr("Firmware and module information"), body);
    auto* fwLayout = new QFormLayout(firmware);
    m_versionLE = new QLineEdit(firmware);
    m_versionLE->setObjectName(QStringLiteral("versionLE"));
    m_versionLE->setReadOnly(true);
    m_statusTE = new QTextEdit(firmware);
    m_statusTE->setObjectName(QStringLiteral("statusTE"));
    m_statusTE->setReadOnly(true);
    m_statusTE->setFixedHeight(120);
    m_firmwareStatusLB = new QLabel(firmware);
    m_firmwareStatusLB->setObjectName(QStringLiteral("firmwareStatusLB"));
    fwLayout->addRow(tr("Firmware version:"), m_versionLE);
    fwLayout->addRow(tr("Module status:"), m_statusTE);
    fwLayout->addRow(m_firmwareStatusLB);
    layout->addWidget(firmware);

    auto* battery = new QGroupBox(tr("Battery information"), body);
    auto* batLayout = new QGridLayout(battery);
    m_batVoltageLE = new QLineEdit(battery);
    m_batVoltageLE->setObjectName(QStringLiteral("batVoltageLE"));
    m_batVoltageLE->setReadOnly(true);
    m_batVolPicLB = new QLabel(battery);
    m_batVolPicLB->setObjectName(QStringLiteral("batVolPicLB"));
    // setBatteryPicture scales each picture to this fixed 48 by 24 box.
    m_batVolPicLB->setFixedSize(48, 24);
    m_capVoltageLE = new QLineEdit(battery);
    m_capVoltageLE->setObjectName(QStringLiteral("capVoltageLE"));
    m_capVoltageLE->setReadOnly(true);
    m_batteryStatusLB = new QLabel(battery);
    m_batteryStatusLB->setObjectName(QStringLiteral("batteryStatusLB"));
    batLayout->addWidget(new QLabel(tr("Battery voltage:"), battery), 0, 0);
    batLayout->addWidget(m_batVoltageLE, 0, 1);
    batLayout->addWidget(m_batVolPicLB, 0, 2);
    batLayout->addWidget(new QLabel(tr("Capacitance voltage:"), battery), 1, 0);
    batLayout->addWidget(m_capVoltageLE, 1, 1);
    batLayout->addWidget(m_batteryStatusLB, 2, 0, 1, 3);
    layout->addWidget(battery);

    auto* bluetooth = new QGroupBox(tr("Bluetooth"), body);
    auto* btLayout = new QGridLayout(bluetooth);
    m_bluetoothNameLE = new QLineEdit(bluetooth);
    m_bluetoothNameLE->setObjectName(QStringLiteral("bluetoothNameLE"));
    // No validator: one that drops what it refuses turns "1ab" into "ab"
    // without a word. The rule is shown below and checked on OK.
    m_bluetoothPwdLE = new QLineEdit(bluetooth);
    m_bluetoothPwdLE->setObjectName(QStringLiteral("bluetoothPwdLE"));
    m_bluetoothPwdLE->setEchoMode(QLineEdit::Password);
    m_showPwdCB = new QCheckBox(tr("Show"), bluetooth);
    m_showPwdCB->setObjectName(QStringLiteral("showPwdCB"));
    // Only the echo mode changes; the text is still trimmed and checked in onOkBtn.
    connect(m_showPwdCB, &QCheckBox::toggled, this,
            [this](bool show) { m_bluetoothPwdLE->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password); });
    auto* ruleLB = new QLabel(BluetoothCredentials::ruleText(), bluetooth);
    ruleLB->setObjectName(QStringLiteral("bluetoothRuleLB"));
    ruleLB->setWordWrap(true);
    m_okBtn = new QPushButton(tr("OK"), bluetooth);
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    // Stays disabled until a CHECK returns a full status reply or a port-list change finds ports;
    // talk() also disables it during an exchange.
    m_okBtn->setEnabled(false);
    m_bluetoothResLB = new QLabel(bluetooth);
    m_bluetoothResLB->setObjectName(QStringLiteral("bluetoothResLB"));
    btLayout->addWidget(new QLabel(tr("Bluetooth name:"), bluetooth), 0, 0);
    btLayout->addWidget(m_bluetoothNameLE, 0, 1);
    btLayout->addWidget(new QLabel(tr("Bluetooth password:"), bluetooth), 1, 0);
    auto* pwdRow = new QHBoxLayout;
    pwdRow->addWidget(m_bluetoothPwdLE, 1);
    pwdRow->addWidget(m_showPwdCB);
    btLayout->addLayout(pwdRow, 1, 1);
    // OK spans the name and password rows in column 2.
    btLayout->addWidget(m_okBtn, 0, 2, 2, 1);
    btLayout->addWidget(ruleLB, 2, 0, 1, 3);
    btLayout->addWidget(m_bluetoothResLB, 3, 0, 1, 3);
    layout->addWidget(bluetooth);

    connect(m_checkBtn, &QPushButton::clicked, this, &BoardDialog::onCheckPress);
    connect(m_okBtn, &QPushButton::clicked, this, &BoardDialog::onOkBtn);
    connect(m_exitBtn, &QPushButton::clicked, this, &BoardDialog::onCloseBtn);
}

// ---------------------------------------------------------------- ports

QStringList BoardDialog::devices() const
{
    QStringList names;
    // With the pattern "COM%1" this gives COM0 through COM19, in that order.
    for (int i = kScanFirst; i <= kScanLast; ++i) names << deviceFor(m_devicePattern, i);
    return names;
}

QStringList BoardDialog::scanPorts() const { return BoardExchange::openablePorts(devices()); }

void BoardDialog::fillPorts(const QStringList& ports)
{
    // Clearing drops the current choice; takePorts restores it by text afterwards.
    m_portCC->clear();
    m_portCC->addItems(ports);
}

void BoardDialog::onComTimeout()
{
    // Not while an exchange holds the port: it would look unplugged.
    if (m_scanning || m_exchanging) return;
    // Set before the worker starts, so a tick or a press that arrives meanwhile sees the scan as
    // running.
    m_scanning = true;
    // The callback runs once the worker's scan is over; from then on talk() no longer defers.
    BoardExchange::scan(devices(), this, [this](const QStringList& ports) {
        m_scanning = false;
        takePorts(ports);
        emit portsScanned();
        // std::exchange empties m_pending before the call, so exchangeRunning() then depends only
        // on whether the replayed talk() started an exchange.
        if (m_pending) std::exchange(m_pending, nullptr)();
    });
}

void BoardDialog::takePorts(const QStringList& ports)
{
    // Only a change in the number of openable ports refreshes the list; the same count with other
    // names keeps the old entries.
    if (ports.size() == m_portCount) return;
    const QString current = m_portCC->currentText();
    fillPorts(ports);
    // The operator's choice is kept if that port is still listed; otherwise the combo shows the
    // first new entry.
    const int again = m_portCC->findText(current);
    if (again >= 0) m_portCC->setCurrentIndex(again);
    const bool any = !ports.isEmpty();
    m_checkBtn->setEnabled(any);
    // Any list change re-enables OK while ports remain, even without a fresh CHECK.
    m_okBtn->setEnabled(any);
    // With no port left, the readings and the Bluetooth fields are cleared, and the picture that
    // batteryPictureFor gives at or below 5 % is shown.
    if (!any) {
        m_versionLE->clear();
        m_bluetoothNameLE->clear();
        m_bluetoothPwdLE->clear();
        m_statusTE->clear();
        m_statusHtml.clear();
        m_batVoltageLE->clear();
        m_capVoltageLE->clear();
        setBatteryPicture(resource("93.png"));
    }
    m_portCount = ports.size();
}

void BoardDialog::onCloseBtn()
{
    // Stopping the timer keeps a scan from starting after the dialog is done.
    m_comTimer->stop();
    done(1);
}

bool BoardDialog::chosenPort(BoardExchange::Port* port) const
{
    port->name = m_portCC->currentText();
    if (port->name.isEmpty()) return false;
    const QString rate = m_rateCC->currentText();
    // Only 4800, 9600 and 19200 are taken from the text; 115200 and any other text become 115200.
    port->baud = (rate == QLatin1String("4800") || rate == QLatin1String("9600") || rate == QLatin1String("19200"))
                     ? rate.toInt()
                     : 115200;
    return true;
}

void BoardDialog::talk(const QList<BoardExchange::Command>& commands,
                       void (BoardDialog::*present)(const BoardExchange::Result&))
{
    if (m_scanning) {
        // The scan opens every port in turn: the board's waits until it is over.
        m_pending = [this, commands, present] { talk(commands, present); };
        return;
    }
    BoardExchange::Port port;
    // A replayed call that finds no port chosen ends here, and no exchangeFinished() follows.
    if (m_exchanging || !chosenPort(&port)) return;
    // While the worker holds the port: no second exchange, and no scan (it
    // would find the port busy and take it for unplugged).
    m_exchanging = true;
    // Remembered so the callback can restore OK as it was; showCheck runs after that and may still
    // enable it.
    const bool okWasEnabled = m_okBtn->isEnabled();
    m_checkBtn->setEnabled(false);
    m_okBtn->setEnabled(false);
    m_comTimer->stop();
    BoardExchange::start(port, commands, this, [this, present, okWasEnabled](const BoardExchange::Result& r) {
        m_exchanging = false;
        // CHECK comes back only if ports were found at the last refresh.
        m_checkBtn->setEnabled(m_portCount > 0);
        m_okBtn->setEnabled(okWasEnabled);
        // start() without an argument reuses the one-second interval set in the constructor.
        m_comTimer->start();
        (this->*present)(r);
        // Emitted after the result is shown, so a listener sees the updated fields.
        emit exchangeFinished();
    });
}

// ---------------------------------------------------------------- CHECK

QString BoardDialog::versionText(quint8 major, quint8 minor)
{
    // Major 1 and minor 10 give "HEX: 01.0a(DEC: 1.10)".
    return QString::asprintf("HEX: %02x.%02x(DEC: %d.%d)", major, minor, major, minor);
}

QString BoardDialog::statusHtmlFor(quint8 bits)
{
    // The array index equals the status bit: bit 0 is the gyroscope line and bit 3 the storage
    // line.
    const char* const abnormal[] = {
        QT_TR_NOOP("The status of gyroscope(mpu6050) is abnormal."),
        QT_TR_NOOP("The status of bluetooth module(hm13) is abnormal."),
        QT_TR_NOOP("The status of wireless module(nrf24lc01) is abnormal."),
        QT_TR_NOOP("The status of storage module is abnormal."),
    };
    const char* const ok[] = {
        QT_TR_NOOP("The status of gyroscope(mpu6050) is OK."),
        QT_TR_NOOP("The status of bluetooth module(hm13) is OK."),
        QT_TR_NOOP("The status of wireless module(nrf24lc01) is OK."),
        QT_TR_NOOP("The status of storage module is OK."),
    };
    QString html = QStringLiteral("<html><body>");
    // A set bit shows that module as abnormal in red; bits 4 to 7 are ignored. With 0x05 the
    // gyroscope and wireless lines are red and the other two are OK.
    for (int bit = 0; bit < 4; ++bit) {
        if (bits & (1 << bit))
            html += QStringLiteral("<font color = red>") + tr(abnormal[bit]) + QStringLiteral("</font><br>");
        else html += tr(ok[bit]) + QStringLiteral("<br>");
    }
    return html + QStringLiteral("</body></html>");
}

QString BoardDialog::batteryPictureFor(int hundredths, const Voltages& v)
{
    // The level is the reading's position between the limits as a truncated percent. With limits
    // 14.0 and 16.8 V, a reading of 1540 gives (15.40 − 14.0) × 100 / 2.8 = 50, so 96.png.
    const double span = static_cast<double>(v.maxBattery) - v.minBattery;
    const double volts = hundredths / 100.0;
    // A span of zero or less is a bad setting: full above the limit, else empty.
    const int level =
        span > 0 ? static_cast<int>((volts - v.minBattery) * 100.0 / span) : (volts >= v.maxBattery ? 100 : 0);
    // A reading below the minimum gives a negative level, so it also lands here.
    if (level <= 5) return resource("93.png");
    if (level < 25) return resource("94.png");
    if (level < 50) return resource("95.png");
    if (level < 75) return resource("96.png");
    return resource("97.png");
}

void BoardDialog::setBatteryPicture(const QString& path)
{
    // The path is kept even when the picture fails to load; the label is then blank.
    m_batteryPicture = path;
    const QPixmap pixmap(path);
    if (pixmap.isNull()) m_batVolPicLB->clear();
    else m_batVolPicLB->setPixmap(pixmap.scaled(m_batVolPicLB->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BoardDialog::clearReadings()
{
    // Only the readings are cleared; the status labels and the Bluetooth fields keep their text
    // until showCheck replaces it.
    m_versionLE->clear();
    m_statusTE->clear();
    m_statusHtml.clear();
    m_batVoltageLE->clear();
    m_capVoltageLE->clear();
}

BoardDialog::Reading BoardDialog::capacitorReading(int capacitor, int battery, const Voltages& v)
{
    // A value of 1600 shows as "16.00v".
    const QString value = QString::asprintf("%.2f", capacitor / 100.0) + QLatin1String("v");
    // Checked first: a capacitor below the battery is reported as unopen before its limits are
    // looked at. Capacitor 1500 with battery 1600 gives "unopen: 15.00v" in blue.
    if (capacitor < battery) return {tr("unopen: ") + value, kWarn};
    // Both limits are compared in hundredths; a reading equal to either limit counts as normal.
    if (capacitor < hundredths(v.warnCapacity) || capacitor > hundredths(v.maxCapacity))
        return {tr("abnormal: ") + value, kAbnormal};
    return {tr("normal: ") + value, kNormal};
}

BoardDialog::Reading BoardDialog::batteryReading(int battery, const Voltages& v)
{
    const QString value = QString::asprintf("%.2f", battery / 100.0) + QLatin1String("v");
    // Above the maximum is as wrong as below the minimum: a wrong pack or charger.
    if (battery < hundredths(v.minBattery) || battery > hundredths(v.maxBattery))
        return {tr("abnormal: ") + value, kAbnormal};
    // Between the minimum and the warning level. With limits 14.0, 14.8 and 16.8 V, a reading of
    // 1450 gives "warn: 14.50v".
    if (battery < hundredths(v.warnBattery)) return {tr("warn: ") + value, kWarn};
    return {tr("normal: ") + value, kNormal};
}

void BoardDialog::showVoltages(int capacitor, int battery)
{
    const Reading cap = capacitorReading(capacitor, battery, m_voltages);
    showColoured(m_capVoltageLE, cap.text, cap.colour);
    const Reading bat = batteryReading(battery, m_voltages);
    showColoured(m_batVoltageLE, bat.text, bat.colour);
    // The picture follows the battery reading only, never the capacitor's.
    setBatteryPicture(batteryPictureFor(battery, m_voltages));
}

void BoardDialog::onCheckPress()
{
    // A press is dropped while an exchange runs or another press waits for a scan to end.
    if (exchangeRunning()) return;
    clearReadings();
    // The 3 and the 4 paired with the commands are the reply sizes showCheck needs from each of
    // them.
    talk({{QByteArray(1, GET_CONTROL_STATUS), 3}, {QByteArray(1, GET_CAP_VOLATAGE), 4}}, &BoardDialog::showCheck);
}

void BoardDialog::showCheck(const BoardExchange::Result& r)
{
    // A port that would not open changes nothing here, so the fields cleared by the press stay
    // empty.
    if (!r.opened) return;
    // value() gives an empty array for a missing reply, and the size check below treats that as no
    // data.
    const QByteArray status = r.replies.value(0);
    if (status.size() < 3) {
        m_firmwareStatusLB->setText(tr("No data received from com."));
    } else {
        m_firmwareStatusLB->clear();
        // A full status reply is what unlocks the Bluetooth OK button.
        m_okBtn->setEnabled(true);
        // The bytes are the major version, the minor version and the module status bits.
        const auto* s = reinterpret_cast<const quint8*>(status.constData());
        m_versionLE->setText(versionText(s[0], s[1]));
        m_statusHtml = statusHtmlFor(s[2]);
        m_statusTE->setHtml(m_statusHtml);
    }

    const QByteArray volts = r.replies.value(1);
    if (volts.size() < 4) {
        m_batteryStatusLB->setText(tr("No data received from com."));
    } else {
        m_batteryStatusLB->clear();
        const auto* v = reinterpret_cast<const quint8*>(volts.constData());
        // Two little-endian 16-bit values: the capacitor from bytes 0 and 1, the battery from
        // bytes 2 and 3. Bytes 0x40 0x06 give 0x0640 = 1600, that is 16.00 V.
        showVoltages(v[0] | (v[1] << 8), v[2] | (v[3] << 8));
    }
}

// ---------------------------------------------------------------- Bluetooth

void BoardDialog::onOkBtn()
{
    if (exchangeRunning()) return;
    m_bluetoothResLB->clear();
    // Spaces at either end are dropped before the checks and before sending.
    const QString name = m_bluetoothNameLE->text().trimmed();
    const QString password = m_bluetoothPwdLE->text().trimmed();
    // Nothing goes to the board unless both pass.
    for (const QString& problem :
         {BluetoothCredentials::nameProblem(name), BluetoothCredentials::passwordProblem(password)}) {
        // An empty text means the value passed; the first non-empty one is shown and ends the
        // press.
        if (problem.isEmpty()) continue;
        m_bluetoothResLB->setText(problem);
        return;
    }

    // The password goes only once the name is answered.
    m_bluetoothName = name;
    // Each command is its byte directly followed by the UTF-8 text; the 1 matches the single reply
    // byte that showBluetooth reads.
    talk({{QByteArray(1, SET_BLUETOOTH_NAME) + name.toUtf8(), 1, true},
          {QByteArray(1, SET_BLUETOOTH_CODE) + password.toUtf8(), 1}},
         &BoardDialog::showBluetooth);
}

void BoardDialog::showBluetooth(const BoardExchange::Result& r)
{
    if (!r.opened) return;
    const QByteArray nameReply = r.replies.value(0);
    QString nameLine = QStringLiteral("SET_BLUETOOTH_NAME:") + m_bluetoothName;
    // Without a name reply, the password result is not reported at all.
    if (nameReply.isEmpty()) {
        m_bluetoothResLB->setText(nameLine + tr("not receive result"));
        return;
    }
    // A first reply byte of 1 means success; any other value is reported as failed.
    nameLine += (nameReply.at(0) == 1 ? tr("success") : tr("failed")) + QLatin1Char('\n');

    const QByteArray codeReply = r.replies.value(1);
    QString codeLine = QStringLiteral("SET_BLUETOOTH_CODE:");
    if (codeReply.isEmpty()) codeLine += tr("not receive result");
    else codeLine += codeReply.at(0) == 1 ? tr("success") : tr("failed");
    m_bluetoothResLB->setText(nameLine + codeLine);
}
