#pragma once

#include "update/UpdateSession.h"
#include "update/ui/UpdateDialogInterface.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The update dialog: shows the installed version, what the update server
// offers and the download progress, and hands over to the installer. The
// work is done by UpdateSession; this is its view.
class UpdateDlg : public UpdateDialogInterface
{
    Q_OBJECT
public:
    // Shows a message with one OK button; tests replace it.
    using MessageFunction = std::function<void(const QString& text, QWidget* parent)>;

    // The console's working folder and settings.
    explicit UpdateDlg(QWidget* parent = nullptr);
    UpdateDlg(const QString& workDir, const UpdateLimits& limits, QWidget* parent = nullptr,
              MessageFunction message = MessageFunction());

    UpdateSession* session() const { return m_session; }

public slots:
    void onUpdateBtnPressed();
    void onDownloadUpdateBar(qint64 received, qint64 total);
    void onClosePress();

private slots:
    void start();
    void onChecked(int result);
    void onPackageStarted(int index, int count, const QString& type, const QString& version);
    void onPackageFinished(int failure);
    void onDownloadsFinished(int outcome);

private:
    void buildUi();
    void showMessage(const QString& text);
    void showNetworkFailure(const QString& text, const QString& detail);
    void handOverToInstaller();

    UpdateSession* m_session;
    MessageFunction m_message;

    QPushButton* m_closeBtn = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_versionLB = nullptr;
    QLabel* m_statusLB = nullptr;
    QLabel* m_offersLB = nullptr;
    QPushButton* m_updateBtn = nullptr;
    QLabel* m_updatingLB = nullptr;
    QLabel* m_packageLB = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_zeroLB = nullptr;
    QLabel* m_percentLB = nullptr;
    QLabel* m_detailLB = nullptr;
    QLabel* m_failLB = nullptr;
    QLabel* m_failDetailLB = nullptr;
    QPushButton* m_failCloseBtn = nullptr;
};
