#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// One conversation with a transmitter (or robot control) board on its USB
// serial cable: the port is opened, each command written in turn, and what
// came back within the reply wait taken as its answer. The board needs its
// pauses, so the conversation runs on a worker thread and the caller's
// thread never waits for it.
namespace BoardExchange {

struct Port {
    QString name; // the device
    int baud = 115200;
};

struct Command {
    QByteArray bytes;
    int replyLength = 0;           // bytes of the answer taken at most
    bool stopWithoutReply = false; // no answer: the commands after it are not sent
};

struct Result {
    bool opened = false;
    QString error;             // why the port did not open
    QList<QByteArray> replies; // one per command sent, in order (empty: no answer)
};

// The pause after each command before its answer is read, and again after.
constexpr int kReplyWaitMs = 200;
constexpr int kWriteWaitMs = 1000;
constexpr int kMaxReply = 256;

// The whole conversation, blocking: for a worker thread.
Result run(const Port& port, const QList<Command>& commands);

// Runs it on the worker pool; done is called on receiver's thread with the
// result, or not at all once receiver is gone.
void start(const Port& port, const QList<Command>& commands, QObject* receiver,
           std::function<void(const Result&)> done);

// The devices among these that can be opened now, blocking (opening a port
// takes a lock file on disk).
QStringList openablePorts(const QStringList& devices);
// The same on the worker pool, reported as start() does.
void scan(const QStringList& devices, QObject* receiver, std::function<void(const QStringList&)> done);

} // namespace BoardExchange
