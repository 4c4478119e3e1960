/*
 * Runs the opener program with the address as its only argument and reports failure through the
 * callback. A failure is a program that cannot be found or started, crashes, or ends with a
 * non-zero code. The QProcess is a child of context and deletes itself later once it has finished
 * or failed to start.
 */
#include "platform/WebBrowser.h"

#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace WebBrowser {

void open(const QUrl& url, QObject* context, const Failed& failed, const QString& opener)
{
    // A name containing '/' is used as a path as given; a bare name is looked up on PATH. If
    // nothing is found, failed is called at once and no process is created.
    const QString program = opener.contains(QLatin1Char('/')) ? opener : QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        failed(QStringLiteral("%1 is not installed").arg(opener));
        return;
    }
    auto* process = new QProcess(context);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is discarded; standard error is kept so a failure can quote it.
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, failed](QProcess::ProcessError e) {
        // Only a failed start is reported here; a crash also emits finished and is reported there.
        if (e != QProcess::FailedToStart) return;
        failed(QStringLiteral("%1 could not be started: %2").arg(program, process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, program, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) {
                             QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                             // Keeps only the last line of standard error, at most 200 characters,
                             // and appends it after ": " when it is not empty.
                             said = said.section(QLatin1Char('\n'), -1).left(200);
                             failed(QStringLiteral("%1 ended with code %2%3")
                                        .arg(program)
                                        .arg(code)
                                        .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
                         }
                         process->deleteLater();
                     });
    // The address is passed as one argument, fully percent-encoded.
    process->start(program, {url.toString(QUrl::FullyEncoded)});
}

} // namespace WebBrowser
