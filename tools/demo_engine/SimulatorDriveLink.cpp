/*
 * Sends robot drives to the simulator as one RobotControl datagram per call and reads its
 * RobotControlResponse replies on the same socket. Each reply refreshes the set of robots whose
 * dribbler touches the ball, which ballContact() exposes. It also refreshes the error codes, each
 * raised through problem() and cleared with solved() once a reply no longer carries it.
 */
#include "SimulatorDriveLink.h"

#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

SimulatorDriveLink::SimulatorDriveLink(const QHostAddress& host, quint16 port, Log log, QObject* parent)
    : QObject(parent), DriveLink(std::move(log)), m_host(host), m_port(port)
{
    // Bound to an ephemeral localhost port; datagrams arriving on it are read by onResponse().
    m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&m_socket, &QUdpSocket::readyRead, this, &SimulatorDriveLink::onResponse);
}

void SimulatorDriveLink::send(const QVector<RobotDrive>& drives)
{
    // An empty list sends nothing, not even an empty control message.
    if (drives.isEmpty()) return;
    sslsim::RobotControl control;
    for (const RobotDrive& d : drives) {
        sslsim::RobotCommand* c = control.add_robot_commands();
        c->set_id(unsigned(d.id));
        sslsim::MoveLocalVelocity* v = c->mutable_move_command()->mutable_local_velocity();
        v->set_forward(float(d.forward));
        v->set_left(float(d.left));
        v->set_angular(float(d.angular));
        // The dribbler is either off or at a fixed 10000.
        c->set_dribbler_speed(d.dribbler ? 10000 : 0);
        // Kick fields are set only for a positive speed, so a drive without a kick leaves them
        // unset.
        if (d.kickSpeed > 0) {
            c->set_kick_speed(float(d.kickSpeed));
            c->set_kick_angle(float(d.chipAngle));
        }
    }
    const std::string bytes = control.SerializeAsString();
    if (m_socket.writeDatagram(bytes.data(), qint64(bytes.size()), m_host, m_port) < 0) {
        problem("send", QString("cannot send robot commands to the simulator at %1:%2: %3")
                            .arg(m_host.toString())
                            .arg(m_port)
                            .arg(m_socket.errorString()));
    } else {
        solved("send");
    }
}

void SimulatorDriveLink::onResponse()
{
    while (m_socket.hasPendingDatagrams()) {
        QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
        if (m_socket.readDatagram(d.data(), d.size()) < 0) break;
        sslsim::RobotControlResponse response;
        // A reply that does not parse leaves the contacts and error codes as they were.
        if (!response.ParsePartialFromArray(d.constData(), d.size())) {
            problem("reply",
                    QString("the simulator answered with %1 bytes that are not a RobotControlResponse").arg(d.size()));
            continue;
        }
        solved("reply");
        // Contacts are replaced, not merged: a robot missing from the latest feedback counts as
        // not touching the ball.
        m_contact.clear();
        for (const sslsim::RobotFeedback& f : response.feedback())
            if (f.dribbler_ball_contact()) m_contact.insert(int(f.id()));
        QSet<QString> errors;
        for (const sslsim::SimulatorError& e : response.errors()) {
            const QString code = QString::fromStdString(e.code());
            errors.insert(code);
            problem(
                "error " + code,
                QString("the simulator refused a robot command: %1 %2").arg(code, QString::fromStdString(e.message())));
        }
        // Codes present in the previous reply but not in this one are cleared.
        for (const QString& code : m_errors - errors) solved("error " + code);
        m_errors = errors;
    }
}
