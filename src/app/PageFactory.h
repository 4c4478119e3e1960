#pragma once

#include "match/ui/RefereePageInterface.h"
#include "scripts/ui/ScriptPageInterface.h"
#include "setup/ui/SetupPageInterface.h"
#include "update/ui/UpdateDialogInterface.h"

class QDialog;
class QWidget;

// The one place that knows the concrete pages and the settings-menu dialogs.
// The main window asks it for each of them; a dialog that does not exist yet
// is nullptr (the menu entry then says so).
// Tests subclass it to hand the window pages of their own.
class PageFactory
{
public:
    virtual ~PageFactory() = default;

    // Created in this order, without parents; the main window owns them.
    virtual SetupPageInterface* createSetupPage();
    virtual QWidget* createSingleControlPage();
    virtual ScriptPageInterface* createScriptPage();
    virtual RefereePageInterface* createRefereePage();

    // Settings-menu dialogs, run modally and destroyed by the caller.
    virtual UpdateDialogInterface* createUpdateDialog(QWidget* parent);
    virtual QDialog* createShortCutsDialog(QWidget* parent);
    virtual QDialog* createFieldSettingsDialog(QWidget* parent);
    virtual QDialog* createBoardDialog(QWidget* parent);
    virtual QDialog* createAboutDialog(QWidget* parent);
};
