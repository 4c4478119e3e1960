/*
 * Logs each keyed problem once until solved() removes the key.
 */
#include "DriveLink.h"

void DriveLink::problem(const QString& key, const QString& line)
{
    if (m_active.contains(key)) return;
    m_active.insert(key);
    m_log(line);
}

void DriveLink::solved(const QString& key) { m_active.remove(key); }
