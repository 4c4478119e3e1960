/*
 * Shows the operator guide built into the program as Markdown in a text browser, with one Close
 * button that rejects the dialog. When OperatorGuide::builtIn() is empty, a plain-text note
 * pointing to the guide's source file takes its place. Links open outside the dialog.
 */
#include "app/HelpDialog.h"

#include "app/OperatorGuide.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    setWindowTitle(tr("Pitchwright help"));
    resize(960, 640);

    auto* layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(true);
    const QString guide = OperatorGuide::builtIn();
    if (guide.isEmpty())
        m_browser->setPlainText(
            tr("The operator guide is missing from this build. Read docs/operator-guide.md in the console's "
               "source folder."));
    else m_browser->setMarkdown(guide);
    layout->addWidget(m_browser);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
