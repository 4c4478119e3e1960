/*
 * Writes a crash report when the process receives a fatal signal. installCrashHandler prepares
 * backtrace, sets up an alternate signal stack and installs a one-shot SA_SIGINFO handler for each
 * signal in kSignals. onFatalSignal writes the report through the put helpers, which format text
 * and numbers by hand into write calls. It then restores the default action and raises the signal
 * again.
 */
#include "platform/CrashReport.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

// Everything below runs inside a signal handler: only async-signal-safe calls
// (open, write, close, time, sigaction, raise), no allocation, no stdio.

namespace {

const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Own stack so a stack overflow can still be reported.
alignas(16) char s_altStack[64 * 1024];

// Repeats write until the whole string is out, since write may take only part of it. An error or a
// zero-length write ends the output silently.
void putText(int fd, const char* s)
{
    size_t left = std::strlen(s);
    while (left > 0) {
        const ssize_t n = ::write(fd, s, left);
        if (n <= 0) return;
        s += n;
        left -= size_t(n);
    }
}

// Builds the digits from the end of a stack buffer, then left-pads with zeros up to width and adds
// the sign. For example, v 7 with width 2 gives "07", and v -5 with width 3 gives "-005". Negating
// through unsigned also handles the smallest long long.
void putNumber(int fd, long long v, int width = 0)
{
    char buf[32];
    int i = int(sizeof buf);
    buf[--i] = '\0';
    const bool neg = v < 0;
    unsigned long long u = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
        --width;
    } while (u != 0 && i > 1);
    while (width-- > 0 && i > 1) buf[--i] = '0';
    if (neg && i > 0) buf[--i] = '-';
    putText(fd, buf + i);
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

// UTC calendar date from seconds since 1970 (gmtime is not signal-safe).
void putUtcTime(int fd, long long t)
{
    // Uses floor division: t -1 gives days -1 and secs 86399, which prints as 23:59:59.
    long long days = t / 86400;
    long long secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil-from-days (proleptic Gregorian).
    days += 719468;
    // Shifts the day count to start in March, so the leap day falls at the end of the year. era
    // counts 400-year cycles of 146097 days, yoe and doy locate the day within the cycle, and mp
    // counts months from March.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the following civil year in the March-based count.
    if (m <= 2) ++y;
    putNumber(fd, y, 4);
    putText(fd, "-");
    putNumber(fd, m, 2);
    putText(fd, "-");
    putNumber(fd, d, 2);
    putText(fd, " ");
    putNumber(fd, secs / 3600, 2);
    putText(fd, ":");
    putNumber(fd, (secs / 60) % 60, 2);
    putText(fd, ":");
    putNumber(fd, secs % 60, 2);
    putText(fd, " UTC");
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    // O_TRUNC keeps only the latest crash. If open fails, the handler goes straight to the default
    // action.
    const int fd = ::open(crashReportFileName(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        putText(fd, "Pitchwright crash report\n");
        putText(fd, "signal: ");
        putNumber(fd, sig);
        putText(fd, " (");
        putText(fd, signalName(sig));
        putText(fd, ")\n");
        if (info) {
            putText(fd, "code: ");
            putNumber(fd, info->si_code);
            putText(fd, "\naddress: 0x");
            // Prints fixed-width hex, two digits per pointer byte, filled from the right so that
            // leading zeros are kept.
            char hex[2 * sizeof(void*) + 1];
            uintptr_t a = uintptr_t(info->si_addr);
            for (int i = int(sizeof hex) - 2; i >= 0; --i) {
                hex[i] = "0123456789abcdef"[a & 0xf];
                a >>= 4;
            }
            hex[sizeof hex - 1] = '\0';
            putText(fd, hex);
            putText(fd, "\n");
        }
        putText(fd, "pid: ");
        putNumber(fd, ::getpid());
        putText(fd, "\ntime: ");
        putUtcTime(fd, (long long)::time(nullptr));
        putText(fd, "\nbacktrace:\n");
        void* frames[64];
        // Captures at most 64 frames; backtrace_symbols_fd then writes them to the file without
        // allocating.
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
    }
    // Let the process end the way it would have without us.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    // Restoring SIG_DFL and raising the same signal ends the process by that signal's default
    // action, so the exit status still names it.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

} // namespace

void installCrashHandler()
{
    // backtrace() loads its unwinder on first use, which is not safe inside
    // the handler; do that now.
    void* warm[1];
    ::backtrace(warm, 1);

    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    // The alternate stack is the 64 KiB static buffer.
    ss.ss_sp = s_altStack;
    ss.ss_size = sizeof s_altStack;
    ::sigaltstack(&ss, nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onFatalSignal;
    // SA_ONSTACK runs the handler on s_altStack. SA_RESETHAND restores the default after the first
    // delivery, so a fault inside the handler ends the process instead of re-entering it.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
}
