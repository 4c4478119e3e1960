// radio_sim: stands in for the radio transmitter and the transmitter board on a
// pseudo-terminal pair. The console opens the slave side (reached through a
// symlink) like a serial device; this program answers on the master side.
//
//   radio_sim --link PATH [--robots ID:A:B,...] [--record FILE] [--noise]
//             [--junk] [--reply CMD=HEX]...
//
// Transmitter side: answers the first tuning packet with a 25-byte frame,
// notes the frequency packet, answers status queries with a robot report for
// every configured robot that is asked (2011 zero queries: all robots) - with
// --junk preceded by frames that look like reports but are none - and
// records every packet it receives as "<kind> XX XX ..." lines in FILE.
// Board side: single command bytes 0x04, 0x07, 0x01 + name, 0x02 + password
// get the configured replies (--reply 04=010205 overrides one; an empty HEX
// means "no answer"). Prints "READY <slave>" once the link exists.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

struct Robot {
    int a = 0;
    int b = 0;
};

struct Options {
    std::string link;
    std::string record;
    std::map<int, Robot> robots;
    std::map<int, Bytes> replies;
    bool noise = false;
    bool junk = false;
};

bool parseHex(const std::string& text, Bytes* out)
{
    out->clear();
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != ':') digits += c;
    if (digits.size() % 2) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        long v = strtol(pair.c_str(), &end, 16);
        if (*end) return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

bool parseRobots(const std::string& text, std::map<int, Robot>* out)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(pos, comma - pos);
        int id = 0, a = 0, b = 0;
        if (sscanf(item.c_str(), "%d:%d:%d", &id, &a, &b) < 1 || id < 0 || id > 255) return false;
        // 0xFF would start a new frame on the wire; a real robot never sends it.
        (*out)[id] = Robot{a < 0 ? 0 : (a > 0xFE ? 0xFE : a), b < 0 ? 0 : (b > 0xFE ? 0xFE : b)};
        pos = comma + 1;
    }
    return true;
}

unsigned char crc8Maxim(const unsigned char* data, size_t n)
{
    unsigned char crc = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char byte = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ byte) & 1;
            crc >>= 1;
            if (mix) crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}

class Sim
{
public:
    Sim(const Options& o, int master) : m_opt(o), m_master(master)
    {
        if (!o.record.empty()) m_record = fopen(o.record.c_str(), "a");
        m_replies[0x04] = Bytes{0x01, 0x02, 0x00};
        m_replies[0x07] = Bytes{0x10, 0x27, 0x18, 0x06}; // capacitor 100.00 V, battery 15.60 V
        m_replies[0x01] = Bytes{0x01};
        m_replies[0x02] = Bytes{0x01};
        for (const auto& r : o.replies) m_replies[r.first] = r.second;
    }
    ~Sim()
    {
        if (m_record) fclose(m_record);
    }

    void feed(const unsigned char* data, size_t n)
    {
        m_in.insert(m_in.end(), data, data + n);
        m_lastByte = Clock::now();
        process(false);
    }
    // Called when the line has been quiet for a while: ends a name/password burst.
    void idle()
    {
        if (!m_in.empty() && Clock::now() - m_lastByte > std::chrono::milliseconds(30)) process(true);
    }

private:
    void record(const char* kind, const unsigned char* data, size_t n)
    {
        if (!m_record) return;
        fprintf(m_record, "%s", kind);
        for (size_t i = 0; i < n; ++i) fprintf(m_record, " %02X", data[i]);
        fprintf(m_record, "\n");
        fflush(m_record);
    }

    void send(const Bytes& bytes)
    {
        // Non-blocking master: when nobody reads the slave, replies are dropped
        // like a radio would drop them.
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (w <= 0) return;
            done += static_cast<size_t>(w);
        }
    }

    void process(bool quiet)
    {
        while (!m_in.empty()) {
            const unsigned char b0 = m_in[0];
            if (b0 == 0xFF || b0 == 0x00) {
                if (m_in.size() < 25) return;
                Bytes pkt(m_in.begin(), m_in.begin() + 25);
                m_in.erase(m_in.begin(), m_in.begin() + 25);
                packet(pkt);
            } else if (b0 == 0x04 || b0 == 0x07) {
                record("board", m_in.data(), 1);
                m_in.erase(m_in.begin());
                send(m_replies[b0]);
            } else if (b0 == 0x01 || b0 == 0x02) {
                // Name and password have no terminator: the burst ends the command.
                if (!quiet) return;
                const size_t n = m_in.size() > 256 ? 256 : m_in.size();
                record("board", m_in.data(), n);
                m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(n));
                send(m_replies[b0]);
            } else {
                m_in.erase(m_in.begin());
            }
        }
    }

    void report(int id, const Robot& r)
    {
        Bytes frame(25, 0);
        frame[0] = 0xFF;
        frame[1] = 0x01;
        frame[2] = static_cast<unsigned char>(id);
        frame[3] = static_cast<unsigned char>(r.a);
        frame[4] = static_cast<unsigned char>(r.b);
        frame[23] = 0x01;
        if (m_opt.noise) send(Bytes{0x12, 0x34, 0x56});
        if (m_opt.junk) sendJunk();
        send(frame);
    }

    // Report-shaped frames a search must not list: ids outside 1..16, battery
    // readings no robot has, a frame cut short by the next start byte.
    void sendJunk()
    {
        struct Fake {
            int id, a;
            size_t length;
        };
        const Fake fakes[] = {{0, 160, 25}, {17, 160, 25}, {250, 160, 25}, {12, 0xFE, 25}, {13, 0, 25}, {14, 160, 24}};
        for (const Fake& f : fakes) {
            Bytes frame(f.length, 0);
            frame[0] = 0xFF;
            frame[1] = 0x01;
            frame[2] = static_cast<unsigned char>(f.id);
            frame[3] = static_cast<unsigned char>(f.a);
            frame[23] = 0x01;
            send(frame);
        }
    }

    void packet(const Bytes& p)
    {
        bool zero = true;
        for (unsigned char c : p) zero = zero && c == 0;
        if (zero) {
            record("query", p.data(), p.size());
            for (const auto& r : m_opt.robots) report(r.first, r.second);
            return;
        }
        if (p[1] == 0xB0 && p[2] == 0x01 && p[3] == 0x02 && p[4] == 0x03) {
            record("setup", p.data(), p.size());
            Bytes ack(25, 0);
            ack[0] = 0xFF;
            ack[1] = 0xB0;
            ack[2] = 0x01;
            ack[3] = 0x02;
            ack[4] = 0x03;
            ack[24] = crc8Maxim(ack.data(), 24);
            send(ack);
            return;
        }
        if (p[1] == 0xB0 && p[2] == 0x04 && p[3] == 0x05 && p[4] == 0x06) {
            record("freq", p.data(), p.size());
            return;
        }
        if (p[3] == 0x09) {
            record("query", p.data(), p.size());
            int id = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (p[2] & (1 << bit)) id = bit + 1;
                if (p[1] & (1 << bit)) id = bit + 9;
            }
            auto it = m_opt.robots.find(id);
            if (it != m_opt.robots.end()) report(it->first, it->second);
            return;
        }
        record("command", p.data(), p.size());
    }

    Options m_opt;
    int m_master;
    FILE* m_record = nullptr;
    Bytes m_in;
    Clock::time_point m_lastByte = Clock::now();
    std::map<int, Bytes> m_replies;
};

void usage()
{
    fprintf(stderr, "usage: radio_sim --link PATH [--robots ID:A:B,...] [--record FILE] [--noise]\n"
                    "                 [--junk] [--reply CMD=HEX]...\n");
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--link" && hasValue) {
            opt.link = argv[++i];
        } else if (arg == "--record" && hasValue) {
            opt.record = argv[++i];
        } else if (arg == "--robots" && hasValue) {
            if (!parseRobots(argv[++i], &opt.robots)) {
                fprintf(stderr, "radio_sim: bad --robots list\n");
                return 2;
            }
        } else if (arg == "--reply" && hasValue) {
            const std::string v = argv[++i];
            const size_t eq = v.find('=');
            Bytes cmd, reply;
            if (eq == std::string::npos || !parseHex(v.substr(0, eq), &cmd) || cmd.size() != 1 ||
                !parseHex(v.substr(eq + 1), &reply)) {
                fprintf(stderr, "radio_sim: bad --reply %s\n", v.c_str());
                return 2;
            }
            opt.replies[cmd[0]] = reply;
        } else if (arg == "--noise") {
            opt.noise = true;
        } else if (arg == "--junk") {
            opt.junk = true;
        } else {
            usage();
            return 2;
        }
    }
    if (opt.link.empty()) {
        usage();
        return 2;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("radio_sim: pseudo-terminal");
        return 1;
    }
    const char* slaveName = ptsname(master);
    // Keep one slave descriptor open: the master then never sees a hang-up when
    // the console closes and reopens the port. Raw mode, so nothing is echoed.
    const int slave = ::open(slaveName, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        perror("radio_sim: slave");
        return 1;
    }
    termios tio;
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    ::unlink(opt.link.c_str());
    if (::symlink(slaveName, opt.link.c_str()) != 0) {
        perror("radio_sim: symlink");
        return 1;
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    printf("READY %s\n", slaveName);
    fflush(stdout);

    Sim sim(opt, master);
    unsigned char buf[512];
    while (!g_stop) {
        pollfd pfd{master, POLLIN, 0};
        const int r = poll(&pfd, 1, 10);
        if (r > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) sim.feed(buf, static_cast<size_t>(n));
        }
        sim.idle();
    }
    ::unlink(opt.link.c_str());
    ::close(slave);
    ::close(master);
    return 0;
}
