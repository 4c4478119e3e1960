#include "app/PageFactory.h"

#include "app/PlaceholderPages.h"
#include "radio/SingleControlPage.h"
#include "radio/USBControlDlg.h"
#include "scripts/ScriptManagePage.h"

// Swap a placeholder for the real page or dialog here once it exists.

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
    return new PlaceholderRefereePage;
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
