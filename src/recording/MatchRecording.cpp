/*
 * Drives the vision recorder and keeps the official log recorder following it: whenever the .vdata
 * file being written changes, opens or closes, the official log is stopped and restarted beside
 * the new file.
 */
#include "recording/MatchRecording.h"

MatchRecording::MatchRecording(const QString& dataDir) : m_vision(dataDir) {}

MatchRecording::~MatchRecording() { close(); }

QString MatchRecording::handle(const QByteArray& record)
{
    // A vision error takes precedence; the official log's error is reported only when storing the
    // vision record succeeded.
    const QString problem = m_vision.handle(record) ? QString() : m_vision.errorString();
    followVisionFile();
    return problem.isEmpty() ? m_official.error() : problem;
}

// The official log starts and ends with the .vdata file.
void MatchRecording::followVisionFile()
{
    const QString vdata = m_vision.fileOpen() ? m_vision.currentFile() : QString();
    // Acts only on a change; an empty name, meaning no file is open, just stops the official log.
    if (vdata == m_officialFor) return;
    m_official.stop();
    m_officialFor = vdata;
    if (!vdata.isEmpty()) m_official.start(SslLogRecorder::pathBeside(vdata));
}

void MatchRecording::close()
{
    if (m_vision.fileOpen()) {
        m_vision.setRecording(false);
        // The empty record lets the recorder act on the release and close its file.
        m_vision.handle(QByteArray());
    }
    m_official.stop();
    m_officialFor.clear();
}
