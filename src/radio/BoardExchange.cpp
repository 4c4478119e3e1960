#include "radio/BoardExchange.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QThread>
#include <QThreadPool>

namespace BoardExchange {

namespace {

QByteArray exchange(QSerialPort& port, const Command& command)
{
    // Whatever is still waiting (a board that said too much last time) is
    // not the answer to this command.
    port.clear(QSerialPort::Input);
    port.clearError();
    port.write(command.bytes);
    port.waitForBytesWritten(kWriteWaitMs);
    QThread::msleep(kReplyWaitMs);
    port.waitForReadyRead(0); // take what has arrived, without waiting for more
    QByteArray reply = port.read(qMin(command.replyLength, kMaxReply));
    QThread::msleep(kReplyWaitMs);
    return reply;
}

} // namespace

Result run(const Port& port, const QList<Command>& commands)
{
    Result r;
    QSerialPort serial;
    serial.setPortName(port.name);
    serial.setBaudRate(port.baud);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    if (port.name.isEmpty() || !serial.open(QIODevice::ReadWrite)) {
        r.error = port.name.isEmpty() ? QStringLiteral("no port") : serial.errorString();
        qDebug() << "BoardExchange: cannot open" << port.name << r.error;
        return r;
    }
    r.opened = true;
    serial.setReadBufferSize(1024);
    serial.clear(QSerialPort::AllDirections);
    for (const Command& c : commands) {
        qDebug() << "board command" << (c.bytes.isEmpty() ? -1 : int(quint8(c.bytes.at(0)))) << "length"
                 << c.bytes.size();
        r.replies << exchange(serial, c);
        if (c.stopWithoutReply && r.replies.last().isEmpty()) break;
    }
    serial.close();
    return r;
}

namespace {

// Runs work on the worker pool and hands its result to done on receiver's
// thread. The relay lives there and outlives the worker; the receiver is
// only looked at there.
template <typename T>
void onWorker(QObject* receiver, std::function<T()> work, std::function<void(const T&)> done)
{
    QPointer<QObject> target(receiver);
    auto* relay = new QObject;
    relay->moveToThread(receiver->thread());
    QThreadPool::globalInstance()->start([work, target, relay, done] {
        const T r = work();
        QMetaObject::invokeMethod(
            relay,
            [target, relay, done, r] {
                relay->deleteLater();
                if (target) done(r);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

void start(const Port& port, const QList<Command>& commands, QObject* receiver, std::function<void(const Result&)> done)
{
    onWorker<Result>(
        receiver, [port, commands] { return run(port, commands); }, std::move(done));
}

QStringList openablePorts(const QStringList& devices)
{
    QStringList found;
    for (const QString& name : devices) {
        if (found.contains(name)) continue;
        QSerialPort probe;
        probe.setPortName(name);
        if (probe.open(QIODevice::ReadWrite)) {
            probe.close();
            found << name;
        }
    }
    return found;
}

void scan(const QStringList& devices, QObject* receiver, std::function<void(const QStringList&)> done)
{
    onWorker<QStringList>(
        receiver, [devices] { return openablePorts(devices); }, std::move(done));
}

} // namespace BoardExchange
