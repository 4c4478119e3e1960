#include "app/PageFactory.h"

#include "app/PlaceholderPages.h"

// Swap a placeholder for the real page or dialog here once it exists.

SetupPageInterface* PageFactory::createSetupPage()
{
    return new PlaceholderSetupPage;
}

QWidget* PageFactory::createSingleControlPage()
{
    return new PlaceholderPage(PlaceholderPage::tr("SINGLE CONTROL"));
}

ScriptPageInterface* PageFactory::createScriptPage()
{
    return new PlaceholderScriptPage;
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

QDialog* PageFactory::createUSBConnectDialog(QWidget*)
{
    return nullptr;
}

QDialog* PageFactory::createAboutDialog(QWidget*)
{
    return nullptr;
}
