#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

// The interface language of the running console. Installing or removing the
// Chinese translation makes Qt send every widget a LanguageChange event, on
// which each page and dialog sets its texts again: a switch needs no restart.
class InterfaceTranslation
{
public:
    // file: the compiled translation; dirs: the folders searched for it.
    InterfaceTranslation(QString file, QStringList dirs);
    ~InterfaceTranslation();
    InterfaceTranslation(const InterfaceTranslation&) = delete;
    InterfaceTranslation& operator=(const InterfaceTranslation&) = delete;

    // Switches to a language code of Config::languages(); false when the
    // Chinese translation was not found (the console is then in English).
    bool apply(const QString& code);
    bool installed() const { return m_installed; }
    QString file() const { return m_file; }

private:
    void remove();

    QString m_file;
    QStringList m_dirs;
    std::unique_ptr<QTranslator> m_translator;
    bool m_installed = false;
};
