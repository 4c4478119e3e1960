#include "recording/VisionRecorder.h"

#include "recording/VdataFile.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

VisionRecorder::VisionRecorder(const QString& dataDir, Clock clock, WallClock wallClock)
    : m_dataDir(dataDir), m_clock(std::move(clock)), m_wallClock(std::move(wallClock))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    if (!m_wallClock) m_wallClock = [] { return QDateTime::currentDateTime(); };
}

QString VisionRecorder::fileNameFor(const QDateTime& time)
{
    return QStringLiteral("vision_") + time.toString(QStringLiteral("MM_dd_hh_mm_ss")) + QStringLiteral(".vdata");
}

bool VisionRecorder::openNewFile()
{
    QDir dir(m_dataDir);
    if (!dir.exists() && !QDir().mkpath(m_dataDir)) {
        m_error = QStringLiteral("cannot create folder %1").arg(m_dataDir);
        return false;
    }
    const QString base = fileNameFor(m_wallClock());
    const QString stem = base.left(base.size() - int(qstrlen(".vdata")));
    // NewOnly refuses an existing file atomically, so two runs in the same
    // second (or a name taken meanwhile) never overwrite each other.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? base : QStringLiteral("%1_%2.vdata").arg(stem).arg(n);
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path)) continue;
        m_file.setFileName(path);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_count = 0;
            m_size = 0;
            return true;
        }
        if (QFileInfo::exists(path)) continue;
        m_error = QStringLiteral("cannot open %1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_error = QStringLiteral("no free file name for %1 in %2").arg(base, m_dataDir);
    return false;
}

bool VisionRecorder::openFile(const QString& path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("cannot create %1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_count = 0;
    m_size = 0;
    return true;
}

void VisionRecorder::close()
{
    if (m_file.isOpen()) m_file.close();
    m_count = 0;
    m_size = 0;
}

bool VisionRecorder::handle(const QByteArray& message)
{
    if (!m_recording) {
        close();
        return true;
    }
    if (!m_file.isOpen() && !openNewFile()) return false;

    const qint64 now = m_clock();
    // A pause of more than a minute (a half-time break without cameras)
    // goes in as data-less heads before the record, so the player, which
    // takes at most a minute a head, reads the file and its whole timeline.
    const QByteArray record = Vdata::encodeRecordAfter(m_count > 0 ? now - m_previous : 0, message);
    // Unbuffered: a full disk is noticed at this record, not at close, and a
    // partly written record is cut off again so the file stays readable.
    if (m_file.write(record) != record.size()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
        m_file.resize(m_size);
        m_file.seek(m_size);
        return false;
    }
    m_previous = now;
    m_size += record.size();
    ++m_count;
    m_error.clear();
    return true;
}
