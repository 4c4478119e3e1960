#include "base/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only notes the signal and writes a byte; the event loop reads
// it and quits.
int s_pipe[2] = {-1, -1};
volatile std::sig_atomic_t s_requested = 0;

void onTerminationSignal(int)
{
    const int saved = errno;
    s_requested = 1;
    const char byte = 1;
    if (::write(s_pipe[0], &byte, 1) < 0) {
        // nothing to do: a full pipe already holds a pending request
    }
    errno = saved;
}

bool watchPipe()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return false;
    }
    auto* notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (::read(s_pipe[1], buffer, sizeof buffer) > 0) {
        }
        // Ends every running loop, modal dialogs and start-up boxes included.
        QCoreApplication::quit();
    });
    return true;
}

} // namespace

void quitEventLoopOnTerminationSignals()
{
    if (!QCoreApplication::instance()) return;
    if (s_pipe[0] < 0 && !watchPipe()) return;

    // (Re-)arm the handlers; each resets itself after its first signal.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool terminationRequested() { return s_requested != 0; }

void clearTerminationRequestForTests() { s_requested = 0; }
