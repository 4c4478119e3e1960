#pragma once

#include "protocol/VisionMessage.h"
#include "settings/ConfigSections.h"
#include "vision/SimulatorLink.h"
#include "vision/VisionStats.h"

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class Config;
class DatagramSocket;
class ReceiverThread;
class SSL_DetectionFrame;
class VisionMerge;

// What the vision client needs from the configuration.
struct ClientSettings {
    VisionCommunication vision;      // udp_host/port, raw_vision_host/port, multicast_interface
    bool onlyForReferee = false;     // monitor.only_for_referee: SSL-Vision instead of local records
    SimulatorLinkSettings simulator; // section "simulator"
    QString monitorHost = "127.0.0.1";
    int monitorPort = 30000;
    // Logs "old frame" at DEBUG when a poll completed no new frame (the
    // console does; pwctl counts them instead).
    bool printOldFrames = true;

    static ClientSettings fromConfig(const Config& config);
};

// The console's one source of live vision. Connected to SSL-Vision
// (multicast), to local 196-byte records (unicast) or to the simulator, it
// turns every vision cycle into one VisionMessage and forwards it to the
// referee page's monitor socket from its receiver thread.
class Client
{
public:
    // The process-wide client, created on first use; takes its settings from
    // the source at every connect (and at its creation).
    static Client* instance();
    // Where the process-wide client takes its settings; the console installs
    // the configuration store's. Without one it keeps the defaults.
    static void setSettingsSource(std::function<ClientSettings()> source);

    explicit Client(const ClientSettings& settings = ClientSettings());
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Used by the next connect.
    void setSettings(const ClientSettings& settings);
    ClientSettings settings() const;

    // Connects the source (simulator link when simulator is true, else
    // SSL-Vision or local records as the settings say) and starts the
    // receiver thread. False, with nothing started, on failure.
    bool doVisionConnect(bool simulator);
    // Stops the receiver thread (waits for it, so the next connect never
    // overlaps it) and closes the receive socket unless in simulator mode.
    void doVisionDisconnect();

    // One poll of the source; receiver thread only. True when a datagram was
    // read (or the simulator answered): msg then holds the newest merged
    // message, unchanged when the datagram completed no frame. False when
    // nothing was pending.
    bool getVisionInfo(VisionMessage& msg);
    // Blocks up to timeoutMs until the source has something pending.
    bool waitForVision(int timeoutMs);
    // Sends the 196 bytes to the monitor port; receiver thread only.
    bool forwardMessage(const VisionMessage& msg);

    // Simulator control; nothing happens unless connected to the simulator.
    // Millimetres and degrees as the monitor passes them.
    void simMovePlayer(int side, int number, float x, float y, double angle);
    void simMoveBall(float x, float y);
    void simAddOne(int side, int number);
    void simRemoveOne(int side, int number);
    // Robot ids of a team (0 yellow, 1 blue) the simulator reported since
    // the connect, every id; empty unless connected to the simulator.
    QList<int> simReportedIds(int side) const;
    // Milliseconds since the simulator last sent vision (0 unless connected to it).
    qint64 simSilentMs() const;
    // Problems with the simulator's answers not reported before.
    QList<SimulatorProblem> takeSimProblems();
    // A forwarded simulator message in the simulator's own frame (mm,
    // degrees, the frame the simulator commands take).
    static VisionMessage simulatorFrameOf(const VisionMessage& forwarded);

    // Logs one detection frame at level ALL.
    void writeRawPacketLog(const SSL_DetectionFrame& frame);

    // Why the last connect failed (bind, join, simulator), for operators.
    QString lastError() const { return m_lastError; }

    bool isRunning() const { return m_running.load(); }
    // The simulator link (created on the first simulator connect), or nullptr.
    SimulatorLink* simulatorLink() const { return m_link.get(); }

    VisionFigures figures() const;
    // Called on the receiver thread with every forwarded message.
    void setFrameObserver(std::function<void(const VisionMessage&)> observer);
    // Called on the receiver thread with every SSL-Vision datagram as it
    // arrived (SSL-Vision and simulator sources), to record it; an empty
    // function removes the tap.
    void setDatagramTap(std::function<void(const char* data, int size)> tap);
    // Counts a poll whose message was not new and prints "old frame" if asked.
    void reportOldFrame();

private:
    bool connectUdp(QString* mode);
    bool getSimulatorInfo(VisionMessage& msg);
    bool getUdpInfo(VisionMessage& msg);

    mutable std::mutex m_settingsLock;
    ClientSettings m_settings;
    bool m_followSource = false; // the process-wide client

    std::atomic<bool> m_simulator{false};
    std::atomic<bool> m_running{false};
    bool m_localMode = false; // source of the current UDP connection
    QString m_lastError;
    std::atomic<bool> m_linkFigures{false}; // figures come from the simulator link

    std::unique_ptr<DatagramSocket> m_receive;
    std::unique_ptr<DatagramSocket> m_forward;
    std::unique_ptr<SimulatorLink> m_link;
    std::unique_ptr<VisionMerge> m_merge;
    std::unique_ptr<ReceiverThread> m_thread;
    std::unique_ptr<char[]> m_buffer;
    std::unique_ptr<unsigned char[]> m_record;
    VisionStats m_stats;
    QHostAddress m_monitorHost;
    quint16 m_monitorPort = 0;
    bool m_printOldFrames = true;
    std::function<void(const VisionMessage&)> m_observer;
    std::mutex m_tapLock;
    std::function<void(const char*, int)> m_tap;
    void tapDatagram(const char* data, int size);
};
