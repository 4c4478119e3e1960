#include "radio/WirelessThread.h"

#include "settings/TeamConfig.h"

#include <QDebug>

namespace {
constexpr int kLastPolledId = 10;
constexpr int kPollPauseMs = 100;
} // namespace

WirelessThread::WirelessThread(TeamConfig* team, QObject* parent) : QThread(parent), m_team(team) {}

void WirelessThread::begin()
{
    m_stop = false;
    start();
}

void WirelessThread::run()
{
    m_listenerStarted = m_team->startSearch();
    if (!m_listenerStarted) {
        qDebug() << "thread error";
        return;
    }
    for (int id = 0; !m_stop; id = (id + 1) % (kLastPolledId + 1)) {
        m_team->sendStatusQuery(id);
        msleep(kPollPauseMs);
    }
}
