/*
 * Holds one QTranslator for the Chinese interface and installs or removes it on demand;
 * m_installed records whether it is in the application, so remove() may be called any number of
 * times, including from the destructor.
 */
#include "app/InterfaceTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

InterfaceTranslation::InterfaceTranslation(QString file, QStringList dirs)
    : m_file(std::move(file)), m_dirs(std::move(dirs)), m_translator(new QTranslator)
{
}

InterfaceTranslation::~InterfaceTranslation() { remove(); }

void InterfaceTranslation::remove()
{
    if (m_installed) QCoreApplication::removeTranslator(m_translator.get());
    m_installed = false;
}

bool InterfaceTranslation::apply(const QString& code)
{
    if (code != QLatin1String("zh")) {
        remove();
        return true;
    }
    if (m_installed) return true;
    // Folders are tried in order and the first one that loads the file wins; when none does, apply
    // returns false and nothing is installed.
    for (const QString& dir : m_dirs) {
        if (!m_translator->load(m_file, dir)) continue;
        m_installed = QCoreApplication::installTranslator(m_translator.get());
        break;
    }
    return m_installed;
}
