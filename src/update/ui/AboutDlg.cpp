/*
 * Shows a frameless about box with the product name, the general version and one line per
 * installed component, read from the given version file. The constructor builds the widgets first
 * and then fills the two labels from the file. When the read fails the component list stays empty,
 * and the version label shows "v" followed by whatever m_generalVersion holds.
 */
#include "update/ui/AboutDlg.h"

#include "update/VersionFile.h"

#include "resources/PwResources.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDlg::AboutDlg(QWidget* parent, const QString& versionFile) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    // Called before buildUi, whose style sheet refers to a ":/" background image.
    initPitchwrightResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Together with the frameless flag, only the content widget's background is painted.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("AboutDlg"));
    buildUi();

    VersionFile file;
    const VersionFile::Status status = file.read(versionFile, "ERROR AboutDlg::readConfig():");
    // NoRootUrl still fills the general version and records, since read() sets them before it
    // checks root_url.
    if (status == VersionFile::Ok || status == VersionFile::NoRootUrl) {
        m_generalVersion = file.generalVersion();
        QStringList lines;
        for (const SoftwareRecord& r : file.software())
            if (!r.name.isEmpty()) lines << QStringLiteral("%1  %2").arg(r.name, r.currentVersion);
        m_componentsLB->setText(lines.join(QLatin1Char('\n')));
    }
    // Replaces the placeholder text set in buildUi.
    m_versionLB->setText(QStringLiteral("v") + m_generalVersion);
}

void AboutDlg::buildUi()
{
    QFont font(QString::fromUtf8("微软雅黑"));
    setFont(font);
    // The fixed size matches the content widget's 480x300 geometry, so the background image covers
    // the whole dialog.
    setFixedSize(480, 300);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(
        QStringLiteral("#contentWidget\n{\nbackground-image: url(:/Pitchwright3/Resources/104.png);\n}"));
    content->setGeometry(0, 0, 480, 300);

    auto* title = new QLabel(tr("Pitchwright"), content);
    title->setObjectName(QStringLiteral("productLB"));
    title->setGeometry(104, 30, 300, 34);
    auto* subtitle = new QLabel(tr("Match console for small-size robot soccer"), content);
    subtitle->setObjectName(QStringLiteral("productSubtitleLB"));
    subtitle->setGeometry(104, 64, 340, 22);
    m_versionLB = new QLabel(QStringLiteral("v3.4.0"), content);
    m_versionLB->setObjectName(QStringLiteral("versionLB"));
    m_versionLB->setGeometry(104, 92, 300, 24);

    auto* installed = new QLabel(tr("Installed components"), content);
    installed->setObjectName(QStringLiteral("componentsTitleLB"));
    installed->setGeometry(24, 140, 260, 22);
    m_componentsLB = new QLabel(content);
    m_componentsLB->setObjectName(QStringLiteral("componentsLB"));
    m_componentsLB->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_componentsLB->setGeometry(24, 166, 260, 110);

    auto* close = new QPushButton(tr("CLOSE"), content);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setGeometry(360, 250, 96, 32);
    connect(close, &QPushButton::clicked, this, &AboutDlg::onClose);
}

// The button's click ends here and closes the dialog.
void AboutDlg::onClose() { close(); }
