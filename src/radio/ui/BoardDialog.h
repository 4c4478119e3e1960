#pragma once

#include "radio/BoardExchange.h"
#include "settings/ConfigSections.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;

// Talks to a transmitter (or robot control board) on a USB serial cable:
// firmware version and module status, battery and capacitor voltages, and the
// board's Bluetooth name and password. Opens the port for one exchange only,
// which runs on a worker (the board needs its pauses); meanwhile CHECK and OK
// are disabled and the port list is not scanned.
class BoardDialog : public QDialog
{
    Q_OBJECT
public:
    // Device pattern and voltage limits from the configuration store.
    explicit BoardDialog(QWidget* parent = nullptr);
    // devicePattern maps a port number to a device, "%1" = number.
    BoardDialog(const QString& devicePattern, const Voltages& voltages, QWidget* parent = nullptr);

    // Devices of the ports 0..19 that can be opened right now (blocking:
    // used once as the dialog opens; after that the scan runs on a worker
    // every second, portsScanned() following each).
    QStringList scanPorts() const;
    // Resource path of the battery picture on show (empty before any reading).
    QString batteryPicture() const { return m_batteryPicture; }
    // The module status document as written into the status area.
    QString statusHtml() const { return m_statusHtml; }
    // Is a CHECK or OK talking to the board? exchangeFinished() follows.
    bool exchangeRunning() const { return m_exchanging || m_pending; }

    // A voltage field's text and colour: red abnormal, blue unopen/warn,
    // empty for the normal text colour.
    struct Reading {
        QString text;
        QString colour;
    };
    // Both values in hundredths of a volt.
    static Reading capacitorReading(int capacitor, int battery, const Voltages& voltages);
    static Reading batteryReading(int battery, const Voltages& voltages);
    static QString versionText(quint8 major, quint8 minor);
    static QString statusHtmlFor(quint8 bits);
    static QString batteryPictureFor(int hundredths, const Voltages& voltages);

signals:
    void exchangeFinished();
    void portsScanned();

public slots:
    void onComTimeout();
    void onCheckPress();
    void onOkBtn();
    void onCloseBtn();

private:
    void buildUi();
    void fillPorts(const QStringList& ports);
    QStringList devices() const;
    void takePorts(const QStringList& ports);
    void clearReadings();
    void setBatteryPicture(const QString& path);
    // The chosen port and rate; false when no port is chosen.
    bool chosenPort(BoardExchange::Port* port) const;
    void talk(const QList<BoardExchange::Command>& commands,
              void (BoardDialog::*present)(const BoardExchange::Result&));
    void showCheck(const BoardExchange::Result& r);
    void showBluetooth(const BoardExchange::Result& r);
    void showVoltages(int capacitor, int battery);

    QString m_devicePattern;
    Voltages m_voltages;
    QTimer* m_comTimer;
    int m_portCount = 0;
    QString m_batteryPicture;
    QString m_statusHtml;
    bool m_exchanging = false;
    bool m_scanning = false;
    std::function<void()> m_pending; // a press during a scan, run once it is over
    QString m_bluetoothName;         // as sent, for the result line

    QComboBox* m_portCC = nullptr;
    QComboBox* m_rateCC = nullptr;
    QPushButton* m_checkBtn = nullptr;
    QLineEdit* m_versionLE = nullptr;
    QTextEdit* m_statusTE = nullptr;
    QLineEdit* m_batVoltageLE = nullptr;
    QLabel* m_batVolPicLB = nullptr;
    QLineEdit* m_capVoltageLE = nullptr;
    QLineEdit* m_bluetoothNameLE = nullptr;
    QLineEdit* m_bluetoothPwdLE = nullptr;
    QCheckBox* m_showPwdCB = nullptr;
    QPushButton* m_okBtn = nullptr;
    QLabel* m_bluetoothResLB = nullptr;
    QLabel* m_firmwareStatusLB = nullptr;
    QLabel* m_batteryStatusLB = nullptr;
    QPushButton* m_exitBtn = nullptr;
};
