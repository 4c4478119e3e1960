#pragma once

#include "protocol/VisionMessage.h"
#include "vision/SimulatorStateRecord.h"

#include <QHostAddress>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VisionMerge;
class DatagramSocket;
struct VisionStats;

// Where the simulator is (section "simulator" of the configuration), the
// card used for multicast, and what the link needs to put robots back.
struct SimulatorLinkSettings {
    QString host = "127.0.0.1";        // control commands go here
    QString visionHost = "224.5.23.2"; // the simulator's SSL-Vision group
    int visionPort = 10020;
    int controlPort = 10300;
    QString multicastInterface; // empty: the system's choice
    // Sign of x of each team's own half ([0] yellow, [1] blue), from the
    // team sides of the match set-up.
    int ownHalf[2] = {1, -1};
    // Playing area (mm) until the simulator's geometry packet says otherwise.
    float fieldLength = 9000;
    float fieldWidth = 6000;
};

// How the simulator answered a command on its control port.
enum class SimulatorReply {
    None = -1,         // nothing arrived in time
    NotAResponse = -2, // something that is not a SimulatorResponse
    Errors = 0,        // a response listing errors
    Ok = 1             // a response without errors (an empty datagram is one)
};

// One thing wrong with the simulator's answers: its errors (the texts), or
// an answer that is not a SimulatorResponse (a description of it).
struct SimulatorProblem {
    SimulatorReply kind;
    QString text;
};

// The console's link to a simulator speaking the open SSL simulation
// protocol: vision arrives as SSL-Vision detection frames on a multicast
// group and is merged exactly like real vision; moves go out as
// SimulatorCommand datagrams to the control port, and the simulator's
// answers are read back and reported.
//
// The record and command frame is the one the console's conversions were
// written against; see SimulatorLink.cpp for the mapping to the simulator's
// SSL frame and why it is chosen that way.
class SimulatorLink
{
public:
    // Ids the record holds per team; the merge keeps them first.
    static constexpr int kRecordIds = 6;
    // How long the control port may take to answer a probe (ms).
    static constexpr int kProbeTimeoutMs = 1500;

    explicit SimulatorLink(const SimulatorLinkSettings& settings = SimulatorLinkSettings());
    ~SimulatorLink();
    SimulatorLink(const SimulatorLink&) = delete;
    SimulatorLink& operator=(const SimulatorLink&) = delete;

    // Binds the vision port (shared), joins the vision group and opens the
    // control socket. False with *error set on failure.
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    const SimulatorLinkSettings& settings() const { return m_settings; }

    // Blocks up to timeoutMs until a vision datagram is pending; true if one is.
    bool waitForVision(int timeoutMs);

    // One state poll: reads at most one pending vision datagram and merges
    // it, and reads whatever the control port answered meanwhile. Returns
    // true when a datagram was read and a merged state exists; record
    // (kSize bytes) then holds the newest merged state. False when nothing
    // was pending or nothing has been merged yet.
    bool pollState(unsigned char* record);
    // Called by pollState with every vision datagram as it arrived (to
    // record it); set before polling starts.
    void setDatagramTap(std::function<void(const char* data, int size)> tap) { m_tap = std::move(tap); }
    // The newest merged frame in the simulator's SSL frame (mm, degrees).
    VisionMessage lastMerged() const;
    bool hasState() const { return m_haveState.load(); }
    // Milliseconds since the last vision datagram (since open when none came).
    qint64 msSinceVision() const;
    // Robot ids of a team (0 yellow, 1 blue) the simulator reported since
    // the link was opened, every id, not only those the record holds.
    QList<int> reportedIds(int team) const;
    // Whether the robot was in the last merged batch, and where (mm).
    bool robotOnField(int team, int id, QPointF* at = nullptr) const;

    // Control, in the record/command frame (cm, radians) with the console's
    // arguments. side: 0 yellow, 1 blue; number: robot number (vision id + 1).
    // Each returns whether the datagram went out whole.
    bool movePlayer(int side, int number, double xCm, double yCm, double angleRad);
    bool moveBall(double xCm, double yCm, double vx = 0, double vy = 0);
    // Puts the robot back on the field. Unless it is already there it is
    // placed on a free spot of its team's own half near a touchline (a
    // stock simulator would leave it wherever it parked it); *placedAt
    // gets the spot (mm) and *placed whether one was sent.
    bool addOne(int side, int number, QPointF* placedAt = nullptr, bool* placed = nullptr);
    bool removeOne(int side, int number);
    // Where addOne would put the robot now (SSL frame, mm).
    QPointF returnSpot(int side) const;

    // Waits up to timeoutMs for the simulator's answer to the last command;
    // *errors gets the errors (Errors) or what arrived instead (NotAResponse).
    SimulatorReply waitForReply(int timeoutMs, QString* errors = nullptr);
    // Problems with the simulator's answers not reported before (each text
    // once while the link is open), for the operator; logged as they arrive.
    QList<SimulatorProblem> takeProblems();

    // Whether a simulator answers a SimulatorCommand on the control port of
    // these settings within timeoutMs; *why says what happened otherwise.
    static bool probe(const SimulatorLinkSettings& settings, int timeoutMs, QString* why = nullptr);
    // Reads one answer of the control port: what kind it is, and the error
    // texts or a description of what arrived instead.
    static SimulatorReply classifyReply(const char* data, int size, QString* text);

    // Conversions between the merged SSL frame and the record/command frame.
    static void recordFromMerged(const VisionMessage& merged, SimulatorStateRecord* record);
    // Command frame (cm, rad) -> SSL frame (m, rad).
    static void commandToSsl(double xCm, double yCm, double angleRad, float* xM, float* yM, float* orientation);

    // Figures of the vision side (datagrams, frames, cameras, robots).
    const VisionStats& stats() const;
    int cameraCount() const;

private:
    bool sendControl(const std::string& bytes);
    void drainReplies();
    void noteReply(SimulatorReply kind, const QString& text, qint64 size);
    void keepBatch(const VisionMessage& merged);
    static qint64 nowMs();

    SimulatorLinkSettings m_settings;
    std::unique_ptr<DatagramSocket> m_vision;
    std::unique_ptr<DatagramSocket> m_control;
    std::unique_ptr<VisionMerge> m_merge;
    std::unique_ptr<VisionStats> m_stats;
    std::unique_ptr<char[]> m_buffer;
    std::function<void(const char*, int)> m_tap;
    std::atomic<bool> m_haveState{false};
    // The state record of the last batch (pollState's thread only).
    std::array<unsigned char, SimulatorStateRecord::kSize> m_record{};
    std::atomic<qint64> m_lastVisionMs{0};
    QHostAddress m_controlHost;

    // Shared with the GUI thread: the last merged frame and every robot of
    // the last batch, the ids reported since open, spots just handed out.
    struct Field;
    mutable std::mutex m_fieldLock;
    std::unique_ptr<Field> m_field;

    // Answers of the control port (read by the receiver thread and by
    // waitForReply).
    mutable std::mutex m_replyLock;
    quint64 m_replies = 0;       // answers read since open
    quint64 m_repliesAtSend = 0; // m_replies when the last command went out
    SimulatorReply m_lastReply = SimulatorReply::None;
    QString m_lastReplyText;
    QList<SimulatorProblem> m_newProblems;
    QSet<QString> m_reportedProblems;
};
