#pragma once

#include "recording/SslLogRecorder.h"
#include "recording/VisionRecorder.h"

#include <QByteArray>
#include <QString>

// What REC keeps of a match: the vision records in a .vdata file and,
// beside it and named after it, the official game log of the same span (the
// SSL-Vision packets and every referee decision sent, fed by the caller).
class MatchRecording
{
public:
    explicit MatchRecording(const QString& dataDir = QStringLiteral("common/data"));
    ~MatchRecording();

    VisionRecorder& vision() { return m_vision; }
    const VisionRecorder& vision() const { return m_vision; }
    SslLogRecorder& officialLog() { return m_official; }
    const SslLogRecorder& officialLog() const { return m_official; }

    // REC pressed or released; a release closes both files with the next record.
    void setRecording(bool on) { m_vision.setRecording(on); }
    bool recording() const { return m_vision.recording(); }
    // One vision record as it arrived. What went wrong storing it (in either
    // file), or empty.
    QString handle(const QByteArray& record);
    // Ends both files (the console is closing).
    void close();

private:
    void followVisionFile();

    VisionRecorder m_vision;
    SslLogRecorder m_official;
    QString m_officialFor; // the .vdata the official log belongs to
};
