#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// Product name and the installed version from "version.json".
class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    // versionFile: the installation's version record (relative to the
    // current folder by default).
    explicit AboutDlg(QWidget* parent = nullptr, const QString& versionFile = QStringLiteral("version.json"));

    QString generalVersion() const { return m_generalVersion; }
    QLabel* versionLabel() const { return m_versionLB; }
    QLabel* componentsLabel() const { return m_componentsLB; }

public slots:
    void onClose();

private:
    void buildUi();

    QString m_generalVersion;
    QLabel* m_versionLB = nullptr;
    QLabel* m_componentsLB = nullptr;
};
