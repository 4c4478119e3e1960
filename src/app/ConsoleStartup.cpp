#include "app/ConsoleStartup.h"

#include "Resources/PwResources.h"
#include "app/Config.h"
#include "app/Logger.h"
#include "app/PageFactory.h"
#include "app/Pitchwright3.h"
#include "platform/ProcessControl.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QTranslator>

ConsoleStartup::ConsoleStartup() : ConsoleStartup(Options()) {}

ConsoleStartup::ConsoleStartup(Options options) : m_options(std::move(options))
{
    if (!m_options.warningBox) {
        m_options.warningBox = [](const QString& title, const QString& text) {
            QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        };
    }
    if (!m_options.closeProgram) m_options.closeProgram = [](const QString& name) { closeProgram(name); };
}

ConsoleStartup::~ConsoleStartup()
{
    if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
}

bool ConsoleStartup::applyStyleSheet(QApplication& app, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    app.setStyleSheet(QString::fromLatin1(bytes));
    file.close();
    return true;
}

bool ConsoleStartup::start(QApplication& app)
{
    initPitchwrightResources();

    m_translator.reset(new QTranslator);
    m_translationInstalled = m_translator->load(m_options.translation);
    if (m_translationInstalled) QCoreApplication::installTranslator(m_translator.get());

    if (!applyStyleSheet(app, m_options.styleSheet)) {
        m_options.warningBox("Pitchwright", "read style file failed");
        return false;
    }

    // The interface names Windows fonts; map them to what Linux has.
    for (const char* name : {"微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "DejaVu Sans"});

    Logger::configureLogger(m_options.loggerSettings);
    Config::instance();

    std::unique_ptr<PageFactory> factory = m_options.pageFactory ? m_options.pageFactory() : nullptr;
    m_window.reset(new Pitchwright3(std::move(factory)));
    m_window->show();
    return true;
}

int ConsoleStartup::finish(int exitCode)
{
    m_options.closeProgram("Tacticor-SSL.exe");
    m_options.closeProgram("Gloamrun.exe");
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    m_window.reset();
    return exitCode;
}
