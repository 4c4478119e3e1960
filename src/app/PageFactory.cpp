#include "app/PageFactory.h"

#include "app/PlaceholderPages.h"
#include "match/CompetionRefereePage.h"
#include "radio/SingleControlPage.h"
#include "radio/USBControlDlg.h"
#include "scripts/ScriptManagePage.h"

// The one place that creates the pages and the settings-menu dialogs; a
// dialog that does not exist yet returns nullptr and its entry says so.

SetupPageInterface* PageFactory::createSetupPage()
{
    return new PlaceholderSetupPage;
}

QWidget* PageFactory::createSingleControlPage()
{
    return new SingleControlPage;
}

ScriptPageInterface* PageFactory::createScriptPage()
{
    return new ScriptManagePage;
}

RefereePageInterface* PageFactory::createRefereePage()
{
    return new CompetionRefereePage;
}

QDialog* PageFactory::createUpdateDialog(QWidget*)
{
    return nullptr;
}

QDialog* PageFactory::createShortCutsDialog(QWidget*)
{
    return nullptr;
}

QDialog* PageFactory::createFieldSettingsDialog(QWidget*)
{
    return nullptr;
}

QDialog* PageFactory::createUSBConnectDialog(QWidget* parent)
{
    return new USBControlDlg(parent);
}

QDialog* PageFactory::createAboutDialog(QWidget*)
{
    return nullptr;
}
