#pragma once

#include <csignal>
#include <sys/resource.h>

// While alive, no file of this process can grow beyond `bytes`. Root is bound
// by it too, unlike file permissions, so "the disk refused the write" is
// testable anywhere. With crash set, the first write beyond the cap kills the
// process (SIGXFSZ) as a crash in the middle of a save would; otherwise such
// writes fail (EFBIG) as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes, bool crash = false)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
