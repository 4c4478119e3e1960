/*
 * Turns each factory call into one concrete page or dialog made with a plain new. Pages are made
 * without a parent, and each dialog gets the parent it is handed, so ownership passes to the
 * caller. Each function is virtual, so a subclass can hand back widgets of its own instead of
 * these.
 */
#include "app/PageFactory.h"

#include "setup/ui/CompetitionSettingsPage.h"
#include "match/ui/RefereePage.h"
#include "radio/ui/SingleControlPage.h"
#include "radio/ui/BoardDialog.h"
#include "scripts/ui/ScriptManagePage.h"
#include "update/ui/UpdateDlg.h"
#include "update/ui/AboutDlg.h"
#include "settings/ui/FieldSettingsDlg.h"
#include "widgets/ShortCutsWidget.h"

// The one place that creates the pages and the settings-menu dialogs.

SetupPageInterface* PageFactory::createSetupPage() { return new CompetitionSettingsPage; }

// The single control page is handed back as a plain QWidget because it has no interface of its
// own.
QWidget* PageFactory::createSingleControlPage() { return new SingleControlPage; }

ScriptPageInterface* PageFactory::createScriptPage() { return new ScriptManagePage; }

RefereePageInterface* PageFactory::createRefereePage() { return new RefereePage; }

// UpdateDlg is returned through UpdateDialogInterface, so the caller sees only that interface.
UpdateDialogInterface* PageFactory::createUpdateDialog(QWidget* parent) { return new UpdateDlg(parent); }

QDialog* PageFactory::createShortCutsDialog(QWidget* parent) { return new ShortCutsWidget(parent); }

QDialog* PageFactory::createFieldSettingsDialog(QWidget* parent) { return new FieldSettingsDlg(parent); }

QDialog* PageFactory::createBoardDialog(QWidget* parent) { return new BoardDialog(parent); }

QDialog* PageFactory::createAboutDialog(QWidget* parent) { return new AboutDlg(parent); }
