#pragma once

#include "referee.pb.h"

#include <QByteArray>
#include <QHostAddress>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

class QUdpSocket;

// What the referee page shows for one team when it sends a decision.
struct RefereeTeamValues {
    QString name;              // the team configuration's name ("yellow" / "blue")
    quint32 score = 0;         // the team configuration's score
    quint32 redCards = 0;      // red-card label
    quint32 yellowCards = 0;   // yellow-card label
    quint32 timeouts = 0;      // timeouts left
    quint32 timeoutTimeUs = 0; // timeout time left, microseconds
};

// Where the match stands when a decision goes out. The default is a message
// outside any match: before the first half, no stage time.
struct RefereeMatchValues {
    int stage = 0; // SSL_Referee::Stage
    bool hasStageTimeLeft = false;
    qint32 stageTimeLeftUs = 0; // microseconds
};

// Where referee datagrams go.
struct RefereeChannel {
    QString refereeHost = "127.0.0.1"; // referee_communication.udp_host (simulator)
    int refereePort = 10003;           // referee_communication.udp_port
    QString multicastInterface;        // vision_communication.multicast_interface
    int multicastTtl = 2;              // referee_communication.multicast_ttl
};

struct RefereeDestination {
    QHostAddress host;
    quint16 port = 0;
    bool isMulticast() const { return host.isMulticast(); }
};

// Builds and sends one SSL_Referee datagram per referee decision. Widget-free:
// the page passes what its labels and boxes show and handles the clock
// afterwards from lastMessage().
//
// Selectors: 0 NORMAL_START, 1 STOP, 2 FORCE_START, 3 HALT,
// 10..14 / 20..24 kickoff, direct, indirect, penalty, timeout (yellow / blue),
// 17 / 27 ball placement (with designated_position and can_place_ball),
// 30, 31 GOAL_YELLOW, 32, 33 GOAL_BLUE, 49 HALT with stage POST_GAME.
// Selectors of 50 and above send nothing; so do the unused ones below 50.
class RefereeCommandSender
{
public:
    static constexpr int kEndOfMatch = 49;
    static constexpr int kFirstSilentSelector = 50;
    static constexpr const char* kMultiGroup = "224.5.23.1";

    explicit RefereeCommandSender(const RefereeChannel& channel = RefereeChannel());
    ~RefereeCommandSender();

    void setChannel(const RefereeChannel& channel);
    // envir as in MatchSetup (1 simulator, 2 real field); M-S mode of the page.
    void setEnvironment(int envir) { m_envir = envir; }
    void setMsMode(bool on) { m_msMode = on; }
    int environment() const { return m_envir; }
    bool msMode() const { return m_msMode; }

    // Real field: 224.5.23.1 in M-S mode, else 127.0.0.1; simulator: the
    // configured referee host. Always the configured referee port.
    RefereeDestination destination() const;

    // The command a selector stands for, or -1 when it sends nothing.
    static int commandForSelector(int selector);

    // A team name fits a datagram with room to spare and shows on one line
    // of an engine's or a scoreboard's display.
    static constexpr int kMaxTeamNameLength = 32; // characters (code points)
    // Why name cannot be a team's name ("is 40 characters long, ..."), or
    // empty when it can.
    static QString teamNameProblem(const QString& name);

    // Builds the message for selector into *out (placement in centimetres as
    // the page's boxes show it) and advances both process-wide counters.
    // False, with nothing counted, for selectors that send nothing.
    bool buildCommand(int selector, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                      const QPointF& placementCm, SSL_Referee* out,
                      const RefereeMatchValues& match = RefereeMatchValues());
    // Writes the match's current state (stage, stage time, each team's
    // score, cards and timeouts) into an already built message; command,
    // counter, timestamps and placement stay.
    static void fillState(SSL_Referee* msg, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                          const RefereeMatchValues& match);

    // Builds and sends one message; true when the datagram went out whole.
    bool sendCommand(int selector, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                     const QPointF& placementCm = QPointF(), const RefereeMatchValues& match = RefereeMatchValues());
    // Sends the last decision again with the match's current state (see
    // fillState) to where the decision went; false when there is none or
    // the datagram did not go out whole. While nothing changes, every
    // repeat is the same bytes.
    bool resendLast(const RefereeTeamValues& yellow, const RefereeTeamValues& blue, const RefereeMatchValues& match);
    bool hasDecision() const { return m_hasDecision; }
    // Serialises msg and writes it as one datagram to destination().
    bool sendCMD(const SSL_Referee& msg);
    // Called with the bytes of every decision that went out whole, and of a
    // repeat whose bytes differ from the datagram before it (to record the
    // match's decisions without a copy every resend period).
    void setSentHook(std::function<void(const QByteArray& datagram)> hook) { m_sentHook = std::move(hook); }

    // Ball-placement flags: set only by the message carrying that team's
    // BALL_PLACEMENT command, cleared by every sendCommand.
    bool yellowCanPlaceBall() const { return m_yellowPlacing; }
    bool blueCanPlaceBall() const { return m_bluePlacing; }

    // The last message built and its serialised size (for the caller's clock
    // handling and for reporting).
    const SSL_Referee& lastMessage() const { return m_last; }
    // The sending socket's local port (0 before the first datagram).
    quint16 localPort() const;
    // Was port the local port of a sending socket of this process (any
    // sender, its socket made anew with each channel)? The field health
    // tells this console's datagrams from another referee's by it.
    static bool isOwnPort(quint16 port);
    // The time-to-live its multicast datagrams leave with, as the system
    // has it (0 before the first datagram).
    int multicastTtl() const;
    int lastSize() const { return m_lastSize; }

    // A resumed match: the next decision carries counter + 1 (a counter that
    // went back would look like an old decision to the engines).
    static void continueCountersAfter(quint32 counter);
    // Tests only: the counters are process-wide and start at 0.
    static void resetCountersForTests();

private:
    RefereeChannel m_channel;
    int m_envir = 0;
    bool m_msMode = false;
    bool m_yellowPlacing = false;
    bool m_bluePlacing = false;
    bool writeDatagram(const std::string& bytes, const RefereeDestination& to, bool repeat);

    SSL_Referee m_last;
    int m_lastSize = 0;
    bool m_hasDecision = false;
    RefereeDestination m_lastTo; // where the last decision went
    QByteArray m_lastBytes;      // the last datagram that went out
    std::unique_ptr<QUdpSocket> m_socket;
    std::function<void(const QByteArray&)> m_sentHook;
};
