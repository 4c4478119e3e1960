#pragma once

#include <QDialog>

// What the main window needs from the update dialog: it closes the console
// when an installer is about to replace it.
class UpdateDialogInterface : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

signals:
    void CloseForInstall();
};
