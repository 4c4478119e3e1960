/*
 * Drives the update dialog as a view over an UpdateSession. The constructor builds a three-page
 * stack, connects the session's signals to the slots here and defers start() to the event loop.
 * start() prepares the session and, when it is ready, asks it to check. onChecked fills page 0 and
 * enables the update button; pressing it switches to page 1 and calls downloadAll(). Per-package
 * signals drive the label and progress bar, and a failure stays on page 1, moves to page 2 or pops
 * a message. A complete download goes to the installer, and CloseForInstall is emitted only if the
 * installer started.
 */
#include "update/ui/UpdateDlg.h"

#include "settings/Config.h"
#include "widgets/DialogPanel.h"
#include "widgets/ShadowDialog.h"
#include "update/UpdateInstaller.h"

#include "resources/PwResources.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The qint64 cast comes before the multiplication, so a large setting such as 4096 MB gives
// 4294967296 bytes instead of overflowing int arithmetic.
UpdateLimits limitsFromConfig()
{
    UpdateLimits limits;
    limits.maxPackageBytes = qint64(Config::instance()->updateSettings().maxPackageMb) * 1024 * 1024;
    return limits;
}

// Used for labels whose text comes from session data and may be long, so they wrap rather than
// widen the dialog.
QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Delegates with the configured startup folder and limits; the message function stays empty, so
// showMessage falls back to a modal ShadowDialog.
UpdateDlg::UpdateDlg(QWidget* parent) : UpdateDlg(Config::instance()->startupDirectory(), limitsFromConfig(), parent) {}

// The session is parented to the dialog, so Qt deletes it with the dialog.
UpdateDlg::UpdateDlg(const QString& workDir, const UpdateLimits& limits, QWidget* parent, MessageFunction message)
    : UpdateDialogInterface(parent), m_session(new UpdateSession(workDir, limits, this)), m_message(std::move(message))
{
    setObjectName(QStringLiteral("UpdateDlg"));
    initPitchwrightResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("UPDATE"));
    buildUi();
    m_failCloseBtn->hide();

    connect(m_closeBtn, &QPushButton::clicked, this, &UpdateDlg::onClosePress);
    connect(m_session, &UpdateSession::checked, this, &UpdateDlg::onChecked);
    connect(m_session, &UpdateSession::packageStarted, this, &UpdateDlg::onPackageStarted);
    connect(m_session, &UpdateSession::packageProgress, this, &UpdateDlg::onDownloadUpdateBar);
    connect(m_session, &UpdateSession::packageFinished, this, &UpdateDlg::onPackageFinished);
    connect(m_session, &UpdateSession::downloadsFinished, this, &UpdateDlg::onDownloadsFinished);
    // Messages about the version file appear over the dialog, once it shows.
    QTimer::singleShot(0, this, &UpdateDlg::start);
}

// Page order matters: setCurrentIndex elsewhere uses 0 for version and offers, 1 for downloading
// and 2 for network failure, so a new page must not be inserted before these.
void UpdateDlg::buildUi()
{
    QVBoxLayout* layout = addDialogPanel(this, QMargins(22, 14, 22, 22));
    QWidget* body = layout->parentWidget();

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(tr("UPDATE"), body);
    title->setObjectName(QStringLiteral("updateTitleLB"));
    m_closeBtn = new QPushButton(tr("CLOSE"), body);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(m_closeBtn);
    layout->addLayout(top);

    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack, 1);

    // Page 0: installed version, what the server offers.
    auto* page0 = new QWidget(m_stack);
    auto* l0 = new QVBoxLayout(page0);
    auto* current = new QLabel(tr("Current Version"), page0);
    current->setObjectName(QStringLiteral("currentVersionLB"));
    // Shows a bare "V" until start() fills in the installed version.
    m_versionLB = new QLabel(QStringLiteral("V%1").arg(QString()), page0);
    m_versionLB->setObjectName(QStringLiteral("versionLB"));
    m_statusLB = wrappedLabel(QString(), "statusLB", page0);
    m_offersLB = wrappedLabel(QString(), "offersLB", page0);
    m_updateBtn = new QPushButton(tr("Checking Update..."), page0);
    m_updateBtn->setObjectName(QStringLiteral("updateBtn"));
    // Stays disabled until onChecked reports an offer.
    m_updateBtn->setEnabled(false);
    l0->addWidget(current);
    l0->addWidget(m_versionLB);
    l0->addWidget(m_statusLB);
    l0->addWidget(m_offersLB);
    l0->addStretch(1);
    l0->addWidget(m_updateBtn, 0, Qt::AlignHCenter);
    m_stack->addWidget(page0);

    // Page 1: downloading.
    auto* page1 = new QWidget(m_stack);
    auto* l1 = new QVBoxLayout(page1);
    m_updatingLB = new QLabel(tr("Update to New Version..."), page1);
    m_updatingLB->setObjectName(QStringLiteral("updatingLB"));
    m_packageLB = wrappedLabel(QString(), "packageLB", page1);
    m_progressBar = new QProgressBar(page1);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // Holds a percentage; onDownloadUpdateBar clamps its values to this 0..100 range.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    // These "0" and "%" labels are shown only until the first progress report, which hides them
    // and turns on the bar's own text.
    m_zeroLB = new QLabel(QStringLiteral("0"), page1);
    m_zeroLB->setObjectName(QStringLiteral("zeroLB"));
    m_percentLB = new QLabel(QStringLiteral("%"), page1);
    m_percentLB->setObjectName(QStringLiteral("percentLB"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_progressBar, 1);
    bar->addWidget(m_zeroLB);
    bar->addWidget(m_percentLB);
    m_detailLB = wrappedLabel(QString(), "detailLB", page1);
    // Lets the user select and copy the failure text written here.
    m_detailLB->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l1->addWidget(m_updatingLB);
    l1->addWidget(m_packageLB);
    l1->addLayout(bar);
    l1->addWidget(m_detailLB);
    l1->addStretch(1);
    m_stack->addWidget(page1);

    // Page 2: the network failed.
    auto* page2 = new QWidget(m_stack);
    auto* l2 = new QVBoxLayout(page2);
    m_failLB = wrappedLabel(tr("Download failed.please check network configuration"), "failLB", page2);
    m_failDetailLB = wrappedLabel(QString(), "failDetailLB", page2);
    m_failCloseBtn = new QPushButton(tr("close"), page2);
    m_failCloseBtn->setObjectName(QStringLiteral("failCloseBtn"));
    connect(m_failCloseBtn, &QPushButton::clicked, this, &UpdateDlg::onClosePress);
    l2->addWidget(m_failLB);
    l2->addWidget(m_failDetailLB);
    l2->addStretch(1);
    l2->addWidget(m_failCloseBtn, 0, Qt::AlignHCenter);
    m_stack->addWidget(page2);

    m_stack->setCurrentIndex(0);
    setMinimumSize(480, 300);
}

// With an injected function the message is passed on and nothing blocks here; otherwise exec()
// blocks until the box is closed.
void UpdateDlg::showMessage(const QString& text)
{
    if (m_message) {
        m_message(text, this);
        return;
    }
    ShadowDialog box(text, this, 0);
    box.exec();
}

// Sets the version label even when preparation fails. Only Ready goes on to check(); every other
// outcome hides the update button and shows failureText, and two outcomes also pop a message.
void UpdateDlg::start()
{
    const UpdateSession::Preparation prepared = m_session->prepare();
    m_versionLB->setText(QStringLiteral("V%1").arg(m_session->versionFile().generalVersion()));
    if (prepared == UpdateSession::Ready) {
        m_session->check();
        return;
    }
    m_updateBtn->hide();
    m_statusLB->setText(m_session->failureText());
    if (prepared == UpdateSession::NoDownloadFolder) showMessage(QStringLiteral("ERR1001"));
    if (prepared == UpdateSession::NoRootUrl) showMessage(tr("config file parse failed."));
}

// Offered writes one line per offer, looking up its record by the offer's index into records(),
// e.g. "name: 1.2 to 1.3". UniqueConnection keeps a repeated Offered result from connecting the
// button twice, which would start downloadAll twice per press.
void UpdateDlg::onChecked(int result)
{
    const UpdateProtocol::Answer& answer = m_session->answer();
    switch (result) {
    case UpdateSession::NoUpdate:
        m_updateBtn->hide();
        m_statusLB->setText(tr("NO UPDATE"));
        return;
    case UpdateSession::Offered: {
        m_statusLB->setText(tr("New Version Arrived! V ") + answer.generalVersionText);
        QStringList lines;
        for (const UpdateProtocol::Offer& offer : answer.offers) {
            const SoftwareRecord& r = m_session->records().at(offer.record);
            lines << tr("%1: %2 to %3").arg(r.name, r.currentVersion, offer.version);
        }
        m_offersLB->setText(lines.join(QLatin1Char('\n')));
        m_updateBtn->setText(tr("UPDATE"));
        m_updateBtn->setEnabled(true);
        connect(m_updateBtn, &QPushButton::clicked, this, &UpdateDlg::onUpdateBtnPressed, Qt::UniqueConnection);
        return;
    }
    default:
        m_updateBtn->hide();
        m_statusLB->setText(m_session->failureText());
        return;
    }
}

// Disabling the button first stops a second click from starting another downloadAll.
void UpdateDlg::onUpdateBtnPressed()
{
    m_updateBtn->setEnabled(false);
    m_stack->setCurrentIndex(1);
    m_session->downloadAll();
}

// index is zero-based and shown one-based, so index 0 with count 3 reads "Package 1 of 3". When
// the index or its record is out of range, the package type is shown as the name. The bar restarts
// at 0 for each package.
void UpdateDlg::onPackageStarted(int index, int count, const QString& type, const QString& version)
{
    const QList<UpdateProtocol::Offer>& offers = m_session->answer().offers;
    const int record = index < offers.size() ? offers.at(index).record : -1;
    const QString name =
        record >= 0 && record < m_session->records().size() ? m_session->records().at(record).name : type;
    m_packageLB->setText(tr("Package %1 of %2: %3 %4").arg(index + 1).arg(count).arg(name, version));
    m_progressBar->setValue(0);
}

// Percentage from bytes: 512000 received of 2048000 gives 25. When total is 0 or negative, the bar
// is left as it is and no division happens. qBound caps received above total at 100.
void UpdateDlg::onDownloadUpdateBar(qint64 received, qint64 total)
{
    m_zeroLB->hide();
    m_percentLB->hide();
    m_progressBar->setTextVisible(true);
    if (total > 0) m_progressBar->setValue(int(qBound<qint64>(0, received * 100 / total, 100)));
}

void UpdateDlg::showNetworkFailure(const QString& detail)
{
    m_failDetailLB->setText(detail);
    m_stack->setCurrentIndex(2);
}

// failure is a PackageDownload::Failure carried as an int. None fills the bar. Any other value
// writes its text and the session's detail to page 1. A network failure then switches to page 2,
// and any other failure pops a message and stays on page 1.
void UpdateDlg::onPackageFinished(int failure)
{
    const auto f = PackageDownload::Failure(failure);
    if (f == PackageDownload::None) {
        m_progressBar->setValue(100);
        return;
    }
    const QString text = UpdateSession::packageFailureText(f);
    m_detailLB->setText(text + QLatin1Char('\n') + m_session->failureDetail());
    if (f == PackageDownload::Incomplete) return; // the next package follows
    if (PackageDownload::isNetworkFailure(f)) showNetworkFailure(m_session->failureDetail());
    else showMessage(text);
}

// Complete hands over to the installer. SomeIncomplete lists the incomplete text, the failure text
// and the detail. VersionNotWritten also pops a message.
void UpdateDlg::onDownloadsFinished(int outcome)
{
    m_updatingLB->setText(outcome == UpdateSession::Complete ? tr("Download complete.") : tr("Update stopped."));
    switch (outcome) {
    case UpdateSession::Complete: handOverToInstaller(); return;
    case UpdateSession::SomeIncomplete:
        m_detailLB->setText(QStringList{UpdateSession::packageFailureText(PackageDownload::Incomplete),
                                        m_session->failureText(), m_session->failureDetail()}
                                .join(QLatin1Char('\n')));
        return;
    case UpdateSession::VersionNotWritten:
        m_detailLB->setText(m_session->failureText());
        showMessage(m_session->failureText());
        return;
    default: return; // the package's failure is already shown
    }
}

// Only Started emits CloseForInstall, so the main window closes the console. Otherwise the dialog
// stays open and shows the download folder and installer path with native separators. A Missing
// installer and a failed start get different texts, and only the second includes start()'s error.
void UpdateDlg::handOverToInstaller()
{
    QString error;
    const UpdateInstaller::Result r = UpdateInstaller::start(m_session->workDir(), &error);
    if (r == UpdateInstaller::Started) {
        emit CloseForInstall();
        return;
    }
    const QString folder = QDir::toNativeSeparators(m_session->downloadDir());
    const QString installer = QDir::toNativeSeparators(UpdateInstaller::programPath(m_session->workDir()));
    m_detailLB->setText(
        r == UpdateInstaller::Missing
            ? tr("The packages are in %1. No installer was found at %2, so the console keeps running; install "
                 "the packages from that folder.")
                  .arg(folder, installer)
            : tr("The packages are in %1. The installer %2 could not be started (%3), so the console keeps "
                 "running.")
                  .arg(folder, installer, error));
}

// Both the header's close button and page 2's close button end here.
void UpdateDlg::onClosePress() { close(); }
