#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <functional>

// Writes every vision message of a recording run into its own .vdata file
// under dataDir ("common/data"). A run never replaces an existing recording:
// a name already taken gets a numeric suffix. Write failures are reported to
// the caller instead of being swallowed.
class VisionRecorder
{
public:
    using Clock = std::function<qint64()>;        // monotonic milliseconds
    using WallClock = std::function<QDateTime()>; // local time for the file name

    explicit VisionRecorder(const QString& dataDir = QStringLiteral("common/data"), Clock clock = Clock(),
                            WallClock wallClock = WallClock());

    void setRecording(bool on) { m_recording = on; }
    bool recording() const { return m_recording; }

    // Recording: appends one record (opening a new file first when none is
    // open). Not recording: closes an open file. False when the message could
    // not be stored; errorString() then says why.
    bool handle(const QByteArray& message);

    // Starts the recording file at a chosen path instead of a generated name;
    // an existing file is never replaced. False, with errorString(), when the
    // file cannot be created.
    bool openFile(const QString& path);

    bool fileOpen() const { return m_file.isOpen(); }
    QString currentFile() const { return m_file.fileName(); }
    qint64 recordCount() const { return m_count; }
    QString errorString() const { return m_error; }

    // "vision_MM_dd_hh_mm_ss.vdata"
    static QString fileNameFor(const QDateTime& time);

private:
    bool openNewFile();
    void close();

    QString m_dataDir;
    Clock m_clock;
    WallClock m_wallClock;
    bool m_recording = false;
    QFile m_file;
    qint64 m_previous = 0;
    qint64 m_count = 0; // vision records
    qint64 m_size = 0;  // bytes of whole records, pause heads included
    QString m_error;
};
