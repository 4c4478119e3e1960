#pragma once

#include "health/FieldHealth.h"
#include "health/HealthReport.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class HealthListener;
class QTimer;

// The console's field health: listens on the vision group of the chosen
// environment and on the referee group, asks the pages' probes about the
// programs and the transmitter once a second and publishes the report. One
// per console (instance()); the strips on the set-up and referee pages show
// it, the START of the set-up asks it.
class HealthWatch : public QObject
{
    Q_OBJECT
public:
    // The referee group every console and referee box sends to.
    static constexpr const char* kRefereeGroup = "224.5.23.1";
    static constexpr int kPeriodMs = 1000;

    // A companion program as the page that started it sees it.
    struct ProgramStatus {
        QString label; // "strategy engine", "simulator"
        bool running = false;
        qint64 silentMs = -1; // since its last status; -1: none yet (noteStatus counts too)
    };

    static HealthWatch* instance();
    explicit HealthWatch(QObject* parent = nullptr);
    ~HealthWatch() override;

    // Listening starts with the first strip shown (or pwctl's own use) and
    // follows the environment and the settings at every tick.
    void start();
    void stop();
    bool listening() const;
    // Why a group could not be listened to (empty when both are).
    QString listenError() const { return m_listenError; }

    // Tells the console's referee sending sockets by their local port: a
    // datagram from this machine with such a port is the console's own.
    void setOwnRefereePorts(std::function<bool(quint16)> isOwnPort) { m_ownPort = std::move(isOwnPort); }
    // A match runs on the field: vision is due and the programs are watched.
    void setMatchRunning(bool on);
    void setProgramProbe(std::function<QVector<ProgramStatus>()> probe) { m_programs = std::move(probe); }
    void noteStatus(const QString& label);
    // The transmitter of the set-up (real field); empty: none.
    void setRadioProbe(std::function<RadioFigures()> probe) { m_radio = std::move(probe); }

    // Reads everything now and emits updated.
    void refresh();
    const HealthReport& report() const { return m_report; }
    FieldHealth& health() { return m_health; }

signals:
    void updated(const HealthReport& report);

private:
    void follow();
    bool isOwn(const QHostAddress& address, quint16 port) const;

    FieldHealth m_health;
    HealthListener* m_listener = nullptr;
    QTimer* m_timer = nullptr;
    HealthReport m_report;
    QString m_listenError;
    QString m_wantedVision;
    QString m_wantedReferee;
    bool m_match = false;
    std::function<bool(quint16)> m_ownPort;
    QList<QHostAddress> m_localAddresses;
    std::function<QVector<ProgramStatus>()> m_programs;
    std::function<RadioFigures()> m_radio;
};
