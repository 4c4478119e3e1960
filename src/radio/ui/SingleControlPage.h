/*
 * Declares the page widget that holds the hand-driving state (target robot, speed, direction in
 * radians, velocity components, rotation, dribbler and kick requests) next to the transmitter link
 * state and the widgets that edit it. Public slots take button, slider, combo and timer events.
 * Read-only accessors expose the state, and a private block of helpers builds and retranslates the
 * UI, derives the velocity and switches controls on and off. The widget pointers start null, and
 * the drive values start at zero with the link Disconnected.
 */
#pragma once

#include "settings/Config.h"
#include "widgets/TranslatedTexts.h"

#include <QList>
#include <QPair>
#include <QWidget>

// Forward declarations are enough here because the header holds only pointers to these types.
class CarStatusWidget;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QVBoxLayout;
class TeamTransmitter;
class TransmitterThread;
class WirelessThread;

// Drives one real robot by hand through the yellow colour's transmitter:
// connect the transmitter, search robots, pick one, steer it with the
// buttons or the keyboard while a timer sends one command per tick.
class SingleControlPage : public QWidget
{
    Q_OBJECT
public:
    // The yellow colour's transmitter and the store's velocity settings.
    explicit SingleControlPage(QWidget* parent = nullptr);
    // Same page with the transmitter and velocity settings passed in, rather than looked up as the
    // default constructor does.
    SingleControlPage(TeamTransmitter* transmitter, const Velocities& velocities, QWidget* parent = nullptr);
    ~SingleControlPage() override;

    // Plain getters of the cached drive state; none of them touches the transmitter.
    int targetRobot() const { return m_targetRobot; }
    int speed() const { return m_speed; }
    int vx() const { return m_vx; }
    int vy() const { return m_vy; }
    int rotation() const { return m_rotation; }
    bool dribbler() const { return m_dribbler; }
    int shootPower() const { return m_shootPower; }
    int chipPower() const { return m_chipPower; }
    bool robotConnected() const { return m_robotConnected; }
    bool searching() const;
    // The transmitter as the page shows it.
    enum class Link { Disconnected, Connecting, Connected };
    Link link() const { return m_link; }
    // Returns the list by value, so a caller holds a copy of the entry pointers and cannot change
    // the page's own list.
    QList<CarStatusWidget*> robotEntries() const { return m_entries; }
    // How long a search listens (4 s).
    void setSearchDurationMs(int ms) { m_searchDurationMs = ms; }

public slots:
    void onConnectTransmitterPress(bool on);
    void onConnectRobotPress(bool on);
    void onSendTimeout();
    void onSpeedChanged(int v);
    void onShootPowerChanged(int v);
    void onChipPowerChanged(int v);
    void onShootPress();
    void onSuckPress();
    void onChipPress();
    void onTurnLeftPress();
    void onTurnRightPress();
    void onUpPress();
    void onDownPress();
    void onLeftPress();
    void onRightPress();
    void onStopPress();
    void searchRobot();
    void onSearchTimeOut();
    void onSelectRobot(int id);
    void onTransmitterDisconn();
    void onTransmitterOpenFinished(bool ok, const QString& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void buildUi(const Velocities& velocities);
    QPushButton* pictureButton(const QString& objectName, const QString& picture, const QString& toolTip);
    // Takes the heading in radians; the value is kept in m_direction.
    void setDirection(double radians);
    void updateVelocity();
    void showSteering();
    void setEntriesEnabled(bool on);
    void disconnectTransmitter();
    void setRobotControl(bool on);
    // Enables each control only when its action can work, and says why not.
    void updateControls();

    TeamTransmitter* m_transmitter;
    QTimer* m_sendTimer;
    QTimer* m_searchTimer;
    WirelessThread* m_wireless;
    TransmitterThread* m_monitor;
    // Has no default here, unlike the fields below, so a constructor must set it before the send
    // timer is started.
    int m_sendIntervalMs;
    // setSearchDurationMs overwrites this default, for example to shorten the wait.
    int m_searchDurationMs = 4000;

    int m_targetRobot = 0;
    int m_speed = 0;
    double m_direction = 0.0;
    int m_vx = 0;
    int m_vy = 0;
    int m_rotation = 0;
    int m_shootPower = 0;
    int m_chipPower = 0;
    bool m_dribbler = false;
    // Kick requests are kept apart from their powers, so a power can be set without firing.
    bool m_shootRequest = false;
    bool m_chipRequest = false;
    bool m_robotConnected = false;
    Link m_link = Link::Disconnected;

    QLabel* m_vxLB = nullptr;
    QLabel* m_vyLB = nullptr;
    QLabel* m_rotationLB = nullptr;
    QLabel* m_suckLB = nullptr;
    // Keyed by this class's meta-object name, so the page's texts are looked up under
    // "SingleControlPage".
    TranslatedTexts m_texts{staticMetaObject.className()};
    QList<QPair<QPushButton*, const char*>> m_padTips; // steering button, its tool tip before translation
    QLabel* m_speedLB = nullptr;
    QLabel* m_shootPowerLB = nullptr;
    QLabel* m_chipPowerLB = nullptr;
    QSlider* m_speedSlider = nullptr;
    QSlider* m_shootSlider = nullptr;
    QSlider* m_chipSlider = nullptr;
    QComboBox* m_portCB = nullptr;
    QComboBox* m_frequencyCB = nullptr;
    QPushButton* m_connectTransmitterBtn = nullptr;
    QLabel* m_transmitterStateLB = nullptr;
    QPushButton* m_searchBtn = nullptr;
    QPushButton* m_connectRobotBtn = nullptr;
    QLabel* m_noRobotLB = nullptr;
    QVBoxLayout* m_robotListLayout = nullptr;
    QButtonGroup* m_robotGroup = nullptr;
    QList<CarStatusWidget*> m_entries;
};
